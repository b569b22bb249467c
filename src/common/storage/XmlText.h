#pragma once

#include <QString>
#include <pugixml.hpp>

namespace quorvel {

// The text of an element read with pugixml (its first character-data child); empty for none.
inline QString XmlText(const pugi::xml_node &element) { return QString::fromUtf8(element.child_value()); }

}  // namespace quorvel
