#pragma once

#include <QByteArray>

namespace quorvel {

// The most elements and attributes a document from outside may hold before it is parsed into a tree:
// each costs the parser about a hundred bytes, so a file of nothing but tiny elements would otherwise
// take gigabytes where its text takes megabytes. Real tracks and map objects stay far below it.
constexpr qsizetype kMaxXmlMarkup = 1'500'000;

// Whether the text holds few enough elements and attributes (counted by their '<' and '=') to be parsed
// into a tree in bounded memory.
bool IsXmlMarkupWithinLimit(const QByteArray &text, qsizetype limit = kMaxXmlMarkup);

}  // namespace quorvel
