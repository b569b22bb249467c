#pragma once

#include <QString>
#include <pugixml.hpp>

namespace quorvel {

// How deep a document from outside may nest its elements. Replies, feeds, tracks, metadata and stores
// nest a handful of levels; a deeper document is refused as unreadable, so that the document never
// decides how deep a walk goes or how long an indented save of it grows.
constexpr int kMaxXmlDepth = 256;

// The reason given for a document refused for its depth.
QString XmlTooDeepText();

// The first element below the node that lies more than `limit` levels deep; null when none does.
// pugixml parses, walks and frees documents without recursion, so a deep document is only found here.
pugi::xml_node FindTooDeepElement(const pugi::xml_node &root, int limit = kMaxXmlDepth);

}  // namespace quorvel
