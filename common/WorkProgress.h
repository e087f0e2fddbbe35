#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

// How far a piece of work on a worker thread has got, and the user's wish to stop it. The worker reports
// its position between chunks (checkpoint) and stops at the next one once cancel() was called; the window
// thread reads done() and total() to show progress. Every member may be used from any thread.
class WorkProgress {
public:
    // Runs on the worker thread at every checkpoint, before the cancel check. Tests hold or slow the
    // work with it; set before the work starts.
    using CheckpointHook = std::function<void()>;

    void cancel() { m_cancelled.store(true, std::memory_order_release); }
    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }

    // The amount of work, in the unit the worker counts (rows, bytes); 0 when unknown.
    void setTotal(qint64 total) { m_total.store(total, std::memory_order_relaxed); }
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }
    // Records how far the worker got without a checkpoint (the checkpoint follows).
    void setDone(qint64 done) { m_done.store(done, std::memory_order_relaxed); }
    // 0 to 100; 0 while the total is unknown.
    int percent() const;

    // Called by the worker between chunks: records how far it got, runs the hook; false once cancelled.
    bool checkpoint(qint64 done);
    // The same without a new position.
    bool checkpoint();

    void setCheckpointHook(CheckpointHook hook) { m_hook = std::move(hook); }

private:
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
    CheckpointHook m_hook;
};
