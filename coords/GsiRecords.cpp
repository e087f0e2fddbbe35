#include "GsiRecords.h"

#include "ChunkWriter.h"
#include "CodePage.h"
#include "GsiRecordReader.h"
#include "NumberText.h"

#include <cmath>

namespace {

double withinRange(double value, GsiKind kind) {
    const double limit = kind == GsiKind::Gsi16 ? 1000000000.0 : 100000.0;
    return (value > -limit && value < limit) ? value : 0.0;
}

void appendNameWord(QByteArray& line, const QByteArray& name, int width) {
    line.append("11....+");
    line.append(width - name.size(), '0');
    line.append(name);
    line.append(' ');
}

void appendCoordinateWord(QByteArray& line, const char* index, double value, int width) {
    line.append(index);
    line.append("..10");
    line.append(encodeGsiValue(value, width));
    line.append(' ');
}

PointRow rowOf(const GsiPoint& point, qsizetype index, const CodePage& codePage) {
    PointRow row;
    row.number = PointTable::generatedNumber(index);
    row.name = codePage.decode(point.name);
    QString* cells[3] = {&row.easting, &row.northing, &row.elevation};
    const GsiCoordinate* values[3] = {&point.easting, &point.northing, &point.elevation};
    QByteArray text;
    for (int i = 0; i < 3; ++i) {
        text.clear();
        values[i]->appendFixed(text, 3);
        *cells[i] = QString::fromLatin1(text);
    }
    return row;
}

} // namespace

QByteArray encodeGsiValue(double value, int width) {
    const int wholeDigits = width - 3;
    const double wholeLimit = std::pow(10.0, wholeDigits);
    const double magnitude = std::fabs(value) + 0.00001;
    char sign = value < 0 ? '-' : '+';
    double whole = std::floor(magnitude);
    int thousandths = 0;
    if (!std::isfinite(magnitude) || whole >= wholeLimit) {
        sign = '+';
        whole = 0;
    } else {
        thousandths = qBound(0, int((magnitude - whole) * 1000.0), 999);
    }

    QByteArray out(width + 1, '0');
    out[0] = sign;
    auto n = static_cast<std::uint64_t>(whole);
    for (int i = wholeDigits; i >= 1 && n != 0; --i) {
        out[i] = char('0' + n % 10);
        n /= 10;
    }
    for (int i = width; i > wholeDigits; --i) {
        out[i] = char('0' + thousandths % 10);
        thousandths /= 10;
    }
    return out;
}

IoStatus writeGsiRecords(QIODevice& out, const PointTable& table, GsiKind kind, bool rangeCheck) {
    const int width = gsi::dataWidth(kind);
    const CodePage codePage = CodePage::ansi();
    ChunkWriter writer(out);
    QByteArray& buffer = writer.buffer();
    IoStatus notes;
    qint64 lineNumber = 0;
    for (const PointRow& row : table) {
        ++lineNumber;
        if (kind == GsiKind::Gsi16)
            buffer.append('*');
        const QByteArray name = codePage.encodeLimited(row.name, width);
        if (name.contains('\n'))
            notes.note(lineNumber, FileNote::LineBreakInCell);
        appendNameWord(buffer, name, width);
        const QString* cells[3] = {&row.easting, &row.northing, &row.elevation};
        static const char* const indices[3] = {"81", "82", "83"};
        for (int i = 0; i < 3; ++i) {
            double value = textToNumber(*cells[i]);
            if (rangeCheck)
                value = withinRange(value, kind);
            appendCoordinateWord(buffer, indices[i], value, width);
        }
        buffer.append("\r\n");
        writer.recordDone();
    }
    IoStatus status = writer.finish();
    status.notes = notes.notes;
    return status;
}

GsiReadResult readGsiRecords(QIODevice& in, PointTable& table) {
    GsiRecordReader reader(in);
    GsiPoint point;
    GsiReadResult result;
    if (!reader.next(point)) {
        result.status = reader.status();
        return result;
    }
    const CodePage codePage = CodePage::ansi();
    // Read aside, so that a failed read leaves the table as it was.
    PointTable rows;
    if (in.size() > 0)
        rows.reserve(qMin<qint64>(in.size() / gsi::lineLength(reader.kind()) + 1, 1'000'000));
    do {
        rows.append(rowOf(point, rows.size(), codePage));
    } while (reader.next(point));
    result.status = reader.status();
    if (result.status.ok) {
        table = std::move(rows);
        result.took = true;
    }
    return result;
}
