#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace quorvel {

// The values last typed into the text-condition boxes, per field, kept in the settings file in the
// sections "<prefix>\<number>" (1000 the file name, 3000 all text fields, else the field's ordinal).
class TImageSearchItemsMRU {
 public:
  static constexpr int kFileNameNumber = 1000;
  static constexpr int kAllTextFieldsNumber = 3000;

  TImageSearchItemsMRU(const QString &iniFileName, const QString &sectionPrefix);
  // Writes the lists back; a write error is logged, never thrown.
  ~TImageSearchItemsMRU();
  TImageSearchItemsMRU(const TImageSearchItemsMRU &) = delete;
  TImageSearchItemsMRU &operator=(const TImageSearchItemsMRU &) = delete;

  // Newest first; an empty list for a number not seen yet.
  QStringList &GetValues(int number);
  void SetValues(int number, const QStringList &values) { GetValues(number) = values; }
  // Throws Error when the settings file cannot be written.
  void Save() const;

 private:
  QString SectionOf(int number) const { return FSectionPrefix + QLatin1Char('\\') + QString::number(number); }

  QString FIniFileName;
  QString FSectionPrefix;
  std::vector<std::pair<int, QStringList>> FLists;  // in creation order
};

}  // namespace quorvel
