#include "mainwindow/commands/DataCommands.h"

#include "common/Translation.h"
#include "imagedata/history/ChangesHistory.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/saving/ImageDataQueue.h"

#include <QDir>
#include <QFileInfo>

namespace quorvel {

void TakenDateToGpsDate(const TRecordList &records, TChangesHistory &history) {
  TChangeGroup group(history);
  for (const auto &record : records) {
    history.AddChange(record);
    record->SetGpsDateFromTakenDate();
  }
}

void ResetRecords(const TRecordList &records, TChangesHistory &history) {
  for (const auto &record : records) {
    history.RemoveRecord(record.get());
    record->Reset();
  }
}

void PasteData(TImageData &source, const TRecordList &targets, TChangesHistory &history, TImageDataQueue *queue,
               const TPasteChoice &choice, bool addGeoTags, TImageDataItemTypeSet keywordFields) {
  TChangeGroup group(history);
  for (const auto &target : targets) history.AddChange(target);
  if (queue) queue->RemoveRecords(targets);
  source.ApplyToRecords(targets, choice.Fields, choice.KeywordChangesOnly, choice.ReplaceLists,
                        choice.SuppCategoryChangesOnly, choice.TakenZoneOnly, choice.CreatedZoneOnly,
                        choice.ReleaseZoneOnly, addGeoTags, keywordFields);
}

QString PasteCaption(const QString &templateName, bool fromCopyBuffer, const QString &sourceFile) {
  if (!templateName.isEmpty())
    return QStringLiteral("%1 (%2)").arg(TranslateText(QStringLiteral("Assign from Template")), templateName);
  if (fromCopyBuffer) return TranslateText(QStringLiteral("Paste from Clipboard"));
  return TranslateText(QStringLiteral("Paste from File \"%s\""))
      .replace(QStringLiteral("%s"), QFileInfo(sourceFile).fileName());
}

QStringList DataTemplateFiles(const QString &dataFolder) {
  const QDir folder(QDir(dataFolder).filePath(QStringLiteral("templates")));
  QStringList files;
  for (const QString &name : folder.entryList({QStringLiteral("*.xmp")}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    files.append(folder.filePath(name));
  return files;
}

QString DataTemplateCaption(int number, const QString &fileName) {
  return QStringLiteral("&%1 %2").arg(number).arg(QFileInfo(fileName).completeBaseName().replace(u'&', QStringLiteral("&&")));
}

}  // namespace quorvel
