#pragma once

#include <QByteArray>
#include <QString>

#include <pugixml.hpp>

#include <map>
#include <memory>
#include <vector>

namespace quorvel {

// Namespaces of the XMP properties the record reads. Properties are matched by namespace URI, so
// any prefix a writer chose reads the same ("xmp:Label" and "xap:Label" alike).
namespace xmpns {
inline constexpr const char *Rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr const char *Exif = "http://ns.adobe.com/exif/1.0/";
inline constexpr const char *Aux = "http://ns.adobe.com/exif/1.0/aux/";
inline constexpr const char *Tiff = "http://ns.adobe.com/tiff/1.0/";
inline constexpr const char *Photoshop = "http://ns.adobe.com/photoshop/1.0/";
inline constexpr const char *Dc = "http://purl.org/dc/elements/1.1/";
inline constexpr const char *Xmp = "http://ns.adobe.com/xap/1.0/";
inline constexpr const char *XmpRights = "http://ns.adobe.com/xap/1.0/rights/";
inline constexpr const char *IptcCore = "http://iptc.org/std/Iptc4xmpCore/1.0/xmlns/";
inline constexpr const char *MicrosoftPhoto = "http://ns.microsoft.com/photo/1.0/";
inline constexpr const char *MpRegionInfo = "http://ns.microsoft.com/photo/1.2/t/RegionInfo#";
inline constexpr const char *MpRegion = "http://ns.microsoft.com/photo/1.2/t/Region#";
inline constexpr const char *MwgRegions = "http://www.metadataworkinggroup.com/schemas/regions/";
inline constexpr const char *StArea = "http://ns.adobe.com/xmp/sType/Area#";
// The program's own properties (the foreign keys).
inline constexpr const char *Quorvel = "http://ns.quorvel.invalid/1.0/";
}  // namespace xmpns

// A property name: namespace URI and local name.
struct XmpName {
  const char *uri;
  const char *local;
};

// What one packet may cost, since a sidecar is anybody's file. Real lists (keywords, persons, titles in
// their languages) hold dozens of entries; a raw developer's settings with a long history come to some
// ten thousand elements. The parsed document costs about a hundred bytes a tag, so tags are counted
// before it is parsed, and elements once long lists are cut.
constexpr size_t kMaxXmpListEntries = 10000;
constexpr qsizetype kMaxXmpTags = 1000000;
constexpr size_t kMaxXmpElements = 250000;

// An XMP packet parsed as UTF-8, without DTD or entity expansion, with every element's namespace
// resolved once, so that lookups by namespace URI are cheap.
class XmpPacket {
 public:
  // A list whose entries past kMaxXmpListEntries were left out.
  struct TCutList {
    QString Property;  // as the packet names it ("dc:subject")
    size_t Entries = 0;  // how many it held
  };

  // False (with the parser's message) when the packet is no well-formed XML, or with the reason when it
  // holds more tags than kMaxXmpTags, nests its elements too deeply or holds more elements than
  // kMaxXmpElements once its lists are cut (the bounds: OverBound). A list of more entries than
  // kMaxXmpListEntries keeps its first ones (CutLists).
  bool Parse(const QByteArray &packet);
  bool OverBound() const { return FOverBound; }
  const std::vector<TCutList> &CutLists() const { return FCutLists; }
  // Whether the list container (an rdf:Bag, rdf:Seq or rdf:Alt) lost entries past the bound.
  bool IsCut(pugi::xml_node container) const;
  // A packet written in UTF-16 or UTF-32 (with or without a byte-order mark) as UTF-8, from its first
  // "<"; any other packet unchanged.
  static QByteArray ToUtf8(const QByteArray &packet);
  QString ErrorText() const { return FErrorText; }
  qsizetype ErrorOffset() const { return FErrorOffset; }

  // The first element of that name in document order, or an empty node.
  pugi::xml_node FindElement(const XmpName &name) const;
  // Every element of that name, in document order.
  std::vector<pugi::xml_node> FindElements(const XmpName &name) const;
  // The first descendant of the node (depth-first, document order) of that name.
  pugi::xml_node FindDescendant(pugi::xml_node node, const XmpName &name) const;
  bool IsNamed(pugi::xml_node node, const XmpName &name) const;
  // The attribute of that name of an element, or an empty attribute.
  pugi::xml_attribute FindAttribute(pugi::xml_node node, const XmpName &name) const;

  // All text inside an element; text that is only white space between elements is left out.
  static QString ElementText(pugi::xml_node node);
  // The same as the packet's bytes, before decoding.
  static QByteArray ElementBytes(pugi::xml_node node);
  static pugi::xml_node FirstChildElement(pugi::xml_node node);
  static pugi::xml_node NextSiblingElement(pugi::xml_node node);

 private:
  struct ElementInfo {
    QByteArray uri;
    QByteArray local;
  };
  QByteArray ResolvePrefix(pugi::xml_node node, const QByteArray &prefix) const;
  // Leaves out the entries of each list past the bound.
  void CutLongLists();
  // Notes every element with its namespace, in document order; false when there are more than the bound.
  bool IndexElements();

  pugi::xml_document FDocument;
  QByteArray FBuffer;
  std::vector<std::pair<pugi::xml_node, ElementInfo>> FElements;  // document order
  std::map<const void *, size_t> FElementIndex;
  std::vector<TCutList> FCutLists;
  std::vector<const void *> FCutContainers;
  QString FErrorText;
  qsizetype FErrorOffset = 0;
  bool FOverBound = false;
};

}  // namespace quorvel
