/*
 * Keeps a fixed number of custom colours in an ini section, one hexadecimal value per key. Reading
 * and writing fill missing slots with kNoCustomColor, so the list read has kCustomColorCount
 * entries.
 */
#include "common/storage/CustomColors.h"

#include "common/storage/IniFile.h"

namespace quorvel {

QString CustomColorKey(int index) { return QStringLiteral("Color") + QChar(u'A' + index); }

QList<quint32> ReadCustomColors(const TIniFile &ini, const QString &section) {
  QList<quint32> colors;
  for (int i = 0; i < kCustomColorCount; ++i) {
    bool ok = false;
    // Text that is no hexadecimal number clears ok, and the slot counts as empty.
    const quint32 value = ini.ReadString(section, CustomColorKey(i)).trimmed().toUInt(&ok, 16);
    colors.append(ok ? value : kNoCustomColor);
  }
  return colors;
}

QList<quint32> CustomColorsFromDialog(const QList<quint32> &stored, const QList<quint32> &shown) {
  QList<quint32> colors;
  for (int i = 0; i < kCustomColorCount; ++i) {
    const quint32 color = i < shown.size() ? shown[i] : kNoCustomColor;
    const bool wasEmpty = i >= stored.size() || stored[i] == kNoCustomColor;
    // An empty slot that comes back as kEmptyCustomColorShown stays empty; in a slot that held a
    // colour the same value is kept.
    colors.append(wasEmpty && color == kEmptyCustomColorShown ? kNoCustomColor : color);
  }
  return colors;
}

void WriteCustomColors(TIniFile &ini, const QString &section, const QList<quint32> &colors) {
  ini.EraseSection(section);
  for (int i = 0; i < kCustomColorCount; ++i) {
    const quint32 value = i < colors.size() ? colors[i] : kNoCustomColor;
    // Padded to six digits: 255 is written as "0000FF".
    ini.WriteString(section, CustomColorKey(i), QByteArray::number(value, 16).toUpper().rightJustified(6, '0'));
  }
}

}  // namespace quorvel
