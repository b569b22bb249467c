// Canon CR3 files built in memory as the published layout describes them: the file-type box with the
// brand "crx ", the movie box holding Canon's box (CNCV and CMT1, CMT2, CMT4: IFD0, the Exif directory and
// the GPS directory, each a little-endian TIFF of its own), the XMP box and a media-data box. Shared by
// the reader's, the record's and the save road's tests.
#pragma once

#include "reader/TiffBuilder.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <vector>

namespace quorvel::test {

inline QByteArray Be32(uint32_t v) {
  QByteArray b(4, '\0');
  for (int i = 0; i < 4; ++i) b[3 - i] = char((v >> (8 * i)) & 0xFF);
  return b;
}

inline QByteArray IsoBox(const QByteArray &type, const QByteArray &content) {
  return Be32(uint32_t(content.size() + 8)) + type + content;
}

inline QByteArray UuidBox(const char *uuidHex, const QByteArray &content) {
  return IsoBox("uuid", QByteArray::fromHex(uuidHex) + content);
}

inline constexpr char kCr3CanonUuid[] = "85c0b687820f11e08111f4ce462b6a48";
inline constexpr char kCr3XmpUuid[] = "be7acfcb97a942e89c71999491e3afac";

struct Cr3Parts {
  std::vector<Entry> Ifd0;
  std::vector<Entry> Exif;
  std::vector<Entry> Gps;
  QByteArray Xmp;  // none: the file has no XMP box
};

// A TIFF whose IFD0 holds the entries, sorted by tag as a camera writes them.
inline QByteArray Cr3Directory(std::vector<Entry> entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.tag < b.tag; });
  return TiffBuilder(true).Tiff(entries);
}

inline QByteArray Cr3(const Cr3Parts &parts) {
  const QByteArray canon = IsoBox("CNCV", "CanonCR3_001/00.09.00/00.00.00") + IsoBox("CMT1", Cr3Directory(parts.Ifd0)) +
                           IsoBox("CMT2", Cr3Directory(parts.Exif)) + IsoBox("CMT4", Cr3Directory(parts.Gps));
  QByteArray file = IsoBox("ftyp", QByteArray("crx \0\0\0\1crx isom", 16)) + IsoBox("moov", UuidBox(kCr3CanonUuid, canon));
  if (!parts.Xmp.isNull()) file += UuidBox(kCr3XmpUuid, parts.Xmp);
  return file + IsoBox("mdat", QByteArray(16, '\0'));
}

// The CR3 of a camera of 2018: make, model, taken date and exposure, a position and an XMP packet
// holding the rating.
inline Cr3Parts CameraCr3Parts() {
  const TiffBuilder ii(true);
  Cr3Parts parts;
  parts.Ifd0 = {ii.Ascii(0x010F, "Canon"), ii.Ascii(0x0110, "Canon EOS M50"), ii.Short(0x0112, 1)};
  parts.Exif = {ii.Ascii(0x9003, "2018:02:21 12:08:56"), ii.Rational(0x829A, {{1, 200}}),
                ii.Rational(0x829D, {{56, 10}}), ii.Short(0x8827, 400), ii.Rational(0x920A, {{15, 1}})};
  parts.Gps = {{0x0000, 1, 4, QByteArray("\2\3\0\0", 4)}, ii.Ascii(0x0001, "N"),
               ii.Rational(0x0002, {{48, 1}, {30, 1}, {0, 1}}), ii.Ascii(0x0003, "E"),
               ii.Rational(0x0004, {{11, 1}, {15, 1}, {0, 1}})};
  parts.Xmp = "<?xpacket begin='\xEF\xBB\xBF' id='W5M0MpCehiHzreSzNTczkc9d'?>"
              "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
              "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/'><xmp:Rating>3</xmp:Rating>"
              "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
  return parts;
}

inline bool WriteCr3(const QString &path, const Cr3Parts &parts) {
  QFile file(path);
  const QByteArray bytes = Cr3(parts);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace quorvel::test
