#pragma once

#include "CoordinateFiles.h"
#include "PointTable.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include <sys/resource.h>

#include <csignal>

// Small helpers shared by the coordinate tests: tables from and to bytes, reference files from tests/data.
namespace testsupport {

inline PointRow row(const QString& number, const QString& name, const QString& easting,
                    const QString& northing, const QString& elevation) {
    PointRow r;
    r.number = number;
    r.name = name;
    r.easting = easting;
    r.northing = northing;
    r.elevation = elevation;
    return r;
}

inline PointTable table(std::initializer_list<PointRow> rows) {
    PointTable t;
    for (const PointRow& r : rows)
        t.append(r);
    return t;
}

// The table the P1 worked example of every format stands for.
inline PointTable p1Table() {
    return table({row("1", "P1", "1234.567", "2345.678", "12.345")});
}

inline QByteArray dataFile(const QString& name) {
    QFile file(QStringLiteral(VORLIX_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data file %s", qPrintable(name));
    return file.readAll();
}

// Reads bytes as the editor's Open does for the extension, starting from `start`.
inline PointTable readAs(const QString& extension, const QByteArray& bytes, PointTable start = PointTable()) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    readCoordinateFile(extension, buffer, start);
    return start;
}

inline QByteArray writeAs(CoordinateFormat format, const PointTable& table) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const IoStatus status = writeCoordinateFile(format, buffer, table);
    if (!status)
        qFatal("writing to a buffer failed");
    return buffer.data();
}

// While it lives, files of this process cannot grow past `bytes`: a write is cut short at the limit and the
// next one fails with EFBIG, just as a disk that fills up cuts a write short and then fails it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN); // the failed write must return EFBIG, not end the test
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// A table of `rows` alike points, large enough to be written in more than one piece.
inline PointTable manyPoints(int rows) {
    PointTable t;
    for (int i = 0; i < rows; ++i)
        t.append(row(QString::number(i + 1), "P" + QString::number(i), "1234.567", "2345.678", "12.345"));
    return t;
}

} // namespace testsupport
