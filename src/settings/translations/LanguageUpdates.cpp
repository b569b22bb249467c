/*
 * Finds translations on the update server and installs them into the locale folder.
 * GetUpdatedLanguagesList turns the server's version list into the TLanguage entries worth
 * offering; InstallTranslations takes codes, downloads each package and passes it to
 * ExtractTranslationPackage. There the entries are checked by name and stated size, read into
 * memory and then written. Errors travel as exceptions inside, and the two functions that talk to
 * the server turn them into a failure text or a list of failed codes.
 */
#include "settings/translations/LanguageUpdates.h"

#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/files/PrivateFiles.h"
#include "common/files/SafeFileWriter.h"
#include "common/files/TempFiles.h"
#include "common/files/ZipEntries.h"
#include "common/text/Formatting.h"
#include "common/text/TextTools.h"
#include "common/web/Download.h"
#include "settings/updates/ReleaseDate.h"
#include "settings/updates/UpdateServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <zip.h>

namespace quorvel {

namespace {

// Limits on unpacked bytes: 16 MiB for one entry, 32 MiB for the stated sizes of the wanted
// entries together.
constexpr zip_uint64_t kMaxEntryBytes = 16 * 1024 * 1024;
constexpr zip_uint64_t kMaxPackageBytes = 32 * 1024 * 1024;

// Entry names are matched against these exactly, case included.
const QStringList &PackageFiles() {
  static const QStringList files = {QStringLiteral("info.txt"), QStringLiteral("flag.bmp"),
                                    QStringLiteral("LC_MESSAGES/default.mo"), QStringLiteral("LC_MESSAGES/tzdata.mo")};
  return files;
}

// Closes the archive on every way out, exceptions included. Copying is off because two owners
// would discard the same handle twice.
class TZip {
 public:
  explicit TZip(const QString &fileName) {
    int error = 0;
    FZip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    if (!FZip) throw Error(QStringLiteral("The translation package cannot be opened."));
  }
  ~TZip() { zip_discard(FZip); }
  TZip(const TZip &) = delete;
  TZip &operator=(const TZip &) = delete;
  zip_t *get() const { return FZip; }

 private:
  zip_t *FZip;
};

// The package's entries to extract, by name; throws when the package must be refused.
std::vector<std::pair<zip_uint64_t, QString>> CheckedEntries(zip_t *zip) {
  std::vector<std::pair<zip_uint64_t, QString>> wanted;
  zip_uint64_t total = 0;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    // libzip marks in st.valid which fields it filled, so name and size are used only when their
    // flags are set.
    if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
      throw Error(QStringLiteral("The translation package is damaged."));
    QString name = QString::fromUtf8(st.name);
    // With backslashes turned first, "a\..\b" splits into the same parts as "a/../b". The checks
    // come before the filter on wanted names, so one such entry refuses the package even if it
    // would not be extracted.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.startsWith(QLatin1Char('/')) || name.split(QLatin1Char('/')).contains(QStringLiteral("..")) ||
        name.contains(QLatin1Char(':')) || IsZipEntryLink(zip, index))
      throw Error(QStringLiteral("The translation package holds the unsafe entry \"%1\".").arg(name));
    if (!PackageFiles().contains(name)) continue;
    // The order matters: a size is added only once it is within the entry limit, so a huge stated
    // size cannot wrap the total. Two entries of 16 MiB pass; a third of one byte refuses the
    // package.
    if (st.size > kMaxEntryBytes || (total += st.size) > kMaxPackageBytes)
      throw Error(QStringLiteral("The translation package is too large."));
    wanted.emplace_back(index, name);
  }
  return wanted;
}

QByteArray ReadEntry(zip_t *zip, zip_uint64_t index) {
  zip_file_t *file = zip_fopen_index(zip, index, 0);
  if (!file) throw Error(QStringLiteral("The translation package is damaged."));
  QByteArray data;
  char buffer[65536];
  zip_int64_t got;
  bool ok = true;
  while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) {
    // The sizes the package states may lie: the limit holds for what comes out.
    if (static_cast<zip_uint64_t>(data.size() + got) > kMaxEntryBytes) {
      ok = false;
      break;
    }
    data.append(buffer, static_cast<qsizetype>(got));
  }
  zip_fclose(file);
  // After the break got is still positive, so ok tells the limit apart from a read error, which
  // leaves got negative. Both are thrown only after the entry is closed.
  if (!ok) throw Error(QStringLiteral("The translation package is too large."));
  if (got < 0) throw Error(QStringLiteral("The translation package is damaged."));
  return data;
}

}  // namespace

bool IsValidLanguageCode(const QString &code) {
  // "de" and "pt_BR" match; "DE" does not, since the first part must be lower case. The code ends
  // up in download addresses and as a folder name.
  static const QRegularExpression pattern(QStringLiteral("^[a-z]{2,3}([_-][A-Za-z]{2,4})?$"));
  return pattern.match(code).hasMatch();
}

bool GetUpdatedLanguagesList(const TLanguages &installed, std::vector<std::unique_ptr<TLanguage>> &list,
                             QString &failure) {
  failure.clear();
  if (UpdateServerUrl().isEmpty()) {
    failure = NoUpdateServerText();
    return false;
  }
  const TDownloadResult download = DownloadBytes(QUrl(UpdateServerAddress(QStringLiteral("/update/languages/versions"))),
                                                 kDownloadTimeoutMs, nullptr, kTextReplyLimits);
  if (!download.Succeeded) {
    failure = UpdateFailureText(download);
    return false;
  }
  try {
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : QString::fromUtf8(download.Body).split(lineEnd, Qt::SkipEmptyParts)) {
      // The fields are code, name, version and release date. A line with another number of fields
      // is passed over without a message.
      const QStringList fields = SplitCommaText(line);
      if (fields.size() != 4) continue;
      const QString &code = fields[0];
      if (!IsValidLanguageCode(code)) {
        GLog(lcCommunity, QStringLiteral("The update server named the language code \"%1\"; it is skipped.").arg(code));
        continue;
      }
      const int at = installed.IndexOfCode(code);
      // An installed version that is equal or newer needs no offer. The lookup ignores case, so an
      // installed "pt_br" answers for "pt_BR".
      if (at >= 0 && CompareVersions(installed.GetItem(at)->Version(), fields[2]) >= 0) continue;
      QImage flag;
      // The flag is optional: a failed download or an exception leaves a null image and the
      // language is still listed. LoadFlag has read the picture before the file is removed.
      try {
        const QString flagFile = CreateUniqueTempFile(code + QStringLiteral(".bmp"));
        if (DownloadFile(UpdateServerAddress(QStringLiteral("/update/languages/%1.bmp").arg(code)), flagFile))
          flag = LoadFlag(flagFile);
        QFile::remove(flagFile);
      } catch (const std::exception &) {
        flag = QImage();
      }
      list.push_back(TLanguage::CreateFromServerEntry(at < 0, flag, ParseReleaseDate(fields[3]), code, fields[1],
                                                      fields[2]));
    }
  } catch (const std::exception &e) {
    failure = QString::fromUtf8(e.what());
    GLog(lcError, failure);
    return false;
  }
  return true;
}

void ExtractTranslationPackage(const QString &zipFile, const QString &localeFolder, const QString &code) {
  if (!IsValidLanguageCode(code)) throw Error(QStringLiteral("\"%1\" is no language code.").arg(code));
  TZip zip(zipFile);
  const auto entries = CheckedEntries(zip.get());
  std::vector<std::pair<QString, QByteArray>> contents;
  // Everything is read before the first write, so a damaged or oversized entry leaves the target
  // folder untouched.
  for (const auto &[index, name] : entries) contents.emplace_back(name, ReadEntry(zip.get(), index));
  const QDir target(QDir(localeFolder).filePath(code));
  for (const auto &[name, data] : contents) {
    const QString path = target.filePath(name);
    // The catalogues lie one folder deeper than info.txt, so the folder is made for each path and
    // not once for the target.
    if (!ForcePrivateDirectories(QFileInfo(path).absolutePath()))
      throw Error(QStringLiteral("The folder of \"%1\" cannot be created.").arg(path));
    WriteFileSafely(path, data);
  }
}

QStringList InstallTranslations(const QStringList &codes, const QString &localeFolder) {
  QStringList failed;
  for (const QString &code : codes) {
    try {
      // Checked here as well, before the code goes into the download address.
      if (!IsValidLanguageCode(code)) throw Error(QStringLiteral("\"%1\" is no language code.").arg(code));
      const QString package = CreateUniqueTempFile(QStringLiteral("quorvel_lng.zip"));
      const bool fetched = DownloadFile(UpdateServerAddress(QStringLiteral("/update/languages/%1.zip").arg(code)), package);
      // The inner try removes the package on failure and passes the exception on; the outer one
      // records the code and goes on with the next, so one bad package does not stop the rest.
      try {
        if (!fetched) throw Error(QStringLiteral("The translation package \"%1\" could not be downloaded.").arg(code));
        ExtractTranslationPackage(package, localeFolder, code);
      } catch (...) {
        QFile::remove(package);
        throw;
      }
      QFile::remove(package);
    } catch (const std::exception &e) {
      GLog(lcError, QString::fromUtf8(e.what()));
      failed.append(code);
    }
  }
  return failed;
}

}  // namespace quorvel
