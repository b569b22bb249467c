/*
 * Supplies the neutral defaults of a settings page, so that a derived page overrides Apply or
 * UpdateControls only if it has something to do there.
 */
#include "preferences/ui/SettingsPage.h"

#include "preferences/SettingsValues.h"
#include "preferences/ui/SettingsPageParts.h"

#include <QStackedWidget>

namespace quorvel {

TSettingsPage::TSettingsPage(int tag) { SettingsPageParts::Tagged(this, tag); }

void TSettingsPage::Apply(TSettingsValues &) const {}

void TSettingsPage::UpdateControls() {}

bool TSettingsPage::IsCurrentPage() const {
  // QTabWidget keeps its pages in an internal QStackedWidget, which becomes their parent; a page
  // not yet added to a tab widget therefore counts as not current.
  const auto *stack = qobject_cast<const QStackedWidget *>(parentWidget());
  return stack != nullptr && stack->currentWidget() == this;
}

}  // namespace quorvel
