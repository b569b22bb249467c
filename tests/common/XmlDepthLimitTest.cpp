// Documents from outside that nest their elements far too deeply: every reader of outside XML refuses
// them the way it refuses other unreadable input, and none of them ends the program.
#include "common/base/Errors.h"
#include "common/storage/IniXml.h"
#include "common/storage/XmlDepthLimit.h"
#include "exiftool/ExifToolCommandTemplates.h"
#include "exiftool/ExifToolLanguageItems.h"
#include "exiftool/ExifToolVersionInfo.h"
#include "imagedata/contacts/PicasaContacts.h"
#include "imagedata/record/XmpPacket.h"
#include "locations/GeoNames.h"
#include "locations/GeoNamesSettings.h"
#include "locations/LocationCache.h"
#include "locations/LocationSearch.h"
#include "map/layers/MapLayers.h"
#include "map/page/MapJson.h"
#include "mapobjects/MapObject.h"
#include "search/ImageSearchTemplates.h"
#include "tracks/GPSTrack.h"
#include "tracks/collection/GpsTracks.h"

#include "../support/LocalHttpServer.h"
#include "support/WriteFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

namespace quorvel {
namespace {

using test::TLocalHttpServer;

// About 700 KB: far below every size limit, far deeper than any stack.
constexpr int kDeep = 100000;

QByteArray Nested(int depth) { return QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth); }

// The place service's nearest-place reply, asked for through the service's settings as the program does.
QString AskPlaceService(const QByteArray &reply) {
  TLocalHttpServer service;
  service.PathResponses["/findNearbyPlaceName"] = TLocalHttpServer::Ok(reply);
  TGeoNamesSettings &settings = GetGeoNamesSettings();
  const QString keptBaseUrl = settings.FreeBaseUrl;
  settings.SetFreeBaseUrl(service.Url(QStringLiteral("/")));
  settings.SetUserName(QString());
  settings.UseCommercial = false;
  GetLocationCache().Clear();
  GetLocationCache().Folder.clear();
  TGeoNames lookup(settings, GetLocationCache(), GetGeoNamesClient(), QStringLiteral("de"));
  QString error;
  lookup.GetLocationInfo(50.1, 8.6, error);
  settings.FreeBaseUrl = keptBaseUrl;
  return error;
}

// The release feed, read from its address as the program does.
QString AskReleaseFeed(const QByteArray &feed) {
  TLocalHttpServer server;
  server.SetBody("/rss.xml", feed);
  TExifToolVersionInfo info;
  info.Read(server.Url(QStringLiteral("/rss.xml")));
  return info.State() == TFeedState::ServerError ? info.FailureText() : QString();
}

struct TReaderCase {
  const char *reader;
  // Reads the document from outside with the depth given; gives what the reader says is wrong with it,
  // empty when it took the document.
  std::function<QString(const QTemporaryDir &dir, int depth)> read;
};

const TReaderCase kReaders[] = {
    {"place service reply",
     [](const QTemporaryDir &, int depth) {
       return AskPlaceService("<geonames><geoname>" + Nested(depth) + "<name>Frankfurt</name><countryCode>DE"
                              "</countryCode></geoname></geonames>");
     }},
    {"place service postal codes",
     [](const QTemporaryDir &, int depth) {
       try {
         ReadPostalCodes("<geonames>" + Nested(depth) + "</geonames>");
       } catch (const TXmlReplyError &error) {
         return error.Message();
       }
       return QString();
     }},
    {"place search reply",
     [](const QTemporaryDir &, int depth) {
       std::vector<std::unique_ptr<TLocationSearchItem>> results;
       TXmlReplyProblem problem;
       ReadLocationSearchReply("<searchresults>" + Nested(depth) + "</searchresults>", false, results, problem);
       return problem.Reason;
     }},
    {"ExifTool release feed",
     [](const QTemporaryDir &, int depth) {
       return AskReleaseFeed("<rss><channel><title>ExifTool Updates</title>" + Nested(depth) +
                             "<item><title>Version 13.01</title><description>&lt;li&gt;Fixed</description>"
                             "<pubDate>Tue, 10 Nov 2009 13:00:00 +0100</pubDate><enclosure "
                             "url=\"https://example.invalid/exiftool-13.01.zip\" length=\"5\"/></item></channel></rss>");
     }},
    {"ExifTool tag database",
     [](const QTemporaryDir &, int depth) {
       TExifToolLanguageItems items;
       return items.LoadFromXml("<taginfo><table name=\"EXIF::Main\">" + Nested(depth) + "</table></taginfo>")
                  ? QString()
                  : QStringLiteral("not taken as a whole");
     }},
    {"XMP packet",
     [](const QTemporaryDir &, int depth) {
       XmpPacket packet;
       packet.Parse("<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + Nested(depth) + "</x:xmpmeta>");
       return packet.ErrorText();
     }},
    {"GPX track",
     [](const QTemporaryDir &dir, int depth) {
       const QString path = test::WrittenFile(dir.filePath(QStringLiteral("deep.gpx")), "<gpx>" + Nested(depth) + "</gpx>");
       TGpsTracks tracks;
       TGpsTrack track(&tracks, path);
       track.LoadFromGpxFile(path);
       return track.LastError;
     }},
    {"KML track",
     [](const QTemporaryDir &dir, int depth) {
       const QString path = test::WrittenFile(dir.filePath(QStringLiteral("deep.kml")), "<kml>" + Nested(depth) + "</kml>");
       TGpsTracks tracks;
       TGpsTrack track(&tracks, path);
       try {
         track.LoadFromKmlFile(path);
       } catch (const Error &error) {
         return error.Message();
       }
       return QString();
     }},
    {"map object",
     [](const QTemporaryDir &dir, int depth) {
       TMapObject object;
       object.SetUrl(test::WrittenFile(dir.filePath(QStringLiteral("object.kml")),
                                       "<kml><Document>" + Nested(depth) + "</Document></kml>"));
       try {
         object.GetContent();
       } catch (const Error &error) {
         return error.Message();
       }
       return QString();
     }},
    {"XML-INI store (favourites)",
     [](const QTemporaryDir &dir, int depth) {
       const QString path = test::WrittenFile(dir.filePath(QStringLiteral("favorites.xml")),
                                              "<Configuration><quorvelpositions><item1 Name=\"Home\"/>" +
                                                  Nested(depth) + "</quorvelpositions></Configuration>");
       try {
         TINIXML store(path);
       } catch (const Error &error) {
         return error.Message();
       }
       return QString();
     }},
    {"map layers",
     [](const QTemporaryDir &dir, int depth) {
       // A file that cannot be read completely is kept aside before the next save writes over it.
       const QString path = test::WrittenFile(dir.filePath(QStringLiteral("layers.xml")),
                                              "<layers><items/><notes>" + Nested(depth) + "</notes></layers>");
       TMapLayers layers;
       layers.LoadFromFile(path);
       layers.SaveToFile(path);
       return QFile::exists(path + QStringLiteral(".bak")) ? QStringLiteral("kept aside") : QString();
     }},
    {"user ExifTool commands",
     [](const QTemporaryDir &dir, int depth) {
       TExifToolCommandTemplates commands;
       const QString path = test::WrittenFile(dir.filePath(QStringLiteral("exifToolCommands.xml")),
                                              "<exifToolCommands>" + Nested(depth) + "</exifToolCommands>");
       return commands.LoadFromFile(path) ? QString() : QStringLiteral("not read");
     }},
    {"named searches",
     [](const QTemporaryDir &dir, int depth) {
       TFileFormatGroups formats;
       TImageSearch search(&formats);
       const QString path = test::WrittenFile(dir.filePath(QStringLiteral("search.xml")),
                                              "<searchitems><item><name>beach</name><condition>(Rating = 1)"
                                              "</condition></item>" +
                                                  Nested(depth) + "</searchitems>");
       search.LoadFromFile(path);
       return search.GetTemplateCount() == 0 ? QStringLiteral("nothing read") : QString();
     }},
    {"Picasa contacts",
     [](const QTemporaryDir &dir, int depth) {
       const TPicasaContacts contacts(test::WrittenFile(
           dir.filePath(QStringLiteral("contacts.xml")),
           "<contacts><contact id=\"1a\" name=\"Anna\"/>" + Nested(depth) + "</contacts>"));
       return contacts.GetContactCount() == 0 ? QStringLiteral("nothing read") : QString();
     }},
};

// Each reader takes a document of ordinary depth and refuses a far deeper one with its own error, where a
// walk that went one call deeper per level once ended the program.
TEST(XmlDepthLimit, EveryReaderOfOutsideXmlRefusesADeepDocument) {
  for (const TReaderCase &c : kReaders) {
    SCOPED_TRACE(c.reader);
    QTemporaryDir shallow;
    EXPECT_EQ(c.read(shallow, 20), QString()) << "an ordinary document is taken";
    QTemporaryDir deep;
    const QString error = c.read(deep, kDeep);
    EXPECT_FALSE(error.isEmpty()) << "a deep document is refused";
  }
}

// The replies and files whose readers give a reason name the depth, so the user learns what is wrong.
TEST(XmlDepthLimit, TheReasonNamesTheDepth) {
  for (const char *reader : {"place service reply", "place service postal codes", "place search reply",
                             "ExifTool release feed", "XMP packet", "GPX track", "KML track", "map object",
                             "XML-INI store (favourites)"}) {
    SCOPED_TRACE(reader);
    const auto found = std::find_if(std::begin(kReaders), std::end(kReaders),
                                    [&](const TReaderCase &c) { return std::string(c.reader) == reader; });
    ASSERT_NE(found, std::end(kReaders));
    QTemporaryDir dir;
    EXPECT_TRUE(found->read(dir, kDeep).contains(XmlTooDeepText()));
  }
}

// The bound itself: the limit's depth passes, one more level is found, where it stands in the text.
// pugixml parses, walks and frees a document a million levels deep without recursion of its own.
TEST(XmlDepthLimit, TheFirstElementBeyondTheLimitIsFound) {
  const QByteArray atLimit = Nested(kMaxXmlDepth);
  pugi::xml_document document;
  ASSERT_TRUE(document.load_buffer(atLimit.constData(), static_cast<size_t>(atLimit.size())));
  EXPECT_FALSE(FindTooDeepElement(document));

  const QByteArray beyond = "<r>" + Nested(kMaxXmlDepth) + "</r>";
  ASSERT_TRUE(document.load_buffer(beyond.constData(), static_cast<size_t>(beyond.size())));
  const pugi::xml_node found = FindTooDeepElement(document);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.offset_debug(), 3 + 3 * (kMaxXmlDepth - 1) + 1) << "the name of the innermost element";

  const QByteArray huge = Nested(1000000);
  ASSERT_TRUE(document.load_buffer(huge.constData(), static_cast<size_t>(huge.size())));
  EXPECT_TRUE(FindTooDeepElement(document));
  document.reset();
}

// JSON from outside goes through Qt's parser, which refuses deep nesting itself: such a text reaches
// no walk and the map page gets null instead.
TEST(XmlDepthLimit, DeepJsonIsRefusedByQtsParser) {
  const QString deep = QString(QStringLiteral("[")).repeated(kDeep) + QString(QStringLiteral("]")).repeated(kDeep);
  EXPECT_EQ(JsonValueOrNull(deep), QStringLiteral("null"));
  EXPECT_EQ(JsonValueOrNull(QStringLiteral("[[1]]")), QStringLiteral("[[1]]"));
}

}  // namespace
}  // namespace quorvel
