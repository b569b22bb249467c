#pragma once

#include <QString>

namespace quorvel {

// A layer's options as the user writes them: a script object literal of plain values. Keys are bare
// names, numbers or quoted texts; values are texts in ' or ", numbers, true, false, null, and arrays
// and objects of these. Anything else (a call, an operator, another name) is refused, so the options
// never run as script on the map page. An empty text is the empty object.
// Returns true and the compact JSON object text, or false and what was wrong.
bool LayerOptionsToJson(const QString &text, QString &json, QString &error);

}  // namespace quorvel
