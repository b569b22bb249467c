/*
 * Checks the address that DonationPageUrl builds from a site and a language code, using a table in
 * which trailing slashes and outer blanks of the site drop out and an empty site gives an empty
 * address.
 */
#include "settings/DonationPage.h"

#include <gtest/gtest.h>

namespace quorvel {
namespace {

TEST(DonationPage, TheLanguageChoosesThePageAndTheSiteItsPlace) {
  struct Case {
    const char *Site;
    const char *Language;
    const char *Expected;
  };
  const Case cases[] = {
      {"https://quorvel.org", "de", "https://quorvel.org/donation-de/"},
      {"https://quorvel.org/", "de_AT", "https://quorvel.org/donation-de/"},
      // Any code holding "DE", as the interface language is compared.
      {"https://quorvel.org", "nl_de", "https://quorvel.org/donation-de/"},
      {"https://quorvel.org//", "en", "https://quorvel.org/en/donation-en/"},
      {" https://example.org/site ", "fr", "https://example.org/site/en/donation-en/"},
      {"https://quorvel.org", "", "https://quorvel.org/en/donation-en/"},
      {"", "de", ""},
      {"  /  ", "en", ""},
  };
  // The streamed site and language name the failing row, since EXPECT_EQ lets the loop run on
  // after a mismatch.
  for (const Case &c : cases)
    EXPECT_EQ(DonationPageUrl(QString::fromUtf8(c.Site), QString::fromUtf8(c.Language)), QString::fromUtf8(c.Expected))
        << c.Site << " " << c.Language;
}

}  // namespace
}  // namespace quorvel
