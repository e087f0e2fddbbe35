#pragma once

#include "TransferControl.h"
#include "TransferStatus.h"

#include <QString>

// What the transfer windows ask of the engine. A window confirms or cancels through these methods and only
// reads TransferControl; the engine writes it. The manager window and the headless host use the same
// methods (ProtocolEngine implements them).
class TransferHost {
public:
    // The download window was confirmed: the file is `fileName` made safe, plus the extension of `type`
    // (always ".gsi" for measurement points), in `folder` (ending with a separator). It starts at once, as
    // soon as the instrument has answered the wake-up; the session hears progress() and finished().
    virtual void confirmDownload(const QString& folder, const QString& fileName, DataType type) = 0;
    // The upload window was confirmed: into job list `jobNumber` (1..17). A job list without a name is named
    // `newName` first; its label carries the name at once. It starts as a download does.
    virtual void confirmUpload(int jobNumber, const QString& newName = {}) = 0;
    // The connection wait was cancelled: the port closes, and the next connection reads the directory from
    // its beginning.
    virtual void cancelConnection() = 0;
    // The connection has sent "a" and the instrument has not answered yet.
    virtual bool awaitingWakeReply() const = 0;
    // The user stops the transfer: a download keeps what it received in its partial file (its path is
    // returned), an upload ends its job list with the records sent so far. An erase cannot be stopped.
    virtual QString cancelTransfer() = 0;
    // The point kind of the instrument node chosen last: what a download fetches.
    virtual PointKind selectedPointKind() const = 0;
    // What runs and how far it has come; the total is known from the confirmation on.
    virtual TransferStatus transferStatus() const = 0;

protected:
    ~TransferHost() = default;
};
