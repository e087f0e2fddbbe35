#pragma once

// The largest resident set size of this process so far, in KiB (getrusage, ru_maxrss).
long peakResidentKiB();

// The resident set size of this process right now, in KiB (VmRSS of /proc/self/status); -1 when unknown.
long residentKiB();

// User plus system CPU seconds of this process so far (getrusage); on a busy machine a fairer figure than
// the wall clock.
double cpuSeconds();
