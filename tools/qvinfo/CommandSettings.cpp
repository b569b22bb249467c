// qvinfo settings-roundtrip: what the settings dialog's values, filled from a settings file and
// confirmed unchanged, make the store save otherwise than it saves on its own.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Registry.h"
#include "common/base/Errors.h"
#include "common/storage/IniFile.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "preferences/CustomFileTypes.h"
#include "preferences/FileOptionsEditor.h"
#include "preferences/SettingsValues.h"
#include "settings/Settings.h"

namespace {

// Loads CONFIG into a store of its own in the folder and saves it, through the dialog's values or not.
QString SaveThrough(const QTemporaryDir &dir, const QString &config, const QString &name, bool dialog) {
  quorvel::TSettingsFolders folders;
  // Both stores see the same folders: the defaults that name them are alike.
  folders.ProgramFolder = dir.filePath(QStringLiteral("program"));
  folders.DocumentsFolder = dir.filePath(QStringLiteral("documents"));
  folders.AppDataFolder = dir.filePath(QStringLiteral("appdata"));
  folders.PicturesFolder = dir.filePath(QStringLiteral("pictures"));
  folders.ConfigFile = dir.filePath(name + QStringLiteral(".ini"));
  quorvel::TSettings settings(folders, quorvel::MakeSettingsLists);
  settings.Load(config);
  if (dialog) {
    const auto opened = quorvel::TSettingsValues::FromSettings(settings);
    opened.ApplyTo(settings);
    // The write options and custom types go through the page's copies as OK sends them.
    std::vector<const quorvel::TFileFormatOptions *> records;
    for (int i = 0; i < settings.FileFormatOptionsCount(); ++i) records.push_back(settings.GetFileFormatOptions(i));
    const quorvel::TFileOptionsEditor editor(records);
    const auto guard = settings.Lock();
    quorvel::ApplyFileOptionsToStore(settings, editor);
  }
  settings.Save();
  return folders.ConfigFile;
}

int RunSettingsRoundtrip(const QStringList &args) {
  if (args.size() != 1) {
    qvinfo::PrintError(QStringLiteral("settings-roundtrip"), QStringLiteral("usage: settings-roundtrip CONFIG"));
    return 2;
  }
  const QString config = QFileInfo(args[0]).absoluteFilePath();
  if (!QFileInfo(config).isFile()) {
    qvinfo::PrintError(args[0], QStringLiteral("no such file"));
    return 1;
  }
  QTemporaryDir dir;
  try {
    const quorvel::TIniFile plain(SaveThrough(dir, config, QStringLiteral("plain"), false));
    const quorvel::TIniFile dialog(SaveThrough(dir, config, QStringLiteral("dialog"), true));
    QStringList sections = plain.ReadSections();
    for (const QString &section : dialog.ReadSections())
      if (!sections.contains(section, Qt::CaseInsensitive)) sections.append(section);
    for (const QString &section : sections) {
      QStringList keys = plain.ReadSection(section);
      for (const QString &key : dialog.ReadSection(section))
        if (!keys.contains(key, Qt::CaseInsensitive)) keys.append(key);
      for (const QString &key : keys) {
        const QByteArray before = plain.ReadString(section, key);
        const QByteArray after = dialog.ReadString(section, key);
        if (before == after && plain.ValueExists(section, key) == dialog.ValueExists(section, key)) continue;
        qvinfo::PrintJson({{QStringLiteral("section"), section},
                           {QStringLiteral("key"), key},
                           {QStringLiteral("store"), QString::fromUtf8(before)},
                           {QStringLiteral("dialog"), QString::fromUtf8(after)}});
      }
    }
  } catch (const quorvel::Error &error) {
    qvinfo::PrintError(args[0], error.Message());
    return 1;
  }
  return 0;
}

const qvinfo::Register settingsRoundtrip(
    QStringLiteral("settings-roundtrip"),
    {QStringLiteral("CONFIG"),
     QStringLiteral("every key the settings dialog's OK without changes would save differently: section, key, "
                    "store, dialog"),
     RunSettingsRoundtrip});

}  // namespace
