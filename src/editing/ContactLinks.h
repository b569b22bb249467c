#pragma once

#include <QString>
#include <QUrl>

namespace quorvel {

// The address a contact link of the edit dialog opens. Only web pages (http, https; a bare host name
// gets "http://") and a bare e-mail address (as "mailto:", without query) open; everything else, such
// as file paths or script schemes, gives an empty URL.
QUrl ContactWebLink(const QString &text);
QUrl ContactMailLink(const QString &text);

}  // namespace quorvel
