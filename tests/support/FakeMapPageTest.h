// The map page's object on a stand-in browser, for the tests of what the program sends to the page.
#pragma once

#include "map/page/FakeMapBridge.h"
#include "map/page/GoogleMap.h"

#include <QString>
#include <gtest/gtest.h>

namespace quorvel::test {

inline const QString kFakeMapFile = QStringLiteral("/opt/quorvel/map/map.html");

// A page of the program's own version on the stand-in, not loaded yet.
class TFakeMapPageTest : public ::testing::Test {
 protected:
  TFakeMapPageTest() : map(page, QStringLiteral("1.0.0 (Build 1)"), 48.1, 11.5, 12, kFakeMapFile) {
    page.Elements.insert(MapElement::HtmlFileVersion, QStringLiteral("4.1"));
    page.Elements.insert(MapElement::JsFileVersion, QStringLiteral("4.1"));
  }

  // Loads the page and lets it report that it is ready; forgets the calls of the load.
  void LoadReadyPage() {
    map.BeginLoad(kFakeMapFile);
    page.Elements.insert(MapElement::Status, QStringLiteral("loading"));
    map.DocumentComplete();
    page.Elements.insert(MapElement::Status, QStringLiteral("ok"));
    map.Poll();
    page.Calls.clear();
    ASSERT_TRUE(map.IsReady());
  }

  TFakeMapBridge page;
  TGoogleMap map;
};

}  // namespace quorvel::test
