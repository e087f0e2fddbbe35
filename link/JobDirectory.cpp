/*
 * Splits a directory entry line into a JobEntry, stores entries by job list number and reads count
 * texts as numbers.
 */
#include "JobDirectory.h"

#include "CodePage.h"

#include <QList>

#include <algorithm>
#include <climits>

JobEntry parseJobEntry(QByteArrayView line) {
    while (!line.isEmpty() && (line.back() == '\n' || line.back() == '\r'))
        line.chop(1);

    QList<QByteArrayView> tokens;
    qsizetype start = 0;
    // i runs one past the end so the last field is closed too; only non-empty fields are kept, so
    // "JOB1,0,12,5\r\n" gives JOB1, 0, 12, 5 and the counts 12 and 5.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        if (i == line.size() || line[i] == ',') {
            if (i > start)
                tokens.append(line.sliced(start, i - start));
            start = i + 1;
        }
    }
    const CodePage ansi = CodePage::ansi();
    auto token = [&](qsizetype i) { return i < tokens.size() ? ansi.decode(tokens[i]) : QString(); };

    JobEntry entry;
    if (line.startsWith(',')) {
        entry.name = QStringLiteral("<empty>");
        entry.fixPointCount = token(1);
        entry.measPointCount = token(2);
    } else {
        entry.name = token(0);
        entry.fixPointCount = token(2);
        entry.measPointCount = token(3);
    }
    return entry;
}

void JobDirectory::store(int k, const JobEntry& entry) {
    // Numbers outside 1..17 are ignored.
    if (k < 1 || k > jobListCount)
        return;
    jobNames[k - 1] = entry.name;
    fixPointCounts[k - 1] = entry.fixPointCount;
    measPointCounts[k - 1] = entry.measPointCount;
}

std::optional<long long> recordCountOf(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    long long value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // The clamp at each digit keeps long texts from overflowing: "99999999999" gives
        // 2147483647.
        value = std::min<long long>(value * 10 + (c.unicode() - u'0'), INT_MAX);
    }
    return value;
}

QString jobLabelPrefix(int k) {
    return QStringLiteral("JobList %1:").arg(k);
}
