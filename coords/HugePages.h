#pragma once

#include <cstddef>

// Asks the system to back a large block that is about to be filled with huge pages: a table of a million
// points is tens of megabytes, and taking it 4 KiB at a time costs more page faults than its reading costs
// work. Only whole huge pages inside the block are advised; nothing happens for a small block or where the
// system has no such advice.
void adviseHugePages(void* block, std::size_t bytes);
