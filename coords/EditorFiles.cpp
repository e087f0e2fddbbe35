/*
 * Carries out the editor's Open, Save as naming and Save without a window. Loading checks the
 * extension and the path, picks UTF-8 or the chosen code page, and reads into a fresh table.
 * Saving checks every cell against the target code page before replaceFile writes anything. With a
 * WorkProgress, reading and writing go through a ProgressDevice, which counts the work and notices
 * a cancel.
 */
#include "EditorFiles.h"

#include "CodePageRefusal.h"
#include "FileExtension.h"
#include "OutputFile.h"
#include "ProgressDevice.h"
#include "RegularFile.h"
#include "Utf8Detection.h"

#include <QFile>
#include <QFileInfo>

QString extensionOf(const QString& path) {
    return QFileInfo(path).suffix();
}

LoadedFile loadCoordinateFile(const QString& path, WorkProgress* progress) {
    LoadedFile loaded;
    const QString extension = extensionOf(path);
    // The extension is checked before the file is touched, so a name of no known format is never
    // opened.
    if (!hasReaderFor(extension)) {
        loaded.outcome = LoadedFile::NoFormat;
        return loaded;
    }
    if (QFileInfo(path).isDir()) {
        loaded.outcome = LoadedFile::CannotRead;
        loaded.reason = QStringLiteral("it is a folder");
        return loaded;
    }
    QFile file(path);
    if (!regularfile::openForReading(file, path, &loaded.reason)) {
        loaded.outcome = LoadedFile::CannotRead;
        return loaded;
    }
    // Detection runs only when no ANSI code page is chosen; otherwise codePage stays empty and the
    // chosen page holds.
    if (!CodePage::ansiIsChosen() && utf8detection::holdsUtf8BeyondAscii(file))
        loaded.codePage = QByteArrayLiteral("UTF-8");
    // This scope covers the read below, so the reader decodes in the code page picked here.
    const CodePage::FileScope fileCodePage(loaded.codePage);
    IoStatus status;
    if (progress) {
        progress->setTotal(file.size());
        ProgressDevice counted(file, *progress);
        status = readCoordinateFile(extension, counted, loaded.table);
        if (progress->isCancelled()) {
            loaded.outcome = LoadedFile::Cancelled;
            loaded.table = PointTable();
            return loaded;
        }
    } else {
        status = readCoordinateFile(extension, file, loaded.table);
    }
    if (!status) {
        loaded.outcome = LoadedFile::CannotRead;
        loaded.reason = status.message;
        loaded.table = PointTable();
        return loaded;
    }
    loaded.notes = status.notes;
    if (!loaded.codePage.isEmpty())
        loaded.notes.append(FileNote{0, FileNote::ReadAsUtf8});
    if (loaded.table.size() == 0)
        loaded.outcome = LoadedFile::NoPoint;
    return loaded;
}

SaveAsTarget saveAsTarget(const QString& chosenPath, int fileType) {
    const QList<CoordinateFormatInfo>& types = saveAsFormats();
    // A file type outside 1 to the list's size falls back to the first entry: 0 acts as 1.
    const CoordinateFormatInfo& type = types[fileType >= 1 && fileType <= types.size() ? fileType - 1 : 0];

    SaveAsTarget target;
    target.path = chosenPath;
    target.extension = extensionOf(chosenPath);
    if (target.extension.isEmpty()) {
        // "points" becomes "points." plus the extension, while "points." only gets the extension,
        // so the dot is never doubled.
        if (!target.path.endsWith(u'.'))
            target.path += u'.';
        target.extension = QLatin1String(type.extension);
        target.path += target.extension;
    }
    target.format = saveAsFormatFor(target.extension, fileType);
    // A type of another format gives the extension's first format: a ".gsi" name is then GSI-16.
    if (!target.format) {
        for (const CoordinateFormatInfo& format : types) {
            if (fileextension::is(target.extension, QLatin1String(format.extension))) {
                target.format = format.format;
                break;
            }
        }
    }
    return target;
}

IoStatus saveCoordinateFile(const QString& path, CoordinateFormat format, const PointTable& table,
                            WorkProgress* progress, const QByteArray& codePage) {
    const CodePage::FileScope fileCodePage(codePage);
    const CodePage target = CodePage::ansi();
    // The check runs before any progress or file work, so a refused save leaves the disk
    // untouched.
    if (RefusedRows refused = rowsNotInCodePage(table, target, formatInfo(format).keepsCode);
        !refused.isEmpty()) {
        IoStatus status = IoStatus::refusal(refused);
        status.message = refusedRowsText(refused) + u'\n' + codePageAdvice(target.name());
        return status;
    }
    if (progress)
        progress->setTotal(table.size());
    return replaceFile(
        path,
        [&](QIODevice& out) {
            if (!progress)
                return writeCoordinateFile(format, out, table);
            // Its chunk writer counts the rows written and stops once the work is cancelled.
            ProgressDevice counted(out, *progress);
            return writeCoordinateFile(format, counted, table);
        },
        progress);
}
