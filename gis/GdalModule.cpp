/*
 * Finds the GDAL module beside the program or in its build tree, and opens it with unloading
 * prevented. gdalModule caches the result of load, success or failure, behind a once flag, so
 * later calls answer the same way without touching the disk again.
 */
#include "GdalModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

#include <mutex>

namespace {

QString programFolder() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without a QCoreApplication, the folder comes from the Linux /proc link to the running
    // executable.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

// Where the module may be, the install's place first. The build tree counts only for a program inside it: an
// installed program never loads code from a folder where it was once built.
QStringList candidates() {
    const QString folder = programFolder();
    QStringList paths{
        QDir(folder).filePath(QStringLiteral(VORLIX_MODULE_DIR_FROM_PROGRAM "/" VORLIX_GDAL_MODULE_FILE))};
    const QString buildTree = QDir(QStringLiteral(VORLIX_BUILD_TREE)).canonicalPath();
    const QString canonicalFolder = QDir(folder).canonicalPath();
    // The added slash keeps a sibling such as /src/build2 from counting as inside /src/build. When
    // the build tree does not exist, its canonical path is empty and nothing is added.
    if (!buildTree.isEmpty() &&
        (canonicalFolder == buildTree || canonicalFolder.startsWith(buildTree + u'/')))
        paths << QStringLiteral(VORLIX_GDAL_MODULE_BUILD_PATH);
    return paths;
}

struct Loaded {
    GdalModuleInterface* module = nullptr;
    QString problem;
};

Loaded load() {
    for (const QString& path : candidates()) {
        // The first candidate that exists as a file decides. A failure to open it, or to get an
        // interface from it, returns at once and later paths are not tried.
        if (!QFileInfo(path).isFile())
            continue;
        // Never unloaded: GDAL keeps threads and handlers of its own until the process ends.
        QLibrary library(path);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load())
            return {nullptr, QCoreApplication::translate("pointexport",
                                                         "GIS formats are not available: the GDAL module "
                                                         "cannot be opened (%1)")
                                 .arg(library.errorString())};
        const auto entry = reinterpret_cast<GdalModuleEntry>(library.resolve(VORLIX_GDAL_MODULE_ENTRY));
        GdalModuleInterface* module = entry ? entry(GdalModuleInterface::version) : nullptr;
        if (!module)
            return {nullptr, QCoreApplication::translate("pointexport",
                                                         "GIS formats are not available: the GDAL module "
                                                         "%1 belongs to another version of the program")
                                 .arg(path)};
        return {module, {}};
    }
    return {nullptr, QCoreApplication::translate(
                         "pointexport", "GIS formats are not available: the GDAL module is missing")};
}

} // namespace

GdalModuleInterface* gdalModule(QString* why) {
    static std::once_flag once;
    static Loaded loaded;
    // call_once makes concurrent first calls wait for a single load. A failed load is kept too, so
    // a missing module is never looked for twice.
    std::call_once(once, [] { loaded = load(); });
    if (!loaded.module && why)
        *why = loaded.problem;
    return loaded.module;
}
