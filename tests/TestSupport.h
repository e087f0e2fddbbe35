#pragma once

#include "CoordinateFiles.h"
#include "PointTable.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

// Small helpers shared by the coordinate tests: tables from and to bytes, reference files from tests/data.
namespace testsupport {

inline PointRow row(const QString& number, const QString& name, const QString& easting,
                    const QString& northing, const QString& elevation, const QString& code = QString()) {
    PointRow r;
    r.number = number;
    r.name = name;
    r.easting = easting;
    r.northing = northing;
    r.elevation = elevation;
    r.code = code;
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

// What reading gave: the table and the status.
struct ReadOutcome {
    PointTable table;
    IoStatus status;
};

inline ReadOutcome readFrom(const QString& extension, QIODevice& in, PointTable start = PointTable()) {
    ReadOutcome outcome{std::move(start), {}};
    outcome.status = readCoordinateFile(extension, in, outcome.table);
    return outcome;
}

inline ReadOutcome readFrom(const QString& extension, const QByteArray& bytes,
                            PointTable start = PointTable()) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readFrom(extension, buffer, std::move(start));
}

// Notes as the words a user reads, so that a failed comparison shows what differs.
inline QStringList noteTexts(const QList<FileNote>& notes) {
    QStringList texts;
    for (const FileNote& note : notes)
        texts.append(fileNoteText(QStringLiteral("f"), note));
    return texts;
}

// A file that hands out its first `failAt` bytes, a few at a time, and then fails to read, as a failing disk
// or a lost network share does.
class FailingDevice : public QIODevice {
public:
    static constexpr const char* reason = "sector 7 cannot be read";

    FailingDevice(QByteArray bytes, qint64 failAt)
        : m_bytes(std::move(bytes))
        , m_failAt(failAt) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        if (m_position >= m_failAt) {
            setErrorString(QString::fromLatin1(reason));
            return -1;
        }
        const qint64 count =
            qMin(qMin(maxSize, qint64(7)), qMin(m_failAt, qint64(m_bytes.size())) - m_position);
        std::memcpy(data, m_bytes.constData() + m_position, size_t(count));
        m_position += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt;
    qint64 m_position = 0;
};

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
