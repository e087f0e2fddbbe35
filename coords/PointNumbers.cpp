/*
 * Reads each row's number cell into a key, either a numeric value or a text, and uses those keys
 * to find the next unused number and the rows whose number repeats an earlier row's. keyOf strips
 * blanks and leading zeros so that equal numbers get equal keys. nextFreeNumber asks for values
 * only, so no texts are built. repeatedNumbers gathers values in a vector it sorts and texts in a
 * hash, then counts every repeat but lists at most limit of them, in row order.
 */
#include "PointNumbers.h"

#include <QHash>

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

// Any number of up to 18 digits, and the next one after it, fit in 64 bits.
constexpr qsizetype longestCountedNumber = 18;

// None covers an empty or blank cell and, when text is not asked for, any cell that is not a
// countable number.
struct NumberKey {
    enum Kind { None, Value, Text } kind = None;
    quint64 value = 0; // Value: the number
    QString text;      // Text: the cell as it stands
};

template <typename Unit> bool isBlank(Unit unit) {
    return unit == Unit(' ') || unit == Unit('\t');
}

// The key of one number cell: its value when it is decimal digits, otherwise its text.
template <typename Unit> NumberKey keyOf(const Unit* units, qsizetype size, bool withText) {
    qsizetype first = 0;
    qsizetype last = size;
    // Only spaces and tabs count as blanks here.
    while (first < last && isBlank(units[first]))
        ++first;
    while (last > first && isBlank(units[last - 1]))
        --last;
    if (first == last)
        return {};
    const bool digits = std::all_of(units + first, units + last,
                                    [](Unit unit) { return unit >= Unit('0') && unit <= Unit('9'); });
    if (digits) {
        // Leading zeros are dropped but one digit is kept, so "007" reads 7 and "000" reads 0.
        while (first + 1 < last && units[first] == Unit('0'))
            ++first;
        if (last - first <= longestCountedNumber) {
            quint64 value = 0;
            for (qsizetype i = first; i < last; ++i)
                value = value * 10 + quint64(units[i] - Unit('0'));
            return {NumberKey::Value, value, {}};
        }
        // A number longer than 18 digits becomes the text of its digits without leading zeros, so
        // "0012345678901234567890" and "12345678901234567890" still match each other.
        if (!withText)
            return {};
        // Longer digits: the same number whatever its leading zeros.
        QString text;
        for (qsizetype i = first; i < last; ++i)
            text += QChar(char16_t(units[i]));
        return {NumberKey::Text, 0, text};
    }
    if (!withText)
        return {};
    // Any other cell keeps every unit, blanks included, so " P1" and "P1" are different names.
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < size; ++i)
        text += QChar(char16_t(units[i]));
    return {NumberKey::Text, 0, text};
}

NumberKey keyOf(const PointTable& table, qsizetype row, bool withText) {
    // A nonzero kept number is used without reading the cell; zero falls through to the cell's
    // text.
    if (const quint32 kept = table.keptNumber(row); kept != 0)
        return {NumberKey::Value, kept, {}};
    PointTable::NumberDigits digits;
    // The cell comes as UTF-16, as Latin-1, or in a third form that is converted from UTF-8 first;
    // Latin-1 bytes are read as unsigned so that each byte turns into its own UTF-16 unit.
    return table.cellView(row, PointRow::NumberColumn, digits).visit([withText](auto view) {
        if constexpr (std::is_same_v<decltype(view), QStringView>)
            return keyOf(view.utf16(), view.size(), withText);
        else if constexpr (std::is_same_v<decltype(view), QLatin1StringView>)
            return keyOf(reinterpret_cast<const unsigned char*>(view.data()), view.size(), withText);
        else {
            const QString text = QString::fromUtf8(view.data(), view.size());
            return keyOf(text.utf16(), text.size(), withText);
        }
    });
}

} // namespace

quint64 nextFreeNumber(const PointTable& table) {
    quint64 largest = 0;
    for (qsizetype row = 0; row < table.size(); ++row) {
        const NumberKey key = keyOf(table, row, false);
        if (key.kind == NumberKey::Value)
            largest = std::max(largest, key.value);
    }
    // When no row has a counted number, largest stays 0 and the answer is 1.
    return largest + 1;
}

RepeatedNumbers repeatedNumbers(const PointTable& table, qsizetype limit) {
    std::vector<std::pair<quint64, qsizetype>> values; // (number, row), sorted below
    QHash<QString, qsizetype> texts;                   // text -> the first row with it
    std::vector<RepeatedNumber> repeats;
    values.reserve(size_t(table.size()));
    for (qsizetype row = 0; row < table.size(); ++row) {
        NumberKey key = keyOf(table, row, true);
        if (key.kind == NumberKey::Value) {
            values.emplace_back(key.value, row);
        } else if (key.kind == NumberKey::Text) {
            // Rows are visited in ascending order, so the hash always holds the first row with a
            // text, and each later one is reported against it.
            const auto known = texts.constFind(key.text);
            if (known != texts.constEnd())
                repeats.push_back({row, known.value()});
            else
                texts.insert(std::move(key.text), row);
        }
    }
    // Pairs sort by number and then by row, and the run logic below relies on that order.
    std::sort(values.begin(), values.end());
    // Within a run of one number the rows ascend; the run's first row is the one the others repeat.
    size_t runStart = 0;
    for (size_t i = 1; i < values.size(); ++i) {
        if (values[i].first != values[runStart].first)
            runStart = i;
        else
            repeats.push_back({values[i].second, values[runStart].second});
    }
    RepeatedNumbers result;
    result.count = qsizetype(repeats.size());
    // A negative limit counts as 0, so count still holds every repeat while none is listed.
    const auto shown = std::min(repeats.size(), size_t(std::max<qsizetype>(limit, 0)));
    // Text repeats were pushed before number repeats, so row order comes only from this sort;
    // partial_sort orders just the first shown entries.
    std::partial_sort(repeats.begin(), repeats.begin() + qsizetype(shown), repeats.end(),
                      [](const RepeatedNumber& a, const RepeatedNumber& b) { return a.row < b.row; });
    repeats.resize(shown);
    result.first = std::move(repeats);
    return result;
}
