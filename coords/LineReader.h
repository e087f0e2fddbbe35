#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

// Reads the lines of a text file as bytes. The line end (LF, or CR LF) is not part of a line; a CR that is
// not followed by LF stays. A line may hold at most maxLength bytes: a longer one is returned cut to
// maxLength with tooLong set, and the reader does not look further into it, so a huge line costs no memory.
// Every reader of ours stops after such a line.
//
// A failed read of the device is not the end of the file: next() returns false, failed() is true and the line
// being collected is dropped, so a reader never takes a cut line for a whole one.
class LineReader {
public:
    explicit LineReader(QIODevice& in, qsizetype maxLength = 99);

    // False at the end of the input or when reading failed. The view is valid until the next call.
    bool next(QByteArrayView& line, bool& tooLong);

    // Reads the input again from its first line, as the lines of a field GSI file: at most maxLength bytes,
    // ended by LF, CR LF or a CR alone (so a run of CRs gives empty lines). A line longer than that is passed
    // over to its end and returned empty with tooLong set. Only possible right after the first next(), whose
    // bytes are still in the buffer; false otherwise.
    bool restartWithFieldLines(qsizetype maxLength);

    // The 1-based number of the line that next() returned last.
    qint64 lineNumber() const { return m_lineNumber; }
    bool failed() const { return m_failed; }
    const QString& errorString() const { return m_error; }

    // Whether a line holds a CR of its own: the CR of a CR LF end is never part of the line, so any CR left
    // in it was not followed by LF (a file with CR-only line ends, read as one line).
    static bool holdsCarriageReturn(QByteArrayView line) { return line.contains('\r'); }

private:
    bool fill();
    const char* findLineEnd(const char* from, qsizetype length) const;
    void passOverLongLine();

    QIODevice& m_in;
    qsizetype m_maxLength;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    qint64 m_lineNumber = 0;
    bool m_atEnd = false;
    bool m_carriageReturnEndsLine = false;
    bool m_failed = false;
    QString m_error;
};
