#pragma once

#include <QString>

#include <array>

// What the engine is doing. The value 5 is not used.
enum class EngineMode : int {
    ReadDirectory = 0,
    Idle = 1,
    ReceiveCoordinates = 2,
    RefreshDirectory = 3,
    SendCoordinates = 4,
    ReceiveObservations = 6,
    EraseCoordinates = 7,
};

// What timer 1 is to start. The value 2 is not used.
enum class PendingAction : int {
    None = 0,
    AwaitWakeReply = 1,
    StartDownload = 3,
    StartUploadNewJob = 4,
    StartUpload = 5,
    ClosePort = 6,
};

// File type of a coordinate download. Any other value means "no valid type": no extension, no records.
enum class DataType : int { Gsi = 0, Idex = 1, Cass = 2 };

inline constexpr int jobListCount = 17;

// The point kind chosen in the instrument tree: a job list's fixed points (coordinate records) or its
// measurement points (observation records).
enum class PointKind : int { Fixed = 0, Measurement = 1 };

// The value directoryReady takes when the first directory reading has ended; the connection wait window
// closes itself on it.
inline constexpr int directoryReadingDone = 32;

struct JobLabel {
    QString prefix; // "JobList 1:" ... "JobList 17:"
    QString name;
};

// Where the transfer windows and the engine meet, one per TransferSession. Only the engine writes it:
// windows and hosts confirm through the engine's host methods (ProtocolEngine::confirmDownload,
// confirmUpload, confirmErase, cancelConnection) and read it here.
struct TransferControl {
    PendingAction pendingAction = PendingAction::None;
    DataType dataType = DataType::Gsi;
    int targetSlot = 0;     // upload target: job list number minus 1
    int recordsDone = 0;    // for the progress window
    int transferDone = 0;   // 1 once the current transfer has ended
    int directoryReady = 0; // directoryReadingDone once the first directory reading has ended
    std::array<JobLabel, jobListCount> jobLabels;
};
