#include "editing/EditLookups.h"

#include "imagedata/record/ImageData.h"

#include "../support/RecordTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>

namespace quorvel {
namespace {

using test::kSecond;

// The zone is asked for the date the photo will have once saved: its taken date moved by the pending
// shift, which may cross a daylight-saving change.
TEST(EditLookups, TimeZoneIsAskedForTheShiftedTakenDate) {
  const double taken = test::Days(2003, 12, 4, 6, 46, 52);
  struct Case {
    double shift;
    double asked;
  } cases[] = {
      {0, taken},
      {-2.0 / 24, taken - 2.0 / 24},
      {120, taken + 120},
  };
  for (const Case &c : cases) {
    auto record = TImageData::CreateEmpty(QStringLiteral("/p/a.jpg"));
    record->SetValue(TImageDataItemType::ExifTakenDate, Variant::FromDate(taken));
    record->SetPosition(false, 0, 42.33, -83.05, 1000, 1000, 1000, false);
    record->SetTakenDateShift(c.shift);
    double asked = 0;
    const TTimeZoneSource source = [&asked](double date, double, double, QString &zoneId, double &offset) {
      asked = date;
      zoneId = QStringLiteral("America/Detroit");
      offset = -4.0 / 24;
      return true;
    };
    const std::atomic<bool> cancel{false};
    const TLookupRun run = GetTimeZones({record}, source, cancel, nullptr, nullptr);
    EXPECT_EQ(run.Found, 1);
    EXPECT_NEAR(asked, c.asked, kSecond / 2) << c.shift;
    EXPECT_NEAR(record->TakenDateZone(), -4.0 / 24, 1e-9);
  }
}

}  // namespace
}  // namespace quorvel
