/*
 * Shows the two questions of the place-name run as modal dialogs and translates their results into
 * the values the run works with. Each call builds its own dialog, fills it, runs it and reads the
 * answer before the dialog is destroyed. An owner that is no widget gives a dialog without a
 * parent.
 */
#include "locations/ui/LocationDialogs.h"

#include "common/interaction/Prompt.h"
#include "locations/ui/OverwriteIPTCLocationInfo.h"
#include "locations/ui/SelectStateAndCity.h"

#include <QWidget>

namespace quorvel {

TLocationCandidateChoice TLocationDialogsUi::SelectLocationCandidate(
    QObject *owner, std::vector<std::unique_ptr<TLocationInfo>> &candidates, TImageData *image, bool furtherImages,
    const QString &lang, QStringList *states, QStringList *cities, QStringList *sublocations,
    const QString &settingsFile, bool miles) {
  TLocationCandidateChoice choice;
  if (candidates.size() < 2) {
    // One candidate gives index 0, taken without asking; none gives -1, which the caller reads as
    // Cancel.
    choice.Index = static_cast<int>(candidates.size()) - 1;
    return choice;
  }
  TfrmSelectStateAndCity dialog(qobject_cast<QWidget *>(owner), candidates, lang, states, cities, sublocations,
                                settingsFile, miles);
  dialog.SetMultiple(furtherImages);
  dialog.SetImage(image);
  const int result = dialog.exec();
  // Index is still -1 here.
  if (result == mrCancel) return choice;
  choice.Index = dialog.SelectedIndex();
  // mrAll sets ForAll alone, while mrYesToAll sets both flags, so NearestForAll never comes
  // without ForAll.
  choice.ForAll = result == mrAll || result == mrYesToAll;
  choice.NearestForAll = result == mrYesToAll;
  return choice;
}

int TLocationDialogsUi::AskOverwrite(QObject *owner, const QStringList &oldValues, const QStringList &newValues,
                                     const QString &fileName, bool moreImagesFollow, bool &emptyFieldsOnly) {
  TfrmOverwriteIPTCLocationInfo dialog(qobject_cast<QWidget *>(owner), oldValues, newValues);
  dialog.SetImage(fileName);
  dialog.SetMultiple(moreImagesFollow);
  dialog.SetEmptyFieldsOnly(emptyFieldsOnly);
  const int result = dialog.exec();
  // Handed back whatever the answer, even after a cancel, so the caller can preset the next
  // question with it.
  emptyFieldsOnly = dialog.GetEmptyFieldsOnly();
  return result;
}

}  // namespace quorvel
