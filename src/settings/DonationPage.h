#pragma once

#include <QString>

namespace quorvel {

// The donation page on the site of the setting [Misc] DonationSite: "/donation-de/" for an interface
// language whose code holds "DE" (any case), else "/en/donation-en/". Empty without a site.
QString DonationPageUrl(const QString &site, const QString &languageCode);

}  // namespace quorvel
