#pragma once

#include "FileNote.h"
#include "RefusedRows.h"

#include <QList>
#include <QString>

// What a reader or writer reports back. A failure (folder not writable, disk full, a read error) means the
// work was not done; notes tell of lines that were not read, or will not read back, while the work itself
// was done by the rules. The caller decides what to tell the user.
struct IoStatus {
    bool ok = true;
    QString message; // why it failed
    QList<FileNote> notes;
    bool cancelled = false; // the failure is the user's Cancel: nothing to report
    RefusedRows refused;    // the rows that stopped a writer before it wrote anything

    static IoStatus success() { return {}; }
    static IoStatus failure(QString why) {
        IoStatus status;
        status.ok = false;
        status.message = std::move(why);
        return status;
    }
    static IoStatus cancellation() {
        IoStatus status = failure(QStringLiteral("cancelled"));
        status.cancelled = true;
        return status;
    }
    static IoStatus refusal(RefusedRows rows) {
        IoStatus status = failure(refusedRowsSummary(rows));
        status.refused = std::move(rows);
        return status;
    }
    explicit operator bool() const { return ok; }

    // Notes the first line of each kind only: one note is enough to make the user look.
    void note(qint64 line, FileNote::Kind kind) {
        for (const FileNote& known : notes) {
            if (known.kind == kind)
                return;
        }
        notes.append(FileNote{line, kind});
    }
};
