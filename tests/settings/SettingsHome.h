/*
 * Builds a throwaway user directory for settings tests: it names four folders under one temporary
 * root but creates the program folder alone, and its helpers write and read the config file below
 * appdata.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "settings/Settings.h"

namespace quorvel::test {

// The folders of a user who has never started the program: the data folder lands in appdata.
struct Home {
  QTemporaryDir root;
  TSettingsFolders folders;
  Home() {
    folders.ProgramFolder = root.filePath("program");
    folders.DocumentsFolder = root.filePath("documents");
    folders.AppDataFolder = root.filePath("appdata");
    folders.PicturesFolder = root.filePath("pictures");
    QDir().mkpath(folders.ProgramFolder);
  }
  QString Config() const { return root.filePath("appdata/Quorvel_beta/config.ini"); }
  void WriteConfig(const QByteArray &bytes) const {
    QDir().mkpath(QFileInfo(Config()).path());
    QFile file(Config());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A file that cannot be opened gives an empty array, so an empty result does not tell a missing
  // file from an empty one.
  QByteArray ReadConfig(const QString &name = QString()) const {
    QFile file(name.isEmpty() ? Config() : name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

}  // namespace quorvel::test
