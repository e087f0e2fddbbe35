#pragma once

#include "DownloadFile.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// How the last download ended, for hosts that report it.
struct DownloadOutcome {
    QString path;            // the file the records were meant for
    QString keptPath;        // the partial file that keeps what was received when the download did not end
    int recordsReceived = 0; // data replies
    int recordsWritten = 0;  // records in the file (a CASS reply that cannot be converted is not one)
    std::optional<long long> announced; // the directory's count for a coordinate download, when a number
    bool complete = false;              // the file is in place under `path`
    bool more = false;                  // the instrument holds more records than the directory announced
};

// The file side of a download: creates the file, turns each data reply into its record, puts the file in
// place at the end or keeps what was received in its partial file, and tells how it went.
class DownloadRecorder {
public:
    // What is written for a data reply: the reply with its end mark replaced by CR LF, its CASS line, or
    // nothing (no valid data type).
    enum class RecordForm { AsReceived, Cass, Nothing };

    // Starts a download into `path` through the partial file `part`. False with errorString() when the file
    // may not be written.
    bool create(const QString& path, const QString& part, RecordForm form,
                std::optional<long long> announced);
    // One data reply, end-mark bytes included. False with errorString() when the file cannot take it.
    bool writeRecord(QByteArrayView line, int endMarkIndex);
    // The download has ended: the file goes in place. False with errorString(); the download then stays
    // active, and keep() keeps what was received.
    bool finish();
    // Keeps what was received in the partial file; its path, or empty when nothing was kept or nothing was
    // active.
    QString keep();

    bool isActive() const { return m_file.isActive(); }
    bool targetExists() const { return m_file.targetExists(); }
    QString errorString() const { return m_file.errorString(); }
    const DownloadOutcome& outcome() const { return m_outcome; }
    void noteMoreRecords() { m_outcome.more = true; }

private:
    bool write(QByteArrayView line, int endMarkIndex);

    DownloadFile m_file;
    RecordForm m_form = RecordForm::AsReceived;
    DownloadOutcome m_outcome;
};
