#pragma once

// What the engine is busy with, for the progress window and for the question asked before another exchange
// takes the line: the kind of transfer, its job list and how far it has come.
enum class TransferKind { None, Download, Upload, Erase };

// How a download or an upload ended: all its records, stopped by the user, or failed (the reason goes out
// as a linkError first).
enum class TransferOutcome { Completed, Stopped, Failed };

struct TransferStatus {
    TransferKind kind = TransferKind::None;
    int jobNumber = 0;     // 1..17
    long long done = 0;    // records received or sent so far
    long long total = -1;  // records expected: the directory's count, or the file's records; -1 unknown
    bool stopping = false; // a stop was asked and is under way (an upload ends its job list first)

    bool running() const { return kind != TransferKind::None; }
};
