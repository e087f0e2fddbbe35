/*
 * Reads record files into job lists and writes the simulator's end state as a dump directory.
 * loadRecords splits a file into records at its line ends. writeDump writes each job list's
 * fixed-point and received records through writeFile, then the summary table jobs.tsv.
 */
#include "JobFiles.h"

#include "Instrument.h"

#include <QDir>
#include <QFile>

namespace jobfiles {

namespace {

QString writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A short write or a failed flush also counts as an error, reported with the file's error
    // text.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size() ||
        !file.flush())
        return QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return {};
}

QByteArray recordLines(const QList<QByteArray>& records) {
    QByteArray content;
    for (const QByteArray& record : records)
        content += record + "\r\n";
    return content;
}

} // namespace

QString loadRecords(const QString& path, QList<QByteArray>& records) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    const QByteArray content = file.readAll();
    // records is cleared only after the file opens, so a file that cannot be read leaves it
    // unchanged.
    records.clear();
    int lineNumber = 0;
    // A final line without LF still counts; it runs to the end of the content.
    for (qsizetype from = 0; from < content.size();) {
        qsizetype end = content.indexOf('\n', from);
        if (end < 0)
            end = content.size();
        QByteArrayView line = QByteArrayView(content).sliced(from, end - from);
        from = end + 1;
        // lineNumber counts empty lines too, so reported positions match the file's lines.
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.contains('\r'))
            return QStringLiteral("%1:%2: carriage return inside a record").arg(path).arg(lineNumber);
        records.append(line.toByteArray());
    }
    return {};
}

QString writeDump(const QString& directory, const SimJobs& jobs) {
    if (!QDir().mkpath(directory))
        return QStringLiteral("cannot create %1").arg(directory);
    const QDir dir(directory);
    QByteArray table;
    for (int k = 1; k <= simJobCount; ++k) {
        const SimJob& job = jobs[k - 1];
        table += QByteArray::number(k) + '\t' + job.name + '\t' + QByteArray::number(job.fixRecords.size()) +
                 '\t' + QByteArray::number(job.measRecords.size()) + '\t' +
                 QByteArray::number(job.received.size()) + '\t' + QByteArray::number(job.namings) + '\t' +
                 QByteArray::number(job.erasures) + '\n';
        const QString base = dir.filePath(QStringLiteral("job%1").arg(k));
        // The received file is written only after the main one succeeds. The first error stops the
        // dump, and jobs.tsv is written last.
        QString error = writeFile(base + QStringLiteral(".gsi"), recordLines(job.fixRecords));
        if (error.isEmpty())
            error = writeFile(base + QStringLiteral("-received.gsi"), recordLines(job.received));
        if (!error.isEmpty())
            return error;
    }
    return writeFile(dir.filePath(QStringLiteral("jobs.tsv")), table);
}

} // namespace jobfiles
