#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The file a download writes. Records go into a partial file beside the target; only a download that has
// ended renames it to the target, so a transfer that fails never destroys an earlier file of that name, and
// what it received stays in the partial file. The target must be absent or a regular file: a download never
// writes through a symbolic link, a pipe or a device, and never replaces a folder.
class DownloadFile {
public:
    DownloadFile() = default;
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;
    ~DownloadFile() { abandon(); }

    // Creates (or empties) the partial file `part` for `target`. False with errorString() when the target
    // or the partial file may not be written.
    bool create(const QString& target, const QString& part);
    bool write(QByteArrayView bytes);
    // Flushes and renames the part file to the target. When that fails the download is still active:
    // abandon() keeps what was received.
    bool commit();
    // Flushes and closes what was received; an empty part file is removed. Returns the part file's path,
    // or an empty string when nothing was kept (or nothing was active).
    QString abandon();

    // Created and neither committed nor abandoned.
    bool isActive() const { return m_active; }
    QString target() const { return m_target; }
    QString partPath() const { return m_part; }
    // Something (an earlier file) is at the target.
    bool targetExists() const;
    QString errorString() const { return m_error; }

private:
    bool fail(const QString& why);
    bool writeOut();
    void closeFile();

    // Records are gathered and written in blocks; the system's own reason is kept when a write fails.
    int m_fd = -1;
    QByteArray m_buffer;
    QString m_target;
    QString m_part;
    QString m_error;
    bool m_active = false;
};
