#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// Conversion between Unicode and the 8-bit code pages of the files and of the instrument.
//
// Linux has no system code page, so we pick one the way a surveyor's Windows PC would have it:
//  - ANSI (files): GBK when the windows speak Chinese or the process locale is Chinese (LC_ALL, LC_CTYPE,
//    LANG starting with "zh"), otherwise windows-1252. VORLIX_ANSI_CODEPAGE overrides it with any name Qt
//    knows. A Chinese surveyor on a desktop set to C.UTF-8 still has GBK files from the instrument.
//  - OEM (job names sent to the instrument): GBK for Chinese, otherwise IBM437.
//    VORLIX_OEM_CODEPAGE overrides it.
// encode() turns a character the code page cannot hold into "?" (never the SUB byte 1A, which ends lists on
// the wire); whoever writes a surveyor's names checks canEncode() first and refuses instead.
class CodePage {
public:
    explicit CodePage(const QByteArray& name);

    // While one lives, ansi() on this thread is the code page given: a file read as UTF-8 is written back
    // as UTF-8 by the same readers and writers. Scopes nest; an empty name leaves ansi() as it was.
    class FileScope {
    public:
        explicit FileScope(const QByteArray& name);
        ~FileScope();
        FileScope(const FileScope&) = delete;
        FileScope& operator=(const FileScope&) = delete;

    private:
        QByteArray m_previous;
    };

    // Whether VORLIX_ANSI_CODEPAGE names the file code page: then every file is read in it, UTF-8 or not.
    static bool ansiIsChosen();

    static CodePage ansi();
    static CodePage oem();
    // The names chosen from the environment right now; exposed for the README's promise and its test.
    static QByteArray ansiName();
    static QByteArray oemName();
    // What is wrong with the code-page variables right now, one sentence per variable that names a code page
    // Qt does not know; empty when both are fine or unset (an empty value counts as unset). A misspelt name
    // would otherwise fall back to windows-1252 without a word, so each program checks this once at start
    // and refuses to work with it: vorlix-cli on stderr, the windows in a message.
    static QString environmentProblem();

    const QByteArray& name() const { return m_name; }
    bool isValid() const { return m_valid; }

    QByteArray encode(QStringView text) const;
    QString decode(QByteArrayView bytes) const;
    // The same text as decode(), without a copy when it can: ASCII bytes (which every code page we use keeps
    // as they are) come back as a Latin-1 view of themselves, anything else is decoded into `storage`.
    QAnyStringView decodeView(QByteArrayView bytes, QString& storage) const;

    // Encodes whole characters of text, stopping before the one that would exceed maxBytes.
    QByteArray encodeLimited(QStringView text, qsizetype maxBytes) const;

    // Whether every character of text has its own place in the code page: encoding it and decoding the bytes
    // gives text back (no "?", no substitute byte, no look-alike).
    bool canEncode(const QString& text) const;

private:
    QByteArray encodeSlow(QStringView text, qsizetype maxBytes) const;

    QByteArray m_name;
    bool m_valid = false;
};
