/*
 * Keeps recent search values per field number between runs. The constructor reads the lists from
 * the settings file, callers change them in memory through GetValues, and Save, which the
 * destructor also calls, rewrites their sections.
 */
#include "search/ImageSearchItemsMRU.h"

#include "common/storage/IniFile.h"
#include "imagedata/record/ImageDataFields.h"

#include <QtDebug>
#include <exception>

namespace quorvel {

TImageSearchItemsMRU::TImageSearchItemsMRU(const QString &iniFileName, const QString &sectionPrefix)
    : FIniFileName(iniFileName), FSectionPrefix(sectionPrefix) {
  std::vector<int> numbers = {kFileNameNumber, kAllTextFieldsNumber};
  // Ordinal 0 is left out; of the rest, only fields holding some form of text get a list.
  for (int i = 1; i < kImageDataItemTypeCount; ++i) {
    const TImageDataValueKind kind = GetImageDataItemValueKind(ItemTypeFromOrd(i));
    if (kind == TImageDataValueKind::Line || kind == TImageDataValueKind::Text || kind == TImageDataValueKind::List)
      numbers.push_back(i);
  }
  const TIniFile ini(FIniFileName);
  for (int number : numbers) {
    QStringList values;
    for (const QString &key : ini.ReadSection(SectionOf(number))) {
      const QString value = ini.ReadUtf8String(SectionOf(number), key);
      if (!value.isEmpty()) values << value;
    }
    FLists.emplace_back(number, values);
  }
}

TImageSearchItemsMRU::~TImageSearchItemsMRU() {
  // An exception leaving a destructor would end the program, so the failure stops here.
  try {
    Save();
  } catch (const std::exception &error) {
    qWarning().noquote() << QStringLiteral("Cannot keep the search value histories: %1").arg(QString::fromUtf8(error.what()));
  }
}

QStringList &TImageSearchItemsMRU::GetValues(int number) {
  for (auto &[listNumber, values] : FLists) {
    if (listNumber == number) return values;
  }
  // Appending may move the vector's elements, so a reference from an earlier call must not be used
  // after asking for a new number.
  return FLists.emplace_back(number, QStringList()).second;
}

void TImageSearchItemsMRU::Save() const {
  TIniFile ini(FIniFileName);
  for (const auto &[number, values] : FLists) {
    // Erasing first removes leftover keys: a list cut from 5 values to 3 would otherwise keep keys
    // 4 and 5.
    ini.EraseSection(SectionOf(number));
    for (qsizetype i = 0; i < values.size(); ++i)
      ini.WriteUtf8String(SectionOf(number), QString::number(i + 1), values[i]);
  }
  ini.UpdateFile();
}

}  // namespace quorvel
