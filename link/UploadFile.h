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
//   "1" with a blank at position 63 (GSI-8): the first 64 characters.
// Anything else is not a record and ends the upload.

enum class UploadFileCheck {
    Ignored,  // not a file to send (extension not exactly "gsi"): nothing happens, no message
    Refused,  // "Please Sellect Right File!"
    Accepted, // the upload may start
};

// The first-line test of a file about to be uploaded. gsi8Test is the start a GSI-8 first line must have:
// "1" for a drop, "11" for the PC menu command. A GSI-16 first line of 99 characters or more is refused.
UploadFileCheck checkUploadFile(const QString& path, QByteArrayView gsi8Test);

// The record of one file line, without end mark; empty when the line is not a record.
QByteArray uploadRecord(QByteArrayView line);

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
