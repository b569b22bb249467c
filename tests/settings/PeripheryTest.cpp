/*
 * Checks the parts around the main program without their windows: release dates, update checks,
 * translation packages, the proxy test, stored credentials and numbered hints. Most network cases
 * run against local servers that record their requests, so a test can also prove that something
 * was not asked for. The update address is passed through an environment variable, which
 * TUpdateServer sets and removes again; a test that needs it absent unsets it first. Files go to
 * temporary folders, and settings are plain key structures or small ini files made by the test.
 */
#include "common/base/Version.h"
#include "common/text/TextCatalog.h"
#include "common/files/Process.h"
#include "settings/SettingsGeneral.h"
#include "settings/hints/TipsAndHints.h"
#include "settings/internet/Credentials.h"
#include "settings/internet/ProxySettings.h"
#include "settings/translations/LanguageUpdates.h"
#include "settings/translations/Languages.h"
#include "settings/updates/ProgramUpdate.h"
#include "settings/updates/ReleaseDate.h"

#include "../support/LocalHttpServer.h"
#include "support/ReadFile.h"
#include "support/WriteFile.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <zip.h>

namespace quorvel {
namespace {


// Dates are compared as day counts from 30 December 1899: 1 January 1900 is 2, and 1 February 2007
// is 39114. The value 0 is left to mean "no date".
double Day(int year, int month, int day) { return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate(year, month, day))); }

// The fourth number, 77, is a build number that the check must ignore: step 0 is the same release
// even if the running build differs, and step 1 is newer.
QString OwnVersion(int releaseStep) {
  const TVersionNumbers v = GetAppVersionNumbers();
  return QStringLiteral("%1.%2.%3.77").arg(v.Major).arg(v.Minor).arg(v.Release + releaseStep);
}

// The update server is the local one for the test's life.
struct TUpdateServer : test::TLocalHttpServer {
  // The base class is constructed first, so the server already has its address here.
  TUpdateServer() { qputenv("QUORVEL_UPDATE_URL", Url().toUtf8()); }
  // Without this a later test would send its requests to the address of a server that is gone.
  ~TUpdateServer() { qunsetenv("QUORVEL_UPDATE_URL"); }
  void Channel(const char *path, const QString &version, const QByteArray &date) {
    // The blanks and the line end are there on purpose: the version reported by the check has to
    // come back without them.
    SetBody(QByteArray(path), "  " + version.toUtf8() + "\r\n");
    // The date lies beside its version: "/update/version" has "/update/version_release_date".
    SetBody(QByteArray(path) + "_release_date", date);
  }
};

TEST(ReleaseDate, DayMonthYearOrNothing) {
  EXPECT_EQ(ParseReleaseDate(QStringLiteral("01.02.2007")), Day(2007, 2, 1));
  EXPECT_EQ(ParseReleaseDate(QStringLiteral(" 24.12.2026 build 5")), Day(2026, 12, 24));
  // Text of another form gives 0 without an exception, the empty string included.
  for (const char *text : {"2007-02-01", "", "1.2", "a.b.c"}) EXPECT_EQ(ParseReleaseDate(QString::fromLatin1(text)), 0) << text;
  // The form is right but February has no 31st day, so this throws instead of giving 0; a caller
  // has to be ready for both.
  EXPECT_THROW(ParseReleaseDate(QStringLiteral("31.02.2007")), std::exception);
}

TEST(UpdateCheck, ComparesReleasesAndLooksAtBetasWhenAsked) {
  TUpdateServer server;
  server.Channel("/update/version", OwnVersion(0), "01.02.2007");
  server.Channel("/update/version_beta", OwnVersion(1), "03.04.2008");
  TGeneralKeys keys;
  // The same release (other build) is nothing new; a manual check then looks at the beta.
  TProgramUpdateCheck check = CheckForProgramUpdate(keys, false, false, false);
  EXPECT_TRUE(check.Success);
  EXPECT_FALSE(check.Newer);
  EXPECT_FALSE(check.IsBeta);
  EXPECT_EQ(check.Date, Day(2007, 2, 1));
  // The third argument lets the check go on to the beta when the release is not newer. Version and
  // date then both come from the beta channel.
  check = CheckForProgramUpdate(keys, false, true, false);
  EXPECT_TRUE(check.Newer);
  EXPECT_TRUE(check.IsBeta);
  EXPECT_EQ(check.Version, OwnVersion(1));
  EXPECT_EQ(check.Date, Day(2008, 4, 3));
  // A newer release is reported as such.
  server.Channel("/update/version", OwnVersion(1), "2007-02-01");
  check = CheckForProgramUpdate(keys, false, true, false);
  EXPECT_TRUE(check.Success && check.Newer && !check.IsBeta);
  // The date sent here has year, month and day in the wrong order for the parser, which gives 0;
  // the check itself still succeeds.
  EXPECT_EQ(check.Date, 0);
}

TEST(UpdateCheck, AnAutomaticCheckReportsABetaOnce) {
  TUpdateServer server;
  server.Channel("/update/version", OwnVersion(0), "01.02.2007");
  server.Channel("/update/version_beta", OwnVersion(1), "03.04.2008");
  TGeneralKeys keys;
  // The three checks share one keys object, which remembers the reported beta. The first automatic
  // check stores its version, and the second finds it there and stays quiet.
  EXPECT_TRUE(CheckForProgramUpdate(keys, false, true, true).Newer);
  EXPECT_EQ(keys.LastAutocheckBetaVersion, OwnVersion(1));
  EXPECT_FALSE(CheckForProgramUpdate(keys, false, true, true).Newer);
  // A manual check still reports it.
  EXPECT_TRUE(CheckForProgramUpdate(keys, false, true, false).Newer);
}

TEST(UpdateCheck, FailuresSayWhy) {
  TGeneralKeys keys;
  // The variable has to be gone before the first check. The server made further down sets it again
  // for the remaining cases.
  qunsetenv("QUORVEL_UPDATE_URL");
  TProgramUpdateCheck check = CheckForProgramUpdate(keys, false, true, false);
  EXPECT_FALSE(check.Success);
  EXPECT_EQ(check.Error, QStringLiteral("No update server is configured."));
  TUpdateServer server;
  // The impossible date makes the parser throw; the check catches that and reports a failure whose
  // text quotes the date.
  server.Channel("/update/version", OwnVersion(1), "31.02.2007");
  check = CheckForProgramUpdate(keys, false, false, false);
  EXPECT_FALSE(check.Success);
  EXPECT_TRUE(check.Error.contains(QStringLiteral("31.02.2007")));
  // A server that answers with an error, or no answer at all, fails the check with that one cause:
  // neither reads as nothing new.
  server.Responses.clear();
  check = CheckForProgramUpdate(keys, false, false, false);
  EXPECT_FALSE(check.Success);
  EXPECT_TRUE(check.Error.startsWith(QStringLiteral("The update server answered with an error: "))) << check.Error.toStdString();
  EXPECT_FALSE(check.Error.contains(QStringLiteral("internet connection"))) << check.Error.toStdString();
  // Listening on port 0 lets the system pick a free port. Once closed, nobody answers there, so
  // the connection is refused.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  // Replaces the address set by the server above, which is still running and would otherwise
  // answer.
  qputenv("QUORVEL_UPDATE_URL", QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()).toUtf8());
  closed.close();
  check = CheckForProgramUpdate(keys, false, false, false);
  EXPECT_FALSE(check.Success);
  EXPECT_TRUE(check.Error.startsWith(QStringLiteral("Perhaps your internet connection is not available."))) << check.Error.toStdString();
  EXPECT_FALSE(check.Error.contains(QStringLiteral("server"))) << check.Error.toStdString();
}

QByteArray Bmp(QRgb corner) {
  QImage image(16, 11, QImage::Format_RGB32);
  image.fill(qRgb(10, 20, 30));
  // The image is 11 rows high, so its last row is y = 10 and (0, 10) is the bottom-left pixel,
  // whose colour a flag treats as transparent.
  image.setPixel(0, 10, corner);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

// The first line of info.txt is the language's own name and the second its version. A failed
// ASSERT ends just this helper, not the test that calls it.
void MakeLanguage(const QString &folder, const QByteArray &info) {
  ASSERT_TRUE(test::WriteFile(folder + QStringLiteral("/info.txt"), info));
}

TEST(Languages, ListedByCodeWithTheTablesNames) {
  QTemporaryDir locale;
  MakeLanguage(locale.filePath("fr"), "Francais\n2.0\n");
  MakeLanguage(locale.filePath("bs"), "Bosanski\n1.0\n");
  // The folder without info.txt is still listed, with an empty version. Upper case does not change
  // its place in the order: "DE" comes between "bs" and "fr".
  QDir().mkpath(locale.filePath("DE"));
  QDir().mkpath(locale.filePath("xx"));
  QFile flag(locale.filePath("fr/flag.bmp"));
  ASSERT_TRUE(flag.open(QIODevice::WriteOnly));
  flag.write(Bmp(qRgb(255, 0, 255)));
  flag.close();
  TLanguages languages;
  languages.LoadFromFolder(locale.path());
  // Has to be an ASSERT, as the loop below uses the items without testing them for null.
  ASSERT_EQ(languages.Count(), 4);
  const struct {
    const char *Code, *Name, *Version;
    bool Flag;
  } expected[] = {{"bs", "Bosnian", "1.0", false}, {"DE", "unknown", "", false}, {"fr", "French", "2.0", true},
                  {"xx", "unknown", "", false}};
  for (int i = 0; i < 4; ++i) {
    const TLanguage *language = languages.GetItem(i);
    EXPECT_EQ(language->Code(), QLatin1String(expected[i].Code));
    EXPECT_EQ(language->GetName(), QLatin1String(expected[i].Name));
    EXPECT_EQ(language->Version(), QLatin1String(expected[i].Version));
    EXPECT_EQ(!language->Flag().isNull(), expected[i].Flag);
  }
  // The search by code ignores case, but the name table does not: "de" finds the folder "DE",
  // whose name remains "unknown".
  EXPECT_EQ(languages.IndexOfCode(QStringLiteral("de")), 1);
  EXPECT_EQ(languages.IndexOfCode(QStringLiteral("it")), -1);
  // An index past the end gives null and not an exception.
  EXPECT_EQ(languages.GetItem(4), nullptr);
  // The flag's bottom-left colour is transparent, the others stay.
  const QImage &image = languages.GetItem(2)->Flag();
  EXPECT_EQ(qAlpha(image.pixel(0, 10)), 0);
  EXPECT_EQ(qAlpha(image.pixel(5, 5)), 255);
}

TEST(TranslationOffers, NewAndNewerEntriesWithTheirFlags) {
  TUpdateServer server;
  // Five rows, of which two survive: "de" is newer than the installed 1.0, and "es" is not
  // installed. "fr" has the same version, "it" lacks its date, and "../x" is not a language code.
  // The quoted Spanish name holds a comma that must not split the field.
  server.SetBody("/update/languages/versions",
                 "de,German,1.1,05.06.2020\r\nfr,French,1.0,01.01.2020\r\nit,Italian,1.0\r\n"
                 "\"es\",\"Spanish, Castilian\",1.0,02.03.2021\r\n../x,Evil,9,01.01.2020\r\n");
  // The server has a flag for "de" alone; the offer for "es" stays valid without one.
  server.SetBody("/update/languages/de.bmp", Bmp(qRgb(1, 2, 3)));
  QTemporaryDir locale;
  MakeLanguage(locale.filePath("de"), "Deutsch\n1.0\n");
  MakeLanguage(locale.filePath("fr"), "Francais\n1.0\n");
  TLanguages installed;
  installed.LoadFromFolder(locale.path());
  std::vector<std::unique_ptr<TLanguage>> offers;
  QString failure;
  ASSERT_TRUE(GetUpdatedLanguagesList(installed, offers, failure));
  EXPECT_TRUE(failure.isEmpty());
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0]->Code(), QStringLiteral("de"));
  EXPECT_FALSE(offers[0]->IsNew());
  EXPECT_EQ(offers[0]->Date(), Day(2020, 6, 5));
  EXPECT_FALSE(offers[0]->Flag().isNull());
  EXPECT_EQ(offers[1]->Code(), QStringLiteral("es"));
  EXPECT_TRUE(offers[1]->IsNew());
  EXPECT_TRUE(offers[1]->Flag().isNull());
  // The name comes from the program's own table, not from the "Spanish, Castilian" that the server
  // sent.
  EXPECT_EQ(offers[1]->GetName(), QStringLiteral("Spanish"));
  // No request was made for the code that is no code.
  for (const QByteArray &request : server.Requests) EXPECT_FALSE(request.contains("..")) << request.constData();
  server.Responses.erase("/update/languages/versions");
  offers.clear();
  EXPECT_FALSE(GetUpdatedLanguagesList(installed, offers, failure));
  EXPECT_TRUE(failure.startsWith(QStringLiteral("The update server answered with an error: "))) << failure.toStdString();
}

// A zip archive from named entries; a name starting with "@" becomes a symbolic link to its content.
QByteArray Zip(const std::vector<std::pair<QByteArray, QByteArray>> &entries, const QString &file) {
  int error = 0;
  zip_t *zip = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  // libzip reads the buffers at zip_close, so keep holds on to them until then. When the vector
  // grows, the QByteArray objects move but their bytes on the heap stay where they are.
  std::vector<QByteArray> keep;
  for (const auto &[name, data] : entries) {
    keep.push_back(data);
    zip_source_t *source = zip_source_buffer(zip, keep.back().constData(), static_cast<zip_uint64_t>(keep.back().size()), 0);
    const bool link = name.startsWith('@');
    const zip_int64_t index = zip_file_add(zip, (link ? name.mid(1) : name).constData(), source, ZIP_FL_ENC_UTF_8);
    // For Unix entries the upper 16 bits of the attributes hold the file mode, so the mode for a
    // link is shifted by 16. The entry's data is then the link's target.
    if (link) zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777) << 16);
  }
  zip_close(zip);
  return test::ReadFile(file);
}

QStringList FilesBelow(const QString &folder) {
  QStringList files;
  // QDir::System is needed to list links with a missing target, which would otherwise go unnoticed
  // in the refusal tests.
  for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
    files << info.fileName();
    // Links are listed but not entered, so the walk cannot leave the folder.
    if (info.isDir() && !info.isSymLink())
      for (const QString &inner : FilesBelow(info.filePath())) files << info.fileName() + '/' + inner;
  }
  return files;
}

TEST(TranslationPackage, OnlyTheKnownFilesOfASafePackage) {
  QTemporaryDir work;
  const QString locale = work.filePath("locale");
  const QString package = work.filePath("de.zip");
  // One name uses a backslash and must still land in LC_MESSAGES, while "readme.exe" is skipped
  // without making the package fail.
  Zip({{"info.txt", "Deutsch\n1.3\n"}, {"LC_MESSAGES/default.mo", "mo"}, {"LC_MESSAGES\\tzdata.mo", "tz"},
       {"readme.exe", "no"}, {"flag.bmp", Bmp(qRgb(0, 0, 0))}},
      package);
  ExtractTranslationPackage(package, locale, QStringLiteral("de"));
  QStringList files = FilesBelow(locale);
  // Sorted by character code, which puts "de/LC_MESSAGES" before "de/flag.bmp".
  files.sort();
  EXPECT_EQ(files, (QStringList{"de", "de/LC_MESSAGES", "de/LC_MESSAGES/default.mo", "de/LC_MESSAGES/tzdata.mo",
                                "de/flag.bmp", "de/info.txt"}));

  // Three of the rows put a good info.txt before the bad entry, so unpacking entry by entry would
  // leave a file behind. The 20 MiB of zeros deflate to a small archive, so it is the unpacked
  // size that has to be refused.
  const struct {
    const char *Why;
    std::vector<std::pair<QByteArray, QByteArray>> Entries;
    const char *Code;
  } refused[] = {
      {"parent folder", {{"info.txt", "x"}, {"../info.txt", "x"}}, "fr"},
      {"absolute name", {{"/tmp/info.txt", "x"}}, "fr"},
      {"link", {{"info.txt", "x"}, {"@flag.bmp", "/etc/passwd"}}, "fr"},
      {"too large", {{"info.txt", "x"}, {"LC_MESSAGES/default.mo", QByteArray(20 * 1024 * 1024, '\0')}}, "fr"},
      {"code", {{"info.txt", "x"}}, "../x"},
  };
  for (const auto &c : refused) {
    // Each row gets a new folder, so a file found there can only come from that row's package.
    QTemporaryDir target;
    Zip(c.Entries, work.filePath("bad.zip"));
    EXPECT_THROW(ExtractTranslationPackage(work.filePath("bad.zip"), target.path(), QString::fromLatin1(c.Code)),
                 std::exception)
        << c.Why;
    EXPECT_TRUE(FilesBelow(target.path()).isEmpty()) << c.Why;
  }
}

TEST(TranslationPackage, InstallFetchesEachValidCode) {
  TUpdateServer server;
  QTemporaryDir work;
  server.SetBody("/update/languages/de.zip", Zip({{"info.txt", "Deutsch\n1.3\n"}}, work.filePath("de.zip")));
  const QString locale = work.filePath("locale");
  // The codes that failed come back in the order given: "fr" has no package on the server, and
  // "../x" is refused before a request is made.
  EXPECT_EQ(InstallTranslations({QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("../x")}, locale),
            (QStringList{"fr", "../x"}));
  EXPECT_TRUE(QFile::exists(locale + QStringLiteral("/de/info.txt")));
  // This is where "../x" below the locale folder would lead.
  EXPECT_FALSE(QFile::exists(work.filePath("x")));
  for (const QByteArray &request : server.Requests) EXPECT_FALSE(request.contains("..")) << request.constData();
  for (const char *code : {"de", "pt_BR", "zh-Hant", "ast"}) EXPECT_TRUE(IsValidLanguageCode(QLatin1String(code))) << code;
  // Refused are, among others, a code in capitals, a single letter and a separator with nothing
  // after it.
  for (const char *code : {"", "../x", "DE", "d", "de/x", "de_"}) EXPECT_FALSE(IsValidLanguageCode(QLatin1String(code))) << code;
}

TEST(Proxy, TestedOncePerHostAndPortAndWithheldWhenItFails) {
  TUpdateServer server;
  test::TLocalHttpServer proxy;
  proxy.AnyBody = QByteArray("ok");
  const QString proxyTarget = server.Url(QStringLiteral("/proxytest.dat"));
  // The constructor takes the system's proxy. GetProxy uses that one when its first argument is
  // true and otherwise the host and port passed to it.
  TProxySettings settings(QStringLiteral("127.0.0.1"), proxy.Port());
  // The system's proxy answers: handed out, and tested only once.
  EXPECT_EQ(settings.GetProxy(true, {}, 0, {}, {}), (TProxy{QStringLiteral("127.0.0.1"), proxy.Port(), {}, {}}));
  EXPECT_EQ(settings.GetProxy(true, {}, 0, {}, {}).Port, proxy.Port());
  // The configured proxy with the same host and port reuses that test.
  EXPECT_EQ(settings.GetProxy(false, QStringLiteral("127.0.0.1"), proxy.Port(), QStringLiteral("u"), QStringLiteral("p")).User,
            QStringLiteral("u"));
  // Three calls made one request. A client asks a proxy with the full address, which is why the
  // recorded target is the update server's and not a bare path.
  EXPECT_EQ(proxy.Requests, (QList<QByteArray>{proxyTarget.toUtf8()}));

  // A refusing proxy and a silent one are withheld once the test's time-out is over (made short here:
  // a silent proxy would hold the test that long), and stay withheld.
  quint16 closedPort;
  {
    // The listener closes at the end of this block and leaves a port number that refuses
    // connections.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    closedPort = closed.serverPort();
  }
  test::TLocalHttpServer silent;
  silent.Silent.insert(proxyTarget.toUtf8());
  // A new object with a time-out of 2000 ms, as the refusing and the silent proxy would otherwise
  // be tested under the default one.
  TProxySettings impatient(QStringLiteral("127.0.0.1"), proxy.Port(), 2000);
  for (const quint16 port : {closedPort, silent.Port()}) {
    // A withheld proxy is returned as an empty TProxy. The second call has to give the same
    // without a new test, which the count of one request to the silent server confirms.
    EXPECT_EQ(impatient.GetProxy(false, QStringLiteral("127.0.0.1"), port, {}, {}), TProxy{});
    EXPECT_EQ(impatient.GetProxy(false, QStringLiteral("127.0.0.1"), port, {}, {}), TProxy{});
  }
  EXPECT_EQ(silent.Requests.size(), 1);
  // No proxy configured: no request, a direct connection.
  TProxySettings none(QString(), 0);
  EXPECT_EQ(none.GetProxy(true, {}, 0, {}, {}), TProxy{});
}

TEST(Proxy, WithoutAnUpdateServerItIsUsedUntested) {
  // Without an update server there is no address to fetch through the proxy, so it is handed out
  // unchecked. Names under ".invalid" never resolve, so a test of this host would have failed.
  qunsetenv("QUORVEL_UPDATE_URL");
  TProxySettings settings(QStringLiteral("proxy.invalid"), 3128);
  EXPECT_EQ(settings.GetProxy(true, {}, 0, {}, {}).Host, QStringLiteral("proxy.invalid"));
}

TEST(Credentials, RoundTripsUnderItsKeyOnly) {
  for (int length = 0; length <= 40; ++length) {
    QString value;
    // Every third character takes two bytes in UTF-8, so characters and bytes differ in number:
    // length 4 gives "äbcä", which is 6 bytes.
    for (int i = 0; i < length; ++i) value += QChar(i % 3 == 0 ? u'ä' : QChar(u'a' + i % 26));
    const QString stored = CipherValue(value, true, QStringLiteral("Tebrac"));
    EXPECT_EQ(stored, stored.toUpper());
    EXPECT_EQ(CipherValue(stored, false, QStringLiteral("Tebrac")), value) << length;
  }
  const QString stored = CipherValue(QStringLiteral("token-1234"), true, QStringLiteral("Tebrac"));
  // Enciphering the same value twice gives different texts, so stored values can be compared only
  // after deciphering.
  EXPECT_NE(stored, CipherValue(QStringLiteral("token-1234"), true, QStringLiteral("Tebrac")));
  EXPECT_FALSE(stored.contains(QStringLiteral("token")));
  EXPECT_NE(CipherValue(stored, false, QStringLiteral("other")), QStringLiteral("token-1234"));
  // Input that is empty, not hexadecimal, too short or altered gives an empty string and no
  // exception.
  for (const char *broken : {"", "XYZ", "0123", "GG00112233445566778899"})
    EXPECT_EQ(CipherValue(QLatin1String(broken), false, QStringLiteral("Tebrac")), QString()) << broken;
}

// The keyring holds the token and the settings file none; without a keyring the file holds it enciphered.
TEST(Credentials, TheTokenGoesToTheKeyringWhenOneAnswers) {
  const QString session = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
  const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
  if (session.isEmpty() || keyring.isEmpty()) GTEST_SKIP() << "no dbus-run-session or gnome-keyring-daemon";
  QTemporaryDir home;
  const QString qvinfo = QStringLiteral(QUORVEL_BIN_DIR "/qvinfo");
  const QString config = home.filePath("config.ini");
  // The word "sh" after the script fills $0, so $1 is the home, $2 the program and $3 the settings
  // file. Moving HOME and the XDG folders keeps the user's real keyring out of the test. Setting
  // and getting are two runs of the program, so the value has to survive the first one.
  const QString script = QStringLiteral(
      "export HOME=\"$1\" XDG_DATA_HOME=\"$1/data\" XDG_RUNTIME_DIR=\"$1\"\n"
      "printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1\n"
      "\"$2\" settings-set \"$3\" GeoNames CommercialToken s3cret\n"
      "\"$2\" settings-get \"$3\" GeoNames CommercialToken\n");
  const TRunResult run = RunAndCapture(session, {"--", "sh", "-c", script, "sh", home.path(), qvinfo, config}, 60000);
  ASSERT_EQ(run.ExitCode, 0u) << run.Errors.toStdString();
  EXPECT_TRUE(run.Output.contains("1ec1c26b50d5d3c58d9583181af8076655fe00756bf7285940ba3670f99fcba0"))
      << run.Output.toStdString();
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  // The file keeps just a mark that the keyring has the token; neither the key for an enciphered
  // token nor its plain text may appear.
  EXPECT_TRUE(text.contains("CommercialTokenInKeyring=1"));
  EXPECT_FALSE(text.contains("CommercialToken="));
  EXPECT_FALSE(text.contains("s3cret"));
}

TEST(Hints, ShownUntilSwitchedOffAndAgainAfterAReset) {
  QTemporaryDir folder;
  const QString config = folder.filePath("config.ini");
  std::vector<QString> shown;
  // The first member says whether the window was closed by its button, the second whether the hint
  // should be shown again.
  THintAnswer answer{true, false};
  // The callback takes the place of the window and holds answer by reference, so assigning to
  // answer later changes what the next hint gets as its reply.
  InitTipsAndHints(config, QStringLiteral("Hints"), [&](QObject *, const THintWindowTexts &texts, const QString &text, bool) {
    EXPECT_EQ(texts.CheckBox, QStringLiteral("Show again next time"));
    shown.push_back(text);
    return answer;
  });
  // These numbers give no hint, and the window callback must not be called for them either.
  for (const int number : {1, 6, 9, 12, -1}) EXPECT_FALSE(ShowNumberedHint(nullptr, number)) << number;
  EXPECT_TRUE(shown.empty());
  // Closed by the close box: nothing stored, it comes again.
  answer = {false, false};
  EXPECT_TRUE(ShowNumberedHint(nullptr, 10));
  EXPECT_TRUE(ShowNumberedHint(nullptr, 10));
  answer = {true, false};
  // The hint is still shown this time; the answer then stores "10=0", and that silences the next
  // call.
  EXPECT_TRUE(ShowNumberedHint(nullptr, 10));
  EXPECT_FALSE(ShowNumberedHint(nullptr, 10));
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("[Hints]\n10=0"));
  file.close();
  // The switch is kept per number, so hint 5 still comes after hint 10 was turned off.
  EXPECT_TRUE(ShowNumberedHint(nullptr, 5, QStringLiteral("EOS 5D")));
  EXPECT_TRUE(shown.back().contains(QStringLiteral("camera model \"EOS 5D\"")));
  EXPECT_TRUE(shown.back().contains(QStringLiteral(" | ")));
  ResetTipsAndHints();
  EXPECT_TRUE(ShowNumberedHint(nullptr, 10));
  // The callback refers to locals of this test, so no hint may be shown after it until
  // InitTipsAndHints has set another callback.
  DoneTipsAndHints();
}

// The hints that send the user to an option name its menu and item as the user reads them.
TEST(Hints, NameTheOptionsTheyPointToByTheirCaptions) {
  const struct {
    int number;
    const char *place;
  } cases[] = {
      {2, "\"Data Preferences | Save GPS Destination Coordinates\""},
      {4, "\"Map | Lock Direction Angle\""},
      {5, "(Settings | Cameras)"},
  };
  for (const auto &c : cases) {
    const QString text = NumberedHintText(c.number, QStringLiteral("EOS 5D"));
    EXPECT_TRUE(text.contains(QString::fromLatin1(c.place))) << c.number << ": " << text.toStdString();
    // A text missing from the catalogue would show up as this marker within the hint.
    EXPECT_FALSE(text.contains(QLatin1String(kCatalogTextNotDefined))) << c.number;
  }
}

}  // namespace
}  // namespace quorvel
