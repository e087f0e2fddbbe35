#include "IdxFile.h"

#include "CodePage.h"
#include "TextLines.h"

#include <algorithm>

namespace {

const char header[] = "HEADER\r\n"
                      "  VERSION      1.31\r\n"
                      "  SYSTEM       \"STS\"\r\n"
                      "  SEPARATOR    ','\r\n"
                      "  TERMINATOR   ';'\r\n"
                      "  UNITS\r\n"
                      "    LINEAR     METRE\r\n"
                      "  END UNITS\r\n"
                      "  PROJECT\r\n"
                      "    NAME           \"idx\"\r\n"
                      "    CREATION_DATE  08-05-2015/13:23:39.0\r\n"
                      "  END PROJECT\r\n"
                      "END HEADER\r\n"
                      "\r\n"
                      "\r\n"
                      "DATABASE\r\n"
                      "  POINTS (PointNo,PointID,Code,East,North,Elevation,CLASS)\r\n";

const char closing[] = "    THEMINFO (PointNo,PointID,Attribute,Value)\r\n"
                       "    END THEMINFO\r\n"
                       "  END POINTS\r\n"
                       "END DATABASE\r\n";

QString pointLine(const PointRow& row) {
    return QLatin1String("    ") + row.number + QLatin1String(",  \"") + row.name + QLatin1String("\",  \"") +
           QLatin1String("\",    ") + row.easting + QLatin1String(",  ") + row.northing +
           QLatin1String(",  ") + row.elevation + QLatin1String(",  FIX;");
}

QString withoutLeadingBlanks(QString text) {
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    return text.mid(i);
}

QString withoutQuotes(QString text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u'"')
        ++first;
    while (last > first && text[last - 1] == u'"')
        --last;
    return text.mid(first, last - first);
}

char charAt(QByteArrayView line, qsizetype position) {
    return position <= line.size() ? line[position - 1] : '\0';
}

} // namespace

IdxBlockState idxBlockState(IdxBlockState state, QByteArrayView line, bool& isPoint) {
    isPoint = false;
    if (charAt(line, 1) == 'D')
        return IdxBlockState::Database;
    if (charAt(line, 3) == 'P' && state == IdxBlockState::Database)
        return IdxBlockState::Points;
    if (state == IdxBlockState::Points) {
        if (charAt(line, 5) == 'T')
            return IdxBlockState::Outside;
        isPoint = true;
        return state;
    }
    if (charAt(line, 5) == 'T' || charAt(line, 5) == 'E')
        return IdxBlockState::Outside;
    return state;
}

IoStatus writeIdxFile(QIODevice& out, const PointTable& table) {
    const QByteArrayView headerLines(header, sizeof header - 1);
    IoStatus status = textlines::writeLines(out, table, 6, pointLine, headerLines,
                                            QByteArrayView(closing, sizeof closing - 1));
    // The number is the fifth character of its line, where a "T" closes the points block.
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table.cell(i, PointRow::NumberColumn).startsWith(u'T')) {
            status.note(headerLines.count('\n') + i + 1, FileNote::NumberEndsBlock);
            std::stable_sort(status.notes.begin(), status.notes.end(),
                             [](const FileNote& a, const FileNote& b) { return a.line < b.line; });
            break;
        }
    }
    return status;
}

IoStatus readIdxFile(QIODevice& in, PointTable& table) {
    const CodePage codePage = CodePage::ansi();
    IdxBlockState state = IdxBlockState::Outside;
    table.clear();
    const IoStatus status = textlines::forEachLine(in, [&](QByteArrayView line) {
        bool isPoint = false;
        state = idxBlockState(state, line, isPoint);
        if (!isPoint)
            return;
        const QList<QByteArrayView> t = textlines::splitFields(line, 6);
        PointRow row;
        row.number = withoutLeadingBlanks(codePage.decode(t[0]));
        row.name = withoutQuotes(withoutLeadingBlanks(codePage.decode(t[1])));
        row.easting = withoutLeadingBlanks(codePage.decode(t[3]));
        row.northing = withoutLeadingBlanks(codePage.decode(t[4]));
        row.elevation = withoutLeadingBlanks(codePage.decode(t[5]));
        table.append(std::move(row));
    });
    if (!status)
        table.clear(); // never a table cut short by a read error
    return status;
}
