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

// File type of a coordinate download. Any other value means "no valid type": no extension, no records.
enum class DataType : int { Gsi = 0, Idex = 1, Cass = 2 };

inline constexpr int jobListCount = 17;

// The point kind chosen in the instrument tree: a job list's fixed points (coordinate records) or its
// measurement points (observation records).
enum class PointKind : int { Fixed = 0, Measurement = 1 };

struct JobLabel {
    QString prefix; // "JobList 1:" ... "JobList 17:"
    QString name;
};

// Where the transfer windows and the engine meet, one per TransferSession. Only the engine writes it:
// windows and hosts confirm through the engine's host methods (ProtocolEngine::confirmDownload,
// confirmUpload, confirmErase, cancelConnection) and read it here.
// The progress and the end of a transfer, and the end of a directory reading, are the session's signals.
struct TransferControl {
    DataType dataType = DataType::Gsi;
    int targetSlot = 0;  // upload target: job list number minus 1
    int recordsDone = 0; // records of the current or last download or upload
    std::array<JobLabel, jobListCount> jobLabels;
};
