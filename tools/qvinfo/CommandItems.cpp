/*
 * Prints the items the native metadata reader gives for each file, one JSON line per item, with a
 * fresh list and reader for every file so that nothing carries over from one to the next.
 */
#include "Registry.h"

#include "imagedata/reader/ImageDataIO.h"

#include <QFileInfo>

namespace {

int RunItems(const QStringList &files) {
  // Code 2 marks wrong usage, apart from 1 for an unreadable file.
  if (files.isEmpty()) {
    qvinfo::PrintError(QStringLiteral("items"), QStringLiteral("no file given"));
    return 2;
  }
  int exitCode = 0;
  for (const QString &file : files) {
    quorvel::TQelImageDataList list;
    // Must come before the read, which is handed this list.
    list.AddAllItems();
    quorvel::TQelImageDataIO reader;
    if (!QFileInfo(file).isFile() || !reader.ReadFile(file, &list, true)) {
      qvinfo::PrintError(file, QStringLiteral("cannot read the image's metadata"));
      exitCode = 1;
      continue;
    }
    for (int i = 0; i < list.Count(); ++i) {
      quorvel::TQelImageDataItem *item = list.Items(i);
      QJsonObject line;
      line.insert(QStringLiteral("file"), file);
      line.insert(QStringLiteral("kind"), item->Kind);
      line.insert(QStringLiteral("value"), item->GetDisplayText());
      qvinfo::PrintJson(line);
    }
  }
  return exitCode;
}

const qvinfo::Register itemsCommand(QStringLiteral("items"),
                           {QStringLiteral("FILE..."),
                            QStringLiteral("every metadata item the native reader finds: file, kind, display text"),
                            RunItems});

}  // namespace
