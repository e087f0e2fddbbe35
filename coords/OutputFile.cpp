#include "OutputFile.h"

#include <QFileInfo>

bool canReplaceFile(const QString& path, QString* why) {
    const QFileInfo info(path);
    if (!info.exists() || info.isFile())
        return true;
    if (why)
        *why = info.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("it is not a regular file");
    return false;
}
