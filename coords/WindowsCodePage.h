#pragma once

#include <QByteArray>

// The number Windows gives the 8-bit code page of this name, as drawings and other Windows files name it:
// 936 for GBK (and its supersets GB2312 / GB18030, which write the same bytes for every GBK character),
// 932 Shift_JIS, 949 EUC-KR / UHC, 950 Big5, 1250 to 1258 for windows-1250 to windows-1258. Names are
// compared without case and punctuation ("Windows-1250", "cp1250" and "WINDOWS1250" are the same).
// 0 when the name has no such number (IBM437, UTF-8, ISO-8859-1, an unknown name).
int windowsCodePageNumber(const QByteArray& name);
