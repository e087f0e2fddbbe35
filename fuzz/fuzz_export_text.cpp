// Any bytes as the cells of a point table (fields split by 0x1F, rows by 0x1E, in the order name, easting,
// northing, elevation, code), exported as CSV (with and without the guard against formulas) and as LandXML.
// The CSV parses back (RFC 4180) to exactly the names, codes and numbers of the rows that are points, one
// apostrophe taken off a guarded text that starts with one, and no guarded cell starts as a formula; the
// LandXML is well-formed, with one CgPoint per point and unique names.

#include "CsvPointWriter.h"
#include "DelimitedLayout.h"
#include "ExportRows.h"
#include "FuzzSupport.h"
#include "LandXmlWriter.h"

#include <QSet>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Each 0x1E-separated line becomes one row, numbered from 1, with missing cells padded empty and
// cells past the fifth ignored; empty input still gives one row of empty cells, and a\x1F1\x1F2
// gives name a, easting 1, northing 2, and an empty elevation and code.
PointTable tableOf(const QByteArray& bytes) {
    PointTable table;
    for (const QByteArray& line : bytes.split('\x1E')) {
        QList<QByteArray> cells = line.split('\x1F');
        while (cells.size() < 5)
            cells.append(QByteArray());
        table.appendRow(QString::number(table.size() + 1), QString::fromUtf8(cells[0]),
                        QString::fromUtf8(cells[1]), QString::fromUtf8(cells[2]), QString::fromUtf8(cells[3]),
                        QString::fromUtf8(cells[4]));
    }
    return table;
}

// The fields of RFC 4180 text with CR LF line ends; nothing when it is not such text.
std::optional<QList<QList<QByteArray>>> parseCsv(const QByteArray& text) {
    // Reads field after field; each field is followed either by a comma, which continues the
    // record, or by CR LF, which closes it, and anything else (a bare LF, text after a closing
    // quote, a quote inside an unquoted field) makes the text invalid. The text must end right
    // after a CR LF, so empty output is refused.
    QList<QList<QByteArray>> records;
    QList<QByteArray> fields;
    QByteArray field;
    qsizetype i = 0;
    for (;;) {
        // A quoted field runs to its closing quote, with a doubled quote standing for one; a quote
        // still open at the end of the text is invalid.
        if (i < text.size() && text[i] == '"') {
            for (++i;; ++i) {
                if (i == text.size())
                    return std::nullopt;
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field.append('"');
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.append(text[i]);
            }
        } else {
            while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n' && text[i] != '"')
                field.append(text[i++]);
        }
        fields.append(field);
        field.clear();
        if (i < text.size() && text[i] == ',') {
            ++i;
            continue;
        }
        if (text.mid(i, 2) != "\r\n")
            return std::nullopt;
        i += 2;
        records.append(fields);
        fields.clear();
        if (i == text.size())
            return records;
    }
}

// Converts with the same assignUtf8 that the writer uses, so names and codes compare byte for byte
// with what was written.
std::string utf8(QAnyStringView text) {
    std::string out;
    assignUtf8(out, text);
    return out;
}

// The whole field must parse as a number, and empty fails; the sign bit is compared too, since
// -0.0 == 0.0 would otherwise let 0 pass for a negative zero.
bool sameNumber(const QByteArray& field, double value) {
    char* end = nullptr;
    const std::string text = field.toStdString();
    const double read = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0' && read == value && std::signbit(read) == std::signbit(value);
}

void checkCsv(const PointTable& table, CsvText mode) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    qint64 skipped = 0;
    fuzzCheck(writePointsAsCsv(table, out, nullptr, skipped, mode).ok, "writing CSV to a buffer succeeds");
    const std::optional<QList<QList<QByteArray>>> records = parseCsv(out.data());
    fuzzCheck(records.has_value(), "the CSV is RFC 4180 text with CR LF line ends");
    fuzzCheck(!records->isEmpty() &&
                  records->front() == QList<QByteArray>{"name", "code", "easting", "northing", "elevation"},
              "the CSV starts with its heading");
    // Record 0 is the heading; each row that ExportRows gives as a point takes the next record,
    // and rows without a point take none.
    ExportRows rows(table);
    qsizetype record = 1;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const std::optional<ExportPoint> point = rows.point(row);
        if (!point)
            continue;
        fuzzCheck(record < records->size() && records->at(record).size() == 5,
                  "a record of 5 fields per point");
        const QList<QByteArray>& fields = records->at(record++);
        for (int i = 0; i < 2; ++i) {
            const std::string text = utf8(i == 0 ? point->name : point->code);
            QByteArray field = fields[i];
            // In guarded mode the apostrophe sits inside any quotes, so after parsing it leads the
            // field and is taken off before the comparison.
            if (mode == CsvText::Guarded) {
                fuzzCheck(field.startsWith('\'') == csvTextNeedsGuard(text),
                          "a guarded text starts with an apostrophe exactly when it needs one");
                if (field.startsWith('\''))
                    field.remove(0, 1);
            }
            fuzzCheck(field == QByteArray::fromStdString(text), "names and codes read back exactly");
        }
        fuzzCheck(sameNumber(fields[2], point->easting) && sameNumber(fields[3], point->northing),
                  "easting and northing read back as the same numbers");
        fuzzCheck(point->elevation ? sameNumber(fields[4], *point->elevation) : fields[4].isEmpty(),
                  "the elevation reads back as the same number, or empty");
    }
    // record - 1 points were written, so every record must be used and each row without a point
    // must be counted in skipped.
    fuzzCheck(record == records->size() && skipped == rows.size() - (record - 1),
              "one record per point, the other rows counted");
}

void checkLandXml(const PointTable& table) {
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    LandXmlCounts counts;
    fuzzCheck(writePointsAsLandXml(table, out, QString(), QString(), nullptr, counts).ok,
              "writing LandXML to a buffer succeeds");
    QXmlStreamReader xml(out.data());
    QSet<QString> names;
    qint64 points = 0;
    while (!xml.atEnd()) {
        // CgPoint elements are counted whether or not they carry a name; only named ones enter the
        // uniqueness check.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"CgPoint") {
            ++points;
            if (xml.attributes().hasAttribute(QStringLiteral("name"))) {
                const QString name = xml.attributes().value(QStringLiteral("name")).toString();
                fuzzCheck(!names.contains(name), "CgPoint names are unique");
                names.insert(name);
            }
        }
    }
    // atEnd also turns true at the first parse error, so the loop stops there and hasError tells a
    // read cut short from a complete one.
    fuzzCheck(!xml.hasError(), "the LandXML is well-formed");
    fuzzCheck(points + counts.skipped == table.size(), "one CgPoint per point, the other rows counted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const PointTable table = tableOf(fuzzBytes(data, size));
    checkCsv(table, CsvText::Guarded);
    checkCsv(table, CsvText::Raw);
    checkLandXml(table);
    return 0;
}
