#pragma once

// The largest resident set size of this process so far, in KiB (getrusage, ru_maxrss).
long peakResidentKiB();
