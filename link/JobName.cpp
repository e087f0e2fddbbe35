#include "JobName.h"

#include "CodePage.h"

#include <QCoreApplication>

namespace {

// The command separates its fields with "/" and ends with the end mark; the instrument also refuses a comma,
// which separates the fields of its directory entries.
bool breaksCommand(QChar c) {
    return c == u'/' || c == u',' || c.category() == QChar::Other_Control;
}

bool breaksCommand(char byte) {
    const auto b = static_cast<unsigned char>(byte);
    return b == '/' || b == ',' || b < 0x20 || b == 0x7f;
}

// The first character the OEM code page cannot hold, a surrogate pair kept whole.
QString firstCharacterNotHeld(const QString& name) {
    const CodePage oem = CodePage::oem();
    for (qsizetype i = 0; i < name.size();) {
        const qsizetype length = (name[i].isHighSurrogate() && i + 1 < name.size()) ? 2 : 1;
        const QString character = name.mid(i, length);
        if (!oem.canEncode(character))
            return character;
        i += length;
    }
    return {};
}

} // namespace

JobNameCheck checkJobName(const QString& name) {
    const CodePage oem = CodePage::oem();
    if (name.isEmpty())
        return JobNameCheck::Empty;
    for (QChar c : name) {
        if (breaksCommand(c))
            return JobNameCheck::BreaksCommand;
    }
    if (!oem.canEncode(name))
        return JobNameCheck::NotInCodePage;
    const QByteArray bytes = oem.encode(name);
    // A code page may put a character on a byte the command cannot carry.
    for (char byte : bytes) {
        if (breaksCommand(byte))
            return JobNameCheck::BreaksCommand;
    }
    return bytes.size() > maxJobNameBytes ? JobNameCheck::TooLong : JobNameCheck::Accepted;
}

QString jobNameMessage(JobNameCheck check, const QString& name) {
    switch (check) {
    case JobNameCheck::Accepted:
        return {};
    case JobNameCheck::Empty:
        return QCoreApplication::translate("JobName", "The job name is empty.");
    case JobNameCheck::BreaksCommand:
        return QCoreApplication::translate(
            "JobName", "A job name cannot hold \"/\", \",\" or control characters such as a tab.");
    case JobNameCheck::NotInCodePage:
        return QCoreApplication::translate(
                   "JobName",
                   "The job name \"%1\" holds \"%2\", which the instrument's code page (%3) cannot "
                   "hold. Another code page is chosen with VORLIX_OEM_CODEPAGE, for example GBK "
                   "(see \"Code pages\" in the README).")
            .arg(name, firstCharacterNotHeld(name), QString::fromLatin1(CodePage::oem().name()));
    case JobNameCheck::TooLong:
        return QCoreApplication::translate(
                   "JobName",
                   "The job name \"%1\" is too long: the instrument takes at most %2 bytes, this name needs "
                   "%3.")
            .arg(name)
            .arg(maxJobNameBytes)
            .arg(CodePage::oem().encode(name).size());
    }
    return {};
}
