#pragma once

#include <QList>
#include <QString>

// The content of one folder for the PC tree: every entry but "." and "..", hidden ones included, sorted by
// name ignoring case (names equal but for case keep a fixed order). Symbolic links are listed as what they
// are, never followed to decide anything.
struct FolderEntry {
    QString name; // as nativename::decodeName gives it: the exact bytes, also when they are not UTF-8
    bool isFolder = false; // a directory itself, not a link to one
    bool isLink = false;
};

// An empty list for a folder that does not exist or cannot be read (a file node, a removed folder).
QList<FolderEntry> listFolder(const QString& folderPath);
