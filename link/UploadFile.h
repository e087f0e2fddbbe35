#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// The file side of an upload: which file may be sent, and how its lines become records on the wire.
//
// A line is read up to its line feed; a carriage return before the line feed is dropped. Record rules,
// each line by itself (a file may mix both kinds):
//   "*" (GSI-16): the first 97 characters, padded with zero bytes when the line is shorter;
//   "1" with a blank at position 63 (GSI-8): the first 64 characters;
// and in both the word indices 11, 81, 82, 83 where the line holds them (GSI-16 positions 2, 26, 50, 74;
// GSI-8 1, 17, 33, 49), so that a measurement line is never sent as coordinates.
// Anything else is not a record and ends the upload.

enum class UploadFileCheck {
    Ignored,  // not a file to send (extension not "gsi" in any case): nothing happens, no message
    Refused,  // "Please Sellect Right File!"
    Accepted, // the upload may start
};

// The first-line test of a file about to be uploaded. A GSI-16 first line ("*") passes both when it is
// shorter than 99 characters; a GSI-8 first line needs its blank at position 63 and the start the test
// names: "1" for a drop onto the instrument tree, "11" (a point-number word) for the PC tree's Move command.
enum class FirstLineTest { Gsi8StartsWith1, Gsi8StartsWith11 };

UploadFileCheck checkUploadFile(const QString& path, FirstLineTest test);

// Why a file that checkUploadFile refuses cannot be sent, when the reason is not its first line: it is
// missing, a folder, empty or unreadable. Empty when the file itself is there and readable.
QString uploadFileProblem(const QString& path);

// The record of one file line, without end mark; empty when the line is not a record.
QByteArray uploadRecord(QByteArrayView line);

// Where an upload of a file ends, found before anything is sent, by the same rules as the sending itself.
enum class UploadStop {
    EndOfFile,
    NotARecord, // an empty line or one that is neither GSI-16 nor GSI-8
    LongLine,   // longer than 98 characters
    Unreadable, // the file does not open
};

struct UploadSurvey {
    int records = 0;  // the records that will be sent
    int stopLine = 0; // 1-based line where sending stops; 0 at the end of the file
    UploadStop stop = UploadStop::EndOfFile;
    bool emptyStopLine = false; // the stop line holds nothing but blanks
    bool linesFollow = false;   // a line with something on it follows the stop line and will not be sent

    // Part of the file would be left behind: lines after the stop, or a line too long to send.
    bool partial() const { return linesFollow || stop == UploadStop::LongLine; }
};

UploadSurvey surveyUploadFile(const QString& path);

// For a partial upload, to be asked or refused before sending: the line where sending stops and the
// records that would be sent.
QString partialUploadMessage(const UploadSurvey& survey);
// Once a partial upload has been sent: where it stopped.
QString partialUploadNote(const UploadSurvey& survey);

// Reads the lines of the file being uploaded. A line longer than 98 characters, the end of the file or a
// file that does not open all mean "no further line".
class UploadFileReader {
public:
    bool open(const QString& path);
    bool nextLine(QByteArray& line);
    void close() { m_file.close(); }
    bool isOpen() const { return m_file.isOpen(); }

private:
    QFile m_file;
};
