/*
 * Finds the points whose written columns hold a character the file's code page cannot hold, so a
 * save can be refused, and words the advice shown after them. Each row's cells are looked at in
 * column order. ASCII cells are skipped without touching the code page, and a non-ASCII cell is
 * checked whole with canEncode(). Only a failing cell is then walked character by character to
 * name the first one the code page lacks.
 */
#include "CodePageRefusal.h"

#include <type_traits>

namespace {

bool isAsciiView(QAnyStringView text) {
    // A QAnyStringView holds UTF-16 or one of two 8-bit forms; in either 8-bit form a byte of 0x80
    // or more means a non-ASCII character.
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
        // A surrogate pair is tested as one character, since half of it alone could never be
        // encoded.
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!codePage.canEncode(character))
            return character;
        i += length;
    }
    // Empty when each character can be encoded alone although the whole text could not.
    return {};
}

} // namespace

RefusedRows rowsNotInCodePage(const PointTable& table, const CodePage& codePage, bool withCode) {
    // Columns run from NumberColumn up to lastColumn, so the code column is checked only when the
    // format writes it.
    const int lastColumn = withCode ? PointRow::CodeColumn : PointRow::ElevationColumn;
    RefusedRows refused;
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
            RefusedCell refusal;
            refusal.row = row;
            refusal.column = column;
            refusal.text = firstUnencodableCharacter(text, codePage);
            refusal.name = cells[PointRow::NameColumn].toString();
            refusal.reason = RefusedCell::NotInCodePage;
            refused.add(std::move(refusal));
            break; // one cell a row
        }
    }
    return refused;
}

QString codePageAdvice(const QByteArray& codePage) {
    return QStringLiteral(
               "The code page of the file is %1; choose another with VORLIX_ANSI_CODEPAGE (see \"Code "
               "pages\" in the README), such as GBK or UTF-8.")
        .arg(QString::fromLatin1(codePage));
}
