/*
 * Generates a synthetic field GSI-16 file: a station line, then measurement lines of eight
 * fixed-width words whose values come from a Mersenne Twister with a fixed seed, so the same line
 * count always gives the same bytes. Lines gather in a buffer that is written out whenever it
 * passes 1 MiB.
 */
#include "FieldGsiSample.h"

#include <QFile>

#include <cstdio>
#include <random>

namespace {

// One word: index, information characters, sign, 16 data digits, blank.
void appendWord(QByteArray& line, const char* indexAndInformation, std::uint64_t value) {
    // Room for any 64-bit value with padding; only the first 16 characters are appended, which is
    // the whole number for values below 10^16.
    char data[24];
    std::snprintf(data, sizeof data, "%016llu", static_cast<unsigned long long>(value));
    line.append(indexAndInformation);
    line.append('+');
    line.append(data, 16);
    line.append(' ');
}

// dddmmsst of an angle in tenths of a second.
std::uint64_t sexagesimal(std::uint64_t tenths) {
    // Example: 1234567 tenths is 123456 s, giving 34 degrees, 17 minutes, 36 seconds and 7 tenths,
    // so 3417367.
    const std::uint64_t seconds = tenths / 10;
    return (seconds / 3600) * 100000 + (seconds / 60 % 60) * 1000 + (seconds % 60) * 10 + tenths % 10;
}

} // namespace

bool writeFieldGsi16(const QString& path, qsizetype lines) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    // A fixed seed, so repeated runs give identical files.
    std::mt19937 random(20150508);
    QByteArray out = "*110001+0000000000000ST1 84..10+0000000000500000 85..10+0000000001200000 "
                     "86..10+0000000000045000 88..10+0000000000001550 \r\n";
    for (qsizetype i = 0; i < lines; ++i) {
        QByteArray line = "*110001+"; // 0001: the block number
        // Point numbers start at 2, zero-padded to the 16 data digits.
        line.append(QByteArray::number(qlonglong(i + 2)).rightJustified(16, '0'));
        line.append(' ');
        // 12960000 tenths of a second is a full circle, so the first angle takes any direction.
        appendWord(line, "21.324", sexagesimal(random() % 12960000));
        appendWord(line, "22.324", sexagesimal(648000 + random() % 108000));
        const std::uint64_t slope = 2000 + random() % 400000;
        appendWord(line, "31..00", slope);
        // The second distance is the first less one per cent in integer units: a slope of 100000
        // gives 99000.
        appendWord(line, "32..00", slope - slope / 100);
        appendWord(line, "33..00", random() % 5000);
        appendWord(line, "87..10", 1300 + random() % 1000);
        appendWord(line, "88..10", 1550);
        out.append(line);
        out.append("\r\n");
        // A short write ends the run with false and leaves the partial file behind.
        if (out.size() > (1 << 20)) {
            if (file.write(out) != out.size())
                return false;
            out.clear();
        }
    }
    // The remainder below 1 MiB, also the whole output when the buffer never filled.
    return file.write(out) == out.size();
}
