#include "HugePages.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

void adviseHugePages(void* block, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    // Rounds the start up and the end down to 2 MiB. Starting at 1 MiB with 5 MiB of bytes gives
    // the range 2 MiB to 6 MiB, which is two huge pages.
    const std::uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (start + bytes) & ~(hugePage - 1);
    if (end > first)
        ::madvise(reinterpret_cast<void*>(first), end - first,
                  MADV_HUGEPAGE); // only advice: a failure costs speed
#else
    (void)block;
    (void)bytes;
#endif
}
