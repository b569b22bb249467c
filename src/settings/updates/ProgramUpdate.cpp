/*
 * Compares this program's version with the one the update server names, first in the channel asked
 * for and then, if wished, in the beta channel. FetchTrimmed throws on a failed request and
 * CheckChannel fills the result step by step. CheckForProgramUpdate turns exceptions into the
 * Error text, so a caller has to look at Success first.
 */
#include "settings/updates/ProgramUpdate.h"

#include "common/base/Errors.h"
#include "common/base/Version.h"
#include "common/web/Download.h"
#include "settings/SettingsGeneral.h"
#include "settings/updates/ReleaseDate.h"
#include "settings/updates/UpdateServer.h"

namespace quorvel {

namespace {

// A failed request fails the check: an answer that did not come is no "nothing new".
QString FetchTrimmed(const QString &path) {
  const TDownloadResult download =
      DownloadBytes(QUrl(UpdateServerAddress(path)), kDownloadTimeoutMs, nullptr, kTextReplyLimits);
  if (!download.Succeeded) throw Error(UpdateFailureText(download));
  return QString::fromUtf8(download.Body).trimmed();
}

void CheckChannel(bool beta, TProgramUpdateCheck &result) {
  result.Version = FetchTrimmed(beta ? QStringLiteral("/update/version_beta") : QStringLiteral("/update/version"));
  const QString date = FetchTrimmed(beta ? QStringLiteral("/update/version_beta_release_date")
                                         : QStringLiteral("/update/version_release_date"));
  // Cleared first because ParseReleaseDate can throw, which would otherwise leave the release
  // channel's date beside a beta version.
  result.Date = 0;
  result.Date = ParseReleaseDate(date);
  result.Newer = IsExeOlderThan(result.Version);
}

}  // namespace

TProgramUpdateCheck CheckForProgramUpdate(TGeneralKeys &settings, bool beta, bool alsoBeta, bool automatic) {
  TProgramUpdateCheck result;
  if (UpdateServerUrl().isEmpty()) {
    result.Error = NoUpdateServerText();
    return result;
  }
  try {
    CheckChannel(beta, result);
    result.IsBeta = beta;
    if (!beta && !result.Newer && alsoBeta) {
      try {
        CheckChannel(true, result);
      } catch (const std::exception &) {
        // The beta channel's own failure does not fail the check.
      }
      // Also set when the beta request failed: Newer is then still false from the release check,
      // so no update is reported.
      result.IsBeta = true;
    }
    // A second automatic check that finds the same beta reports nothing newer. A check by hand
    // skips this and leaves the stored version alone.
    if (!beta && result.IsBeta && automatic && result.Newer) {
      if (settings.LastAutocheckBetaVersion == result.Version)
        result.Newer = false;
      else
        settings.LastAutocheckBetaVersion = result.Version;
    }
    result.Success = true;
  } catch (const std::exception &e) {
    result.Error = QString::fromUtf8(e.what());
  }
  return result;
}

}  // namespace quorvel
