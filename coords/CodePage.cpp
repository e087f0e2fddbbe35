/*
 * Converts between Unicode and the 8-bit code pages of the files and the instrument. A code page
 * is chosen by name in one of three ways: from an environment variable, from a per-thread file
 * scope, or from the interface language and the process locale. ansi() and oem() resolve a name
 * through ansiName() and oemName() and build a CodePage, which falls back to windows-1252 when Qt
 * knows no such name. Encoding and decoding take a fast path for ASCII text, which every code page
 * used here keeps byte for byte. Other text goes through Qt's converters, one character at a time
 * when encoding, so one failing character becomes "?" without spoiling the rest.
 */
#include "CodePage.h"

#include "InterfaceLanguage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringList>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

bool processLocaleIsChinese() {
    // The first of these that is set decides, as setlocale(LC_CTYPE, "") would.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        // An empty value counts as unset and the search goes on, so LC_ALL="" with
        // LC_CTYPE="zh_CN.GBK" gives true, while LC_ALL="C.UTF-8" gives false whatever LANG says.
        if (value && *value)
            return std::strncmp(value, "zh", 2) == 0;
    }
    return false;
}

constexpr const char* ansiVariable = "VORLIX_ANSI_CODEPAGE";
constexpr const char* oemVariable = "VORLIX_OEM_CODEPAGE";

QByteArray fromEnvironment(const char* variable, const char* chinese, const char* other) {
    const QByteArray forced = qgetenv(variable);
    // A set value wins over language and locale even when Qt does not know it; the constructor
    // then falls back and environmentProblem() reports the name.
    if (!forced.isEmpty())
        return forced;
    // The windows' language counts as much as the locale: a Chinese surveyor's desktop often runs C.UTF-8.
    const bool chineseUser = interfaceLanguage() == UiLanguage::Chinese || processLocaleIsChinese();
    return chineseUser ? chinese : other;
}

// The code page of the file being read or written on this thread, when it is not the chosen one.
thread_local QByteArray fileCodePage;

bool isAscii(QStringView text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool isAscii(QByteArrayView bytes) {
    for (char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

CodePage::CodePage(const QByteArray& name)
    : m_name(name) {
    // An unknown name is replaced by windows-1252 so encode() and decode() still work, while
    // isValid() stays false; name() then reports windows-1252, not the name given.
    m_valid = QStringEncoder(name.constData()).isValid();
    if (!m_valid)
        m_name = "windows-1252";
}

CodePage::FileScope::FileScope(const QByteArray& name)
    : m_previous(fileCodePage) {
    if (!name.isEmpty())
        fileCodePage = name;
}

CodePage::FileScope::~FileScope() {
    fileCodePage = m_previous;
}

bool CodePage::ansiIsChosen() {
    return !qgetenv(ansiVariable).isEmpty();
}

QByteArray CodePage::ansiName() {
    // A FileScope on this thread wins over the environment; oemName() has no such check, so scopes
    // never change the instrument's code page.
    if (!fileCodePage.isEmpty())
        return fileCodePage;
    return fromEnvironment(ansiVariable, "GBK", "windows-1252");
}

QByteArray CodePage::oemName() {
    return fromEnvironment(oemVariable, "GBK", "IBM437");
}

QString CodePage::environmentProblem() {
    QStringList problems;
    for (const char* variable : {ansiVariable, oemVariable}) {
        const QByteArray value = qgetenv(variable);
        // Only a set, non-empty value is checked; each bad one adds a line, and the join gives an
        // empty string when none did.
        if (!value.isEmpty() && !QStringEncoder(value.constData()).isValid())
            problems.append(QStringLiteral("%1=\"%2\" is not a code page this system knows (for example GBK, "
                                           "GB18030, windows-1252, windows-1250, IBM437)")
                                .arg(QLatin1String(variable), QString::fromLocal8Bit(value)));
    }
    return problems.join(u'\n');
}

CodePage CodePage::ansi() {
    return CodePage(ansiName());
}

CodePage CodePage::oem() {
    return CodePage(oemName());
}

QByteArray CodePage::encode(QStringView text) const {
    // Every code page we use keeps ASCII as it is, and nearly all survey data is ASCII.
    if (isAscii(text))
        return text.toLatin1();
    // -1 tells encodeSlow there is no byte limit.
    return encodeSlow(text, -1);
}

QByteArray CodePage::encodeLimited(QStringView text, qsizetype maxBytes) const {
    if (isAscii(text))
        return text.left(maxBytes).toLatin1();
    return encodeSlow(text, maxBytes);
}

QByteArray CodePage::encodeSlow(QStringView text, qsizetype maxBytes) const {
    // The error flag sticks to an encoder, so each failed character makes us start a fresh one.
    std::optional<QStringEncoder> encoder;
    encoder.emplace(m_name.constData(), QStringConverter::Flag::Stateless);
    QByteArray out;
    qsizetype i = 0;
    while (i < text.size()) {
        // One whole character: a surrogate pair stays together.
        qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringView character = text.mid(i, length);
        QByteArray bytes = encoder->encode(character);
        // A character that fails, or that the encoder turns into no bytes, becomes "?"; the fresh
        // encoder clears the error so the next character is judged on its own.
        if (encoder->hasError() || bytes.isEmpty()) {
            encoder.emplace(m_name.constData(), QStringConverter::Flag::Stateless);
            bytes = "?";
        }
        // The limit is checked before appending, so a multibyte character is never split: with
        // maxBytes 5, 4 bytes written and a 2-byte GBK character next, 6 > 5 stops and returns the
        // 4 bytes.
        if (maxBytes >= 0 && out.size() + bytes.size() > maxBytes)
            break;
        out += bytes;
        i += length;
    }
    return out;
}

bool CodePage::canEncode(const QString& text) const {
    if (isAscii(QStringView(text)))
        return true;
    QStringEncoder encoder(m_name.constData(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    // The round trip also catches a character the encoder maps without an error to a byte that
    // decodes to a different character.
    QStringDecoder decoder(m_name.constData(), QStringConverter::Flag::Stateless);
    const QString back = decoder.decode(bytes);
    return !decoder.hasError() && back == text;
}

QString CodePage::decode(QByteArrayView bytes) const {
    if (isAscii(bytes))
        return QString::fromLatin1(bytes);
    QStringDecoder decoder(m_name.constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QAnyStringView CodePage::decodeView(QByteArrayView bytes, QString& storage) const {
    // The view points into bytes itself, so the caller must keep those bytes alive as long as the
    // view; only non-ASCII text lives in storage.
    if (isAscii(bytes))
        return QLatin1StringView(bytes.data(), bytes.size());
    storage = decode(bytes);
    return storage;
}
