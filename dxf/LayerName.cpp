/*
 * Makes a layer name from a point code. Blanks at both ends are trimmed, and each refused
 * character becomes an underscore. An overlong name is cut to 255 UTF-16 units and then trimmed
 * again.
 */
#include "LayerName.h"

namespace {

constexpr qsizetype longestLayerName = 255;

bool isRefused(QChar c) {
    return c.category() == QChar::Other_Control || QStringView(u"<>/\\\":;?*|=`").contains(c);
}

bool isBlank(QChar c) {
    return c == u' ' || c == u'\u3000'; // the blank and the ideographic blank
}

} // namespace

QString layerNameForCode(QStringView code) {
    qsizetype first = 0;
    qsizetype last = code.size();
    while (first < last && isBlank(code[first]))
        ++first;
    while (last > first && isBlank(code[last - 1]))
        --last;
    QString name = code.sliced(first, last - first).toString();
    for (QChar& c : name) {
        if (isRefused(c))
            c = u'_';
    }
    if (name.size() > longestLayerName) {
        // Never half a character: a surrogate pair stays whole or goes.
        qsizetype cut = longestLayerName;
        // When the 255th unit is a high surrogate, cutting at 255 would drop its low partner, so
        // the name keeps 254 units.
        if (name[cut - 1].isHighSurrogate())
            --cut;
        name.truncate(cut);
        while (!name.isEmpty() && isBlank(name.back()))
            name.chop(1);
    }
    return name;
}
