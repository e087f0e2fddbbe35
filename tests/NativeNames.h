#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

// Files whose names are not UTF-8, made and checked by their bytes (QFile would re-encode the names).
namespace nativetest {

// A Latin-1 "café.gsi", the name a lossy decoding makes of it, and a GBK "坐标" (coordinates).
inline const QByteArray latinName("caf\xE9.gsi");
inline const QByteArray replacedName("caf\xEF\xBF\xBD.gsi");
inline const QByteArray gbkFolder("\xD7\xF8\xB1\xEA");
inline const QByteArray gbkName("\xD7\xF8\xB1\xEA.gsi");

inline bool writeFile(const QByteArray& path, const QByteArray& content) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    return ::close(fd) == 0 && written;
}

// The bytes of a file, or "<missing>".
inline QByteArray fileContents(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    QByteArray content;
    char block[4096];
    for (ssize_t n; (n = ::read(fd, block, sizeof block)) > 0;)
        content.append(block, n);
    ::close(fd);
    return content;
}

inline bool exists(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0;
}

// The names in a folder as the disk has them, sorted (QDir leaves out names that are not UTF-8).
inline QByteArrayList entryNames(const QByteArray& folder) {
    QByteArrayList names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A temporary folder that also removes what QTemporaryDir cannot name.
class ScratchDir {
public:
    ScratchDir() = default;
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        // Everything below the folder, deepest first, links themselves.
        ::nftw(
            bytes().constData(),
            [](const char* path, const struct stat*, int, FTW* at) {
                if (at->level > 0)
                    std::remove(path);
                return 0;
            },
            16, FTW_DEPTH | FTW_PHYS);
    }
    QString path() const { return m_dir.path(); }
    QByteArray bytes() const { return QFile::encodeName(m_dir.path()); }
    QByteArray operator/(const QByteArray& name) const { return bytes() + '/' + name; }

private:
    QTemporaryDir m_dir;
};

} // namespace nativetest
