#pragma once

#include "CoordinateFiles.h"
#include "WorkProgress.h"

#include <QString>

#include <optional>

// The editor's Open, Save and Save as without the window, shared with vorlix-cli: which reader or writer a
// name calls for, and files that are replaced only once their new content is completely written.

// The extension as a file dialog reports it: what follows the last dot of the file name, case kept.
QString extensionOf(const QString& path);

// What Open found.
struct LoadedFile {
    enum Outcome {
        Loaded,     // `table` holds the points, `notes` the lines the reading rules cut short
        NoFormat,   // the extension names no coordinate format
        CannotRead, // the file cannot be opened or read: `reason` says why
        NoPoint,    // the file was read but holds no point (a GSI file whose first line is no record)
        Cancelled,  // the work was cancelled before the file was read to its end
    };
    Outcome outcome = Loaded;
    QString reason;
    QList<FileNote> notes;
    PointTable table;
    // The code page the file was read in when it is not the chosen one: "UTF-8" for a file whose characters
    // beyond ASCII are UTF-8 (a note says so). Save passes it on, so the file keeps its encoding.
    QByteArray codePage;
};

// Reads a file by its extension (the format table's, in any case): the one way a coordinate file is
// loaded, by the editor's Open and by vorlix-cli. Unless VORLIX_ANSI_CODEPAGE chooses the code page, a file
// whose bytes beyond ASCII are UTF-8 is read as UTF-8. The points land in a table of their own, so whatever
// goes wrong, the table being edited stays as it was. With `progress` (for a worker thread), the bytes read
// are its progress and a cancel stops the reading at its next chunk.
LoadedFile loadCoordinateFile(const QString& path, WorkProgress* progress = nullptr);

// What Save as writes for the name and file type (1 to 6, the order of saveAsFormats()) that were chosen.
struct SaveAsTarget {
    QString path;                           // a name without extension gets the file type's extension
    QString extension;                      // of `path`
    std::optional<CoordinateFormat> format; // none: the extension names no format, nothing may be written
};

// The extension decides the format; the file type only tells GSI-8 (type 2) from GSI-16 for a ".gsi" name,
// so a ".gsi" name saved with a type of another format is still a GSI-16 file.
SaveAsTarget saveAsTarget(const QString& chosenPath, int fileType);

// Writes the whole table through replaceFile (OutputFile.h): a failed write (disk full, folder not writable)
// leaves an existing file as it was, and only a regular file is ever replaced. On failure the status says
// why; on success it carries the writer's notes.
// With `progress`, the rows written are its progress and a cancel before the rename leaves the file as it
// was (IoStatus::cancellation()).
// The cells go out in `codePage` (LoadedFile::codePage; empty: the chosen file code page). A cell that the
// code page cannot hold refuses the save before anything is written: the status names the row, the point
// and the character, and an existing file stays as it was.
IoStatus saveCoordinateFile(const QString& path, CoordinateFormat format, const PointTable& table,
                            WorkProgress* progress = nullptr, const QByteArray& codePage = {});
