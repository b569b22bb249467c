#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// Windows code-page numbers as the program's files and settings store them.
inline constexpr int kCodePageSystem = 0;  // the system's 8-bit code page
inline constexpr int kCodePageWindows1252 = 1252;
inline constexpr int kCodePageUtf8 = 65001;

// The code page that 8-bit text of this system uses (UTF-8 here).
int SystemAnsiCodePage();

// Whether text can be converted to and from the code page (0 is the system's).
bool IsCodePageSupported(int codePage);

// 8-bit text in a code page to wide text. Windows-1252 maps all 256 byte values (the five
// unassigned ones to U+0081, U+008D, U+008F, U+0090, U+009D), so it reads back byte for byte.
// An unknown code page raises Error.
QString CodePageToWide(const QByteArray &bytes, int codePage);

// Wide text to a code page; characters it lacks become its substitution character.
// An unknown code page raises Error.
QByteArray WideToCodePage(const QString &text, int codePage);

}  // namespace quorvel
