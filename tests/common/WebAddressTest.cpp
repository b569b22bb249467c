/*
 * Checks that IsWebAddress takes http and https addresses, in upper or lower case, if they name a
 * host.
 */
#include <gtest/gtest.h>

#include "common/web/WebAddress.h"

namespace quorvel {
namespace {

TEST(WebAddressTest, OnlyWebAddressesWithAHostQualify) {
  const struct {
    const char *text;
    bool web;
  } cases[] = {
      {"https://www.openstreetmap.org/copyright", true},
      {"HTTP://example.org", true},
      {"http://127.0.0.1:8080/tiles", true},
      {"https://", false},
      {"http:///etc/passwd", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"ftp://example.org/file", false},
      {"/home/user/photo.jpg", false},
      {"www.example.org", false},
      {"", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IsWebAddress(QUrl(QString::fromUtf8(c.text), QUrl::StrictMode)), c.web);
  }
}

}  // namespace
}  // namespace quorvel
