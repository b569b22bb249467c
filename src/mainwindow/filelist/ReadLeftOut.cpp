/*
 * Gathers, per photo, the sentences about metadata a read left out, so that one notice can cover
 * many reads. Add drops sentences already told and files the rest under their photo; Text and
 * Details only render what is pending, so both have to be asked before Take empties it. The told
 * set outlives Take, which keeps a repeated read silent.
 */
#include "mainwindow/filelist/ReadLeftOut.h"

#include "common/text/Translation.h"

namespace quorvel {

bool TReadLeftOut::Add(const QString &photo, const QStringList &leftOut) {
  QStringList fresh;
  for (const QString &text : leftOut) {
    const QString key = photo + u'\n' + text;
    if (FTold.contains(key)) continue;
    FTold.insert(key);
    fresh << text;
  }
  if (fresh.isEmpty()) return false;
  // A photo with an entry still pending gets its new sentences added there, so Text counts it once
  // however many reads it took.
  for (auto &[pending, texts] : FPending)
    if (pending == photo) {
      texts << fresh;
      return true;
    }
  FPending.emplace_back(photo, fresh);
  return true;
}

QString TReadLeftOut::Text() const {
  return TranslateCountedText(
             QStringLiteral("The metadata of %1 photos were not read whole: a sidecar or an XMP packet was too large "
                            "or no file of the photo's folder, or lists were longer than are read. What was left out "
                            "is not shown, and a save leaves it in the files as it is."),
             QStringLiteral("The metadata of %1 photo was not read whole: a sidecar or an XMP packet was too large "
                            "or no file of the photo's folder, or lists were longer than are read. What was left out "
                            "is not shown, and a save leaves it in the files as it is."),
             int(FPending.size()))
      .arg(FPending.size());
}

QString TReadLeftOut::Details() const {
  QStringList lines;
  for (const auto &[photo, texts] : FPending) {
    lines << photo;
    for (const QString &text : texts) lines << QStringLiteral("  ") + text;
  }
  return lines.join(u'\n');
}

}  // namespace quorvel
