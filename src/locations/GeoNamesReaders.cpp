/*
 * Turns the service's replies into plain values. The XML readers go through Parse, which rejects
 * malformed or too deeply nested text by throwing before any result is filled in, and several of
 * them then run WalkElements with a visitor that picks out elements by name. The height and the
 * time-zone id are taken from the raw bytes without an XML parse, so those two do not throw
 * TXmlReplyError. A missing or unreadable value generally leaves a default rather than raising an
 * error.
 */
#include "locations/GeoNamesReaders.h"

#include "common/storage/XmlDepthLimit.h"
#include "common/storage/XmlText.h"
#include "geo/GeoDistance.h"
#include "geo/GeoValues.h"

#include <QDate>
#include <QLocale>

#include <pugixml.hpp>

#include <cstring>
#include <functional>

namespace quorvel {

namespace {

// An empty reply fails here too, since pugixml reports a document without a root element as an
// error.
pugi::xml_document Parse(const QByteArray &reply) {
  pugi::xml_document document;
  const pugi::xml_parse_result result = document.load_buffer(reply.constData(), static_cast<size_t>(reply.size()));
  if (!result) throw TXmlReplyError(QString::fromUtf8(result.description()), result.offset);
  // Well-formed XML can still nest too deeply; it is reported as the same error type, with the
  // offset of the element that goes too far.
  if (const pugi::xml_node deep = FindTooDeepElement(document))
    throw TXmlReplyError(XmlTooDeepText(), deep.offset_debug());
  return document;
}

// An element holds text when its children are text only.
bool HoldsText(const pugi::xml_node &node) {
  // pugixml's default parse drops text made of white space alone, so an element holding just
  // blanks counts as having no text.
  if (!node.first_child()) return false;
  for (const pugi::xml_node &child : node.children())
    if (child.type() == pugi::node_element) return false;
  return true;
}

// Ignores case, so "countrycode" matches "countryCode". The child() lookups and the strcmp in this
// file do match case.
bool NameIs(const pugi::xml_node &node, const char *name) {
  return QString::fromUtf8(node.name()).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// Depth-first over the elements below the root, in document order; the visitor returns false to skip an
// element's children. The walk keeps its place in the tree, not on the stack.
void WalkElements(const pugi::xml_node &root, const std::function<bool(const pugi::xml_node &)> &visit) {
  pugi::xml_node node = root.first_child();
  while (node) {
    if (node.type() == pugi::node_element && visit(node) && node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != root && !node.next_sibling()) node = node.parent();
    // Climbing stops at the root even if the root has siblings, which keeps the walk inside its
    // subtree. Reaching it means that no element is left.
    if (node == root) return;
    node = node.next_sibling();
  }
}

}  // namespace

// Leaves value untouched on failure, so a caller can put its default there beforehand. Surrounding
// white space is accepted.
bool ReadDotNumber(const QString &text, double &value) {
  bool ok = false;
  const double number = QLocale::c().toDouble(text.trimmed(), &ok);
  if (ok) value = number;
  return ok;
}

TNearbyPlace ReadNearbyPlace(const QByteArray &reply) {
  const pugi::xml_document document = Parse(reply);
  TNearbyPlace place;
  WalkElements(document, [&](const pugi::xml_node &node) {
    // Containers are entered and text elements are leaves. A later match overwrites an earlier
    // one, so the last of several "name" elements wins.
    if (!HoldsText(node)) return true;
    if (NameIs(node, "name")) place.Name = XmlText(node);
    else if (NameIs(node, "countryCode")) place.CountryCodeIso2 = node.child_value();
    else if (NameIs(node, "countryName")) place.CountryName = XmlText(node);
    return false;
  });
  return place;
}

QList<TPostalCode> ReadPostalCodes(const QByteArray &reply) {
  const pugi::xml_document document = Parse(reply);
  QList<TPostalCode> codes;
  WalkElements(document, [&](const pugi::xml_node &node) {
    if (!NameIs(node, "code")) return true;
    TPostalCode code;
    // Keeps a missing country element apart from an empty one; GetLocationInfo skips a code that
    // has none.
    if (const pugi::xml_node country = node.child("countryCode")) {
      code.HasCountryCode = true;
      code.CountryCode = country.child_value();
    }
    code.Name = XmlText(node.child("name"));
    code.AdminName1 = XmlText(node.child("adminName1"));
    code.AdminName3 = XmlText(node.child("adminName3"));
    if (!ReadDotNumber(XmlText(node.child("distance")), code.Distance)) code.Distance = 0;
    codes.append(code);
    return false;
  });
  return codes;
}

QString ReadSearchState(const QByteArray &reply, double latitude, double longitude) {
  const pugi::xml_document document = Parse(reply);
  QString state;
  bool kept = false;
  // Larger than any real distance, so the first valid position is always nearer.
  double nearest = 1.7e308;
  WalkElements(document, [&](const pugi::xml_node &node) {
    if (std::strcmp(node.name(), "geoname") != 0) return true;
    const pugi::xml_node admin = node.child("adminName1");
    if (!admin) return false;
    double lat = kUnsetCoordinate;
    double lng = kUnsetCoordinate;
    if (!ReadDotNumber(XmlText(node.child("lat")), lat)) lat = kUnsetCoordinate;
    if (!ReadDotNumber(XmlText(node.child("lng")), lng)) lng = kUnsetCoordinate;
    if (IsValidCoordinate(lat, lng)) {
      const double distance = GeoDistance(true, latitude, longitude, lat, lng);
      // The strict comparison lets the earlier of two equally near entries win.
      if (distance < nearest) {
        nearest = distance;
        state = XmlText(admin);
        kept = true;
      }
    }
    // Holds the first state provisionally. If entry A has no valid position, B is 5 away and C is
    // 3 away, state goes from A to B to C; a later entry D without a position changes nothing,
    // because kept is already true.
    if (!kept) {
      state = XmlText(admin);
      kept = true;
    }
    return false;
  });
  return state;
}

QString ReadStatusMessage(const QByteArray &reply) {
  const pugi::xml_document document = Parse(reply);
  // A "status" element without a "message" attribute is passed over and the search goes on.
  const pugi::xml_node status = document.find_node([](const pugi::xml_node &node) {
    return node.type() == pugi::node_element && NameIs(node, "status") && node.attribute("message");
  });
  return status ? QString::fromUtf8(status.attribute("message").value()) : QString();
}

double ReadHeight(const QByteArray &reply) {
  // Strips trailing control bytes, also those that trimmed() would leave, such as NUL: "215"
  // followed by CR and LF gives 215. The unsigned cast matters because bytes from 128 up would be
  // negative as signed char and be stripped as well.
  QByteArray text = reply;
  while (!text.isEmpty() && static_cast<unsigned char>(text.back()) < 32) text.chop(1);
  double height = -10000;
  if (!ReadDotNumber(QString::fromLatin1(text), height)) return -10000;
  return height;
}

// Searches the bytes directly, so entities are not decoded and the tag's case must match. An empty
// element gives true with an empty id; on false, zoneId is unchanged.
bool ReadTimeZoneId(const QByteArray &reply, QByteArray &zoneId) {
  const qsizetype start = reply.indexOf("<timezoneId>");
  if (start < 0) return false;
  // 12 is the length of "<timezoneId>" and must change together with that text.
  const qsizetype from = start + 12;
  const qsizetype end = reply.indexOf("</timezoneId>", from);
  if (end < 0) return false;
  zoneId = reply.mid(from, end - from);
  return true;
}

// Overwrites just what the reply supplies, so the caller passes a freshly reset status.
void ReadAccountStatus(const QByteArray &reply, TGeoNamesAccountStatus &status) {
  const pugi::xml_document document = Parse(reply);
  const struct {
    const char *name;
    int TGeoNamesAccountStatus::*field;
  } counters[] = {
      {"creditsPerIPAddress", &TGeoNamesAccountStatus::CreditsPerIPAddress},
      {"creditsTotal", &TGeoNamesAccountStatus::CreditsTotal},
      {"creditsTotalUsed", &TGeoNamesAccountStatus::CreditsTotalUsed},
      {"creditLimitPerHour", &TGeoNamesAccountStatus::CreditLimitPerHour},
      {"creditLimitPerDay", &TGeoNamesAccountStatus::CreditLimitPerDay},
      {"creditLimitPerWeek", &TGeoNamesAccountStatus::CreditLimitPerWeek},
  };
  WalkElements(document, [&](const pugi::xml_node &node) {
    // Comes before the text check because the message is an attribute and the element itself may
    // be empty.
    if (NameIs(node, "status") && node.attribute("message")) {
      status.ErrorText = QString::fromUtf8(node.attribute("message").value());
      return true;
    }
    if (!HoldsText(node)) return true;
    const QString text = XmlText(node).trimmed();
    for (const auto &counter : counters) {
      if (!NameIs(node, counter.name)) continue;
      bool ok = false;
      const int value = text.toInt(&ok);
      // A counter that is not a whole number, or does not fit an int, keeps its former value.
      if (ok) status.*counter.field = value;
    }
    if (NameIs(node, "validTillDate")) {
      // Reads year, month and day by position from text like "1900-01-01" and ignores what
      // follows. The result counts days from 1899-12-30, so that date gives 2.
      const QDate date(text.mid(0, 4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
      if (date.isValid()) status.ValidTillDate = static_cast<double>(QDate(1899, 12, 30).daysTo(date));
    }
    return false;
  });
}

}  // namespace quorvel
