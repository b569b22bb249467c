#include "imagedata/formats/CompanionFiles.h"

#include "common/files/Paths.h"
#include "imagedata/formats/CompanionIndex.h"

#include <QFileInfo>

#include <algorithm>

#include <sys/stat.h>
#include <vector>

namespace quorvel {

namespace {

enum class TEntry { Absent, File, Other };

// What stands at the path; for anything but a file of the folder, with the reason.
TEntry Examine(const QString &path, QString *reason) {
  struct stat info {};
  if (::lstat(NativePath(path).constData(), &info) != 0) return TEntry::Absent;
  if (S_ISREG(info.st_mode)) return TEntry::File;
  const auto other = [&](const QString &what) {
    if (reason != nullptr) *reason = QStringLiteral("\"%1\" %2").arg(path, what);
    return TEntry::Other;
  };
  if (S_ISFIFO(info.st_mode)) return other(QStringLiteral("is a FIFO (a named pipe), not a regular file"));
  if (S_ISDIR(info.st_mode)) return other(QStringLiteral("is a folder, not a file"));
  if (!S_ISLNK(info.st_mode)) return other(QStringLiteral("is not a regular file"));
  const QFileInfo link(path);
  const QString target = link.canonicalFilePath();
  if (target.isEmpty())
    return other(QStringLiteral("is a link to \"%1\", which is not there").arg(link.symLinkTarget()));
  struct stat targetInfo {};
  if (::stat(NativePath(target).constData(), &targetInfo) != 0 || !S_ISREG(targetInfo.st_mode))
    return other(QStringLiteral("is a link to \"%1\", which is not a regular file").arg(target));
  // A link between two names of the folder brings in nothing from elsewhere.
  if (QFileInfo(target).path() != QFileInfo(link.absolutePath()).canonicalFilePath())
    return other(QStringLiteral("is a link to \"%1\", a file outside its folder").arg(target));
  return TEntry::File;
}

}  // namespace

QString ChangeFileExtension(const QString &path, const QString &extension) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  return (dot > slash ? path.left(dot) : path) + extension;
}

QString CompanionObstacle(const QString &path) {
  QString reason;
  return Examine(path, &reason) == TEntry::Other ? reason : QString();
}

QString FindFileWithExtension(const QString &path, const QString &extension, QStringList *passedOver) {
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
    QString reason;
    const TEntry entry = Examine(base + candidate, passedOver != nullptr ? &reason : nullptr);
    if (entry == TEntry::File) return base + candidate;
    if (entry == TEntry::Other && passedOver != nullptr) passedOver->append(reason);
  }
  return {};
}

}  // namespace quorvel
