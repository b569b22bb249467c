#pragma once

#include <QString>
#include <QStringList>

namespace quorvel {

class TIniFile;

// The values entered into a field's combo box, newest first, kept in the settings file in the
// section "Edit\History\<field number>" under the keys 001u, 002u ... (UTF-8).
constexpr int kEditHistoryMax = 100;

QString EditHistorySection(int fieldNumber);

// Blanks and control characters removed from both ends.
QString TrimBlanks(const QString &text);

// Puts the trimmed text at the top of the history, removing an entry that equals it ignoring case
// and the entries past the hundredth. Returns the trimmed text; an empty one changes nothing.
QString AddToEditHistory(QStringList &history, const QString &text);

// As AddToEditHistory, but past the hundredth entry the one at index 99 goes: the place candidate
// dialog keeps the oldest entry of its histories at their end.
QString AddToPlaceHistory(QStringList &history, const QString &text);

// The stored entries of a field in key order (ignoring case); empty values are skipped. Keys ending
// in "u" hold UTF-8, older keys text in the 8-bit encoding (TIniFile::ReadAnsiString).
QStringList ReadEditHistory(const TIniFile &ini, int fieldNumber);

// Replaces the stored entries of a field; an empty history leaves no section.
void WriteEditHistory(TIniFile &ini, int fieldNumber, const QStringList &history);

}  // namespace quorvel
