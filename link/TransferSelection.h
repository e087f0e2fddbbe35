#pragma once

#include <QString>

// The user's last choice for a transfer, kept in the TransferSession (which outlives one manager window).
struct TransferSelection {
    QString pcPath;     // a folder's path ends with a separator
    QString portName;   // text of the port node, "COM1"
    QString jobName;    // job name; the download window replaces it with the confirmed file name
    int jobNumber = 0;  // 1..17, 0 before any choice
    QString pointCount; // count text as the instrument sent it
};
