/*
 * Checks the wording of the question and the two notices about photos that another program removed
 * or replaced. Each text is built for one photo and for three, because nouns, verbs and pronouns
 * all change with the number. The question takes the count directly, while the notices derive it
 * from the lists in TChangesAffected.
 */
#include "mainwindow/filelist/ChangesAffected.h"
#include "mainwindow/metadata/SaveReplacedPictures.h"

#include <gtest/gtest.h>

using namespace quorvel;

namespace {

// The texts about photos another program changed count their photos as English does, one or many.
TEST(ReplacedPicturesTexts, SayOneOrManyPhotos) {
  struct Case {
    int count;
    const char *question;  // the save's question begins so
    const char *gone;      // the notice of photos gone begins so
    const char *replaced;  // the notice of pictures replaced begins so
  };
  const Case cases[] = {
      {1, "A photo changed here holds another picture now (1 file): another program put another picture in its place",
       "1 photo with unsaved changes is gone from the folder: it was removed or unmounted, or another program moved, "
       "renamed or deleted it. Its changes are kept",
       "1 photo with unsaved changes holds another picture now: another program put another picture in its place."},
      {3, "Photos changed here hold other pictures now (3 files): another program put other pictures in their place",
       "3 photos with unsaved changes are gone from the folder: it was removed or unmounted, or another program moved, "
       "renamed or deleted them. Their changes are kept",
       "3 photos with unsaved changes hold other pictures now: another program put other pictures in their place."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.count);
    // Only the beginning is compared, so whatever follows it in the text is not checked here.
    EXPECT_TRUE(ReplacedPicturesQuestion(c.count).startsWith(QString::fromUtf8(c.question)))
        << ReplacedPicturesQuestion(c.count).toStdString();
    // One object per notice, each with a single list filled, so that neither text is mixed with
    // the other.
    TChangesAffected gone;
    TChangesAffected replaced;
    // One entry per photo makes the list length equal to the expected count.
    for (int i = 0; i < c.count; ++i) {
      gone.Gone << QStringLiteral("photo%1.jpg").arg(i);
      replaced.Replaced << QStringLiteral("photo%1.jpg: camera").arg(i);
    }
    EXPECT_TRUE(ChangesAffectedText(gone).startsWith(QString::fromUtf8(c.gone))) << ChangesAffectedText(gone).toStdString();
    EXPECT_TRUE(ChangesAffectedText(replaced).startsWith(QString::fromUtf8(c.replaced)))
        << ChangesAffectedText(replaced).toStdString();
  }
}

}  // namespace
