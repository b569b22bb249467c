/*
 * Turns the bytes of an XMP packet into a pugixml tree and answers lookups in it by namespace URI
 * and local name, so the prefixes a writer chose do not matter. Parse bounds the input, loads it,
 * shortens long lists and then indexes the elements that remain in document order. The element
 * lookups read that index, so they find nothing before a successful Parse. Attribute lookups
 * resolve prefixes on the tree itself. ToUtf8 is a separate step for UTF-16 and UTF-32 packets, as
 * Parse reads its input as UTF-8.
 */
#include "imagedata/record/XmpPacket.h"

#include "common/storage/XmlDepthLimit.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>

namespace quorvel {

namespace {

// Splits at the first colon: "rdf:Bag" gives "rdf" and "Bag", while "Bag" gives an empty prefix
// and "Bag".
void SplitQualified(const char *qualified, QByteArray &prefix, QByteArray &local) {
  QByteArray name(qualified);
  qsizetype colon = name.indexOf(':');
  prefix = colon < 0 ? QByteArray() : name.left(colon);
  local = colon < 0 ? name : name.mid(colon + 1);
}

bool IsWhiteSpace(const char *text) {
  for (; *text; ++text) {
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  }
  return true;
}


}  // namespace

bool XmpPacket::Parse(const QByteArray &packet) {
  FBuffer = packet;
  FElements.clear();
  FElementIndex.clear();
  FCutLists.clear();
  FCutContainers.clear();
  // A refused packet leaves no tree and no index behind, so lookups find nothing. FOverBound tells
  // a packet that exceeds a limit from one that is malformed.
  const auto refuse = [this](const QString &reason, qsizetype offset, bool overBound) {
    FErrorText = reason;
    FErrorOffset = offset;
    FOverBound = overBound;
    FElements.clear();
    FElementIndex.clear();
    FDocument.reset();
    return false;
  };
  // Counted on the raw bytes, before memory is spent on a tree. Closing tags count too: "<a></a>"
  // makes two.
  if (packet.count('<') > kMaxXmpTags) return refuse(QStringLiteral("More than %1 tags").arg(kMaxXmpTags), 0, true);
  // Standard character references are decoded; a DOCTYPE is skipped, never expanded.
  // A JPEG's extended XMP follows its main packet as a second document: both are read as one.
  const unsigned options = (pugi::parse_default & ~pugi::parse_doctype) | pugi::parse_fragment;
  pugi::xml_parse_result result =
      FDocument.load_buffer(FBuffer.constData(), static_cast<size_t>(FBuffer.size()), options, pugi::encoding_utf8);
  if (!result) return refuse(QString::fromUtf8(result.description()), static_cast<qsizetype>(result.offset), false);
  if (const pugi::xml_node deep = FindTooDeepElement(FDocument))
    return refuse(XmlTooDeepText(), static_cast<qsizetype>(deep.offset_debug()), true);
  // Lists are cut before indexing: the index holds node handles, which must not point at removed
  // entries, and the element limit then applies only to what is kept.
  CutLongLists();
  if (!IndexElements()) return refuse(QStringLiteral("More than %1 elements").arg(kMaxXmpElements), 0, true);
  FOverBound = false;
  return true;
}

bool XmpPacket::IsCut(pugi::xml_node container) const {
  return container && std::find(FCutContainers.begin(), FCutContainers.end(), container.internal_object()) !=
                          FCutContainers.end();
}

// The walk only collects the long containers and the removal follows it, since removing nodes
// would change the tree under the traversal.
void XmpPacket::CutLongLists() {
  struct TWalker : pugi::xml_tree_walker {
    const XmpPacket *Packet = nullptr;
    std::vector<pugi::xml_node> Long;
    bool for_each(pugi::xml_node &node) override {
      if (node.type() != pugi::node_element) return true;
      QByteArray prefix, local;
      SplitQualified(node.name(), prefix, local);
      if (local != "Bag" && local != "Seq" && local != "Alt") return true;
      size_t entries = 0;
      // Counting stops one past the limit, which is enough to know that the list is too long.
      for (pugi::xml_node entry = FirstChildElement(node); entry && entries <= kMaxXmpListEntries;
           entry = NextSiblingElement(entry))
        ++entries;
      if (entries > kMaxXmpListEntries && Packet->ResolvePrefix(node, prefix) == xmpns::Rdf) Long.push_back(node);
      return true;
    }
  } walker;
  walker.Packet = this;
  FDocument.traverse(walker);
  for (pugi::xml_node container : walker.Long) {
    pugi::xml_node last = FirstChildElement(container);
    // Starting from the first entry, this steps on to the last one to keep: with a limit of 3 it
    // moves twice.
    for (size_t kept = 1; kept < kMaxXmpListEntries; ++kept) last = NextSiblingElement(last);
    size_t entries = kMaxXmpListEntries;
    // Everything behind the last kept entry goes, text and comments included, but only elements
    // add to the count, so FCutLists reports the length before the cut.
    while (pugi::xml_node next = last.next_sibling()) {
      if (next.type() == pugi::node_element) ++entries;
      container.remove_child(next);
    }
    FCutContainers.push_back(container.internal_object());
    FCutLists.push_back({QString::fromUtf8(container.parent().name()), entries});
  }
}

QByteArray XmpPacket::ToUtf8(const QByteArray &packet) {
  // The width of the text shows around its first "<": a whole packet starts on a character boundary, so
  // its zero bytes tell the order: "<\0?\0" at an even position is UTF-16LE, "\0<\0?" with the "<" at an
  // odd one UTF-16BE, and the same with three zero bytes and positions modulo 4 UTF-32.
  const qsizetype start = packet.indexOf('<');
  // Without a "<", or when none of the patterns below fits, the bytes are returned unchanged.
  if (start < 0) return packet;
  auto zero = [&](std::initializer_list<qsizetype> offsets) {
    for (qsizetype offset : offsets)
      if (start + offset < 0 || start + offset >= packet.size() || packet[start + offset] != 0) return false;
    return true;
  };
  std::optional<QStringConverter::Encoding> encoding;
  // UTF-32 is tested before UTF-16 because its zero bytes satisfy the UTF-16 tests as well: "<" at
  // 0 with zeros at 1, 2, 3, 5, 6 and 7 also has them at 1 and 3.
  if (start % 4 == 0 && zero({1, 2, 3, 5, 6, 7}))
    encoding = QStringConverter::Utf32LE;
  else if (start % 4 == 3 && zero({-3, -2, -1, 1, 2, 3}))
    encoding = QStringConverter::Utf32BE;
  else if (start % 2 == 0 && zero({1, 3}))
    encoding = QStringConverter::Utf16LE;
  else if (start % 2 == 1 && zero({-1, 1}))
    encoding = QStringConverter::Utf16BE;
  if (!encoding) return packet;
  const int width = *encoding == QStringConverter::Utf32LE || *encoding == QStringConverter::Utf32BE ? 4 : 2;
  const bool bigEndian = *encoding == QStringConverter::Utf16BE || *encoding == QStringConverter::Utf32BE;
  // Decoding starts at the first "<", on its character's first byte.
  const qsizetype from = bigEndian ? start - (width - 1) : start;
  // Whatever precedes the first "<" is left out, a byte order mark included: in UTF-16BE with a
  // mark the "<" is at 3, so decoding starts at 2.
  QStringDecoder decoder(*encoding, QStringConverter::Flag::Stateless);
  const QString text = decoder.decode(packet.mid(from));
  return text.toUtf8();
}

bool XmpPacket::IndexElements() {
  struct TWalker : pugi::xml_tree_walker {
    XmpPacket *Packet = nullptr;
    bool for_each(pugi::xml_node &node) override {
      if (node.type() != pugi::node_element) return true;
      // Exactly kMaxXmpElements elements are accepted; one more ends the walk, and traverse then
      // returns false to Parse.
      if (Packet->FElements.size() >= kMaxXmpElements) return false;
      QByteArray prefix, local;
      SplitQualified(node.name(), prefix, local);
      // The position is taken before the element is appended, so it is the element's own place in
      // FElements.
      Packet->FElementIndex[node.internal_object()] = Packet->FElements.size();
      Packet->FElements.push_back({node, {Packet->ResolvePrefix(node, prefix), local}});
      return true;
    }
  } walker;
  walker.Packet = this;
  return FDocument.traverse(walker);
}

// Climbs from the node to the root, so the innermost declaration wins. An empty prefix looks for
// the default namespace, and an undeclared prefix gives an empty URI.
QByteArray XmpPacket::ResolvePrefix(pugi::xml_node node, const QByteArray &prefix) const {
  const QByteArray attribute = prefix.isEmpty() ? QByteArray("xmlns") : "xmlns:" + prefix;
  // XML binds this prefix by itself, so documents need not declare it.
  if (prefix == "xml") return "http://www.w3.org/XML/1998/namespace";
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    if (pugi::xml_attribute declared = n.attribute(attribute.constData())) return QByteArray(declared.value());
  }
  return {};
}

// A null node or one that is no element is not in the index and matches no name.
bool XmpPacket::IsNamed(pugi::xml_node node, const XmpName &name) const {
  auto found = FElementIndex.find(node.internal_object());
  if (found == FElementIndex.end()) return false;
  const ElementInfo &info = FElements[found->second].second;
  return info.local == name.local && info.uri == name.uri;
}

pugi::xml_node XmpPacket::FindElement(const XmpName &name) const {
  for (const auto &[node, info] : FElements) {
    if (info.local == name.local && info.uri == name.uri) return node;
  }
  return {};
}

std::vector<pugi::xml_node> XmpPacket::FindElements(const XmpName &name) const {
  std::vector<pugi::xml_node> nodes;
  for (const auto &[node, info] : FElements) {
    if (info.local == name.local && info.uri == name.uri) nodes.push_back(node);
  }
  return nodes;
}

pugi::xml_node XmpPacket::FindDescendant(pugi::xml_node node, const XmpName &name) const {
  // Elements are indexed in document order, so the descendants of a node follow it until the
  // first element that is not below it.
  auto found = FElementIndex.find(node.internal_object());
  if (found == FElementIndex.end()) return {};
  // For a containing b and d, with c inside b, the index order is a, b, c, d: a search below b
  // tests c and stops at d.
  for (size_t i = found->second + 1; i < FElements.size(); ++i) {
    pugi::xml_node candidate = FElements[i].first;
    bool below = false;
    for (pugi::xml_node up = candidate.parent(); up; up = up.parent()) {
      if (up == node) {
        below = true;
        break;
      }
    }
    if (!below) break;
    if (FElements[i].second.local == name.local && FElements[i].second.uri == name.uri) return candidate;
  }
  return {};
}

pugi::xml_attribute XmpPacket::FindAttribute(pugi::xml_node node, const XmpName &name) const {
  for (pugi::xml_attribute attribute : node.attributes()) {
    QByteArray prefix, local;
    SplitQualified(attribute.name(), prefix, local);
    // An attribute without prefix is in no namespace.
    if (prefix.isEmpty() || prefix == "xmlns" || local != name.local) continue;
    // The search for the prefix begins at the node itself, since an element's attributes may use a
    // namespace declared on that same element.
    if (ResolvePrefix(node, prefix) == name.uri) return attribute;
  }
  return {};
}

QString XmpPacket::ElementText(pugi::xml_node node) { return QString::fromUtf8(ElementBytes(node)); }

// Joins text and CDATA from every depth below the node in document order. Pieces of white space
// alone, such as indentation, are dropped, but spaces within other pieces stay: "<a> x
// <b>y</b></a>" gives " x y".
QByteArray XmpPacket::ElementBytes(pugi::xml_node node) {
  struct TWalker : pugi::xml_tree_walker {
    QByteArray Text;
    bool for_each(pugi::xml_node &child) override {
      if ((child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) && !IsWhiteSpace(child.value()))
        Text += child.value();
      return true;
    }
  } walker;
  node.traverse(walker);
  return walker.Text;
}

// Skips text and comments between elements; a null node simply yields a null result, which ends
// the callers' loops.
pugi::xml_node XmpPacket::FirstChildElement(pugi::xml_node node) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) return child;
  }
  return {};
}

pugi::xml_node XmpPacket::NextSiblingElement(pugi::xml_node node) {
  for (pugi::xml_node sibling = node.next_sibling(); sibling; sibling = sibling.next_sibling()) {
    if (sibling.type() == pugi::node_element) return sibling;
  }
  return {};
}

}  // namespace quorvel
