#include "StagingFolder.h"

#include "LinkFollowing.h"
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
#include <ctime>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The companion files a shapefile may have beside its .shp, by their extensions in lower case: spatial and
// attribute indexes, metadata and side files of other programs included, since they would not match the new
// points.
constexpr std::array<const char*, 19> shapefileCompanions{
    "shx", "dbf", "prj", "cpg", "qix", "sbn", "sbx",     "fbn",     "fbx",        "ain",
    "aih", "atx", "ixs", "mxs", "qpj", "fix", "shp.xml", "aux.xml", "shp.aux.xml"};

bool isShapefileCompanion(const QByteArray& extension) {
    const QByteArray lower = extension.toLower();
    for (const char* companion : shapefileCompanions) {
        if (lower == companion)
            return true;
    }
    return false;
}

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

constexpr char stagingPrefix[] = ".vorlix-export-";

// Staging folders that an export killed halfway left behind (kill -9, a power cut): ours by name and owner,
// and older than a day, so that no export still running elsewhere loses its folder.
void removeTree(const QByteArray& path) {
    // Whatever the writer left in it, deepest first, links themselves rather than what they name.
    ::nftw(
        path.constData(), [](const char* entry, const struct stat*, int, FTW*) { return std::remove(entry); },
        16, FTW_DEPTH | FTW_PHYS);
}

void removeStaleStagingFolders(const QByteArray& folder) {
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t dayAgo = ::time(nullptr) - 24 * 60 * 60;
    const size_t length = sizeof stagingPrefix - 1 + 6;
    QByteArrayList stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strlen(entry->d_name) != length ||
            std::strncmp(entry->d_name, stagingPrefix, sizeof stagingPrefix - 1) != 0)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && info.st_mtime < dayAgo)
            stale.append(folder + '/' + entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray& path : stale)
        removeTree(path);
}

} // namespace

StagingFolder::StagingFolder(const QString& target) {
    const FollowedLinks followed = followLinks(absolutePath(nativename::encodeName(target)));
    if (followed.refused) {
        m_problem = QCoreApplication::translate(
            "pointexport", "it is a link of another user in a folder everyone may write to, "
                           "and such a link is not followed");
        return;
    }
    m_target = followed.path;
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
    removeStaleStagingFolders(folderOf(m_target));
    QByteArray folder = folderOf(m_target) + '/' + stagingPrefix + "XXXXXX";
    if (!::mkdtemp(folder.data())) {
        m_problem = QCoreApplication::translate("pointexport", "its folder takes no new file (%1)")
                        .arg(systemReason(errno));
        return;
    }
    m_folder = folder;
}

StagingFolder::~StagingFolder() {
    if (!m_folder.isEmpty())
        removeTree(m_folder);
}

QString StagingFolder::stagedPath() const {
    return m_folder.isEmpty() ? QString() : nativename::decodeName(m_folder + '/' + nameOf(m_target));
}

IoStatus StagingFolder::moveIntoPlace() {
    if (m_problem || m_folder.isEmpty())
        return IoStatus::failure(m_problem.value_or(QString()));
    const QByteArray folder = folderOf(m_target);
    const QByteArray mainName = nameOf(m_target);
    const bool isShapefile = hasSuffix(mainName, "shp");
    const QByteArray base = isShapefile ? mainName.left(mainName.size() - 3) : QByteArray(); // with its dot
    // GDAL gives a shapefile's files lower-case extensions whatever was typed: the main file takes the name
    // as typed, and beside an upper-case .SHP the companions take upper-case extensions, where GIS programs
    // look for them.
    const bool upperCase = isShapefile && mainName.right(3) == "SHP";
    QByteArray stagedMain;
    QList<std::pair<QByteArray, QByteArray>> moves; // staged name, name beside the target; the main file last
    for (const QByteArray& name : filesIn(m_folder)) {
        if (name == mainName || (isShapefile && name.toLower() == mainName.toLower())) {
            stagedMain = name;
            continue;
        }
        QByteArray placed = name;
        if (isShapefile && name.startsWith(base)) {
            const QByteArray extension = name.mid(base.size());
            placed = base + (upperCase ? extension.toUpper() : extension.toLower());
        }
        moves.append({name, placed});
    }
    if (stagedMain.isEmpty())
        return IoStatus::failure(QCoreApplication::translate("pointexport", "the file was not written"));
    moves.append({stagedMain, mainName});
    for (const auto& [staged, placed] : moves) {
        if (!syncFile(m_folder + '/' + staged, false))
            return IoStatus::failure(systemReason(errno));
    }
    // Each file keeps the permission bits of the one it replaces (a private shapefile stays private); a new
    // companion takes those of the old main file.
    struct stat oldMain {};
    const bool hadMain = ::stat(m_target.constData(), &oldMain) == 0;
    for (const auto& [staged, placed] : moves) {
        const QByteArray stagedFile = m_folder + '/' + staged;
        struct stat old {};
        if (::lstat((folder + '/' + placed).constData(), &old) == 0 && S_ISREG(old.st_mode))
            ::chmod(stagedFile.constData(), old.st_mode & 07777);
        else if (hadMain)
            ::chmod(stagedFile.constData(), oldMain.st_mode & 07777);
    }

    if (isShapefile) {
        QByteArrayList placedNames;
        for (const auto& [staged, placed] : moves)
            placedNames.append(placed);
        for (const QByteArray& name : filesIn(folder)) {
            if (name.startsWith(base) && isShapefileCompanion(name.mid(base.size())) &&
                !placedNames.contains(name))
                ::unlink((folder + '/' + name).constData());
        }
    }
    for (const auto& [staged, placed] : moves) {
        const QByteArray to = placed == mainName ? m_target : folder + '/' + placed;
        if (std::rename((m_folder + '/' + staged).constData(), to.constData()) != 0)
            return IoStatus::failure(systemReason(errno));
    }
    syncFile(folder, true);
    return IoStatus::success();
}
