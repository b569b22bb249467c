#pragma once

#include <QList>
#include <QString>

namespace quorvel {

class TIniFile;

// The sixteen custom colours of the colour dialog, kept in an INI section as "ColorA" ... "ColorP":
// upper-case hexadecimal of the 0x00BBGGRR value with at least six digits; an empty slot is FFFFFFFF.
constexpr int kCustomColorCount = 16;
constexpr quint32 kNoCustomColor = 0xFFFFFFFFu;

QString CustomColorKey(int index);

// Always sixteen values; a missing or unreadable key is an empty slot.
QList<quint32> ReadCustomColors(const TIniFile &ini, const QString &section);

// The colour dialog shows an empty slot as white; a slot that was empty and still shows white stays
// empty, so that it is stored as FFFFFFFF again and not as white.
constexpr quint32 kEmptyCustomColorShown = 0xFFFFFFu;
QList<quint32> CustomColorsFromDialog(const QList<quint32> &stored, const QList<quint32> &shown);

// Erases the section, then writes all sixteen slots.
void WriteCustomColors(TIniFile &ini, const QString &section, const QList<quint32> &colors);

}  // namespace quorvel
