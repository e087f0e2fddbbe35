/*
 * Decides whether a file may be uploaded and turns its lines into wire records. checkUploadFile
 * tests the extension and the first line. surveyUploadFile walks every line before sending. During
 * sending, UploadFileReader yields the lines and uploadRecord turns each into a record. All of
 * them read through the same readLine with the 98-character limit (the first-line check allows 101
 * and cuts longer lines), so the survey predicts where sending will stop. Its result feeds the
 * partial-upload message and note.
 */
#include "UploadFile.h"

#include "FileExtension.h"
#include "NativeName.h"
#include "RegularFile.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include <cerrno>

namespace {

constexpr qsizetype maxUploadLine = 98;
constexpr qsizetype maxFirstLine = 101;
// A GSI-16 record is padded or cut to exactly this many bytes. A GSI-8 record is cut to 64, ending
// just after the blank at index 63.
constexpr qsizetype gsi16Record = 97;
constexpr qsizetype gsi8Record = 64;

// Reads up to maxLength characters of the next line; false when no line is left or it is longer.
bool readLine(QFile& file, qsizetype maxLength, QByteArray& line, bool cutLongLine) {
    if (!file.isOpen() || file.atEnd())
        return false;
    // The line, its CR and LF: two bytes more than the line itself, plus one for readLine's terminator.
    line = file.readLine(maxLength + 3);
    if (line.isEmpty())
        return false;
    // A read that ends without a line feed before the end of the file means the line ran past
    // maxLength + 2 bytes. With 98, a line of 99 characters plus CR LF arrives as 99 characters
    // and CR in the 100 bytes read, so it counts as incomplete.
    const bool complete = line.endsWith('\n') || file.atEnd();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    // A 99-character line ended by LF alone arrives complete but is still too long. Without
    // cutting, the file position is left inside that line.
    if (!complete || line.size() > maxLength) {
        if (!cutLongLine)
            return false;
        line.truncate(maxLength);
    }
    return true;
}

// Moves past the rest of the current line.
void skipLine(QFile& file) {
    while (!file.atEnd()) {
        // Reads in 4096-byte pieces until one ends at a line feed, so a line of any length is
        // passed over.
        if (file.readLine(4096).endsWith('\n'))
            return;
    }
}

// Whether anything but blanks and line ends is left; a DOS end-of-file byte counts as nothing.
bool somethingFollows(QFile& file) {
    while (!file.atEnd()) {
        const QByteArray block = file.read(64 * 1024);
        if (block.isEmpty())
            return false;
        for (char c : block) {
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\x1a')
                return true;
        }
    }
    return false;
}

// A coordinate record carries the word indices 11, 81, 82 and 83; a measurement line of the same length
// (words 11, 21, 22, 31) must not reach the instrument as coordinates. Indices beyond a short line's end are
// not there to check.
bool hasRecordIndices(QByteArrayView line, qsizetype firstWord, qsizetype wordLength) {
    static const char* const indices[4] = {"11", "81", "82", "83"};
    for (int i = 0; i < 4; ++i) {
        // GSI-16 words start at 1, 25, 49 and 73 (0-based). For a 60-character line the fourth
        // index, at 73, lies past the end, so only three are compared.
        const qsizetype at = firstWord + i * wordLength;
        if (at + 2 > line.size())
            break;
        if (line.sliced(at, 2) != QByteArrayView(indices[i]))
            return false;
    }
    return true;
}

bool isGsi16Record(QByteArrayView line) {
    return line.startsWith('*') && hasRecordIndices(line, 1, 24);
}

bool isGsi8Record(QByteArrayView line) {
    // Requiring 64 characters puts all four GSI-8 indices, at 0, 16, 32 and 48, inside the line,
    // so none is skipped.
    return line.size() > 63 && line[63] == ' ' && hasRecordIndices(line, 0, 16);
}

QString stopReason(const UploadSurvey& survey) {
    switch (survey.stop) {
    case UploadStop::LongLine:
        return QCoreApplication::translate("UploadFile", "Line %1 is longer than 98 characters")
            .arg(survey.stopLine);
    case UploadStop::NotARecord:
        return survey.emptyStopLine
                   ? QCoreApplication::translate("UploadFile", "Line %1 is empty").arg(survey.stopLine)
                   : QCoreApplication::translate("UploadFile", "Line %1 is not a GSI record")
                         .arg(survey.stopLine);
    // Neither of these stops at a line, so the reason stays an empty string.
    case UploadStop::EndOfFile:
    case UploadStop::Unreadable:
        break;
    }
    return {};
}

} // namespace

UploadFileCheck checkUploadFile(const QString& path, FirstLineTest test) {
    if (!fileextension::pathHas(path, QLatin1StringView("gsi")))
        return UploadFileCheck::Ignored;

    QFile file;
    QByteArray first;
    // A file that does not open leaves first empty, which passes neither test below and is
    // refused.
    if (regularfile::openForReading(file, path))
        readLine(file, maxFirstLine, first, true);
    file.close();

    // A '*' line of 99 or more characters is refused even when its indices match. Since the cut is
    // at 101, a longer line still counts as long.
    if (first.startsWith('*'))
        return first.size() >= 99 || !isGsi16Record(first) ? UploadFileCheck::Refused
                                                           : UploadFileCheck::Accepted;
    const QByteArrayView gsi8Start = test == FirstLineTest::Gsi8StartsWith11 ? "11" : "1";
    if (isGsi8Record(first) && first.startsWith(gsi8Start))
        return UploadFileCheck::Accepted;
    return UploadFileCheck::Refused;
}

QString uploadFileProblem(const QString& path) {
    const QString shown = nativename::displayName(path);
    struct stat info {};
    // Only a file that does not exist is reported from stat. Any other stat failure is left to the
    // opening below to name.
    if (::stat(nativename::encodeName(path).constData(), &info) != 0 && errno == ENOENT)
        return QCoreApplication::translate("UploadFile", "%1 does not exist.").arg(shown);
    QFile file;
    QString why;
    if (!regularfile::openForReading(file, path, &why)) {
        if (why == regularfile::folderReason())
            return QCoreApplication::translate("UploadFile", "%1 is a folder.").arg(shown);
        return QCoreApplication::translate("UploadFile", "%1 cannot be read: %2").arg(shown, why);
    }
    if (file.atEnd())
        return QCoreApplication::translate("UploadFile", "%1 is empty.").arg(shown);
    return {};
}

QByteArray uploadRecord(QByteArrayView line) {
    if (line.startsWith('*')) {
        if (!isGsi16Record(line))
            return {};
        // An 80-character line gives its 80 bytes plus 17 zero bytes; a 98-character line is cut
        // to 97.
        QByteArray record = line.first(std::min(line.size(), gsi16Record)).toByteArray();
        record.append(gsi16Record - record.size(), '\0');
        return record;
    }
    // Every GSI-8 line must start with '1' here, whatever start the first-line test required.
    if (line.startsWith('1') && isGsi8Record(line))
        return line.first(gsi8Record).toByteArray();
    return {};
}

bool UploadFileReader::open(const QString& path) {
    // Closing first lets one reader open another file. After a failed open the file stays closed,
    // so nextLine returns false.
    m_file.close();
    return regularfile::openForReading(m_file, path);
}

bool UploadFileReader::nextLine(QByteArray& line) {
    // There is no cutting here: a long line ends the lines just as the end of the file does, and
    // that is where the survey reports LongLine.
    return readLine(m_file, maxUploadLine, line, false);
}

UploadSurvey surveyUploadFile(const QString& path) {
    UploadSurvey survey;
    QFile file;
    if (!regularfile::openForReading(file, path)) {
        survey.stop = UploadStop::Unreadable;
        return survey;
    }
    // Line by line exactly as UploadFileReader and uploadRecord take them while sending.
    for (int number = 1;; ++number) {
        if (file.atEnd())
            return survey;
        const qint64 start = file.pos();
        QByteArray line;
        if (!readLine(file, maxUploadLine, line, false)) {
            survey.stop = UploadStop::LongLine;
            // The failed read left the position inside the long line. Going back to its start and
            // skipping it whole makes somethingFollows look only at later lines.
            file.seek(start);
            skipLine(file);
        } else if (uploadRecord(line).isEmpty()) {
            survey.stop = UploadStop::NotARecord;
            // Three records, then a blank line, then the end of the file give records 3, stopLine
            // 4, emptyStopLine true and linesFollow false, so partial() is false.
            survey.emptyStopLine = line.trimmed().isEmpty();
        } else {
            ++survey.records;
            continue;
        }
        survey.stopLine = number;
        survey.linesFollow = somethingFollows(file);
        return survey;
    }
}

QString partialUploadMessage(const UploadSurvey& survey) {
    const QString reason = stopReason(survey);
    if (survey.records == 0)
        return QCoreApplication::translate("UploadFile",
                                           "%1: the upload would stop there and send no record.")
            .arg(reason);
    if (survey.records == 1)
        return QCoreApplication::translate("UploadFile",
                                           "%1: the upload would stop there and send only 1 record.")
            .arg(reason);
    return QCoreApplication::translate(
               "UploadFile", "%1: the upload would stop there and send only the %2 records before it.")
        .arg(reason)
        .arg(survey.records);
}

QString partialUploadNote(const UploadSurvey& survey) {
    return QCoreApplication::translate("UploadFile",
                                       "%1: the upload stopped there; the lines from there on were not sent.")
        .arg(stopReason(survey));
}
