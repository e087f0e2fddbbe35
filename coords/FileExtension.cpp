/*
 * Compares file extensions case-blind by folding only ASCII A to Z; pathHas cuts the name after
 * the last slash, then the extension after the name's last dot.
 */
#include "FileExtension.h"

namespace fileextension {

bool is(QStringView extension, QLatin1StringView wanted) {
    if (extension.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < extension.size(); ++i) {
        char16_t c = extension[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
        if (c != wanted[i].unicode())
            return false;
    }
    return true;
}

bool pathHas(QStringView path, QLatin1StringView wanted) {
    // With no slash, lastIndexOf gives -1, so the name starts at 0.
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const QStringView name = path.sliced(nameStart);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && is(name.sliced(dot + 1), wanted);
}

} // namespace fileextension
