// The settings' periphery: update checks, translations, single settings keys and the proxy.
#include "Registry.h"

#include "common/storage/IniFile.h"
#include "common/values/DateTimeValue.h"
#include "mainwindow/window/SettingsListsMaker.h"
#include "settings/Settings.h"
#include "settings/SettingsIo.h"
#include "settings/translations/LanguageUpdates.h"
#include "settings/translations/Languages.h"
#include "settings/updates/ProgramUpdate.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <cstdio>

namespace {

using namespace quorvel;

// The commands here reach into the program's settings, updates and translations and print JSON
// lines. The three that work on a settings file open it through OpenStore, so they see it as the
// store does and not as raw text. One key, matched here without regard to case, takes its own path
// in settings-set and settings-get: it is written straight to a field of the store and shown just
// as a hash. The other keys go through a scratch INI file in both directions. Exit codes are 2 for
// wrong arguments and 1 for a failure.
bool IsCredential(const QString &section, const QString &key) {
  return section.compare(QLatin1String("GeoNames"), Qt::CaseInsensitive) == 0 &&
         key.compare(QLatin1String("CommercialToken"), Qt::CaseInsensitive) == 0;
}

// The store on a given settings file.
std::unique_ptr<TSettings> OpenStore(const QString &configFile) {
  // The remaining folders keep their default places; just the settings file is exchanged. The path
  // is made absolute so that it no longer depends on the working directory.
  TSettingsFolders folders = TSettingsFolders::Defaults();
  folders.ConfigFile = QFileInfo(configFile).absoluteFilePath();
  auto settings = std::make_unique<TSettings>(folders, MakeSettingsLists);
  settings->Load(folders.ConfigFile);
  return settings;
}

// A date of zero or less counts as not known and gives an empty text, so the JSON key is still
// there.
QString DateText(double date) { return date > 0 ? FromDateTimeValue(date).date().toString(Qt::ISODate) : QString(); }

int RunUpdateCheck(const QStringList &args) {
  bool beta = false, alsoBeta = false, automatic = false;
  for (const QString &arg : args) {
    if (arg == QLatin1String("--beta")) {
      beta = true;
    } else if (arg == QLatin1String("--also-beta")) {
      alsoBeta = true;
    } else if (arg == QLatin1String("--automatic")) {
      automatic = true;
    } else {
      // An unknown option ends the command before the check is started.
      std::fprintf(stderr, "qvinfo update-check: unknown option %s\n", qUtf8Printable(arg));
      return 2;
    }
  }
  // The check gets default keys, not those of a settings file, so its result does not depend on a
  // user's configuration.
  TGeneralKeys keys;
  const TProgramUpdateCheck check = CheckForProgramUpdate(keys, beta, alsoBeta, automatic);
  qvinfo::PrintJson({{QStringLiteral("success"), check.Success},
                     {QStringLiteral("newer"), check.Newer},
                     {QStringLiteral("beta"), check.IsBeta},
                     {QStringLiteral("version"), check.Version},
                     {QStringLiteral("date"), DateText(check.Date)},
                     {QStringLiteral("error"), check.Error}});
  // The exit code tells whether the check itself worked. Having found nothing newer is still 0; a
  // script has to look at "newer".
  return check.Success ? 0 : 1;
}

int RunLanguages(const QStringList &args) {
  if (args.size() != 1) {
    qvinfo::PrintError(QStringLiteral("languages"), QStringLiteral("usage: languages LOCALEFOLDER"));
    return 2;
  }
  TLanguages languages;
  // One line is printed for each language loaded, so a folder that yields none prints nothing and
  // still returns 0.
  languages.LoadFromFolder(args[0]);
  for (int i = 0; i < languages.Count(); ++i) {
    const TLanguage *language = languages.GetItem(i);
    qvinfo::PrintJson({{QStringLiteral("code"), language->Code()},
                       {QStringLiteral("name"), language->GetName()},
                       {QStringLiteral("native_name"), language->GetNativeName()},
                       {QStringLiteral("version"), language->Version()},
                       {QStringLiteral("flag"), !language->Flag().isNull()}});
  }
  return 0;
}

int RunInstallTranslations(const QStringList &args) {
  if (args.size() < 2) {
    qvinfo::PrintError(QStringLiteral("install-translations"),
                       QStringLiteral("usage: install-translations LOCALEFOLDER CODE..."));
    return 2;
  }
  // The folder is args[0] and the codes start at index 1, which is why at least two arguments are
  // required.
  const QStringList codes = args.mid(1);
  // The call returns the codes that failed, and "installed" is the reverse of that. With codes de
  // and fr and a result of just fr, de prints true, fr prints false and the exit code is 1.
  const QStringList failed = InstallTranslations(codes, args[0]);
  for (const QString &code : codes)
    qvinfo::PrintJson({{QStringLiteral("code"), code}, {QStringLiteral("installed"), !failed.contains(code)}});
  return failed.isEmpty() ? 0 : 1;
}

int RunSettingsSet(const QStringList &args) {
  if (args.size() != 4) {
    qvinfo::PrintError(QStringLiteral("settings-set"), QStringLiteral("usage: settings-set CONFIGFILE SECTION KEY VALUE"));
    return 2;
  }
  auto settings = OpenStore(args[0]);
  try {
    if (IsCredential(args[1], args[2])) {
      // The token is set on the store directly and so does not pass through the scratch file.
      settings->GeoNamesCommercialToken = args[3];
    } else {
      // Through the store's field: the file with the new value is read as a load would read it.
      QTemporaryDir scratch;
      const QString file = scratch.filePath(QStringLiteral("config.ini"));
      // The copy carries the other keys along, so the later Load sees a complete file in which one
      // value differs. QFile::copy does not overwrite, which is no obstacle in a fresh folder.
      QFile::copy(settings->SettingsFile(), file);
      {
        // The inner block ends the life of ini before Load opens the same file, and UpdateFile has
        // written the change by then.
        TIniFile ini(file);
        ini.WriteUtf8String(args[1], args[2], args[3]);
        ini.UpdateFile();
      }
      settings->Load(file);
    }
    // Both branches meet here: the value is in the store by now, and the save is the same for
    // either kind of key.
    settings->Save();
  } catch (const quorvel::Error &error) {
    qvinfo::PrintError(QStringLiteral("settings-set"), error.Message());
    return 1;
  }
  return 0;
}

int RunSettingsGet(const QStringList &args) {
  if (args.size() != 3) {
    qvinfo::PrintError(QStringLiteral("settings-get"), QStringLiteral("usage: settings-get CONFIGFILE SECTION KEY"));
    return 2;
  }
  auto settings = OpenStore(args[0]);
  QString value;
  if (IsCredential(args[1], args[2])) {
    const QString token = settings->GeoNamesCommercialToken;
    // The hash lets two tokens be compared without printing either. An empty token stays an empty
    // value, because hashing it would give 64 hex digits that look like a token is set.
    value = token.isEmpty() ? QString()
                            : QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
  } else {
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("values.ini"));
    // The store is written to a scratch file and the key is read from there, so the answer is what
    // the store would save, which can differ from the text in CONFIGFILE. That file is not written
    // to.
    settings->SaveTo(file);
    value = TSettingsIo::DecodeText(TIniFile(file).ReadString(args[1], args[2]));
  }
  qvinfo::PrintJson({{QStringLiteral("section"), args[1]}, {QStringLiteral("key"), args[2]}, {QStringLiteral("value"), value}});
  return 0;
}

int RunProxy(const QStringList &args) {
  if (args.isEmpty()) {
    qvinfo::PrintError(QStringLiteral("proxy"), QStringLiteral("usage: proxy CONFIGFILE [--times N]"));
    return 2;
  }
  int times = 1;
  // The count is read when exactly three arguments are given. toInt gives 0 for text that is no
  // number, and max lifts that, like 0 or a negative count, to 1; "--times 3" prints three lines.
  if (args.size() == 3 && args[1] == QLatin1String("--times")) times = std::max(1, args[2].toInt());
  auto settings = OpenStore(args[0]);
  for (int i = 0; i < times; ++i) {
    // The same store is asked in each round, so an answer that changes from call to call shows up
    // as differing lines.
    const TProxy proxy = settings->GetProxy();
    qvinfo::PrintJson({{QStringLiteral("host"), proxy.Host}, {QStringLiteral("port"), proxy.Port}});
  }
  return 0;
}

// The option names in this text are written separately from those RunUpdateCheck compares, so a
// new option has to be added in both places.
const qvinfo::Register updateCheck(QStringLiteral("update-check"),
                                   {QStringLiteral("[--beta] [--also-beta] [--automatic]"),
                                    QStringLiteral("asks the update server for a newer program: success, newer, beta, "
                                                   "version, date, error"),
                                    RunUpdateCheck});
const qvinfo::Register languages(QStringLiteral("languages"),
                                 {QStringLiteral("LOCALEFOLDER"),
                                  QStringLiteral("the installed translations: code, name, native_name, version, flag"),
                                  RunLanguages});
const qvinfo::Register installTranslations(QStringLiteral("install-translations"),
                                           {QStringLiteral("LOCALEFOLDER CODE..."),
                                            QStringLiteral("downloads and installs translations: code, installed"),
                                            RunInstallTranslations});
const qvinfo::Register settingsSet(QStringLiteral("settings-set"),
                                   {QStringLiteral("CONFIGFILE SECTION KEY VALUE"),
                                    QStringLiteral("sets one settings key through the store, then saves it whole"),
                                    RunSettingsSet});
const qvinfo::Register settingsGet(QStringLiteral("settings-get"),
                                   {QStringLiteral("CONFIGFILE SECTION KEY"),
                                    QStringLiteral("one settings key as the store holds it (a credential as its "
                                                   "SHA-256): section, key, value"),
                                    RunSettingsGet});
const qvinfo::Register proxy(QStringLiteral("proxy"),
                             {QStringLiteral("CONFIGFILE [--times N]"),
                              QStringLiteral("the proxy in effect, asked N times: host, port"), RunProxy});

}  // namespace
