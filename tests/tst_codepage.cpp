/*
 * Tests how CodePage picks its ANSI and OEM code page names, how it encodes and decodes, and how
 * Utf8Check and holdsUtf8BeyondAscii detect UTF-8. The name choice reads process-wide state: the
 * locale variables, two override variables and the interface language. Tests that change this
 * state first set every relevant variable through setEnvironment and afterwards put back the
 * defaults. FileScope replaces the ANSI name for its lifetime and restores the enclosing one in
 * nested order. Each data function supplies rows; its test fetches a row, drives CodePage and
 * compares the result with the expected names, bytes or flags.
 */
#include "CodePage.h"
#include "InterfaceLanguage.h"
#include "Utf8Detection.h"

#include <QBuffer>
#include <QTest>

class TestCodePage : public QObject {
    Q_OBJECT
private slots:
    void chosenFromLocale_data();
    void chosenFromLocale();
    void convertsBothWays_data();
    void convertsBothWays();
    void limitsToWholeCharacters();
    void canEncode_data();
    void canEncode();
    void unknownNameFallsBack();
    void environmentProblem_data();
    void environmentProblem();
    void chineseInterfaceChoosesGbk_data();
    void chineseInterfaceChoosesGbk();
    void fileScopeNests();
    void utf8IsRecognised_data();
    void utf8IsRecognised();

private:
    void setEnvironment(const QStringList& assignments);
};

// Unsets all five variables first, so each row starts from "nothing set" whatever an earlier row
// or an aborted comparison left behind. It then applies each NAME=value split at the first '='
// only, so "LC_ALL=" sets LC_ALL to an empty value rather than unsetting it.
void TestCodePage::setEnvironment(const QStringList& assignments) {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG", "VORLIX_ANSI_CODEPAGE", "VORLIX_OEM_CODEPAGE"})
        qunsetenv(variable);
    for (const QString& assignment : assignments)
        qputenv(assignment.section('=', 0, 0).toLatin1(), assignment.section('=', 1).toLatin1());
}

void TestCodePage::chosenFromLocale_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("ansi");
    QTest::addColumn<QByteArray>("oem");
    // With no locale and no override, the ANSI name is windows-1252 and the OEM name IBM437.
    QTest::newRow("nothing set") << QStringList() << QByteArray("windows-1252") << QByteArray("IBM437");
    // A Chinese locale gives GBK for both names whatever its charset suffix: zh_TW.Big5 below also
    // gives GBK.
    QTest::newRow("Chinese LANG") << QStringList{"LANG=zh_CN.UTF-8"} << QByteArray("GBK")
                                  << QByteArray("GBK");
    QTest::newRow("English LANG") << QStringList{"LANG=en_GB.UTF-8"} << QByteArray("windows-1252")
                                  << QByteArray("IBM437");
    // LC_ALL and LC_CTYPE each take precedence over LANG, so LC_ALL=C gives the defaults even
    // under a Chinese LANG.
    QTest::newRow("LC_ALL wins over LANG")
        << QStringList{"LANG=zh_CN.UTF-8", "LC_ALL=C"} << QByteArray("windows-1252") << QByteArray("IBM437");
    QTest::newRow("LC_CTYPE wins over LANG")
        << QStringList{"LANG=C", "LC_CTYPE=zh_TW.Big5"} << QByteArray("GBK") << QByteArray("GBK");
    // An empty LC_ALL is skipped, so LANG=zh_CN still decides.
    QTest::newRow("empty LC_ALL is not set")
        << QStringList{"LC_ALL=", "LANG=zh_CN"} << QByteArray("GBK") << QByteArray("GBK");
    // The override variables win over the locale and set the two names independently of each
    // other.
    QTest::newRow("override") << QStringList{"LANG=zh_CN", "VORLIX_ANSI_CODEPAGE=windows-1250",
                                             "VORLIX_OEM_CODEPAGE=IBM850"}
                              << QByteArray("windows-1250") << QByteArray("IBM850");
}

void TestCodePage::chosenFromLocale() {
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, ansi);
    QFETCH(QByteArray, oem);
    // The names are read on each call, so setting the environment just before is enough. If a
    // comparison fails, the restore below is skipped, but the next row's setEnvironment clears the
    // variables anyway.
    setEnvironment(environment);
    QCOMPARE(CodePage::ansiName(), ansi);
    QCOMPARE(CodePage::oemName(), oem);
    setEnvironment({});
}

void TestCodePage::convertsBothWays_data() {
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // Plain ASCII passes through GBK unchanged in both directions.
    QTest::newRow("ASCII") << QByteArray("GBK") << "P1 ,x" << QByteArray("P1 ,x");
    QTest::newRow("GBK") << QByteArray("GBK") << QString::fromUtf8("点A")
                         << QByteArray("\xb5\xe3"
                                       "A");
    QTest::newRow("windows-1252") << QByteArray("windows-1252") << QString::fromUtf8("é€")
                                  << QByteArray("\xe9\x80");
    QTest::newRow("IBM437") << QByteArray("IBM437") << QString::fromUtf8("é") << QByteArray("\x82");
}

void TestCodePage::convertsBothWays() {
    QFETCH(QByteArray, codePage);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Each row encodes the text to the expected bytes and decodes those bytes back to the same
    // text, so the page's mapping is checked both ways.
    const CodePage page(codePage);
    QVERIFY(page.isValid());
    QCOMPARE(page.encode(text), bytes);
    QCOMPARE(page.decode(bytes), text);
}

void TestCodePage::limitsToWholeCharacters() {
    const CodePage gbk("GBK");
    // encodeLimited stops before a character that would overrun the limit rather than splitting
    // it. "A" takes 1 byte and the first 点 2, total 3; the second 点 would make 5 > 4, so it is
    // dropped and 3 bytes come back.
    QCOMPARE(gbk.encodeLimited(QString::fromUtf8("A点点"), 4), QByteArray("A\xb5\xe3"));
    // For single-byte text the limit just cuts: 10 characters with limit 8 give the first 8.
    QCOMPARE(gbk.encodeLimited(QString::fromUtf8("ABCDEFGHIJ"), 8), QByteArray("ABCDEFGH"));
    // Characters the code page lacks become "?" (never the SUB byte), one per character, even past the first.
    const CodePage latin("windows-1252");
    // 😀 is two UTF-16 units yet gives a single "?": five characters in, five bytes out.
    QCOMPARE(latin.encode(QString::fromUtf8("点A点😀B")), QByteArray("?A??B"));
    QCOMPARE(CodePage("IBM437").encode(QString::fromUtf8("点")), QByteArray("?"));
}

void TestCodePage::canEncode_data() {
    QTest::addColumn<QByteArray>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("held");
    // An empty string counts as encodable.
    QTest::newRow("nothing") << QByteArray("IBM437") << QString() << true;
    // A literal "?" in the text does not make canEncode false.
    QTest::newRow("ASCII") << QByteArray("IBM437") << "ROAD 12,?" << true;
    QTest::newRow("IBM437 accent") << QByteArray("IBM437") << QString::fromUtf8("Café") << true;
    QTest::newRow("IBM437 Chinese") << QByteArray("IBM437") << QString::fromUtf8("A道路") << false;
    QTest::newRow("IBM437 euro") << QByteArray("IBM437") << QString::fromUtf8("€") << false;
    QTest::newRow("IBM437 smiley") << QByteArray("IBM437") << QString::fromUtf8("☺") << false;
    QTest::newRow("GBK Chinese") << QByteArray("GBK") << QString::fromUtf8("道路A") << true;
    // One unencodable character, here the emoji, makes the whole text false.
    QTest::newRow("GBK emoji") << QByteArray("GBK") << QString::fromUtf8("A😀") << false;
    QTest::newRow("windows-1252 euro") << QByteArray("windows-1252") << QString::fromUtf8("€5") << true;
    QTest::newRow("windows-1252 A macron") << QByteArray("windows-1252") << QString::fromUtf8("Ā") << false;
    // A lone high surrogate cannot be encoded, even by GBK.
    QTest::newRow("lone surrogate") << QByteArray("GBK") << QString(QChar(0xD800)) << false;
}

void TestCodePage::canEncode() {
    QFETCH(QByteArray, codePage);
    QFETCH(QString, text);
    QFETCH(bool, held);
    QCOMPARE(CodePage(codePage).canEncode(text), held);
}

// An unknown name gives an invalid page that still encodes: é comes out as one byte, not "?" or
// nothing.
void TestCodePage::unknownNameFallsBack() {
    const CodePage page("no-such-code-page");
    QVERIFY(!page.isValid());
    QCOMPARE(page.encode(QString::fromUtf8("é")), QByteArray("\xe9"));
}

void TestCodePage::environmentProblem_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QStringList>("expected"); // texts the problem must hold; none: no problem
    QTest::newRow("nothing set") << QStringList() << QStringList();
    // Empty override values are treated as unset and give no problem.
    QTest::newRow("empty values are unset")
        << QStringList{"VORLIX_ANSI_CODEPAGE=", "VORLIX_OEM_CODEPAGE="} << QStringList();
    QTest::newRow("known names") << QStringList{"VORLIX_ANSI_CODEPAGE=GB18030", "VORLIX_OEM_CODEPAGE=IBM850"}
                                 << QStringList();
    // Only the misspelt variable is reported, its value in double quotes after the name.
    QTest::newRow("misspelt ANSI") << QStringList{"VORLIX_ANSI_CODEPAGE=GBKK", "VORLIX_OEM_CODEPAGE=IBM437"}
                                   << QStringList{"VORLIX_ANSI_CODEPAGE=\"GBKK\""};
    QTest::newRow("misspelt OEM") << QStringList{"VORLIX_OEM_CODEPAGE=windows-125"}
                                  << QStringList{"VORLIX_OEM_CODEPAGE=\"windows-125\""};
    QTest::newRow("both misspelt") << QStringList{"VORLIX_ANSI_CODEPAGE=latin-9x",
                                                  "VORLIX_OEM_CODEPAGE=cp-none"}
                                   << QStringList{"VORLIX_ANSI_CODEPAGE=\"latin-9x\"",
                                                  "VORLIX_OEM_CODEPAGE=\"cp-none\""};
}

void TestCodePage::environmentProblem() {
    QFETCH(QStringList, environment);
    QFETCH(QStringList, expected);
    setEnvironment(environment);
    // The problem is read and the environment restored before any comparison, so a failed
    // comparison cannot leave the variables set.
    const QString problem = CodePage::environmentProblem();
    setEnvironment({});
    // Emptiness is compared first, so rows without expected texts also require an empty problem.
    // Each expected text must then appear, and a failure prints the whole problem text.
    QCOMPARE(problem.isEmpty(), expected.isEmpty());
    for (const QString& text : expected)
        QVERIFY2(problem.contains(text), qPrintable(problem));
}

void TestCodePage::chineseInterfaceChoosesGbk_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<bool>("chinese"); // the interface language
    QTest::addColumn<QByteArray>("ansi");
    QTest::addColumn<QByteArray>("oem");
    // C.UTF-8 and LC_ALL=C alone give the defaults. A Chinese interface turns them into GBK, an
    // English one does not, and the override variables still win over the interface language.
    QTest::newRow("Chinese under C.UTF-8")
        << QStringList{"LANG=C.UTF-8"} << true << QByteArray("GBK") << QByteArray("GBK");
    QTest::newRow("Chinese under LC_ALL=C")
        << QStringList{"LANG=en_US.UTF-8", "LC_ALL=C"} << true << QByteArray("GBK") << QByteArray("GBK");
    QTest::newRow("English under C.UTF-8")
        << QStringList{"LANG=C.UTF-8"} << false << QByteArray("windows-1252") << QByteArray("IBM437");
    QTest::newRow("Chinese, code pages chosen")
        << QStringList{"LANG=C.UTF-8", "VORLIX_ANSI_CODEPAGE=windows-1250", "VORLIX_OEM_CODEPAGE=IBM850"}
        << true << QByteArray("windows-1250") << QByteArray("IBM850");
}

void TestCodePage::chineseInterfaceChoosesGbk() {
    QFETCH(QStringList, environment);
    QFETCH(bool, chinese);
    QFETCH(QByteArray, ansi);
    QFETCH(QByteArray, oem);
    setEnvironment(environment);
    setInterfaceLanguage(chinese ? UiLanguage::Chinese : UiLanguage::English);
    // Both names are read while the row's language and environment are in force. Both are restored
    // before comparing, so a failure still leaves an English interface and a clear environment.
    const QByteArray ansiName = CodePage::ansiName();
    const QByteArray oemName = CodePage::oemName();
    setInterfaceLanguage(UiLanguage::English);
    setEnvironment({});
    QCOMPARE(ansiName, ansi);
    QCOMPARE(oemName, oem);
}

void TestCodePage::fileScopeNests() {
    // LC_ALL=C makes the ANSI name outside any scope windows-1252, which the check after the outer
    // scope relies on.
    setEnvironment({"LC_ALL=C"});
    {
        // While a FileScope lives, ansiName and ansi() follow its code page; here UTF-8 encodes 控
        // as three bytes.
        const CodePage::FileScope utf8("UTF-8");
        QCOMPARE(CodePage::ansiName(), QByteArray("UTF-8"));
        QCOMPARE(CodePage::ansi().encode(QString::fromUtf8("控")), QByteArray("\xe6\x8e\xa7"));
        {
            // A scope with an empty name leaves the current name in place. The nested GBK scope
            // replaces it, and its end restores the enclosing UTF-8, not the default.
            const CodePage::FileScope unchanged{QByteArray()};
            QCOMPARE(CodePage::ansiName(), QByteArray("UTF-8"));
            const CodePage::FileScope gbk("GBK");
            QCOMPARE(CodePage::ansiName(), QByteArray("GBK"));
        }
        QCOMPARE(CodePage::ansiName(), QByteArray("UTF-8"));
        // The OEM code page of job names is another matter.
        QCOMPARE(CodePage::oemName(), QByteArray("IBM437"));
    }
    QCOMPARE(CodePage::ansiName(), QByteArray("windows-1252"));
    setEnvironment({});
}

void TestCodePage::utf8IsRecognised_data() {
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<bool>("utf8");
    // 控 and 制 each take three bytes in UTF-8, so control holds seven bytes: left(2) splits 控 over
    // two pieces, and left(5) ends two bytes into 制.
    const QByteArray control = QString::fromUtf8("控制1").toUtf8();
    // "Beyond ASCII" needs at least one multi-byte sequence, so empty input and pure ASCII are
    // both false.
    QTest::newRow("empty") << QList<QByteArray>{} << false;
    QTest::newRow("ASCII only") << QList<QByteArray>{"P1,,1.000,2.000,3.000\r\n"} << false;
    QTest::newRow("Chinese") << QList<QByteArray>{"A," + control + ",1\r\n"} << true;
    QTest::newRow("character over two pieces")
        << QList<QByteArray>{QByteArray(200, 'x') + control.left(2), control.mid(2)} << true;
    QTest::newRow("four-byte character") << QList<QByteArray>{"\xf0\x9f\x98\x80"} << true;
    // Text in GBK and in windows-1252 must not pass as UTF-8.
    QTest::newRow("GBK") << QList<QByteArray>{"\xbf\xd8\xd6\xc6"
                                              "1,,1,2,3\r\n"}
                         << false;
    QTest::newRow("windows-1252") << QList<QByteArray>{"Caf\xe9,,1,2,3"} << false;
    // One stray byte after 5000 bytes of valid text makes the whole input false, so the check
    // covers all data and not just a prefix.
    QTest::newRow("UTF-8, then one stray byte")
        << QList<QByteArray>{control + QByteArray(5000, 'x'), "\xb5"} << false;
    // Overlong forms, a surrogate code point and a value above U+10FFFF are rejected, although
    // their bytes have the shape of UTF-8 sequences.
    QTest::newRow("overlong slash") << QList<QByteArray>{"\xc0\xaf"} << false;
    QTest::newRow("overlong three bytes") << QList<QByteArray>{"\xe0\x80\xaf"} << false;
    QTest::newRow("surrogate") << QList<QByteArray>{"\xed\xa0\x80"} << false;
    QTest::newRow("beyond U+10FFFF") << QList<QByteArray>{"\xf4\x90\x80\x80"} << false;
    QTest::newRow("cut at the end") << QList<QByteArray>{control.left(5)} << false; // 控 and two bytes of 制
}

void TestCodePage::utf8IsRecognised() {
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(bool, utf8);
    // All pieces go through one Utf8Check, so a sequence split across add calls must still be
    // joined up.
    utf8detection::Utf8Check check;
    QByteArray whole;
    for (const QByteArray& piece : pieces) {
        check.add(piece);
        whole += piece;
    }
    QCOMPARE(check.isUtf8BeyondAscii(), utf8);
    // The device check reads in its own pieces, and leaves the device where it was.
    QBuffer device(&whole);
    QVERIFY(device.open(QIODevice::ReadOnly));
    // The device check starts at the current position, which may fall inside a character. A
    // Utf8Check over just the bytes from there gives the expected answer, and the position must be
    // unchanged afterwards.
    device.seek(whole.size() / 2);
    const qint64 at = device.pos();
    const QByteArray rest = whole.mid(at);
    utf8detection::Utf8Check restCheck;
    restCheck.add(rest);
    QCOMPARE(utf8detection::holdsUtf8BeyondAscii(device), restCheck.isUtf8BeyondAscii());
    QCOMPARE(device.pos(), at);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; nothing here needs widgets.
QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
