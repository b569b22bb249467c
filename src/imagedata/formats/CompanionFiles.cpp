#include "imagedata/formats/CompanionFiles.h"

#include <QFile>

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
  // Each case form of the extension is looked up by name: a listing of the folder would cost as much as
  // the folder is large, and a save changes the folder, so a kept listing would not last.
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
  const QString given = extension;
  const QString upper = form(forms - 1);
  if (IsRegularFile(base + given)) return base + given;
  if (upper != given && IsRegularFile(base + upper)) return base + upper;
  for (quint32 mask = 0; mask < forms; ++mask) {
    const QString candidate = form(mask);
    if (candidate != given && candidate != upper && IsRegularFile(base + candidate)) return base + candidate;
  }
  return {};
}

}  // namespace quorvel
