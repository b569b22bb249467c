// The real program with a settings file whose metadata field list and language hold ExifTool options:
// a selected photo is read, the Perl they carry never runs, and a stand-in ExifTool that notes its
// arguments was given none of those options.
#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"
#include "../../support/WriteFile.h"
#include "common/storage/StreamEncoding.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>

namespace {

QByteArray Read(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The stored field list as a settings file holds it: version 1, no groups, then the tags, each a
// counted UTF-8 text, in hexadecimal.
QByteArray FieldListHex(const QStringList &tags) {
  QBuffer stream;
  stream.open(QIODevice::WriteOnly);
  for (const qint32 value : {1, 0, static_cast<qint32>(tags.size())}) quorvel::StreamWriteInt(stream, value);
  for (const QString &tag : tags) quorvel::StreamWriteString(stream, tag.toUtf8());
  return stream.data().toHex().toUpper();
}

// The option words such a list was seen to carry, as ExifTool takes them: ignoring case.
bool IsListedOption(const QString &argument) {
  static const QStringList words{"if", "execute", "config", "@", "tagsfromfile", "userparam", "api", "srcfile",
                                 "p", "w", "o"};
  return argument.startsWith(u'-') && words.contains(argument.mid(1).toLower());
}

TEST(StoredFieldNames, ASelectedPhotoIsReadWithoutTheOptionsTheSettingsCarry) {
  QTemporaryDir root;
  ASSERT_TRUE(root.isValid());
  for (const char *folder : {"home/Quorvel_beta", "run", "photos", "exiftool"})
    ASSERT_TRUE(QDir(root.path()).mkpath(folder));
  ASSERT_TRUE(QFile::setPermissions(root.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QString photo = root.filePath("photos/photo.jpg");
  ASSERT_TRUE(QFile::copy(quorvel::test::kPhoto, photo));
  // Notes every argument of every run on a line of its own, then hands over to the real ExifTool.
  ASSERT_TRUE(quorvel::test::WriteExecutable(
      root.filePath("exiftool/exiftool"),
      "#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/arguments.txt\"\n"
      "echo '-- end of run' >> \"$(dirname \"$0\")/arguments.txt\"\nexec exiftool \"$@\"\n"));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
    environment.insert(QString::fromLatin1(name), root.filePath("home"));
  environment.insert("XDG_RUNTIME_DIR", root.filePath("run"));
  environment.insert("QT_QPA_PLATFORM", "offscreen");

  struct Case {
    const char *title;
    QStringList fields;
    QString language;
  };
  const QString marker = root.filePath("PWNED");
  const Case cases[] = {
      {"option words as fields", {"if", "system('touch " + marker + "')", "EXIF:Make"}, ""},
      {"an option word as language", {"system('touch " + marker + "')", "EXIF:Make"}, "-if"},
      {"other options", {"userParam", "x=1", "TAGSFROMFILE", "@", "p", "W", "o", "api", "srcfile", "Config", "EXECUTE",
                         "EXIF:Make"}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    for (const QString &earlier : {root.filePath("exiftool/arguments.txt"), marker}) QFile::remove(earlier);
    const QByteArray settings = "[Misc]\r\nLastStartVersion=1\r\nAutocheckForUpdate=0\r\nAutocheckForExifToolUpdate=0\r\n"
                                "[ExifTool]\r\nCustomPath=" + root.filePath("exiftool/").toUtf8() +
                                "\r\n[ImageInfo]\r\nFields=5\r\nLanguage=" + c.language.toUtf8() +
                                "\r\nCustomFields=" + FieldListHex(c.fields) + "\r\n";
    ASSERT_TRUE(quorvel::test::WriteFile(root.filePath("home/Quorvel_beta/config.ini"), settings));

    quorvel::test::TChildSetup setup;
    setup.TimeoutMs = 240000;
    setup.WorkingFolder = root.filePath("photos");
    setup.Environment = environment;
    // A picture run ends by itself once the window, its metadata panel included, has settled.
    const quorvel::test::TChildRun run = quorvel::test::RunChild(
        QStringLiteral(QUORVEL_PROGRAM), {"--screenshot", root.filePath("shot.png"), "--", photo}, setup);
    ASSERT_TRUE(run.Ok()) << run.Failure();

    EXPECT_FALSE(QFile::exists(marker)) << "ExifTool ran the settings' Perl";
    const QStringList arguments = QString::fromUtf8(Read(root.filePath("exiftool/arguments.txt"))).split(u'\n');
    EXPECT_TRUE(arguments.contains(photo) && arguments.contains("-EXIF:Make")) << "the photo was not read";
    for (const QString &argument : arguments) EXPECT_FALSE(IsListedOption(argument)) << argument.toStdString();
    const QJsonObject metadata =
        QJsonDocument::fromJson(Read(root.filePath("shot.json"))).object().value("metadata").toObject();
    EXPECT_EQ(metadata.value("file").toString(), photo);
    const QStringList rows = metadata.value("rows").toVariant().toStringList();
    // The panel names each field it did not read.
    EXPECT_EQ(rows.filter("Unknown tag, not read: ").size(), c.fields.size() - 1) << rows.join('\n').toStdString();
  }
}

}  // namespace
