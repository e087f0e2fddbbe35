#include "NumberText.h"
#include "PointTable.h"

#include <QTest>

#include <cstdio>
#include <random>

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void textToNumber_data();
    void textToNumber();
    void numberToText_data();
    void numberToText();
    void thousandthsMatchPrintf();
    void newTableHasStartRow();
};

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
    const QByteArray latin = text.toUtf8();
    QCOMPARE(::textToNumber(QByteArrayView(latin)), expected);
}

void TestNumberText::numberToText_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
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
    for (int digits = 1; digits <= 16; ++digits) {
        std::uint64_t limit = 1;
        for (int i = 0; i < digits; ++i)
            limit *= 10;
        for (int i = 0; i < 2000; ++i) {
            const std::uint64_t n = random() % limit;
            const bool negative = i % 2;
            for (int decimals : {3, 4}) {
                QByteArray fast;
                appendThousandths(fast, n, negative, decimals);
                char expected[64];
                const double value = double(n) / 1000.0;
                std::snprintf(expected, sizeof expected, "%.*f", decimals, negative ? -value : value);
                QCOMPARE(fast, QByteArray(expected));
            }
        }
    }
}

void TestNumberText::newTableHasStartRow() {
    const PointTable table = PointTable::withStartRow();
    QCOMPARE(table.size(), 1);
    PointRow expected;
    expected.number = "1";
    QCOMPARE(table.row(0), expected);
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
