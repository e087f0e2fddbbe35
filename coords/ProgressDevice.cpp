/*
 * Wraps another device so that each read or write first asks the shared WorkProgress whether the
 * work may go on, and fails with "cancelled" when it may not. Reads report their running byte
 * offset as progress, and seek moves both devices and resets that offset.
 */
#include "ProgressDevice.h"

ProgressDevice::ProgressDevice(QIODevice& inner, WorkProgress& progress)
    : m_inner(inner)
    , m_progress(progress) {
    // Unbuffered, so that every read reaches readData and its checkpoint instead of being served
    // from QIODevice's own buffer.
    QIODevice::open(inner.openMode() | QIODevice::Unbuffered);
}

WorkProgress* ProgressDevice::progressOf(QIODevice& device) {
    auto* counted = qobject_cast<ProgressDevice*>(&device);
    return counted ? &counted->progress() : nullptr;
}

bool ProgressDevice::seek(qint64 pos) {
    if (!m_inner.seek(pos) || !QIODevice::seek(pos))
        return false;
    m_read = pos;
    return true;
}

bool ProgressDevice::mayGoOn(bool goOn) {
    if (!goOn)
        setErrorString(QStringLiteral("cancelled"));
    return goOn;
}

qint64 ProgressDevice::readData(char* data, qint64 maxSize) {
    // The checkpoint comes before the read and is given the bytes read so far.
    if (!mayGoOn(m_progress.checkpoint(m_read)))
        return -1;
    const qint64 got = m_inner.read(data, maxSize);
    if (got < 0)
        setErrorString(m_inner.errorString());
    else
        m_read += got;
    return got;
}

qint64 ProgressDevice::writeData(const char* data, qint64 size) {
    if (!mayGoOn(m_progress.checkpoint()))
        return -1;
    const qint64 written = m_inner.write(data, size);
    if (written < 0)
        setErrorString(m_inner.errorString());
    return written;
}
