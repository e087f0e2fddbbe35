#include "EditorFiles.h"

#include "DeviceError.h"
#include "OutputFile.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

QString extensionOf(const QString& path) {
    return QFileInfo(path).suffix();
}

LoadedFile loadCoordinateFile(const QString& path) {
    LoadedFile loaded;
    const QString extension = extensionOf(path);
    if (!hasReaderFor(extension)) {
        loaded.outcome = LoadedFile::NoFormat;
        return loaded;
    }
    QFile file(path);
    if (QFileInfo(path).isDir()) {
        loaded.outcome = LoadedFile::CannotRead;
        loaded.reason = QStringLiteral("it is a folder");
        return loaded;
    }
    if (!regularfile::openForReading(file, path, &loaded.reason)) {
        loaded.outcome = LoadedFile::CannotRead;
        return loaded;
    }
    const IoStatus status = readCoordinateFile(extension, file, loaded.table);
    if (!status) {
        loaded.outcome = LoadedFile::CannotRead;
        loaded.reason = status.message;
        loaded.table = PointTable();
        return loaded;
    }
    loaded.notes = status.notes;
    if (loaded.table.size() == 0)
        loaded.outcome = LoadedFile::NoPoint;
    return loaded;
}

SaveAsTarget saveAsTarget(const QString& chosenPath, int fileType) {
    const QList<CoordinateFormatInfo>& types = saveAsFormats();
    const CoordinateFormatInfo& type = types[fileType >= 1 && fileType <= types.size() ? fileType - 1 : 0];

    SaveAsTarget target;
    target.path = chosenPath;
    target.extension = extensionOf(chosenPath);
    if (target.extension.isEmpty()) {
        if (!target.path.endsWith(u'.'))
            target.path += u'.';
        target.extension = QLatin1String(type.extension);
        target.path += target.extension;
    }
    if (target.extension == u"gsi")
        target.format =
            type.format == CoordinateFormat::Gsi8 ? CoordinateFormat::Gsi8 : CoordinateFormat::Gsi16;
    else
        target.format = saveAsFormatFor(target.extension, fileType);
    return target;
}

IoStatus saveCoordinateFile(const QString& path, CoordinateFormat format, const PointTable& table) {
    QString why;
    if (!canReplaceFile(path, &why))
        return IoStatus::failure(why);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return IoStatus::failure(file.errorString());
    IoStatus status = writeCoordinateFile(format, file, table);
    if (!status) {
        file.cancelWriting();
        return status;
    }
    errno = 0;
    if (!file.commit())
        return IoStatus::failure(
            deviceErrorText(file, errno, QStringLiteral("the file could not be put in place")));
    return status;
}
