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

// A FIFO with no writer, and a guard for a reader that would wait on it. The guard looks for a reader every
// few milliseconds (a writer's non-blocking open succeeds only while one has the FIFO open, blocked or not)
// and holds a writer's end while one is there, so a reader blocked in open() goes on to wait in read(). A
// reader still there after `limit` is let go: the guard closes its end, the reader sees the end of the file,
// and the test fails on released() instead of hanging the whole run. The time counts from the reader's open,
// not from the guard's start: a program slow to start under load is not taken for one that waits. A reader
// that refuses the FIFO at once (open without waiting, see it is no regular file, close) is gone long before
// the limit.
class FifoGuard {
public:
    explicit FifoGuard(const QString& path, std::chrono::milliseconds limit = std::chrono::seconds(1))
        : m_path(QFile::encodeName(path)) {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        m_watch = std::thread([this, limit] {
            using Clock = std::chrono::steady_clock;
            int held = -1; // our writer's end while a reader is there
            Clock::time_point since;
            std::unique_lock lock(m_mutex);
            while (!m_done) {
                const int probe = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (probe < 0 && held >= 0) {
                    ::close(held); // the reader has gone
                    held = -1;
                } else if (probe >= 0 && held < 0) {
                    held = probe;
                    since = Clock::now();
                } else if (probe >= 0) {
                    ::close(probe);
                    if (Clock::now() - since >= limit) {
                        // The reader waits: let it go, as often as it takes until the test ends.
                        m_released = true;
                        ::close(held);
                        held = -1;
                    }
                }
                m_stop.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_done; });
            }
            if (held >= 0)
                ::close(held);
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
