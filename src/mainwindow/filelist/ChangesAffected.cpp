/*
 * Puts what an outside change did to unsaved work into words for the user. One function writes a
 * paragraph of explanation for each kind of effect, the other lists the entries themselves under
 * headings. Both go through the lists in the same order, gone, replaced, overwritten, skip the
 * empty ones and give an empty text when there is nothing to tell. Add joins the results of two
 * changes into one.
 */
#include "mainwindow/filelist/ChangesAffected.h"

#include "common/text/Translation.h"

namespace quorvel {

// The lists are appended as they are: an entry that is in both stands twice in the details and
// counts twice in the text.
void TChangesAffected::Add(const TChangesAffected &other) {
  Gone << other.Gone;
  Replaced << other.Replaced;
  Overwritten << other.Overwritten;
}

QString ChangesAffectedText(const TChangesAffected &affected) {
  QStringList paragraphs;
  // The count goes in twice: to TranslateCountedText beside the two wordings, and to arg, which
  // puts it in the place of %1 in the text that comes back.
  if (!affected.Gone.isEmpty())
    paragraphs << TranslateCountedText(
                      QStringLiteral("%1 photos with unsaved changes are gone from the folder: it was removed or "
                                     "unmounted, or another program moved, renamed or deleted them. Their changes are "
                                     "kept: the photos stay in the list, struck through, and take their changes back "
                                     "when their files return (Refresh). Until then a save of them fails."),
                      QStringLiteral("%1 photo with unsaved changes is gone from the folder: it was removed or "
                                     "unmounted, or another program moved, renamed or deleted it. Its changes are "
                                     "kept: the photo stays in the list, struck through, and takes its changes back "
                                     "when its file returns (Refresh). Until then a save of it fails."),
                      static_cast<int>(affected.Gone.size()))
                      .arg(affected.Gone.size());
  if (!affected.Replaced.isEmpty())
    paragraphs << TranslateCountedText(
                      QStringLiteral("%1 photos with unsaved changes hold other pictures now: another program put "
                                     "other pictures in their place. Their changes were not put on the new pictures; "
                                     "they are kept, and a save asks before it writes them."),
                      QStringLiteral("%1 photo with unsaved changes holds another picture now: another program put "
                                     "another picture in its place. Its changes were not put on the new picture; they "
                                     "are kept, and a save asks before it writes them."),
                      static_cast<int>(affected.Replaced.size()))
                      .arg(affected.Replaced.size());
  // No number here: an entry stands for a value, not for a photo. Three overwritten fields of one
  // photo make three entries.
  if (!affected.Overwritten.isEmpty())
    paragraphs << TranslateText(QStringLiteral(
                      "Another program changed values that were changed here too. The values given here are kept "
                      "and replace the other program's when the photos are saved."));
  return paragraphs.join(QStringLiteral("\r\n\r\n"));
}

QString ChangesAffectedDetails(const TChangesAffected &affected) {
  QStringList lines;
  // A kind without entries leaves neither heading nor blank line. The blank line comes before a
  // section that follows another one, so with Replaced alone filled the text starts at its
  // heading.
  const auto section = [&lines](const QString &heading, const QStringList &entries) {
    if (entries.isEmpty()) return;
    if (!lines.isEmpty()) lines << QString();
    lines << heading;
    for (const QString &entry : entries) lines << QStringLiteral("  ") + entry;
  };
  section(TranslateText(QStringLiteral("Gone, changes kept:")), affected.Gone);
  section(TranslateText(QStringLiteral("Other pictures now, changes kept:")), affected.Replaced);
  section(TranslateText(QStringLiteral("Values another program changed:")), affected.Overwritten);
  return lines.join(u'\n');
}

}  // namespace quorvel
