#include "imagedata/templates/ImageDataFileNames.h"

#include "common/files/FileSearch.h"
#include "common/files/Files.h"
#include "common/files/Paths.h"
#include "common/values/IntArray.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/templates/TextTemplate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorvel {

namespace {

// Folder (with "/"), base name and extension (with its dot, empty when the name has none) of a path.
struct TNameParts {
  QString Folder;
  QString Base;
  QString Extension;
};

TNameParts SplitName(const QString &path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  const qsizetype dot = path.lastIndexOf(u'.');
  TNameParts parts;
  parts.Folder = path.left(slash + 1);
  const qsizetype end = dot > slash ? dot : path.size();
  parts.Base = path.mid(slash + 1, end - slash - 1);
  parts.Extension = path.mid(end);
  return parts;
}

// The stem a template gives a photo. A photo that lacks the template's values gets no stem at all, or one
// that starts with a dot and so hides the file: its own stem stands in then, and leading dots go.
QString NewStem(const QString &expanded, const QString &ownStem) {
  QString stem = TextTemplateToFileName(expanded);
  qsizetype dots = 0;
  while (dots < stem.size() && stem[dots] == u'.') ++dots;
  stem.remove(0, dots);
  return stem.trimmed().isEmpty() ? ownStem : stem;
}

bool IsTemplateEqual(const QString &a, const QString &b) {
  auto first = TImageData::CreateEmpty();
  auto second = TImageData::CreateEmpty();
  first->LoadFromXmpFile(a);
  second->LoadFromXmpFile(b);
  return first->IsEqualTo(*second, {});
}

}  // namespace

void CopyXmpFiles(const QString &sourceFolder, const QString &targetFolder) {
  const QString source = SlashTerminated(sourceFolder);
  const QString target = SlashTerminated(targetFolder);
  if (source == target) return;
  QStringList files;
  FindFiles(files, source, QStringLiteral("*.xmp"), false);
  for (const QString &file : files) {
    QString targetFile = target + QFileInfo(file).fileName();
    if (QFileInfo::exists(targetFile)) {
      if (IsTemplateEqual(file, targetFile)) continue;
      const TNameParts parts = SplitName(targetFile);
      for (int number = 1;; ++number) {
        targetFile = QStringLiteral("%1%2_%3.xmp").arg(parts.Folder, parts.Base).arg(number);
        if (!QFileInfo::exists(targetFile)) break;
      }
    }
    // The target is a free name; a failed copy only leaves the template out.
    CopyFileOver(file, targetFile, kPrivateFileMode);
  }
}

void ComputeNewFileNames(const std::vector<std::shared_ptr<TImageData>> &records, QStringList &intermediateNames,
                         QStringList &newNames, quint8 lengthUnit, const QString &renameTemplate) {
  const int count = static_cast<int>(records.size());
  IntArray pool;
  GetRandomPermutation(pool, 0, count - 1);
  QStringList currentNames;
  for (const auto &record : records) currentNames.append(record->GetFileName());

  const qsizetype firstNew = newNames.size();
  const qsizetype firstIntermediate = intermediateNames.size();
  for (int i = 0; i < count; ++i) {
    QString expanded;
    records[i]->ExpandTextTemplate(renameTemplate, pool, i, count, lengthUnit, expanded);
    const TNameParts own = SplitName(currentNames[i]);
    QString base = NewStem(expanded, own.Base);
    const QStringList earlier = newNames.mid(firstNew);
    auto taken = [&](const QString &candidate) {
      return (QFileInfo::exists(candidate) && !currentNames.contains(candidate)) || earlier.contains(candidate);
    };
    if (taken(own.Folder + base + own.Extension)) {
      int number = 2;
      while (taken(QStringLiteral("%1%2_%3%4").arg(own.Folder, base).arg(number).arg(own.Extension))) ++number;
      base = QStringLiteral("%1_%2").arg(base).arg(number);
    }
    newNames.append(own.Folder + base + own.Extension);
    intermediateNames.append(QString());
  }

  for (int i = count - 1; i >= 1; --i) {
    const QStringList earlier = newNames.mid(firstNew, i);
    if (!earlier.contains(currentNames[i])) continue;
    const TNameParts own = SplitName(currentNames[i]);
    int number = 2;
    auto candidate = [&] { return QStringLiteral("%1%2_%3%4").arg(own.Folder, own.Base).arg(number).arg(own.Extension); };
    // A file of that name outside the list would be overwritten by the first renaming step.
    while (earlier.contains(candidate()) || QFileInfo::exists(candidate())) ++number;
    intermediateNames[firstIntermediate + i] = candidate();
  }
}

bool HasImageDataPlaceholders(const QString &templ) {
  IntArray fields;
  GetTextTemplateFields(templ, fields);
  for (qint32 field : fields) {
    if (field != kTemplateKeyFileName && field != kTemplateKeyCounter && field != kTemplateKeyFolder) return true;
  }
  return false;
}

}  // namespace quorvel
