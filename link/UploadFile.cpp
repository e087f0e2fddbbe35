#include "UploadFile.h"

namespace {

constexpr qsizetype maxUploadLine = 98;
constexpr qsizetype maxFirstLine = 101;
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
    const bool complete = line.endsWith('\n') || file.atEnd();
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    if (!complete || line.size() > maxLength) {
        if (!cutLongLine)
            return false;
        line.truncate(maxLength);
    }
    return true;
}

} // namespace

UploadFileCheck checkUploadFile(const QString& path, QByteArrayView gsi8Test) {
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= 0 || QStringView(path).sliced(dot + 1) != u"gsi")
        return UploadFileCheck::Ignored;

    QFile file(path);
    QByteArray first;
    if (file.open(QIODevice::ReadOnly))
        readLine(file, maxFirstLine, first, true);
    file.close();

    if (first.startsWith('*'))
        return first.size() >= 99 ? UploadFileCheck::Refused : UploadFileCheck::Accepted;
    if (first.size() > 63 && first[63] == ' ' && first.startsWith(gsi8Test))
        return UploadFileCheck::Accepted;
    return UploadFileCheck::Refused;
}

QByteArray uploadRecord(QByteArrayView line) {
    if (line.startsWith('*')) {
        QByteArray record = line.first(std::min(line.size(), gsi16Record)).toByteArray();
        record.append(gsi16Record - record.size(), '\0');
        return record;
    }
    if (line.startsWith('1') && line.size() > 63 && line[63] == ' ')
        return line.first(gsi8Record).toByteArray();
    return {};
}

bool UploadFileReader::open(const QString& path) {
    m_file.close();
    m_file.setFileName(path);
    return m_file.open(QIODevice::ReadOnly);
}

bool UploadFileReader::nextLine(QByteArray& line) {
    return readLine(m_file, maxUploadLine, line, false);
}
