/*
 * Feeds tables of typed contact text to ContactWebLink and ContactMailLink and compares the QUrl
 * that comes back, printed as a string, with the expected one. A refused text is expected to give
 * an empty URL, so accepted and refused rows share one comparison.
 */
#include "editing/ContactLinks.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(ContactLinks, WebLinksOpenOnlyWebPages) {
  struct Case {
    const char *text;
    const char *expected;  // empty: nothing opens
  } cases[] = {
      {"https://example.org/contact", "https://example.org/contact"},
      {"HTTP://Example.org", "http://example.org"},
      {"  www.example.org/a?b=c  ", "http://www.example.org/a?b=c"},
      {"example.org:8080", "http://example.org:8080"},
      {"", ""},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"/etc/passwd", ""},
      {"C:\\Windows\\system32\\calc.exe", ""},
      {"ftp://example.org/", ""},
      {"smb://host/share", ""},
      {"http://user:pw@example.org/", ""},
      {"http:///nohost", ""},
      {"localhost", ""},
      {"-example.org", ""},
  };
  for (const Case &c : cases) {
    const QUrl url = ContactWebLink(QString::fromUtf8(c.text));
    EXPECT_EQ(url.toString(), QString::fromUtf8(c.expected)) << c.text;
  }
}

// Extra parts make the whole text refused instead of being cut off: a query, a second recipient or
// a line break gives no link at all.
TEST(ContactLinks, MailLinksCarryTheAddressAlone) {
  struct Case {
    const char *text;
    const char *expected;
  } cases[] = {
      {"someone@example.org", "mailto:someone@example.org"},
      {" mailto:first.last+tag@mail.example.org ", "mailto:first.last+tag@mail.example.org"},
      {"someone@example.org?subject=x&attach=/etc/passwd", ""},
      {"a@example.org,b@example.org", ""},
      {"someone@example.org\nbcc: x@y.z", ""},
      {"someone", ""},
      {"@example.org", ""},
      {"file:///tmp/x", ""},
      {"", ""},
  };
  for (const Case &c : cases) {
    const QUrl url = ContactMailLink(QString::fromUtf8(c.text));
    EXPECT_EQ(url.toString(), QString::fromUtf8(c.expected)) << c.text;
  }
}

}  // namespace
}  // namespace quorvel
