#include "common/ui/DesktopOpen.h"

#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/text/Translation.h"

#include <QDesktopServices>
#include <QDir>
#include <QUrl>

namespace quorvel {

bool OpenWithDesktop(QObject *owner, const QUrl &target) {
  if (QDesktopServices::openUrl(target)) return true;
  // A local file is named by its path, as the user knows it, not as a file: address.
  const QString name = target.isLocalFile() ? QDir::toNativeSeparators(target.toLocalFile()) : target.toDisplayString();
  MessageDlgCentered(owner, SafeWideFormat(TranslateText(QStringLiteral("\"%s\" could not be opened.")), name), mtError,
                     mbOK);
  return false;
}

}  // namespace quorvel
