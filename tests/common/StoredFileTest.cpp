// The road of every settings writer: a file that exists but could not be read is never written over,
// whether the road is taken directly or through the INI and XML-INI stores.
#include "../support/UnreadableFile.h"
#include "common/storage/IniFile.h"
#include "common/storage/IniXml.h"
#include "common/storage/StoredFile.h"
#include "support/ReadFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <iostream>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::TUnreadable;

const TUnreadable kUnreadable[] = {TUnreadable::NoPermission, TUnreadable::OtherOwner, TUnreadable::Folder};

// The file as it stands: its bytes, or a mark for a folder.
QByteArray StateOf(const QString &file) {
  return QFileInfo(file).isDir() ? QByteArray("<folder>") : test::ReadFile(file);
}

TEST(StoredFile, AMissingFileReadsEmptyAndIsWritten) {
  QTemporaryDir dir;
  const QString file = dir.filePath("config.ini");
  TStoredFile stored;
  EXPECT_TRUE(stored.Read(file).isEmpty());
  EXPECT_FALSE(stored.Unreadable());
  stored.Write(file, "[A]\n");
  EXPECT_EQ(test::ReadFile(file), "[A]\n");
  EXPECT_EQ(stored.Read(file), "[A]\n");
}

TEST(StoredFile, AFileThatCouldNotBeReadIsNeverWrittenOver) {
  // Each writer reads the file, changes something and writes it back.
  struct Writer {
    const char *name;
    std::function<void(const QString &)> write;
  } const writers[] = {
      {"the stored file",
       [](const QString &file) {
         TStoredFile stored;
         EXPECT_TRUE(stored.Read(file).isEmpty());
         EXPECT_TRUE(stored.Unreadable());
         EXPECT_TRUE(stored.UnreadableMessage().contains(file));
         stored.Write(file, "[Toolbar.Files.1]\n");
       }},
      {"the INI store",
       [](const QString &file) {
         TIniFile ini(file);
         EXPECT_TRUE(ini.Unreadable());
         ini.WriteString(QStringLiteral("Toolbar.Files.1"), QStringLiteral("Visible"), "1");
         ini.UpdateFile();
       }},
      {"the XML-INI store",
       [](const QString &file) {
         TINIXML store(file);
         store.SelectInternalFile(QStringLiteral("favorites"));
         store.WriteString(QStringLiteral("s"), QStringLiteral("k"), "v");
         store.UpdateFile();
       }},
  };
  QTemporaryDir dir;
  for (const TUnreadable kind : kUnreadable) {
    for (const Writer &writer : writers) {
      SCOPED_TRACE(std::string(writer.name) + ", " + test::UnreadableName(kind));
      const QString file = dir.filePath(QStringLiteral("config-%1.ini").arg(static_cast<int>(kind)));
      QDir(file).removeRecursively();
      QFile::remove(file);
      {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[Misc]\nTheme=Dark\n");
      }
      if (!test::MakeUnreadable(file, kind)) {
        std::cout << "skipped: " << test::UnreadableName(kind) << " needs root\n";
        continue;
      }
      const QByteArray before = StateOf(file);
      {
        const test::TReadAsUser asUser;
        EXPECT_THROW(writer.write(file), TUnreadableFileError);
      }
      EXPECT_EQ(StateOf(file), before);
      EXPECT_TRUE(QDir(dir.path()).entryList({"*.tmp", ".*.tmp"}, QDir::Files | QDir::Hidden).isEmpty());
    }
  }
}

TEST(StoredFile, OnlyTheFileThatCouldNotBeReadIsRefusedAndOnlyUntilItIsRead) {
  QTemporaryDir dir;
  const QString file = dir.filePath("search.xml");
  ASSERT_TRUE(test::MakeUnreadable(file, TUnreadable::NoPermission));
  const test::TReadAsUser asUser;
  TStoredFile stored;
  stored.Read(file);
  ASSERT_TRUE(stored.Unreadable());
  // Another file of the same writer goes through.
  stored.Write(dir.filePath("other.xml"), "x");
  EXPECT_EQ(test::ReadFile(dir.filePath("other.xml")), "x");
  // Once the file can be read again, what was read may be written back.
  ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
  EXPECT_TRUE(stored.Read(file).isEmpty());
  EXPECT_FALSE(stored.Unreadable());
  stored.Write(file, "y");
  EXPECT_EQ(test::ReadFile(file), "y");
}

}  // namespace
}  // namespace quorvel
