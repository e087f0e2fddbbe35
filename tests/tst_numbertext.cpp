/*
 * Checks the number text routines: textToNumber reads the number at the start of a text and gives
 * 0 when there is none, wholeNumber accepts a text only when nothing but blanks surrounds the
 * number, and numberToText and appendThousandths print a fixed number of decimals. Each reading
 * goes through both the QStringView and the QByteArrayView overload, so the two must agree. The
 * exactness tests use std::from_chars and snprintf as references and compare bit for bit, over
 * fixed edge cases and seeded random texts. The last test checks that a new PointTable starts with
 * a single row numbered 1.
 */
#include "NumberText.h"
#include "PointTable.h"

#include <QTest>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void textToNumber_data();
    void textToNumber();
    void wholeNumber_data();
    void wholeNumber();
    void numberToText_data();
    void numberToText();
    void thousandthsMatchPrintf();
    void readingMatchesFromChars_data();
    void readingMatchesFromChars();
    void randomReadingsMatchFromChars();
    void newTableHasStartRow();
};

// The reading takes the longest number after leading blanks and ignores what follows. So "  7,5"
// gives 7, and "2e-x" gives 2 because an exponent without digits is dropped. Hex, "inf", a doubled
// sign and text without a number all give 0.
void TestNumberText::textToNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("trailing unit") << "12.5m" << 12.5;
    QTest::newRow("blank then minus") << " -3" << -3.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("double minus") << "--5" << 0.0;
    QTest::newRow("comma ends it") << "  7,5" << 7.0;
    QTest::newRow("plus sign") << "+4.25" << 4.25;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("exponent without digits") << "2e" << 2.0;
    QTest::newRow("exponent sign without digits") << "2e-x" << 2.0;
    QTest::newRow("negative exponent") << "25E-1" << 2.5;
    QTest::newRow("no hex") << "0x10" << 0.0;
    QTest::newRow("no inf") << "inf" << 0.0;
    QTest::newRow("zero padded digits") << "0000000001234567" << 1234567.0;
    QTest::newRow("tab and newline blanks") << "\t\n8" << 8.0;
    QTest::newRow("chinese after number") << QString::fromUtf8("3米") << 3.0;
}

void TestNumberText::textToNumber() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(::textToNumber(QStringView(text)), expected);
    // The Chinese row checks that the UTF-8 bytes after the 3 stop the byte reading just as the
    // character stops the UTF-16 one.
    const QByteArray latin = text.toUtf8();
    QCOMPARE(::textToNumber(QByteArrayView(latin)), expected);
}

// Unlike textToNumber, this refuses the whole text for a decimal comma, a unit, a second point, an
// inner blank, an overflow such as 1e999 or full-width digits.
void TestNumberText::wholeNumber_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal") << "1234.567" << true << 1234.567;
    QTest::newRow("blanks around") << " \t-3.5 " << true << -3.5;
    QTest::newRow("plus sign") << "+7" << true << 7.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    QTest::newRow("exponent") << "1e3" << true << 1000.0;
    QTest::newRow("signed exponent") << "25E-1" << true << 2.5;
    QTest::newRow("decimal comma") << "12,5" << false << 0.0;
    QTest::newRow("letters") << "XX" << false << 0.0;
    QTest::newRow("two points") << "100.5.3" << false << 0.0;
    QTest::newRow("thousands blank") << "12 345.6" << false << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0.0;
    QTest::newRow("unit after") << "12.5m" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "  " << false << 0.0;
    QTest::newRow("sign only") << "-" << false << 0.0;
    QTest::newRow("lone point") << "." << false << 0.0;
    QTest::newRow("double sign") << "--5" << false << 0.0;
    QTest::newRow("exponent without digits") << "2e" << false << 0.0;
    QTest::newRow("infinity word") << "inf" << false << 0.0;
    QTest::newRow("too large") << "1e999" << false << 0.0;
    QTest::newRow("chinese unit") << QString::fromUtf8("3米") << false << 0.0;
    QTest::newRow("full-width digits") << QString::fromUtf8("１２") << false << 0.0;
}

void TestNumberText::wholeNumber() {
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> fromText = ::wholeNumber(QStringView(text));
    const QByteArray bytes = text.toUtf8();
    const std::optional<double> fromBytes = ::wholeNumber(QByteArrayView(bytes));
    // Both overloads must agree on whether the text is a number. The value is only checked when
    // there is one, because a refused text leaves the optional empty.
    QCOMPARE(fromText.has_value(), isNumber);
    QCOMPARE(fromBytes.has_value(), isNumber);
    if (isNumber) {
        QCOMPARE(*fromText, value);
        QCOMPARE(*fromBytes, value);
    }
}

void TestNumberText::numberToText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // Always three decimals and no thousands separator. The 0.0005 row shows that the value is
    // rounded to 0.001, not cut to 0.000.
    QTest::newRow("pads decimals") << 1234.5 << "1234.500";
    QTest::newRow("negative") << -12.3 << "-12.300";
    QTest::newRow("rounds") << 0.0005 << "0.001";
    QTest::newRow("no grouping") << 1234567.891 << "1234567.891";
}

void TestNumberText::numberToText() {
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(::numberToText(value), expected);
}

void TestNumberText::thousandthsMatchPrintf() {
    // The integer shortcut must print exactly what "%.3f" / "%.4f" of n / 1000.0 prints, at every magnitude.
    std::mt19937_64 random(1234);
    // limit is 10 to the power digits, so n has at most that many digits. For example, digits 4
    // gives n below 10000, which prints as at most 9.999.
    for (int digits = 1; digits <= 16; ++digits) {
        std::uint64_t limit = 1;
        for (int i = 0; i < digits; ++i)
            limit *= 10;
        for (int i = 0; i < 2000; ++i) {
            const std::uint64_t n = random() % limit;
            // Odd i print the negative form, so each magnitude is covered with both signs. When n
            // is 0, the reference prints -0.000, so the fast path must keep the sign on zero too.
            const bool negative = i % 2;
            for (int decimals : {3, 4}) {
                QByteArray fast;
                appendThousandths(fast, n, negative, decimals);
                char expected[64];
                // The reference divides in double, so the integer path must match printf's
                // rounding of that quotient.
                const double value = double(n) / 1000.0;
                std::snprintf(expected, sizeof expected, "%.*f", decimals, negative ? -value : value);
                QCOMPARE(fast, QByteArray(expected));
            }
        }
    }
}

namespace {

// What the reading must give for a plain number text (no blanks, sign or trailing text): the correctly
// rounded value, as from_chars reads it.
double fromChars(const QByteArray& digits) {
    // On failure from_chars leaves value untouched, so a text without a number yields 0, like
    // textToNumber. Text after the number is not read.
    double value = 0;
    std::from_chars(digits.constData(), digits.constData() + digits.size(), value);
    return value;
}

// Same value and sign, bit for bit.
bool sameDouble(double a, double b) {
    // Comparing bytes tells 0.0 from -0.0, which == would take as equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

void TestNumberText::readingMatchesFromChars_data() {
    // Around the limits of the integer shortcut: digits up to 2^53, up to 22 decimals, 19 digits.
    QTest::addColumn<QByteArray>("text");
    // 9007199254740992 is 2^53, and the next row must round to it. 18446744073709551615 is the
    // largest 64-bit unsigned value, and the row after it is one past it. 5e-324 and
    // 1.7976931348623157e308 are the smallest and the largest double.
    for (const char* text : {"0.1",
                             "0.3",
                             "123456.789",
                             "9007199254740992",
                             "9007199254740993",
                             "9007199254740991.5",
                             "900719925474099.3",
                             "1.0000000000000000000001",
                             "1.00000000000000000000001",
                             "0.0000000000000000000001",
                             "9999999999999999999",
                             "18446744073709551615",
                             "18446744073709551616",
                             "123456789012345678901234",
                             "4503599627370497.5",
                             "0.000",
                             "00000000000000000000000001.5",
                             "5e-324",
                             "1.7976931348623157e308",
                             "2.2250738585072011e-308",
                             "1e23",
                             "8.589973e9"}) {
        QTest::newRow(text) << QByteArray(text);
    }
}

void TestNumberText::readingMatchesFromChars() {
    QFETCH(QByteArray, text);
    const double expected = fromChars(text);
    QVERIFY2(sameDouble(::textToNumber(QByteArrayView(text)), expected), text.constData());
    QVERIFY2(sameDouble(::textToNumber(QStringView(QString::fromLatin1(text))), expected), text.constData());
    // The minus form must give the exact negation. For "0.000" that is -0.0, which sameDouble
    // tells apart from 0.0.
    QVERIFY2(sameDouble(::textToNumber(QByteArrayView("-" + text)), -expected), text.constData());
    // leadingNumber must still give the value when a unit follows.
    QCOMPARE(::leadingNumber(QByteArrayView(text + "m")), std::optional<double>(expected));
}

void TestNumberText::randomReadingsMatchFromChars() {
    // Numbers of 1 to 24 digits with 0 to 24 of them decimals, as exports of other programs write them,
    // some with text after them.
    const QByteArray after[] = {"", "m", ",5", " 12345678", "\xfa\xff\x39\x39\x39\x39\x39\x39\x39", "/", ":"};
    std::mt19937_64 random(4711);
    for (int i = 0; i < 200000; ++i) {
        const int digits = 1 + int(random() % 24);
        const int decimals = int(random() % (digits + 1));
        QByteArray text;
        for (int d = 0; d < digits; ++d) {
            // The point goes before digit index digits - decimals. With decimals 0 no point is
            // placed. With digits 3 and decimals 3 the point comes first, as in ".123".
            if (d == digits - decimals)
                text += '.';
            text += char('0' + random() % 10);
        }
        // The suffix is picked at random. A comma, or a blank before more digits, must end the
        // number instead of joining it.
        text += after[random() % std::size(after)];
        QVERIFY2(sameDouble(::textToNumber(QByteArrayView(text)), fromChars(text)), text.constData());
    }
}

void TestNumberText::newTableHasStartRow() {
    // withStartRow gives one row whose number is "1" and whose other fields equal a default
    // PointRow.
    const PointTable table = PointTable::withStartRow();
    QCOMPARE(table.size(), 1);
    PointRow expected;
    expected.number = "1";
    QCOMPARE(table.row(0), expected);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
