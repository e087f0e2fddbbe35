#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

// Reads the lines of a text file as bytes. The line end (LF, or CR LF) is not part of a line; a CR that is
// not followed by LF stays. A line may hold at most maxLength bytes: a longer one is returned cut to
// maxLength with tooLong set, and the reader does not look further into it, so a huge line costs no memory.
// Every reader of ours stops after such a line.
class LineReader {
public:
    explicit LineReader(QIODevice& in, qsizetype maxLength = 99);

    // False at the end of the input. The view is valid until the next call.
    bool next(QByteArrayView& line, bool& tooLong);

private:
    bool fill();

    QIODevice& m_in;
    qsizetype m_maxLength;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_atEnd = false;
};
