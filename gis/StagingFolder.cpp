#include "StagingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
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

// The file a path names once symbolic links are followed; a link to a missing file names that file.
QString followLinks(const QString& path) {
    QString current = path;
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return current;
}

} // namespace

StagingFolder::StagingFolder(const QString& target)
    : m_target(QFileInfo(followLinks(target)).absoluteFilePath()) {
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
    m_folder.emplace(info.absolutePath() + QStringLiteral("/.vorlix-export-XXXXXX"));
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
    const QString mainName = QFileInfo(m_stagedPath).fileName();
    const QStringList staged = QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);
    if (!staged.contains(mainName))
        return IoStatus::failure(QCoreApplication::translate("pointexport", "the file was not written"));
    for (const QString& name : staged) {
        if (!syncFile(QFile::encodeName(m_folder->filePath(name)), false))
            return IoStatus::failure(systemReason(errno));
    }
    // The new file keeps the permission bits of the old one.
    struct stat old {};
    if (::stat(QFile::encodeName(m_target).constData(), &old) == 0)
        ::chmod(QFile::encodeName(m_stagedPath).constData(), old.st_mode & 07777);

    const bool isShapefile = target.suffix().compare(QLatin1StringView("shp"), Qt::CaseInsensitive) == 0;
    if (isShapefile) {
        const QString base = target.completeBaseName();
        for (const char* companion : shapefileCompanions) {
            for (const QString& suffix :
                 {QString::fromLatin1(companion), QString::fromLatin1(companion).toUpper()}) {
                const QString name = base + u'.' + suffix;
                if (!staged.contains(name, Qt::CaseSensitive) && QFileInfo(folder.filePath(name)).isFile())
                    QFile::remove(folder.filePath(name));
            }
        }
    }
    for (const QString& name : staged) {
        if (name == mainName)
            continue;
        const QByteArray from = QFile::encodeName(m_folder->filePath(name));
        const QByteArray to = QFile::encodeName(folder.filePath(name));
        if (std::rename(from.constData(), to.constData()) != 0)
            return IoStatus::failure(systemReason(errno));
    }
    if (std::rename(QFile::encodeName(m_stagedPath).constData(), QFile::encodeName(m_target).constData()) !=
        0)
        return IoStatus::failure(systemReason(errno));
    syncFile(QFile::encodeName(folder.absolutePath()), true);
    return IoStatus::success();
}
