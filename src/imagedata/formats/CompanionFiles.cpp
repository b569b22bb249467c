#include "imagedata/formats/CompanionFiles.h"

#include "imagedata/formats/CompanionIndex.h"

#include <QFile>
#include <QStringList>

#include <algorithm>

#include <sys/stat.h>
#include <vector>

namespace quorvel {

namespace {

bool IsRegularFile(const QString &path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

QString ChangeFileExtension(const QString &path, const QString &extension) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  return (dot > slash ? path.left(dot) : path) + extension;
}

QString FindFileWithExtension(const QString &path, const QString &extension) {
  // Each case form of the extension is looked up by name, unless a kept listing of the folder as it is
  // now tells which forms are there: a fresh listing per look-up would cost as much as the folder is
  // large.
  const QString base = ChangeFileExtension(path, QString());
  std::vector<qsizetype> letters;
  for (qsizetype i = 0; i < extension.size(); ++i) {
    if (extension.at(i).toLower() != extension.at(i).toUpper()) letters.push_back(i);
  }
  const auto form = [&](quint32 upperBits) {
    QString candidate = extension;
    for (size_t bit = 0; bit < letters.size(); ++bit) {
      QChar &letter = candidate[letters[bit]];
      letter = (upperBits >> bit) & 1u ? letter.toUpper() : letter.toLower();
    }
    return candidate;
  };
  // The extension as given first, then all upper case, then the mixed forms.
  const quint32 forms = 1u << letters.size();
  QStringList order{extension};
  if (const QString upper = form(forms - 1); upper != extension) order << upper;
  for (quint32 mask = 0; mask < forms; ++mask) {
    if (const QString candidate = form(mask); !order.contains(candidate)) order << candidate;
  }
  const std::optional<std::vector<QString>> present = TCompanionIndex::PresentForms(path, extension);
  for (const QString &candidate : order) {
    if (present && std::find(present->begin(), present->end(), candidate) == present->end()) continue;
    if (IsRegularFile(base + candidate)) return base + candidate;
  }
  return {};
}

}  // namespace quorvel
