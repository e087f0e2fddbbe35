#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A FIFO with no writer, and a guard for a reader that would wait on it. Should the reader block (in open()
// or in a read), the guard opens the FIFO for writing after `limit` and closes it again: the reader then sees
// the end of the file, the test goes on and fails on released() instead of hanging the whole run. A reader
// that refuses the FIFO at once ends the guard before its limit; nothing waits then.
class FifoGuard {
public:
    explicit FifoGuard(const QString& path, std::chrono::milliseconds limit = std::chrono::seconds(1))
        : m_path(QFile::encodeName(path)) {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_watch = std::thread([this, limit] {
            std::unique_lock lock(m_mutex);
            if (m_stop.wait_for(lock, limit, [this] { return m_done; }))
                return;
            // Time is up: a reader waits. Let it go, as often as it takes until the test ends.
            m_released = true;
            while (!m_done) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0)
                    ::close(fd);
                m_stop.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
            }
        });
    }
    FifoGuard(const FifoGuard&) = delete;
    FifoGuard& operator=(const FifoGuard&) = delete;
    ~FifoGuard() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_stop.notify_all();
        m_watch.join();
    }

    bool made() const { return m_made; }
    // Whether a reader had to be let go: it waited on the FIFO for longer than the limit.
    bool released() const { return m_released; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_released = false;
    std::mutex m_mutex;
    std::condition_variable m_stop;
    bool m_done = false;
    std::thread m_watch;
};
