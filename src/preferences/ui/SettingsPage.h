#pragma once

#include <QWidget>

namespace quorvel {

struct TSettingsValues;

// A page of the settings dialog with its own controls: it shows its part of the values and writes
// it back; the dialog keeps the list of pages.
class TSettingsPage : public QWidget {
  Q_OBJECT

 public:
  // tag: the page's number, by which the program shows a page.
  explicit TSettingsPage(int tag);

  virtual void Fill(const TSettingsValues &values) = 0;
  // Pages whose edits the store takes by other ways (file options, crop factors) leave the values alone.
  virtual void Apply(TSettingsValues &values) const;
  // Enables and marks the controls as the page's choices allow; some pages have no such choice.
  virtual void UpdateControls();

 protected:
  // The page shows the tab widget's current page.
  bool IsCurrentPage() const;
  // Set while the page shows values: what the user does differs from what filling does.
  bool FFilling = false;
};

}  // namespace quorvel
