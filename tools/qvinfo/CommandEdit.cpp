// qvinfo edit and link: what the edit dialog makes of typed texts, and what its contact links open.
#include "Registry.h"

#include "common/base/Errors.h"
#include "editing/ContactLinks.h"
#include "editing/EditDataForm.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/formats/FileFormat.h"
#include "imagedata/record/ImageDataItem.h"
#include "imagedata/saving/ImageDataQueue.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonValue>
#include <cstdio>

namespace {

using namespace quorvel;
using T = TImageDataItemType;

// Types one "CONTROL=TEXT" into the form; false with a message when the control is unknown.
bool TypeInto(TEditDataForm &form, const QString &assignment, QString &message) {
  // Only the first equals sign splits, so "KEY=a=b" gives the control "KEY" and the text "a=b".
  // RunEdit passes on only arguments that contain one, so the position is not -1 here.
  const qsizetype equals = assignment.indexOf(u'=');
  QString control = assignment.left(equals);
  const QString text = assignment.mid(equals + 1);
  // Slot and edit together pick the target: each plain name shares its pair of edits with its Dest
  // twin and differs only in the slot, 0 or 1.
  struct Coordinate {
    const char *name;
    int slot;
    TCoordinateEdit decimal;
    TCoordinateEdit sexagesimal;
  } coordinates[] = {
      {"Latitude", 0, TCoordinateEdit::LatitudeDecimal, TCoordinateEdit::LatitudeSexagesimal},
      {"Longitude", 0, TCoordinateEdit::LongitudeDecimal, TCoordinateEdit::LongitudeSexagesimal},
      {"DestLatitude", 1, TCoordinateEdit::LatitudeDecimal, TCoordinateEdit::LatitudeSexagesimal},
      {"DestLongitude", 1, TCoordinateEdit::LongitudeDecimal, TCoordinateEdit::LongitudeSexagesimal},
  };
  for (const Coordinate &c : coordinates) {
    if (control != QLatin1String(c.name)) continue;
    // A text that reads as a plain number goes into the decimal edit, any other into the sexagesimal one.
    double value = 0;
    const TCoordinateEdit edit = ReadEditNumber(text, value) ? c.decimal : c.sexagesimal;
    // Typing alone does not finish the entry. The leave call must follow with the same slot and
    // edit, as when a user moves on from the box.
    form.TypeCoordinate(c.slot, edit, text);
    form.LeaveCoordinate(c.slot, edit);
    return true;
  }
  // Leaving this control can be refused, unlike the coordinates above. The refusal text becomes
  // the message and the assignment counts as failed.
  if (control == QLatin1String("Direction")) {
    form.TypeDirection(text);
    if (const auto refused = form.LeaveDirection()) {
      message = *refused;
      return false;
    }
    return true;
  }
  if (control == QLatin1String("Altitude")) {
    form.TypeAltitude(text);
    return true;
  }
  // The split at the equals sign leaves the list operator at the end of the control: "KEY+=x"
  // arrives here as "KEY+" with the text "x". The sign is noted and then cut off, so that the
  // field lookup sees "KEY".
  bool add = false;
  bool remove = false;
  if (control.endsWith(u'+')) add = true;
  if (control.endsWith(u'-')) remove = true;
  if (add || remove) control.chop(1);
  const T field = FindImageDataItemType(control.toUtf8());
  // An operator on a field that is no list matches neither this branch nor the next one, which
  // wants no operator, and so ends as an unknown control.
  if ((add || remove) && TEditDataForm::IsListField(field)) {
    if (add) {
      form.EnterListEntry(field, text);
    } else {
      // The typed text is trimmed and compared without regard to case, so " Cat " matches an entry
      // "cat". A text that matches no entry changes nothing and still counts as success.
      const auto &entries = form.Entries(field);
      for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        if (entries[i].text.compare(text.trimmed(), Qt::CaseInsensitive) == 0) form.RemoveListEntries(field, {i});
    }
    return true;
  }
  if (!add && !remove && TEditDataForm::IsTextField(field)) {
    form.SetText(field, text);
    return true;
  }
  // Built from the assignment and not from the control, because the latter may have lost its plus
  // or minus by now.
  message = QStringLiteral("unknown control: ") + assignment.left(equals);
  return false;
}

// Runs in two stages. Each file first gets its own record and form, takes all the typed texts and
// prints its changed fields; the records to be saved are only collected. After the last file they
// go through one save queue together. A failing file is counted and skipped without stopping the
// others, and a single failure makes the exit code 1.
int RunEdit(const QStringList &arguments) {
  bool feet = false;
  bool save = false;
  QStringList files;
  QStringList typed;
  // Options, files and assignments may come in any order. An argument that is no option counts as
  // an assignment as soon as it contains an equals sign, else as a file.
  for (const QString &arg : arguments) {
    if (arg == QLatin1String("--feet"))
      feet = true;
    else if (arg == QLatin1String("--save"))
      save = true;
    else
      (arg.contains(u'=') ? typed : files) << arg;
  }
  int failures = 0;
  TSettings settings(TSettingsFolders::Defaults(), MakeSettingsLists);
  settings.Load();
  std::vector<TImageDataPtr> toSave;
  for (const QString &file : files) {
    auto record = TImageData::CreateEmpty(QFileInfo(file).absoluteFilePath());
    if (!QFileInfo(file).isFile() || !record->EnsureLoaded()) {
      qvinfo::PrintError(file, QStringLiteral("could not be read"));
      ++failures;
      continue;
    }
    // A format without options in the settings yields null, and the record then keeps the write
    // options it already has.
    if (const std::unique_ptr<TFileFormatOptions> options = settings.FindFileFormatOptions(record->GetFileName()))
      record->SetWriteOptions(options->GetOptionBits());
    TEditDataForm form(TEditDataOptions{QStringLiteral("EN"), true, feet, {}});
    form.Load(*record);
    QString message;
    bool ok = true;
    // Once an assignment fails, the short circuit keeps the later ones from being typed, so the
    // message stays that of the first failure.
    for (const QString &assignment : typed) ok = ok && TypeInto(form, assignment, message);
    if (ok) {
      // Storing can fail in two ways, by a returned failure or by a thrown Error. Both end in the
      // same message and flag, so that the code below needs one check.
      try {
        if (const auto failure = form.Store(*record, true)) {
          message = failure->message;
          ok = false;
        }
      } catch (const Error &error) {
        message = error.Message();
        ok = false;
      }
    }
    // Leaving here keeps a file with a refused text out of both the printed result and the save
    // list.
    if (!ok) {
      qvinfo::PrintError(file, message);
      ++failures;
      continue;
    }
    // As the window's OK: a position cleared takes its altitude, speed, time and direction along.
    record->ClearGpsDataWithoutPosition();
    // Collected after the position clean-up above, so that fields it clears are reported as
    // changed too.
    QJsonObject changed;
    for (int i = Ord(kFirstRecordItem); i < kImageDataItemTypeCount; ++i) {
      const T type = ItemTypeFromOrd(i);
      if (record->GetItemChanged(type))
        changed.insert(QString::fromLatin1(GetImageDataItemKey(type)), VariantText(record->GetValue(type)));
    }
    QJsonObject object;
    object.insert(QStringLiteral("file"), file);
    object.insert(QStringLiteral("changed"), changed);
    qvinfo::PrintJson(object);
    // Without --save the run only shows what would change. With it, a record that has no changes
    // is still left out of the queue.
    if (save && record->HasChanges()) toSave.push_back(record);
  }
  if (!toSave.empty()) {
    // Saved as qvinfo set saves: through the save queue and ExifTool.
    TImageDataQueue queue(settings, 0);
    // Set before the records are added, so that no finished record goes unreported. Every error in
    // the log is printed, but the record adds at most one to the failures, however many errors it
    // has. The count is captured by reference, which holds because this function waits for the
    // queue.
    queue.OnDone = [&failures](const TImageDataPtr &record, TImageDataLogItems &log) {
      for (int i = 0; i < log.GetCount(); ++i) {
        if (log.GetItem(i)->IsError()) qvinfo::PrintError(record->GetFileName(), log.GetItem(i)->Message());
      }
      if (record->FLastSaveError) ++failures;
    };
    // The loop below keeps processing events until nothing is pending. The exit code depends on
    // the failures counted in OnDone, so it must not be computed before that.
    queue.Add(toSave);
    while (queue.GetPendingCount() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    queue.ClearFailed();
  }
  return failures == 0 ? 0 : 1;
}

// Reads each file and prints one object for it, changing nothing. Unreadable files are reported
// and counted, and the rest still run.
int RunLink(const QStringList &files) {
  int failures = 0;
  for (const QString &file : files) {
    auto record = TImageData::CreateEmpty(QFileInfo(file).absoluteFilePath());
    if (!QFileInfo(file).isFile() || !record->EnsureLoaded()) {
      qvinfo::PrintError(file, QStringLiteral("could not be read"));
      ++failures;
      continue;
    }
    // An empty link becomes JSON null, so the output tells a field that opens nothing from one
    // that opens an address.
    auto json = [](const QUrl &url) { return url.isEmpty() ? QJsonValue() : QJsonValue(url.toString()); };
    QJsonObject object;
    object.insert(QStringLiteral("file"), file);
    object.insert(QStringLiteral("email"), json(ContactMailLink(VariantText(record->GetValue(T::IptcContactEMail)))));
    object.insert(QStringLiteral("url"), json(ContactWebLink(VariantText(record->GetValue(T::IptcContactUrl)))));
    qvinfo::PrintJson(object);
  }
  return failures == 0 ? 0 : 1;
}

// Constructing this object hands over the command name, its usage, its description and the
// handler. It sits at namespace scope, so that happens without a call from any function here.
qvinfo::Register editReg(QStringLiteral("edit"),
                         {QStringLiteral("[--feet] [--save] FILE... [CONTROL=TEXT ...]"),
                          QStringLiteral("loads each file into the edit form, types each text (field keys, Latitude, "
                                         "Longitude, DestLatitude, DestLongitude, Direction, Altitude; KEY+=x "
                                         "adds to a list, KEY-=x removes), stores as OK and prints the changed fields; --save saves them as set does"),
                          RunEdit});

qvinfo::Register linkReg(QStringLiteral("link"),
                         {QStringLiteral("FILE..."),
                          QStringLiteral("prints what the contact e-mail and web links of each file open (null: nothing)"),
                          RunLink});

}  // namespace
