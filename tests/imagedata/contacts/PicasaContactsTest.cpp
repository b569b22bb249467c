#include "imagedata/contacts/PicasaContacts.h"

#include "common/files/Logger.h"

#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quorvel {
namespace {

using test::ReadFile;

// Reads the folder's faces with the error lines of the log going to the file.
void LoadFolderLogged(TPicasaContacts &contacts, const QString &folder, const QString &logFile) {
  TQelLogger logger(logFile);
  logger.SetEnabled(lcError, loFile, true);
  logger.SetActive(true);
  GLogger = &logger;
  contacts.LoadFolder(folder);
  GLogger = nullptr;
}

TEST(PicasaContacts, ReadsContactsWithIdAndName) {
  QTemporaryDir dir;
  ASSERT_TRUE(test::WriteFile(dir.filePath("contacts.xml"),
                              "<?xml version='1.0' encoding='utf-8'?>\n<contacts>\n"
                              "  <contact id='a1' name='Anna M&#xFC;ller' display='x'/>\n"
                              "  <contact id='b2'/>\n"
                              "  <contact name='No Id'/>\n"
                              "  <contact id='C3' name='Carl'><subject/></contact>\n"
                              "</contacts>\n"));
  TPicasaContacts contacts(dir.filePath("contacts.xml"));
  EXPECT_EQ(contacts.GetContactCount(), 2);
  EXPECT_EQ(contacts.GetContactName("a1"), QStringLiteral(u"Anna Müller"));
  EXPECT_EQ(contacts.GetContactName("c3"), "Carl");
  EXPECT_EQ(contacts.GetContactName("b2"), "");
}

TEST(PicasaContacts, BrokenOrMissingContactsFileGivesNoContacts) {
  QTemporaryDir dir;
  ASSERT_TRUE(test::WriteFile(dir.filePath("contacts.xml"), "<contacts><contact id='a' name='A'/><contact id="));
  EXPECT_EQ(TPicasaContacts(dir.filePath("contacts.xml")).GetContactName("a"), "A");
  EXPECT_EQ(TPicasaContacts(dir.filePath("missing.xml")).GetContactCount(), 0);
  // An entity defined in a DTD is never expanded.
  ASSERT_TRUE(test::WriteFile(dir.filePath("dtd.xml"),
                              "<!DOCTYPE c [<!ENTITY e 'expanded'>]><contacts><contact id='a' name='&e;'/></contacts>"));
  EXPECT_NE(TPicasaContacts(dir.filePath("dtd.xml")).GetContactName("a"), "expanded");
}

// A face is a rectangle with a contact id; a part whose rectangle cannot be read is no face.
TEST(PicasaContacts, ParsesFaceRectanglesAndIds) {
  std::vector<TPicasaFace> faces = TPicasaContacts::ParseFaces(
      "rect64(4000400080008000),abc;;rect64(12345678901234567),def;noid;rect64(400080008000),edge;"
      "rect64(zzzz400080008000),x;rect64(4000400080008000);a");
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[0].ContactId, "abc");
  EXPECT_NEAR(faces[0].Left, 16384 / 65535.0, 1e-12);
  EXPECT_NEAR(faces[0].Top, 16384 / 65535.0, 1e-12);
  EXPECT_NEAR(faces[0].Width, 16384 / 65535.0, 1e-12);
  EXPECT_NEAR(faces[0].Height, 16384 / 65535.0, 1e-12);
  // Leading zeros are left out by the writer: a face at the left edge.
  EXPECT_EQ(faces[1].ContactId, "edge");
  EXPECT_EQ(faces[1].Left, 0);
  EXPECT_NEAR(faces[1].Top, 16384 / 65535.0, 1e-12);
  EXPECT_NEAR(faces[1].Width, 32768 / 65535.0, 1e-12);
  EXPECT_NEAR(faces[1].Height, 16384 / 65535.0, 1e-12);
  EXPECT_EQ(TPicasaContacts::ParseFaces("rect64(4000400080008000),a;rect64(4000400080008000),b", 1).size(), 1u);
}

// A folder file is anybody's: within its size limit it may still hold millions of faces or sections.
// What it gives is bounded (a photo's faces, the faces and the photos of a file), the rest is left
// out, and the log says so once per file.
TEST(PicasaContacts, WhatAFolderFileGivesIsBounded) {
  const QByteArray face = "rect64(4000400080008000),a;";
  const auto sections = [&face](int count, int facesEach) {
    QByteArray text;
    for (int i = 0; i < count; ++i) text += "[p" + QByteArray::number(i) + ".jpg]\nfaces=" + face.repeated(facesEach) + "\n";
    return text;
  };
  const struct Case {
    const char *name;
    QByteArray ini;
    std::vector<std::pair<const char *, int>> counts;  // photo, faces read
    const char *logged;  // empty: nothing
  } cases[] = {
      {"within every bound", sections(3, 2), {{"p0.jpg", 2}, {"p2.jpg", 2}}, ""},
      {"faces without a rectangle", "[a.jpg]\nfaces=" + QByteArray("a;").repeated(100000) + "\n", {{"a.jpg", 0}}, ""},
      {"a photo of many faces", "[a.jpg]\nfaces=" + face.repeated(300) + "\n[b.jpg]\nfaces=" + face + "\n",
       {{"a.jpg", 256}, {"b.jpg", 1}},
       "faces of a photo after its first 256 are not read"},
      {"a file of many faces", sections(200, 255) + "[last.jpg]\nfaces=" + face + "\n",
       {{"p0.jpg", 255}, {"p195.jpg", 255}, {"p196.jpg", 20}, {"p197.jpg", 0}, {"last.jpg", 0}},
       "faces after the first 50000 of the file are not read"},
      {"a file of many photos", sections(50001, 1), {{"p0.jpg", 1}, {"p49999.jpg", 1}, {"p50000.jpg", 0}},
       "photos after the first 50000 are not read"},
  };
  for (const Case &c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(test::WriteFile(dir.filePath(".picasa.ini"), c.ini));
    const QString logFile = dir.filePath("log.txt");
    TPicasaContacts contacts(dir.filePath("none.xml"));
    LoadFolderLogged(contacts, dir.path(), logFile);
    for (const auto &[photo, count] : c.counts)
      EXPECT_EQ(contacts.GetFaceCount(dir.filePath(photo)), count) << c.name << ": " << photo;
    const QByteArray log = ReadFile(logFile);
    if (*c.logged)
      EXPECT_EQ(log.count(c.logged), 1) << c.name << ": " << log.toStdString();
    else
      EXPECT_TRUE(log.isEmpty()) << c.name << ": " << log.toStdString();
  }
}

TEST(PicasaContacts, LoadsTheDottedFolderFileFirst) {
  QTemporaryDir dir;
  ASSERT_TRUE(test::WriteFile(dir.filePath(".picasa.ini"), "[img1.jpg]\r\nfaces=rect64(0000000080008000),a\r\n"));
  ASSERT_TRUE(test::WriteFile(dir.filePath("picasa.ini"), "[img2.jpg]\r\nfaces=rect64(0000000080008000),b\r\n"));
  TPicasaContacts contacts(dir.filePath("none.xml"));
  contacts.LoadFolder(dir.path());
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("img1.jpg")), 1);
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("img2.jpg")), 0);
  ASSERT_TRUE(contacts.GetFace(dir.filePath("img1.jpg"), 0));
  EXPECT_EQ(contacts.GetFace(dir.filePath("img1.jpg"), 0)->ContactId, "a");
  EXPECT_FALSE(contacts.GetFace(dir.filePath("img1.jpg"), 1));
  contacts.ClearFiles();
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("img1.jpg")), 0);
}

TEST(PicasaContacts, SectionNamesAreUtf8FileNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(test::WriteFile(dir.filePath("picasa.ini"), QStringLiteral(u"[Straße.jpg]\nfaces=rect64(0000000080008000),z\n").toUtf8()));
  TPicasaContacts contacts(dir.filePath("none.xml"));
  contacts.LoadFolder(dir.path());
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath(QStringLiteral(u"Straße.jpg"))), 1);
}

// The organiser may have written its file on a system that ignores case: a section matches its
// photo's name in any case, and a rename carries it.
TEST(PicasaContacts, SectionsMatchTheirPhotoWithoutRegardToCase) {
  const struct Case {
    const char *Name;
    QByteArray Section;
    QString Photo;
  } cases[] = {
      {"upper-case section", "P.JPG", QStringLiteral("p.jpg")},
      {"lower-case section", "img.jpg", QStringLiteral("IMG.JPG")},
      {"mixed case, non-ASCII", QStringLiteral(u"ÄrGER.jpg").toUtf8(), QStringLiteral(u"ärger.JPG")},
  };
  for (const Case &c : cases) {
    QTemporaryDir dir;
    ASSERT_TRUE(test::WriteFile(dir.filePath(".picasa.ini"), "[" + c.Section + "]\nfaces=rect64(0000000080008000),a\n"));
    TPicasaContacts contacts(dir.filePath("none.xml"));
    contacts.LoadFolder(dir.path());
    EXPECT_EQ(contacts.GetFaceCount(dir.filePath(c.Photo)), 1) << c.Name;

    contacts.RenameFile(dir.filePath(c.Photo), dir.filePath("renamed.jpg"));
    EXPECT_EQ(ReadFile(dir.filePath(".picasa.ini")), QByteArray("[renamed.jpg]\nfaces=rect64(0000000080008000),a\n")) << c.Name;
    EXPECT_EQ(contacts.GetFaceCount(dir.filePath(c.Photo)), 0) << c.Name;
    EXPECT_EQ(contacts.GetFaceCount(dir.filePath("renamed.jpg")), 1) << c.Name;
  }
}

// A rename that changes only the case keeps the faces under the new spelling, in memory and in the file.
TEST(PicasaContacts, ACaseOnlyRenameKeepsTheFaces) {
  QTemporaryDir dir;
  ASSERT_TRUE(test::WriteFile(dir.filePath(".picasa.ini"), "[p.jpg]\nfaces=rect64(0000000080008000),a\n"));
  TPicasaContacts contacts(dir.filePath("none.xml"));
  contacts.LoadFolder(dir.path());
  contacts.RenameFile(dir.filePath("p.jpg"), dir.filePath("P.jpg"));
  EXPECT_EQ(ReadFile(dir.filePath(".picasa.ini")), QByteArray("[P.jpg]\nfaces=rect64(0000000080008000),a\n"));
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("P.jpg")), 1);
}

// A folder read again replaces what its file said before; the faces of other folders, its
// sub-folders too, stay.
TEST(PicasaContacts, AFolderReadAgainReplacesOnlyItsOwnFaces) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  ASSERT_TRUE(test::WriteFile(dir.filePath(".picasa.ini"), "[a.jpg]\nfaces=rect64(0000000080008000),a\n"
                                                           "[b.jpg]\nfaces=rect64(0000000080008000),b\n"));
  ASSERT_TRUE(test::WriteFile(dir.filePath("sub/.picasa.ini"), "[c.jpg]\nfaces=rect64(0000000080008000),c\n"));
  TPicasaContacts contacts(dir.filePath("none.xml"));
  contacts.LoadFolder(dir.path());
  contacts.LoadFolder(dir.filePath("sub"));
  ASSERT_TRUE(test::WriteFile(dir.filePath(".picasa.ini"), "[a.jpg]\nfaces=rect64(0000000080008000),x;rect64(0000000080008000),y\n"));
  contacts.LoadFolder(dir.path() + "/");
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("a.jpg")), 2);
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("b.jpg")), 0);
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("sub/c.jpg")), 1);
  ASSERT_TRUE(QFile::remove(dir.filePath(".picasa.ini")));
  contacts.LoadFolder(dir.path());
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("a.jpg")), 0);
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("sub/c.jpg")), 1);
}

// A section names a photo of its folder: one that names a path gives no file elsewhere faces, and the
// keys under it belong to no photo.
TEST(PicasaContacts, ASectionNamingAPathIsIgnored) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  ASSERT_TRUE(test::WriteFile(dir.filePath("sub/.picasa.ini"), "[sub/x.jpg]\nfaces=rect64(0000000080008000),a\n"
                                                               "[../y.jpg]\nfaces=rect64(0000000080008000),b\n"
                                                               "[z.jpg]\nfaces=rect64(0000000080008000),c\n"));
  TPicasaContacts contacts(dir.filePath("none.xml"));
  contacts.LoadFolder(dir.filePath("sub"));
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("sub/sub/x.jpg")), 0);
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("sub/../y.jpg")), 0);
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("y.jpg")), 0);
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("sub/z.jpg")), 1);
}

// The organiser's folder files are kilobytes: a huge one is not read, neither on a visit of its folder
// nor on a rename, and the log says why. The file is sparse, so it takes no room on the disk.
TEST(PicasaContacts, AFolderFileFarLargerThanTheOrganisersIsNotRead) {
  QTemporaryDir dir;
  const QString ini = dir.filePath(".picasa.ini");
  ASSERT_TRUE(test::WriteFile(ini, "[a.jpg]\nfaces=rect64(0000000080008000),a\n"));
  const qint64 size = 1536ll * 1024 * 1024;
  ASSERT_TRUE(QFile::resize(ini, size));
  const QString logFile = dir.filePath("log.txt");
  TPicasaContacts contacts(dir.filePath("none.xml"));
  LoadFolderLogged(contacts, dir.path(), logFile);
  ASSERT_EQ(contacts.GetFaceCount(dir.filePath("a.jpg")), 0);
  EXPECT_TRUE(ReadFile(logFile).contains(QFile::encodeName(ini) + "\" is larger than 8 MB")) << ReadFile(logFile).toStdString();

  contacts.RenameFile(dir.filePath("a.jpg"), dir.filePath("b.jpg"));
  EXPECT_EQ(QFileInfo(ini).size(), size);
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.read(9), "[a.jpg]\nf");
}

TEST(PicasaContacts, RenameMovesFacesAndEditsOnlyTheSectionLine) {
  QTemporaryDir dir;
  const QByteArray original =
      "; organiser's own comment\r\n"
      "[Picasa]\r\nname=Holiday\r\n"
      "[img2.jpg]\r\nfaces=rect64(0000000010001000),old\r\n"
      "[img1.jpg]\r\nfaces=rect64(0000000080008000),a\r\nstar=yes\r\n"
      "[other.jpg]\r\nbackuphash=1234\r\n";
  ASSERT_TRUE(test::WriteFile(dir.filePath(".picasa.ini"), original));
  TPicasaContacts contacts(dir.filePath("none.xml"));
  contacts.LoadFolder(dir.path());
  contacts.RenameFile(dir.filePath("img1.jpg"), dir.filePath("img2.jpg"));

  EXPECT_EQ(ReadFile(dir.filePath(".picasa.ini")),
            QByteArray("; organiser's own comment\r\n"
                       "[Picasa]\r\nname=Holiday\r\n"
                       "[img2.jpg]\r\nfaces=rect64(0000000080008000),a\r\nstar=yes\r\n"
                       "[other.jpg]\r\nbackuphash=1234\r\n"));
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("img1.jpg")), 0);
  ASSERT_EQ(contacts.GetFaceCount(dir.filePath("img2.jpg")), 1);
  EXPECT_EQ(contacts.GetFace(dir.filePath("img2.jpg"), 0)->ContactId, "a");
}

// A folder file that is a symbolic link to a file elsewhere is read, but a rename never writes through
// it: the file it names and the link stay as they were; the faces still follow the photo.
TEST(PicasaContacts, RenameLeavesALinkedFolderFileAlone) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("photos"));
  const QByteArray original = "[a.jpg]\nfaces=rect64(0000000080008000),a\n";
  ASSERT_TRUE(test::WriteFile(dir.filePath("elsewhere.ini"), original));
  ASSERT_TRUE(QFile::link(dir.filePath("elsewhere.ini"), dir.filePath("photos/.picasa.ini")));
  TPicasaContacts contacts(dir.filePath("none.xml"));
  contacts.LoadFolder(dir.filePath("photos"));
  ASSERT_EQ(contacts.GetFaceCount(dir.filePath("photos/a.jpg")), 1);
  contacts.RenameFile(dir.filePath("photos/a.jpg"), dir.filePath("photos/b.jpg"));
  EXPECT_EQ(ReadFile(dir.filePath("elsewhere.ini")), original);
  EXPECT_TRUE(QFileInfo(dir.filePath("photos/.picasa.ini")).isSymLink());
  EXPECT_EQ(contacts.GetFaceCount(dir.filePath("photos/b.jpg")), 1);
}

TEST(PicasaContacts, RenameOfAFileWithoutSectionChangesNothing) {
  QTemporaryDir dir;
  const QByteArray original = "[a.jpg]\nfaces=rect64(0000000080008000),a\n";
  ASSERT_TRUE(test::WriteFile(dir.filePath(".picasa.ini"), original));
  TPicasaContacts contacts(dir.filePath("none.xml"));
  contacts.RenameFile(dir.filePath("b.jpg"), dir.filePath("c.jpg"));
  EXPECT_EQ(ReadFile(dir.filePath(".picasa.ini")), original);
}

}  // namespace
}  // namespace quorvel
