/*
 * Builds the run's sentences with QCoreApplication::translate in the "TransferTexts" context.
 * Counts go through countText, so grouping follows the interface language, and paths go through
 * nativename::displayName. A known total reads "done of total"; a total of -1 gives only the done
 * count. The fault sentences add the reason on a new line only when it is not empty.
 */
#include "TransferTexts.h"

#include "InterfaceLanguage.h"
#include "NativeName.h"

#include <QCoreApplication>

namespace transfertexts {

namespace {

// Example: 65 and 3000 give "65 of 3,000" in English; 65 and -1 give "65".
QString counts(long long done, long long total) {
    return total >= 0 ? QCoreApplication::translate("TransferTexts", "%1 of %2")
                            .arg(countText(done), countText(total))
                      : countText(done);
}

QString shown(const QString& path) {
    return nativename::displayName(path);
}

} // namespace

QString countText(long long count) {
    // The magnitude is grouped and the sign added afterwards, so no comma follows the minus.
    QString digits = QString::number(count < 0 ? -count : count);
    // Chinese writes counts without grouping; English groups thousands with a comma.
    if (interfaceLanguage() != UiLanguage::Chinese) {
        // Commas go in from the right while digits stay in front: 1234567 takes one at 4, then one
        // at 1, giving "1,234,567"; 123 starts at 0 and gets none.
        for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
            digits.insert(at, u',');
    }
    return count < 0 ? u'-' + digits : digits;
}

// An erase carries no counts; TransferKind::None gives an empty string.
QString runningText(const TransferStatus& status) {
    switch (status.kind) {
    case TransferKind::Download:
        // Chained .arg calls fill the lowest placeholder left, so the job number takes %1 and the
        // counts take %2.
        return QCoreApplication::translate("TransferTexts", "download from job list %1, %2")
            .arg(status.jobNumber)
            .arg(counts(status.done, status.total));
    case TransferKind::Upload:
        return QCoreApplication::translate("TransferTexts", "upload to job list %1, %2")
            .arg(status.jobNumber)
            .arg(counts(status.done, status.total));
    case TransferKind::Erase:
        return QCoreApplication::translate("TransferTexts", "erase of job list %1").arg(status.jobNumber);
    case TransferKind::None:
        break;
    }
    return {};
}

QString stopQuestion(const TransferStatus& status) {
    return QCoreApplication::translate("TransferTexts", "A transfer is running (%1). Stop it?")
        .arg(runningText(status));
}

QString eraseRunning(int jobNumber) {
    return QCoreApplication::translate(
               "TransferTexts",
               "The erase of job list %1 is running; once sent it cannot be stopped. Try again when it has "
               "ended.")
        .arg(jobNumber);
}

QString progressText(long long done, long long total) {
    return total >= 0 ? QCoreApplication::translate("TransferTexts", "%1 of %2 records")
                            .arg(countText(done), countText(total))
                      : QCoreApplication::translate("TransferTexts", "%1 records").arg(countText(done));
}

// An empty keptPath means no partial file was kept, which selects the other sentence.
QString downloadStopped(long long done, long long total, const QString& keptPath) {
    if (keptPath.isEmpty())
        return QCoreApplication::translate("TransferTexts",
                                           "Download stopped: %1 records received, no file kept")
            .arg(counts(done, total));
    return QCoreApplication::translate("TransferTexts", "Download stopped: %1 records kept in %2")
        .arg(counts(done, total), shown(keptPath));
}

QString uploadStopped(long long done, long long total, int jobNumber) {
    // The counts fill %1 and the job number fills %2, in the order of the chained .arg calls.
    return QCoreApplication::translate("TransferTexts",
                                       "Upload stopped: %1 records were sent to job list %2.")
        .arg(counts(done, total))
        .arg(jobNumber);
}

QString downloadFailed(long long done, long long total, const QString& keptPath, const QString& reason) {
    const QString sentence =
        keptPath.isEmpty()
            ? QCoreApplication::translate("TransferTexts",
                                          "Download failed: %1 records received, no file kept.")
                  .arg(counts(done, total))
            : QCoreApplication::translate("TransferTexts", "Download failed: %1 records kept in %2.")
                  .arg(counts(done, total), shown(keptPath));
    // With an empty reason the sentence stands alone, with no trailing newline.
    return reason.isEmpty() ? sentence : sentence + u'\n' + reason;
}

QString uploadFailed(long long done, long long total, int jobNumber, const QString& reason) {
    const QString sentence =
        QCoreApplication::translate("TransferTexts", "Upload failed: %1 records were sent to job list %2.")
            .arg(counts(done, total))
            .arg(jobNumber);
    return reason.isEmpty() ? sentence : sentence + u'\n' + reason;
}

QString eraseFailed(int jobNumber, const QString& reason) {
    const QString sentence =
        QCoreApplication::translate("TransferTexts", "Erase failed: job list %1.").arg(jobNumber);
    return reason.isEmpty() ? sentence : sentence + u'\n' + reason;
}

// Unlike the fault sentences above, the reason is always appended after a newline, even when it is
// empty.
QString failedBeforeStart(TransferKind kind, const QString& reason) {
    switch (kind) {
    case TransferKind::Download:
        return QCoreApplication::translate("TransferTexts", "Download failed.") + u'\n' + reason;
    case TransferKind::Upload:
        return QCoreApplication::translate("TransferTexts", "Upload failed.") + u'\n' + reason;
    case TransferKind::Erase:
        return QCoreApplication::translate("TransferTexts", "Erase failed.") + u'\n' + reason;
    case TransferKind::None:
        break;
    }
    // With no kind there is no heading, and the reason comes back as it is.
    return reason;
}

// The job number fills %1, then one call fills %2 and %3 with the grouped counts.
QString uploadNotTaken(int jobNumber, long long holds, long long expected) {
    return QCoreApplication::translate(
               "TransferTexts",
               "The instrument did not take the upload: job list %1 holds %2 points, expected %3.")
        .arg(jobNumber)
        .arg(countText(holds), countText(expected));
}

QString eraseNotTaken(int jobNumber, long long holds) {
    return QCoreApplication::translate(
               "TransferTexts",
               "The instrument did not take the erase: job list %1 holds %2 points, expected 0.")
        .arg(jobNumber)
        .arg(countText(holds));
}

// The name goes into the sentence as given.
QString nameRefused(const QString& name) {
    return QCoreApplication::translate("TransferTexts", "The instrument refused the name %1.").arg(name);
}

QString jobListRefused(int jobNumber) {
    return QCoreApplication::translate("TransferTexts",
                                       "The instrument refused to receive records into job list %1.")
        .arg(jobNumber);
}

// The record number is grouped like any count, so 1234 reads "1,234" in English.
QString recordRefused(long long record) {
    return QCoreApplication::translate("TransferTexts", "The instrument refused record %1.")
        .arg(countText(record));
}

QString eraseRefused(int jobNumber) {
    return QCoreApplication::translate("TransferTexts", "The instrument refused to erase job list %1.")
        .arg(jobNumber);
}

QString noStopReply() {
    return QCoreApplication::translate("TransferTexts",
                                       "The instrument did not answer while the upload was being ended.");
}

QString downloadShorter(long long announced, long long received) {
    return QCoreApplication::translate("TransferTexts",
                                       "The directory announced %1 records; the instrument sent %2.")
        .arg(countText(announced), countText(received));
}

QString downloadLonger(long long announced) {
    // %1 appears twice, and the one .arg fills both with the same count.
    return QCoreApplication::translate(
               "TransferTexts",
               "The directory announced %1 records; the instrument holds more. Only the first %1 were "
               "downloaded.")
        .arg(countText(announced));
}

// The parameter countText hides the function of that name, so the received count goes through
// transfertexts::countText, while the directory's text goes in unchanged.
QString downloadCountNotANumber(const QString& countText, long long received) {
    return QCoreApplication::translate(
               "TransferTexts",
               "The directory's count \"%1\" is not a number; the instrument sent %2 records.")
        .arg(countText, transfertexts::countText(received));
}

// The path goes through nativename::displayName before it is shown.
QString earlierFileKept(const QString& path) {
    return QCoreApplication::translate("TransferTexts", "The earlier file %1 was not replaced.")
        .arg(shown(path));
}

} // namespace transfertexts
