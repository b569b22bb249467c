#pragma once

#include "settings/Settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace quorvel {

// The folders of a settings store under test, all in one temporary folder; the program folder exists.
inline TSettingsFolders TestSettingsFolders(const QTemporaryDir &dir) {
  TSettingsFolders folders;
  folders.ProgramFolder = dir.filePath("program");
  folders.DocumentsFolder = dir.filePath("documents");
  folders.AppDataFolder = dir.filePath("appdata");
  QDir().mkpath(folders.ProgramFolder);
  return folders;
}

// A store loaded from a settings file with that content; the write options are not explained first.
inline std::unique_ptr<TSettings> TestSettingsFromFile(const QTemporaryDir &dir, const QByteArray &content) {
  auto settings = std::make_unique<TSettings>(TestSettingsFolders(dir));
  const QString config = dir.filePath("source.ini");
  QFile file(config);
  file.open(QIODevice::WriteOnly);
  file.write(content);
  file.close();
  settings->Load(config);
  settings->ShowOptionsInitially = false;
  return settings;
}

}  // namespace quorvel
