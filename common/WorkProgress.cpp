/*
 * Derives the percentage from the atomic counters, and combines storing a position with running
 * the hook and reading the cancel flag.
 */
#include "WorkProgress.h"

#include <algorithm>

int WorkProgress::percent() const {
    const qint64 all = total();
    if (all <= 0)
        return 0;
    // For example, 50 done of 200 gives 25; a done count beyond the total gives 100.
    return int(std::clamp<qint64>(done() * 100 / all, 0, 100));
}

bool WorkProgress::checkpoint(qint64 done) {
    m_done.store(done, std::memory_order_relaxed);
    return checkpoint();
}

bool WorkProgress::checkpoint() {
    if (m_hook)
        m_hook();
    return !isCancelled();
}
