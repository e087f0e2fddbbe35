#include "StagingFolder.h"

#include "NativeName.h"

#include <QCoreApplication>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The companion files a shapefile may have beside its .shp; spatial indexes and metadata of other programs
// included, since they would not match the new points.
constexpr std::array<const char*, 9> shapefileCompanions{"shx", "dbf", "prj", "cpg",    "qix",
                                                         "sbn", "sbx", "qpj", "shp.xml"};

bool syncFile(const QByteArray& path, bool folder) {
    const int fd = ::open(path.constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    ::close(fd);
    return synced;
}

// The path made absolute against the current folder, as the disk names it.
QByteArray absolutePath(const QByteArray& path) {
    if (path.startsWith('/'))
        return path;
    char current[PATH_MAX];
    if (!::getcwd(current, sizeof current))
        return path;
    return QByteArray(current) + '/' + path;
}

// The file a path names once symbolic links are followed; a link to a missing file names that file.
QByteArray followLinks(QByteArray path) {
    for (int depth = 0; depth < 40; ++depth) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(path.constData(), target, sizeof target);
        if (size < 0 || size_t(size) >= sizeof target)
            return path;
        QByteArray next(target, size);
        if (!next.startsWith('/'))
            next.prepend(path.left(path.lastIndexOf('/') + 1)); // relative to the link's folder
        path = next;
    }
    return path;
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return slash > 0 ? path.left(slash) : QByteArrayLiteral("/");
}

QByteArray nameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

bool isRegularFile(const QByteArray& path, bool followLink) {
    struct stat info {};
    return (followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info)) == 0 &&
           S_ISREG(info.st_mode);
}

// The names of the files in a folder, as the disk has them (QDir would leave out names that are not UTF-8).
QByteArrayList filesIn(const QByteArray& folder) {
    QByteArrayList names;
    if (DIR* dir = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name != "." && name != ".." && isRegularFile(folder + '/' + name, false))
                names << name;
        }
        ::closedir(dir);
    }
    return names;
}

bool hasSuffix(const QByteArray& name, const char* suffix) {
    const QByteArray dotted = QByteArray(".") + suffix;
    return name.size() > dotted.size() && name.right(dotted.size()).toLower() == dotted;
}

} // namespace

StagingFolder::StagingFolder(const QString& target)
    : m_target(followLinks(absolutePath(nativename::encodeName(target)))) {
    struct stat old {};
    if (::lstat(m_target.constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            m_problem = QCoreApplication::translate("pointexport", "it is a folder");
            return;
        }
        if (!S_ISREG(old.st_mode)) {
            m_problem = QCoreApplication::translate("pointexport", "it is not a regular file");
            return;
        }
        if (::access(m_target.constData(), W_OK) != 0) {
            m_problem = errno == EACCES ? QCoreApplication::translate("pointexport", "the file is read-only")
                                        : systemReason(errno);
            return;
        }
    } else if (errno != ENOENT) {
        m_problem = systemReason(errno);
        return;
    }
    QByteArray folder = folderOf(m_target) + "/.vorlix-export-XXXXXX";
    if (!::mkdtemp(folder.data())) {
        m_problem = QCoreApplication::translate("pointexport", "its folder takes no new file (%1)")
                        .arg(systemReason(errno));
        return;
    }
    m_folder = folder;
}

StagingFolder::~StagingFolder() {
    if (m_folder.isEmpty())
        return;
    // Whatever the writer left in it, deepest first, links themselves rather than what they name.
    ::nftw(
        m_folder.constData(),
        [](const char* path, const struct stat*, int, FTW*) { return std::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

QString StagingFolder::stagedPath() const {
    return m_folder.isEmpty() ? QString() : nativename::decodeName(m_folder + '/' + nameOf(m_target));
}

IoStatus StagingFolder::moveIntoPlace() {
    if (m_problem || m_folder.isEmpty())
        return IoStatus::failure(m_problem.value_or(QString()));
    const QByteArray folder = folderOf(m_target);
    const QByteArray mainName = nameOf(m_target);
    const QByteArray stagedMain = m_folder + '/' + mainName;
    const QByteArrayList staged = filesIn(m_folder);
    if (!staged.contains(mainName))
        return IoStatus::failure(QCoreApplication::translate("pointexport", "the file was not written"));
    for (const QByteArray& name : staged) {
        if (!syncFile(m_folder + '/' + name, false))
            return IoStatus::failure(systemReason(errno));
    }
    // The new file keeps the permission bits of the old one.
    struct stat old {};
    if (::stat(m_target.constData(), &old) == 0)
        ::chmod(stagedMain.constData(), old.st_mode & 07777);

    if (hasSuffix(mainName, "shp")) {
        const QByteArray base = mainName.left(mainName.size() - 4);
        for (const char* companion : shapefileCompanions) {
            for (const QByteArray& suffix : {QByteArray(companion), QByteArray(companion).toUpper()}) {
                const QByteArray name = base + '.' + suffix;
                if (!staged.contains(name) && isRegularFile(folder + '/' + name, true))
                    ::unlink((folder + '/' + name).constData());
            }
        }
    }
    for (const QByteArray& name : staged) {
        if (name == mainName)
            continue;
        if (std::rename((m_folder + '/' + name).constData(), (folder + '/' + name).constData()) != 0)
            return IoStatus::failure(systemReason(errno));
    }
    if (std::rename(stagedMain.constData(), m_target.constData()) != 0)
        return IoStatus::failure(systemReason(errno));
    syncFile(folder, true);
    return IoStatus::success();
}
