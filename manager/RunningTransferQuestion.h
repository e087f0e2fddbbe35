#pragma once

class ProtocolEngine;
class QWidget;

// One transfer at a time: before a download, an upload, an erase or a drop takes the line, and before the
// manager closes, a running transfer is never cut silently. The user is asked whether to stop it ("A
// transfer is running (upload to job list 2, 65 of 3,000). Stop it?", No by default); Yes stops it as CANCEL
// of the progress window does and waits until it has ended. An erase cannot be stopped: the user is told to
// wait for it.
class RunningTransferQuestion {
public:
    // True when nothing runs (any more), or the user stopped the transfer and it has ended.
    static bool mayProceed(QWidget* parent, ProtocolEngine& engine);
};
