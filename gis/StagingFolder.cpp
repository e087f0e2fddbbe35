#include "StagingFolder.h"

#include "LinkFollowing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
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

bool isShapefileCompanion(const QString& extension) {
    for (const char* companion : shapefileCompanions) {
        if (extension.compare(QLatin1StringView(companion), Qt::CaseInsensitive) == 0)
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

constexpr char stagingPrefix[] = ".vorlix-export-";

// Staging folders that an export killed halfway left behind (kill -9, a power cut): ours by name and owner,
// and older than a day, so that no export still running elsewhere loses its folder.
void removeStaleStagingFolders(const QString& folder) {
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const time_t dayAgo = ::time(nullptr) - 24 * 60 * 60;
    const qsizetype length = qsizetype(sizeof stagingPrefix - 1) + 6;
    QStringList stale;
    while (const dirent* entry = ::readdir(dir)) {
        if (qsizetype(std::strlen(entry->d_name)) != length ||
            std::strncmp(entry->d_name, stagingPrefix, sizeof stagingPrefix - 1) != 0)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && info.st_mtime < dayAgo)
            stale.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    for (const QString& name : stale)
        QDir(folder + u'/' + name).removeRecursively();
}

} // namespace

StagingFolder::StagingFolder(const QString& target) {
    const FollowedLinks followed = followLinks(QFile::encodeName(target));
    if (followed.refused) {
        m_problem = QCoreApplication::translate(
            "pointexport", "it is a link of another user in a folder everyone may write to, "
                           "and such a link is not followed");
        return;
    }
    m_target = QFileInfo(QFile::decodeName(followed.path)).absoluteFilePath();
    const QFileInfo info(m_target);
    const QByteArray encoded = QFile::encodeName(m_target);
    struct stat old {};
    if (::lstat(encoded.constData(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            m_problem = QCoreApplication::translate("pointexport", "it is a folder");
            return;
        }
        if (!S_ISREG(old.st_mode)) {
            m_problem = QCoreApplication::translate("pointexport", "it is not a regular file");
            return;
        }
        if (::access(encoded.constData(), W_OK) != 0) {
            m_problem = errno == EACCES ? QCoreApplication::translate("pointexport", "the file is read-only")
                                        : systemReason(errno);
            return;
        }
    } else if (errno != ENOENT) {
        m_problem = systemReason(errno);
        return;
    }
    removeStaleStagingFolders(info.absolutePath());
    m_folder.emplace(info.absolutePath() + u'/' + QLatin1StringView(stagingPrefix) +
                     QStringLiteral("XXXXXX"));
    if (!m_folder->isValid()) {
        m_problem = QCoreApplication::translate("pointexport", "its folder takes no new file (%1)")
                        .arg(m_folder->errorString());
        m_folder.reset();
        return;
    }
    m_stagedPath = m_folder->filePath(info.fileName());
}

IoStatus StagingFolder::moveIntoPlace() {
    if (m_problem || !m_folder)
        return IoStatus::failure(m_problem.value_or(QString()));
    const QFileInfo target(m_target);
    const QDir folder = target.absoluteDir();
    const QString mainName = target.fileName();
    const bool isShapefile = target.suffix().compare(QLatin1StringView("shp"), Qt::CaseInsensitive) == 0;
    const QString base = target.completeBaseName() + u'.';
    // GDAL gives a shapefile's files lower-case extensions whatever was typed: the main file takes the name
    // as typed, and beside an upper-case .SHP the companions take upper-case extensions, where GIS programs
    // look for them.
    const bool upperCase = isShapefile && target.suffix() == target.suffix().toUpper();
    QString stagedMain;
    QList<std::pair<QString, QString>> moves; // staged name, name beside the target; the main file last
    for (const QString& name : QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden)) {
        if (name.compare(mainName, isShapefile ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) {
            stagedMain = name;
            continue;
        }
        QString placed = name;
        if (isShapefile && name.startsWith(base)) {
            const QString extension = name.mid(base.size());
            placed = base + (upperCase ? extension.toUpper() : extension.toLower());
        }
        moves.append({name, placed});
    }
    if (stagedMain.isEmpty())
        return IoStatus::failure(QCoreApplication::translate("pointexport", "the file was not written"));
    moves.append({stagedMain, mainName});
    for (const auto& [staged, placed] : moves) {
        if (!syncFile(QFile::encodeName(m_folder->filePath(staged)), false))
            return IoStatus::failure(systemReason(errno));
    }
    // Each file keeps the permission bits of the one it replaces (a private shapefile stays private); a new
    // companion takes those of the old main file.
    struct stat oldMain {};
    const bool hadMain = ::stat(QFile::encodeName(m_target).constData(), &oldMain) == 0;
    for (const auto& [staged, placed] : moves) {
        const QByteArray stagedFile = QFile::encodeName(m_folder->filePath(staged));
        struct stat old {};
        if (::lstat(QFile::encodeName(folder.filePath(placed)).constData(), &old) == 0 &&
            S_ISREG(old.st_mode))
            ::chmod(stagedFile.constData(), old.st_mode & 07777);
        else if (hadMain)
            ::chmod(stagedFile.constData(), oldMain.st_mode & 07777);
    }

    if (isShapefile) {
        QStringList placedNames;
        for (const auto& [staged, placed] : moves)
            placedNames.append(placed);
        const QStringList beside =
            folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : beside) {
            if (name.startsWith(base) && isShapefileCompanion(name.mid(base.size())) &&
                !placedNames.contains(name) && !QFileInfo(folder.filePath(name)).isDir())
                QFile::remove(folder.filePath(name));
        }
    }
    for (const auto& [staged, placed] : moves) {
        const QByteArray from = QFile::encodeName(m_folder->filePath(staged));
        const QByteArray to = QFile::encodeName(folder.filePath(placed));
        if (std::rename(from.constData(), to.constData()) != 0)
            return IoStatus::failure(systemReason(errno));
    }
    syncFile(QFile::encodeName(folder.absolutePath()), true);
    return IoStatus::success();
}
