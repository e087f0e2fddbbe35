#pragma once

#include <QByteArray>
#include <QString>

// Language.txt, the one file that vorlix reads and idiomat writes, in the process's current directory.
// idiomat writes exactly "English" CR LF or "Chinese" CR LF. Readers take the first line (at most 99 bytes, a
// CR before the LF dropped) and look only at its first five bytes: "Chine" means Chinese, "Engli" English,
// and anything else — a missing, empty or unreadable file, a byte-order mark, UTF-16 — English.
namespace languagefile {

enum Choice { English = 0, Chinese = 1, Unrecognised = -1 };

// The current directory joined with "Language.txt"; empty when there is no current directory.
QString path();
// The first line as the readers see it; empty when the file is missing or unreadable.
QByteArray firstLine(const QString& path);
Choice choiceOf(const QByteArray& firstLine);
// English or Chinese as the file at `path` selects it (English for anything unrecognised).
Choice read(const QString& path);
// Replaces the file with the 9 bytes of the choice. On failure the reason is returned in `error`.
bool write(const QString& path, Choice choice, QString* error);

} // namespace languagefile
