#pragma once

#include "ExchangeSettings.h"
#include "TransferControl.h"
#include "TransferSelection.h"
#include "TransferStatus.h"

#include <QObject>

class TransferHost;

// What the windows of one host share with the engine that runs their transfers: the link settings, the
// user's choice and the engine's record of the job lists. Its owner (the launcher, for the run of the
// program, so that the detected port and the last choice outlive one opening of the manager; the headless
// host, for its own transfers) hands it to every window it opens; nothing of it is process-wide.
//
// The engine built on a session is its host: windows confirm and cancel through host(), and listen to the
// signals below, which only the engine emits. Only the engine writes `control`.
class TransferSession : public QObject {
    Q_OBJECT
public:
    TransferSession() = default;
    ~TransferSession() override;

    ExchangeSettings settings;
    TransferSelection selection;
    TransferControl control;

    // The engine running this session's transfers; there is one once a host has built it.
    TransferHost& host() const;
    bool hasHost() const { return m_host != nullptr; }
    // Called by the engine when it is built on this session and when it goes.
    void attach(TransferHost* host) { m_host = host; }
    void detach(const TransferHost* host);

signals:
    // Records received or sent so far of the running download or upload; total -1 when unknown.
    void progress(long long done, long long total);
    // The download or upload has ended (for an upload: the end of data has gone out), however it ended.
    void finished(TransferOutcome outcome);
    // A directory reading has ended: the job tables and jobLabels are filled.
    void directoryChanged();

private:
    TransferHost* m_host = nullptr;
};
