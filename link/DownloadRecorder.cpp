/*
 * Ties one download's records to a DownloadFile: create() resets the outcome and starts the file,
 * writeRecord() counts each reply as received and writes it in the chosen form, finish() commits
 * and marks the outcome complete, and keep() abandons an active download and records the kept
 * path.
 */
#include "DownloadRecorder.h"

#include "CassLine.h"

bool DownloadRecorder::create(const QString& path, const QString& part, RecordForm form,
                              std::optional<long long> announced) {
    m_form = form;
    m_outcome = DownloadOutcome();
    m_outcome.path = path;
    m_outcome.announced = announced;
    return m_file.create(path, part);
}

bool DownloadRecorder::writeRecord(QByteArrayView line, int endMarkIndex) {
    ++m_outcome.recordsReceived;
    return write(line, endMarkIndex);
}

bool DownloadRecorder::write(QByteArrayView line, int endMarkIndex) {
    switch (m_form) {
    case RecordForm::AsReceived: {
        // The reply with its end mark replaced by CR LF; a one-byte reply becomes a lone LF.
        if (line.size() < 2)
            return m_file.write("\n");
        QByteArrayView data = line;
        // With end mark index 1 only a trailing CR is removed; otherwise CR LF or a lone LF is, so
        // "12,3\r\n" becomes "12,3" before CR LF is added.
        if (endMarkIndex == 1) {
            if (data.endsWith('\r'))
                data.chop(1);
        } else if (data.endsWith("\r\n")) {
            data.chop(2);
        } else if (data.endsWith('\n')) {
            data.chop(1);
        }
        if (!m_file.write(data) || !m_file.write("\r\n"))
            return false;
        ++m_outcome.recordsWritten;
        return true;
    }
    case RecordForm::Cass: {
        const QByteArray cass = convertToCass(line);
        // A reply that cannot be converted is counted as received but not written, and is no
        // failure.
        if (cass.isEmpty())
            return true;
        if (!m_file.write(cass))
            return false;
        ++m_outcome.recordsWritten;
        return true;
    }
    case RecordForm::Nothing:
        break;
    }
    return true;
}

bool DownloadRecorder::finish() {
    if (!m_file.commit())
        return false;
    m_outcome.complete = true;
    return true;
}

QString DownloadRecorder::keep() {
    if (!m_file.isActive())
        return {};
    m_outcome.keptPath = m_file.abandon();
    return m_outcome.keptPath;
}
