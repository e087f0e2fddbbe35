/*
 * Builds the file names of a download: the extension for a data type, the partial name with its
 * -meas or -fix suffix, and a job name made into a file name, or JobList and the number when it
 * has none.
 */
#include "DownloadName.h"

#include <algorithm>

QString downloadExtension(DataType type) {
    switch (type) {
    case DataType::Gsi:
        return QStringLiteral(".gsi");
    case DataType::Idex:
        return QStringLiteral(".idex");
    case DataType::Cass:
        return QStringLiteral(".dat");
    }
    return {};
}

QString partialFileName(const QString& name, PointKind kind, const QString& extension) {
    return name + (kind == PointKind::Measurement ? QStringLiteral("-meas") : QStringLiteral("-fix")) +
           extension + QStringLiteral(".part");
}

QString safeFileName(const QString& jobName) {
    QString name = jobName;
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = u'_';
    }
    // For example "." becomes "_" and ".." becomes "__", while "a..b" keeps its dots.
    if (!name.isEmpty() && std::all_of(name.cbegin(), name.cend(), [](QChar c) { return c == u'.'; }))
        name.fill(u'_');
    return name;
}

QString proposedFileName(const QString& jobName, int jobNumber) {
    if (jobName.trimmed().isEmpty() || jobName == u"<empty>")
        return QStringLiteral("JobList%1").arg(jobNumber);
    return safeFileName(jobName);
}
