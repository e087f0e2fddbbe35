/*
 * Finds the first cell, row by row and column by column, whose text the code page cannot encode,
 * and words a message that names its row, point, column and character. findUnencodableCell passes
 * ASCII cells without asking the code page, tests the whole text of any other cell, and only for a
 * cell that fails scans character by character for the first one the code page refuses.
 * unencodableCellText formats that result and adds the character's code points in U+ form.
 */
#include "UnencodableCell.h"

#include <QStringList>

#include <type_traits>

namespace {

// Any column not named here, the code column among them, is called Code.
const char* columnWord(int column) {
    switch (column) {
    case PointRow::NumberColumn:
        return "Number";
    case PointRow::NameColumn:
        return "Name";
    case PointRow::EastingColumn:
        return "Easting";
    case PointRow::NorthingColumn:
        return "Northing";
    case PointRow::ElevationColumn:
        return "Elevation";
    default:
        return "Code";
    }
}

// Checks the view in the form it already has, 16-bit units or single bytes, without first
// converting it to a QString.
bool isAsciiView(QAnyStringView text) {
    return text.visit([](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>) {
            for (QChar c : view) {
                if (c.unicode() >= 0x80)
                    return false;
            }
        } else {
            for (char c : view) {
                if (static_cast<unsigned char>(c) >= 0x80)
                    return false;
            }
        }
        return true;
    });
}

QString firstUnencodableCharacter(const QString& text, const CodePage& codePage) {
    for (qsizetype i = 0; i < text.size();) {
        // A high surrogate followed by another unit is taken with that unit as one character, so a
        // pair is tested and reported whole; a high surrogate at the very end stands alone.
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!codePage.canEncode(character))
            return character;
        i += length;
    }
    return {};
}

} // namespace

std::optional<UnencodableCell> findUnencodableCell(const PointTable& table, const CodePage& codePage,
                                                   bool withCode) {
    // withCode extends the scan from the elevation column through the code column.
    const int lastColumn = withCode ? PointRow::CodeColumn : PointRow::ElevationColumn;
    PointTable::NumberDigits digits;
    for (qsizetype row = 0; row < table.size(); ++row) {
        const PointTable::CellViews cells = table.cellViews(row, digits);
        for (int column = PointRow::NumberColumn; column <= lastColumn; ++column) {
            const QAnyStringView cell = cells[size_t(column)];
            if (isAsciiView(cell))
                continue;
            const QString text = cell.toString();
            if (codePage.canEncode(text))
                continue;
            // The row stays 0-based here; the message adds one to it.
            return UnencodableCell{row, column, text, cells[PointRow::NameColumn].toString(),
                                   firstUnencodableCharacter(text, codePage)};
        }
    }
    return std::nullopt;
}

QString unencodableCellText(const UnencodableCell& cell, const QByteArray& codePage) {
    QStringList codes;
    // Each code point is shown in upper-case hex padded to at least four digits: 0xE9 gives U+00E9
    // and 0x63A7 gives U+63A7.
    for (char32_t c : cell.character.toUcs4())
        codes << QStringLiteral("U+%1").arg(
            QString::number(quint32(c), 16).toUpper().rightJustified(4, u'0'));
    return QStringLiteral(
               "row %1 (point %2), %3 \"%4\": \"%5\" (%6) has no place in the code page %7; choose "
               "another with VORLIX_ANSI_CODEPAGE (see \"Code pages\" in the README), such as GBK or "
               "UTF-8")
        .arg(QString::number(cell.row + 1), cell.name, QLatin1String(columnWord(cell.column)), cell.text,
             cell.character, codes.join(u' '), QString::fromLatin1(codePage));
}
