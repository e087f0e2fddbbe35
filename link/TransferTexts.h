#pragma once

#include "TransferStatus.h"

#include <QString>

// The sentences that tell how a transfer went or what is running, in the language of the run. Counts are
// grouped locale-free: "3,000" in English, "3000" in Chinese, where counts are written without grouping.
namespace transfertexts {

QString countText(long long count);
// "upload to job list 2, 65 of 3,000"
QString runningText(const TransferStatus& status);
// "A transfer is running (upload to job list 2, 65 of 3,000). Stop it?"
QString stopQuestion(const TransferStatus& status);
// An erase cannot be stopped once sent: what to do instead.
QString eraseRunning(int jobNumber);
// The progress: "65 of 3,000 records", or "65 records" without a total.
QString progressText(long long done, long long total);

// The user stopped the transfer.
QString downloadStopped(long long done, long long total, const QString& keptPath);
QString uploadStopped(long long done, long long total, int jobNumber);

// A transfer ended by a fault: headed by what failed, the counts, then the reason.
QString downloadFailed(long long done, long long total, const QString& keptPath, const QString& reason);
QString uploadFailed(long long done, long long total, int jobNumber, const QString& reason);
QString eraseFailed(int jobNumber, const QString& reason);
// The fault before any record moved (the link was lost while the user was still choosing).
QString failedBeforeStart(TransferKind kind, const QString& reason);

// What the instrument did not do, seen in the directory read after the transfer.
QString uploadNotTaken(int jobNumber, long long holds, long long expected);
QString eraseNotTaken(int jobNumber, long long holds);
// Reasons: the instrument answered a command with an error.
QString nameRefused(const QString& name);
QString jobListRefused(int jobNumber);
QString recordRefused(long long record);
QString eraseRefused(int jobNumber);
QString noStopReply();

// A download whose record count is not the directory's.
QString downloadShorter(long long announced, long long received);
QString downloadLonger(long long announced);
// A count text of the directory that is not a number, and the records the instrument sent.
QString downloadCountNotANumber(const QString& countText, long long received);
// A failed download left the file that was already at its name as it was.
QString earlierFileKept(const QString& path);

} // namespace transfertexts
