#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace quorvel {

// Windows code pages through ICU converters: ASCII-compatible single- and double-byte pages, and UTF-8
// (65001); UTF-7 (65000) is not known here. Characters that a page cannot hold (bytes that are no
// UTF-8) become "?" in both directions, never the control character 0x1A.

// The code page that stands for the system's ANSI code page (0 means this one everywhere).
constexpr int kSystemAnsiCodePage = 1252;

// One installed code page as the system describes it, "1252  (ANSI - Latin I)".
struct InstalledCodePage {
  int number;
  QString systemName;
};

// The installed code pages, in number order; each of them opens as an ICU converter.
std::vector<InstalledCodePage> EnumerateInstalledCodePages();

// A page that the converters below accept (0 counts as the system ANSI code page).
bool IsValidCodePage(int codePage);

// Converts wide text to bytes of the page; an invalid page converts as the system ANSI code page.
QByteArray WideToCodePage(const QString &text, int codePage);

// Converts bytes of the page to wide text; an invalid page converts as the system ANSI code page.
QString CodePageToWide(const QByteArray &bytes, int codePage);

// Text that today's writers store as UTF-8 and older ones in the system ANSI code page: UTF-8 when the
// bytes are valid UTF-8, else the ANSI page.
QString Utf8OrAnsiToWide(const QByteArray &bytes);

}  // namespace quorvel
