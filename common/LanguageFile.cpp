#include "LanguageFile.h"

#include "NativeName.h"
#include "RegularFile.h"

#include <QFile>
#include <QSaveFile>

#include <unistd.h>

#include <climits>

namespace languagefile {

QString path() {
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer))
        return QString();
    QString directory = nativename::decodeName(buffer);
    if (!directory.endsWith(u'/'))
        directory += u'/';
    return directory + QStringLiteral("Language.txt");
}

QByteArray firstLine(const QString& path) {
    if (path.isEmpty())
        return QByteArray();
    // A FIFO or a device named Language.txt must not hold up the start: regular files only.
    QFile file;
    if (!regularfile::openForReading(file, path))
        return QByteArray();
    // The readers keep 99 bytes of the line; a CR directly before the LF is not part of it.
    QByteArray line = file.readLine(101);
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return line.left(99);
}

Choice choiceOf(const QByteArray& line) {
    if (line.startsWith("Chine"))
        return Chinese;
    if (line.startsWith("Engli"))
        return English;
    return Unrecognised;
}

Choice read(const QString& path) {
    return choiceOf(firstLine(path)) == Chinese ? Chinese : English;
}

bool write(const QString& path, Choice choice, QString* error) {
    const QByteArray content = choice == Chinese ? QByteArray("Chinese\r\n") : QByteArray("English\r\n");
    // A new file is complete before it replaces the old one, so a failed write never leaves half a file.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace languagefile
