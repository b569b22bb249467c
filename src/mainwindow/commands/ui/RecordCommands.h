#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QMenu;

namespace quorvel {

class TImageData;
class TMyExplorerItem;
class TPanelContext;

// The everyday commands on the selected images' records: undo and redo, dates, ratings, reading
// the files again, positions from images of the same time, and copying a record's data and pasting it (or a data template) onto the
// selection. Each tells the panel context which records it changed.
class TRecordCommands : public QObject {
  Q_OBJECT

 public:
  explicit TRecordCommands(TPanelContext &context);

  // The record becomes the copied data.
  void CopyData(TImageData &record);
  // Pastes the fields the user picks from the source onto the selected images; a template's name
  // goes into the dialog's caption.
  void PasteData(TImageData &source, const QString &templateName);
  // The template menus' titles in the interface language.
  void SetCaptions();
  // The listed records of the files are read again, with no question: their changes go (a user's
  // ExifTool command wrote the files after the user answered for them).
  void ReadFilesAgain(const QStringList &files);

  // Set by the window: the records were reset and are read again; their notice follows the read.
  std::function<void(const std::vector<std::shared_ptr<TImageData>> &)> OnRecordsReset;

 private:
  void UndoOrRedo(bool undo);
  void TakenDateToGpsDate();
  void TakenDateToFileDate();
  void Rate(int rating);
  void RefreshSelectedFiles();
  void ReadAgain(const std::vector<TMyExplorerItem *> &items);
  // The selected images without a position take the position of an image taken at the same time.
  void InsertDataFromSameTimeImages();
  void CopyFocused();
  // The Images menu's templates and the toolbar's, when the toolbar has them.
  QList<QMenu *> TemplateMenus() const;
  // Behind the menu's three fixed entries: one entry a template file.
  void RebuildTemplateItems(QMenu &menu);

  TPanelContext &FContext;
  std::shared_ptr<TImageData> FCopyBuffer;
};

}  // namespace quorvel
