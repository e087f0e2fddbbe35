#pragma once

#include "CodePage.h"
#include "PointTable.h"
#include "RefusedRows.h"

// The rows holding a character that the file's code page has no place for, in the columns a format writes
// (the code only when `withCode`), each with its first such cell (RefusedCell::NotInCodePage). Written as
// "?", the surveyor's name would change without a word, so the save is refused instead. ASCII cells, nearly
// all of them, are passed without a look at the code page.
RefusedRows rowsNotInCodePage(const PointTable& table, const CodePage& codePage, bool withCode);

// The code page and what to do about it ("choose another with VORLIX_ANSI_CODEPAGE ..."), one sentence
// after the rows.
QString codePageAdvice(const QByteArray& codePage);
