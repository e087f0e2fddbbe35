/*
 * Writes the table as a LandXML 1.2 document with QXmlStreamWriter: a header with units, an
 * optional coordinate system and the application, then one CgPoint per row that ExportRows turns
 * into a point. Names and codes pass through xmlSafe, names also through UniqueNames, whose sets
 * last one export, and coordinates through appendNumber. Skipped rows and renamed points go into
 * the caller's LandXmlCounts.
 */
#include "LandXmlWriter.h"

#include "DeviceError.h"
#include "ExportRows.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QXmlStreamWriter>

#include <cerrno>
#include <charconv>

namespace {

const QString landXmlNamespace = QStringLiteral("http://www.landxml.org/schema/LandXML-1.2");

void appendNumber(QString& out, double value) {
    // The shortest fixed-point text that reads back as the same value: "500000", never "5e+05".
    char buffer[400];
    // With chars_format::fixed and no precision, to_chars gives the fewest digits that read back
    // exactly, so 0.1 stays "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(QLatin1StringView(buffer, result.ptr - buffer));
}

bool isXmlCharacter(char32_t c) {
    // XML 1.0 allows tab, line feed, carriage return and everything from space upward, except
    // surrogates, U+FFFE and U+FFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The text with every character XML 1.0 cannot hold replaced by U+FFFD.
QString xmlSafe(QAnyStringView text) {
    QString safe = text.toString();
    QString result;
    result.reserve(safe.size());
    for (qsizetype i = 0; i < safe.size(); ++i) {
        const QChar c = safe[i];
        // A well-formed surrogate pair is copied whole. A lone high or low surrogate falls to the
        // next branch and becomes U+FFFD, as does a control character such as U+0001.
        if (c.isHighSurrogate() && i + 1 < safe.size() && safe[i + 1].isLowSurrogate()) {
            result.append(c);
            result.append(safe[++i]);
        } else if (c.isSurrogate() || !isXmlCharacter(c.unicode())) {
            result.append(QChar::ReplacementCharacter);
        } else {
            result.append(c);
        }
    }
    return result;
}

class UniqueNames {
public:
    // The name itself when it is new, else the name with the first free "_N" (N from 2). Each name remembers
    // the last N it gave, so a thousand points of one name cost a thousand looks, not half a million.
    QString take(const QString& name, bool& renamed) {
        renamed = false;
        if (!m_taken.contains(name)) {
            m_taken.insert(name);
            return name;
        }
        renamed = true;
        qint64& n = m_lastSuffix[name];
        // n is a reference into m_lastSuffix, so the last suffix given is stored as the loop runs.
        // Example: names A, A_2, A, A give A, A_2, A_3, A_4, since A_2 is taken already. Suffixed
        // names enter m_taken too, so a later literal A_3 becomes A_3_2.
        for (n = qMax<qint64>(n + 1, 2);; ++n) {
            QString candidate = name + u'_' + QString::number(n);
            if (!m_taken.contains(candidate)) {
                m_taken.insert(candidate);
                return candidate;
            }
        }
    }

private:
    QSet<QString> m_taken;
    QHash<QString, qint64> m_lastSuffix;
};

} // namespace

IoStatus writePointsAsLandXml(const PointTable& table, QIODevice& out, const QString& coordinateSystem,
                              const QString& systemName, WorkProgress* progress, LandXmlCounts& counts) {
    // Reset first, so the counts describe only this export, even when it stops early.
    counts = {};
    constexpr qsizetype rowsBetweenReports = 1 << 14;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeDefaultNamespace(landXmlNamespace);
    xml.writeStartElement(landXmlNamespace, QStringLiteral("LandXML"));
    xml.writeNamespace(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"), QStringLiteral("xsi"));
    xml.writeAttribute(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                       QStringLiteral("schemaLocation"),
                       landXmlNamespace + u' ' + landXmlNamespace + QStringLiteral("/LandXML-1.2.xsd"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.2"));
    const QDateTime now = QDateTime::currentDateTime();
    xml.writeAttribute(QStringLiteral("date"), now.date().toString(Qt::ISODate));
    xml.writeAttribute(QStringLiteral("time"), now.time().toString(QStringLiteral("HH:mm:ss")));

    xml.writeStartElement(QStringLiteral("Units"));
    xml.writeEmptyElement(QStringLiteral("Metric"));
    xml.writeAttribute(QStringLiteral("areaUnit"), QStringLiteral("squareMeter"));
    xml.writeAttribute(QStringLiteral("linearUnit"), QStringLiteral("meter"));
    xml.writeAttribute(QStringLiteral("volumeUnit"), QStringLiteral("cubicMeter"));
    xml.writeAttribute(QStringLiteral("temperatureUnit"), QStringLiteral("celsius"));
    xml.writeAttribute(QStringLiteral("pressureUnit"), QStringLiteral("milliBars"));
    xml.writeEndElement();

    if (!coordinateSystem.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("CoordinateSystem"));
        if (!systemName.isEmpty())
            xml.writeAttribute(QStringLiteral("name"), systemName);
        // Takes the part after the colon: "EPSG:32633" gives epsgCode "32633".
        xml.writeAttribute(QStringLiteral("epsgCode"), coordinateSystem.section(u':', 1));
    }

    xml.writeEmptyElement(QStringLiteral("Application"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Vorlix"));
    xml.writeAttribute(QStringLiteral("manufacturer"), QStringLiteral("Vorlix"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral(VORLIX_VERSION));

    xml.writeStartElement(QStringLiteral("CgPoints"));
    if (progress)
        progress->setTotal(table.size());
    ExportRows rows(table);
    UniqueNames names;
    QString text;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        // Every 16384th row, row 0 included, checks for cancel and for a write error. A cancel
        // returns at once, without closing the open elements.
        if (row % rowsBetweenReports == 0) {
            if (progress && !progress->checkpoint(row))
                return IoStatus::cancellation();
            // On an error the loop stops, the closing tags are still attempted, and the hasError
            // check after the document turns the error into a failure with the device's reason.
            if (xml.hasError())
                break;
        }
        const std::optional<ExportPoint> point = rows.point(row);
        if (!point) {
            ++counts.skipped;
            continue;
        }
        xml.writeStartElement(QStringLiteral("CgPoint"));
        if (!point->name.isEmpty()) {
            bool renamed = false;
            // Only named points go through UniqueNames; points without a name never collide.
            xml.writeAttribute(QStringLiteral("name"), names.take(xmlSafe(point->name), renamed));
            counts.renamed += renamed ? 1 : 0;
        }
        if (!point->code.isEmpty())
            xml.writeAttribute(QStringLiteral("code"), xmlSafe(point->code));
        // text keeps its allocation from row to row; resize(0) only empties it.
        text.resize(0);
        // Northing comes before easting. Example: northing 5500000.25, easting 500000 and no
        // elevation give "5500000.25 500000".
        appendNumber(text, point->northing);
        text.append(u' ');
        appendNumber(text, point->easting);
        if (point->elevation) {
            text.append(u' ');
            appendNumber(text, *point->elevation);
        }
        xml.writeCharacters(text);
        xml.writeEndElement();
    }
    xml.writeEndElement(); // CgPoints
    xml.writeEndElement(); // LandXML
    xml.writeEndDocument();
    if (xml.hasError())
        return IoStatus::failure(deviceErrorText(out, errno, QStringLiteral("write failed")));
    // A last checkpoint at the full row count lets the progress reach its end; a cancel there
    // still ends the export as cancelled.
    if (progress && !progress->checkpoint(rows.size()))
        return IoStatus::cancellation();
    return IoStatus::success();
}
