#pragma once

#include "UiWait.h"
#include "editing/EditDataForm.h"
#include "imagedata/record/ImageData.h"

#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

namespace quorvel {

// The records of fixture images, read as the edit dialog gets them.
inline std::vector<std::shared_ptr<TImageData>> Records(const QStringList &names) {
  std::vector<std::shared_ptr<TImageData>> records;
  for (const QString &name : names) {
    auto record = TImageData::CreateEmpty(QStringLiteral(QUORVEL_SHARED_DIR "/fixtures/images/") + name);
    record->EnsureLoaded();
    records.push_back(record);
  }
  return records;
}

// The edit dialog's options: English texts, metres, the location fields shown.
inline TEditDataOptions EditOptions() { return TEditDataOptions{QStringLiteral("EN"), true, false, {}}; }

// Shows the dialog and waits until it is the active window, so keys and focus reach it.
inline void ShowActive(QWidget &form) {
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form, test::kUiWaitMs));
}

}  // namespace quorvel
