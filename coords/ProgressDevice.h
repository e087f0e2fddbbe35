#pragma once

#include "WorkProgress.h"

#include <QIODevice>

// A device that passes reads and writes on to another one for a piece of work on a worker thread. Each
// read or write is a checkpoint of the work's progress (readers and writers move whole chunks of 256 KB),
// and once the work is cancelled every further read or write fails with the reason "cancelled", so a
// reader or writer stops at its next chunk. Reads count the bytes read as the work's progress (the total
// is the file's size); a ChunkWriter writing into this device counts its records instead.
class ProgressDevice : public QIODevice {
    Q_OBJECT
public:
    // `inner` must be open; this device opens in the same mode, unbuffered.
    ProgressDevice(QIODevice& inner, WorkProgress& progress);

    WorkProgress& progress() const { return m_progress; }
    // The progress of the work `device` belongs to, when it is a ProgressDevice.
    static WorkProgress* progressOf(QIODevice& device);

    bool isSequential() const override { return m_inner.isSequential(); }
    qint64 size() const override { return m_inner.size(); }
    // Reading again from another place (the drawing reads its GSI file twice for code layers): the inner
    // device moves along, and the progress restarts from there.
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // False, with the reason "cancelled", when the work may not go on.
    bool mayGoOn(bool goOn);

    QIODevice& m_inner;
    WorkProgress& m_progress;
    qint64 m_read = 0;
};
