#pragma once

#include "TransferControl.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <optional>

// One directory entry line: comma-separated fields "name,unused,fixed count,measured count" and the end
// mark. A job list without a name sends a line that begins with a comma. Counts stay text as received.
struct JobEntry {
    QString name;
    QString fixPointCount;
    QString measPointCount;
};

// The fields are split the way a tokenizer with the separator "," does: leading commas are skipped and a
// run of commas counts as one, so empty fields do not count; missing fields are empty. A line beginning
// with a comma has the name "<empty>" and its counts in the second and third tokens. Bytes are decoded in
// the ANSI code page.
JobEntry parseJobEntry(QByteArrayView line);

// The 17 job lists as the last directory reading found them; entry k - 1 is job list k.
struct JobDirectory {
    std::array<QString, jobListCount> jobNames;
    std::array<QString, jobListCount> fixPointCounts;
    std::array<QString, jobListCount> measPointCounts;

    // Stores the entry of job list k (1..17).
    void store(int k, const JobEntry& entry);
};

// A count text of the directory as a number of records: plain decimal digits only (large counts are held at
// the largest int); nothing for any other text ("", "abc", "1e3", "-3", " 5"), which says nothing to rely on.
std::optional<long long> recordCountOf(const QString& text);

// "JobList 1:" ... "JobList 17:", no blank after the colon.
QString jobLabelPrefix(int k);
