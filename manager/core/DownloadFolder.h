#pragma once

#include <QString>

// Where a download from the instrument may write its file. The PC tree's node may be a file (a drop onto it,
// or a file selected when Move is chosen): the file then stands for its folder. A folder that a transfer may
// not use as it is (see pcpath::isPlainFolder) is refused with the reason, never written into its parent
// under a name glued to the folder's.
namespace downloadfolder {

enum class Refusal {
    None,
    NoFolder, // "My Computer", nothing chosen
    Missing,  // gone from the disk since it was listed
    Link,     // a symbolic link
    Hidden,   // its name starts with "."
    ReadOnly, // not writable by its permission bits
};

// True when `path` (a PC node's path) names a file, or a link to one: the download goes into its folder.
bool standsForItsFolder(const QString& path);

// Why a download may not write into the folder `path` (a PC node's path, with or without its trailing "/");
// Refusal::None when it may.
Refusal refusalOf(const QString& path);

// The reason in words, in the program's language, to follow "... cannot take the download: ".
QString reasonText(Refusal refusal);

} // namespace downloadfolder
