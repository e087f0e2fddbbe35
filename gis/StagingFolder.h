#pragma once

#include "IoStatus.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>

// GDAL writes its files by name, and a shapefile is several files. So an export through GDAL is written into
// a new hidden folder beside the target, under the target's own name, and moved into place only once it is
// complete: each file in one rename, the main file (the one a GIS opens) last. Until then the old files are
// there as they were; a failed or cancelled export leaves nothing behind (the folder goes with its owner).
// Companion files of an old shapefile that the new one does not have (an old .prj when the new points have no
// coordinate system, an old spatial index, another program's .fix or .aux.xml) are removed, or they would
// describe the new file wrongly. Each file keeps the permissions of the one it replaces; a new companion
// takes those of the old main file. Staging folders that a killed export left behind are removed by the next
// export into their folder once they are a day old.
class StagingFolder {
public:
    // `target` is the file the user named; a symbolic link is followed, as saving does (and by the same rule:
    // not a link of another user in a sticky folder that everyone may write to).
    explicit StagingFolder(const QString& target);

    // Why the target cannot be replaced (a folder, not a regular file, read-only, its folder takes no new
    // file), or nothing.
    std::optional<QString> problem() const { return m_problem; }

    // Where the writer puts the main file.
    QString stagedPath() const { return m_stagedPath; }

    // Moves every staged file beside the target, the main file last, and syncs them to disk.
    IoStatus moveIntoPlace();

private:
    QString m_target;     // the file replaced, links followed
    QString m_stagedPath; // the same name in the staging folder
    std::optional<QTemporaryDir> m_folder;
    std::optional<QString> m_problem;
};
