#pragma once

#include "IoStatus.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A hidden folder beside the file an export replaces, where the writer puts its new files (a shapefile is
// several). Once the writer has closed them, `moveIntoPlace` syncs them and moves them beside the target
// complete: each file in one rename, the main file (the one a GIS opens) last. Until then the old files are
// there as they were; a failed or cancelled export leaves nothing behind (the folder goes with its owner).
// Companion files of an old shapefile that the new one does not have (an old .prj when the new points have no
// coordinate system, an old spatial index, another program's .fix or .aux.xml) are removed, or they would
// describe the new file wrongly. Each file keeps the permissions of the one it replaces; a new companion
// takes those of the old main file. Staging folders that a killed export left behind are removed by the next
// export into their folder once they are a day old.
//
// Names are taken as the disk has them (NativeName.h): a target whose name is not UTF-8 ("caf\xE9.gpkg") is
// written under its own bytes, never under a look-alike.
class StagingFolder {
public:
    // `target` is the file the user named; a symbolic link is followed, as saving does (and by the same rule:
    // not a link of another user in a sticky folder that everyone may write to).
    explicit StagingFolder(const QString& target);
    ~StagingFolder();
    StagingFolder(const StagingFolder&) = delete;
    StagingFolder& operator=(const StagingFolder&) = delete;

    // Why the target cannot be replaced (a folder, not a regular file, read-only, its folder takes no new
    // file), or nothing.
    std::optional<QString> problem() const { return m_problem; }

    // Where the writer puts the main file, a name to give the file system through nativename::encodeName.
    QString stagedPath() const;

    // Moves every staged file beside the target, the main file last, and syncs them to disk.
    IoStatus moveIntoPlace();

private:
    QByteArray m_target; // the file replaced, links followed, as the disk names it
    QByteArray m_folder; // the staging folder, empty when there is none
    std::optional<QString> m_problem;
};
