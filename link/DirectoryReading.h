#pragma once

#include "TransferControl.h"

#include <array>

// The steps of the first directory reading. The reply to "a" (step 0) is answered with "c", the replies of
// the configuration queries move the sequence on, the reply to "JOB/CONF/LIST" is the entry of job list 1
// and each following "?" brings the next entry; after the seventeen entries come the format, HAL and VAL
// queries, and the reply at the last step ends the reading.
namespace directoryreading {

// Steps 0 .. 7: the command that answers each reply; the last one asks for the job list entries.
inline constexpr std::array<const char*, 8> headCommands = {
    "c", "CONF/182", "CONF/136", "CONF/137", "GET//WI13", "CODE/CONF/LIST", "?", "JOB/CONF/LIST",
};
inline constexpr int wakeReply = 0;                             // the reply to "a"
inline constexpr int firstEntry = int(headCommands.size());     // 8: the entry of job list 1
inline constexpr int lastEntry = firstEntry + jobListCount - 1; // 24: the entry of job list 17
inline constexpr int jobListOf(int step) {
    return step - firstEntry + 1;
}

// Steps 25 .. 30: the queries after the entries.
inline constexpr std::array<const char*, 6> tailCommands = {
    "FORM/CONF/LIST", "?", "?", "HAL/CONF/LIST", "?", "VAL/CONF/LIST",
};
inline constexpr int firstTail = lastEntry + 1;                       // 25
inline constexpr int lastStep = firstTail + int(tailCommands.size()); // 31: "?" and the reading is done
// The step after the reading.
inline constexpr int done = lastStep + 1;

} // namespace directoryreading
