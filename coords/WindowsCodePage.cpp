/*
 * Maps a code page name to a Windows code page number. The name is reduced to lower-case letters
 * and digits, looked up among the East Asian aliases, and otherwise accepted as "windows" or "cp"
 * followed by a number from 1250 to 1258. Any other name gives 0.
 */
#include "WindowsCodePage.h"

#include <QByteArrayView>

namespace {

// Lower case letters and digits only: "Shift_JIS" -> "shiftjis", "windows-1250" -> "windows1250".
QByteArray plainName(const QByteArray& name) {
    QByteArray plain;
    for (char c : name) {
        if (c >= 'A' && c <= 'Z')
            plain.append(char(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            plain.append(c);
    }
    return plain;
}

struct NamedNumber {
    const char* name;
    int number;
};

// The names are stored already in plain form, since they are compared with plainName's output;
// gb2312 and gb18030 both give 936.
constexpr NamedNumber knownNames[] = {
    {"gbk", 936},        {"gb2312", 936},      {"gb18030", 936}, {"cp936", 936}, {"ms936", 936},
    {"windows936", 936}, {"shiftjis", 932},    {"sjis", 932},    {"cp932", 932}, {"ms932", 932},
    {"windows31j", 932}, {"windows932", 932},  {"euckr", 949},   {"cp949", 949}, {"uhc", 949},
    {"windows949", 949}, {"ksc56011987", 949}, {"big5", 950},    {"cp950", 950}, {"windows950", 950},
};

} // namespace

int windowsCodePageNumber(const QByteArray& name) {
    const QByteArray plain = plainName(name);
    for (const NamedNumber& known : knownNames) {
        if (plain == known.name)
            return known.number;
    }
    // "CP1252" and "windows-1252" both reduce to a prefix followed by 1252. "cp437" gives 0
    // because its number is outside the range, and a bare "windows" gives 0 because its empty
    // digits do not parse.
    for (const char* prefix : {"windows", "cp"}) {
        if (plain.startsWith(prefix)) {
            const QByteArrayView digits = QByteArrayView(plain).sliced(qstrlen(prefix));
            bool ok = false;
            const int number = digits.toInt(&ok);
            if (ok && number >= 1250 && number <= 1258)
                return number;
        }
    }
    return 0;
}
