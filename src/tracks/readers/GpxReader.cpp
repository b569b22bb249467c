// GPX 1.0 and 1.1 and Garmin TCX, read as a stream: one point's elements at a time, never the whole
// document, so that a file of millions of points takes little more than its points.
#include "common/base/Errors.h"
#include "common/files/Logger.h"
#include "common/storage/XmlDepthLimit.h"
#include "common/values/HTMLColorConversions.h"
#include "geo/GeoValues.h"
#include "tracks/GPSTrack.h"
#include "tracks/TrackTexts.h"
#include "tracks/collection/GpsTrackCache.h"
#include "tracks/collection/GpsTracks.h"
#include "tracks/readers/ReaderSupport.h"
#include "tracks/readers/TrackFileBounds.h"

#include "tracks/readers/XmlEvents.h"
#include "tracks/readers/XmlSubtree.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>

namespace quorvel {

namespace {

// A name written as UTF-8 by a program that took it for Latin-1 is repaired; any other text stays.
QString RepairName(const QString &text) {
  // Only text whose characters all fit in one byte can be misread UTF-8, and plain ASCII reads the
  // same either way.
  bool latin1 = true, nonAscii = false;
  for (QChar c : text) {
    if (c.unicode() > 0xFF) latin1 = false;
    if (c.unicode() > 0x7F) nonAscii = true;
  }
  if (!latin1 || !nonAscii) return text;
  // Stateless: a sequence cut short at the end is an error too, not bytes held back for more.
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // Latin-1 gives the original bytes back: "MÃ¼nchen" becomes "München". A correct "München" is no
  // valid UTF-8 in these bytes, so it fails to decode and stays.
  const QString decoded = utf8(text.toLatin1());
  return utf8.hasError() || decoded.isEmpty() ? text : decoded;
}

// The namespace declarations of the open elements around a point, innermost last.
using TDeclarations = std::vector<QList<QXmlStreamAttribute>>;

QList<QXmlStreamAttribute> DeclarationsOf(const QXmlStreamAttributes &attributes) {
  QList<QXmlStreamAttribute> declarations;
  for (const QXmlStreamAttribute &attribute : attributes) {
    const QStringView name = attribute.qualifiedName();
    if (name == u"xmlns" || name.startsWith(u"xmlns:")) declarations << attribute;
  }
  return declarations;
}

// The extensions' inner XML, each element carrying the namespace declarations it uses, so that the text
// stands on its own when it is written into another file.
QString ExtensionsText(const TXmlSubtree &extensions, const TXmlSubtree &point, const TDeclarations &around) {
  QString text;
  for (const TXmlSubtree &child : extensions.Children) {
    // Text between the elements is copied as it stands; the final trim removes it at both ends
    // only.
    if (!child.IsElement()) {
      text += child.ToXml();
      continue;
    }
    // Collects the prefixes used and those declared anywhere in the child, with a stack of its own
    // in place of recursion.
    QSet<QString> prefixes;
    QSet<QString> declared;
    std::vector<const TXmlSubtree *> stack{&child};
    while (!stack.empty()) {
      const TXmlSubtree *node = stack.back();
      stack.pop_back();
      if (!node->IsElement()) continue;
      prefixes.insert(PrefixOf(node->Name).toString());
      for (const QXmlStreamAttribute &attribute : node->Attributes) {
        const QStringView name = attribute.qualifiedName();
        // The empty string stands for the default namespace, both here and for an element name
        // without a prefix. An attribute without a prefix belongs to no namespace and adds
        // nothing.
        if (name == u"xmlns") declared.insert(QString());
        else if (name.startsWith(u"xmlns:")) declared.insert(name.mid(6).toString());
        else if (name.contains(u':')) prefixes.insert(PrefixOf(name).toString());
      }
      for (const TXmlSubtree &inner : node->Children) stack.push_back(&inner);
    }
    // XML itself binds this prefix, so it needs no declaration.
    prefixes.remove(QStringLiteral("xml"));
    // Declarations are added to a copy, as the point's tree is read-only here.
    TXmlSubtree element = child;
    for (const QString &prefix : prefixes) {
      if (declared.contains(prefix)) continue;
      const QString wanted = prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix;
      // The nearest declaration: the extensions element, the point, then the elements around it.
      std::vector<QList<QXmlStreamAttribute>> scopes = around;
      // Pushed from the outside in and searched from the back, so an inner declaration hides an
      // outer one of the same prefix. For a child gpxtpx:hr whose prefix is declared on the root,
      // the root's xmlns:gpxtpx is added to the child. A prefix found nowhere is left as it is.
      scopes.push_back(DeclarationsOf(point.Attributes));
      scopes.push_back(DeclarationsOf(extensions.Attributes));
      for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
        const auto found = std::find_if(scope->begin(), scope->end(),
                                        [&](const QXmlStreamAttribute &a) { return a.qualifiedName() == wanted; });
        if (found == scope->end()) continue;
        element.Attributes.append(*found);
        break;
      }
    }
    text += element.ToXml();
  }
  return text.trimmed();
}

double NumberChild(const TXmlSubtree &node, QStringView name, double defaultValue) {
  const TXmlSubtree *child = node.Child(name);
  return child ? ToDouble(child->Value(), defaultValue) : defaultValue;
}

void ReadDescription(const QString &desc, TGpsTrackItem &point) {
  static const QRegularExpression speed(QStringLiteral("Speed=([0-9.]*)([A-Za-z/]*)"));
  static const QRegularExpression course(QStringLiteral("Course=([0-9.]*)"));
  // Only fills gaps: a valid speed or course from the point's own elements stays. "Speed=36km/h"
  // gives 36 / 3.6 = 10 metres per second; with another unit or none the number is taken
  // unchanged.
  if (!IsValidSpeed(point.Speed)) {
    const auto match = speed.match(desc);
    if (match.hasMatch()) {
      point.Speed = ToDouble(match.captured(1), -1);
      if (IsValidSpeed(point.Speed) && match.captured(2).compare(QLatin1String("km/h"), Qt::CaseInsensitive) == 0)
        point.Speed /= 3.6;
    }
  }
  if (!IsValidDirection(point.Course)) {
    const auto match = course.match(desc);
    // 1000 is no valid direction and so means "no course".
    if (match.hasMatch()) point.Course = ToDouble(match.captured(1), 1000);
  }
}

QXmlStreamAttributes AttributesOf(const char **attributes) {
  QXmlStreamAttributes list;
  // Names and values alternate in the array, and a null name ends it.
  for (; *attributes; attributes += 2) list.append(QString::fromUtf8(attributes[0]), QString::fromUtf8(attributes[1]));
  return list;
}

// Turns the reader's events into tracks and points. A point or a track's detail is collected whole
// by FSubtree and evaluated when it closes; the elements around it are only kept on the FOpen
// stack. The caller calls Run, then FState.Finish, and takes FFirstColor and the bounds' report
// afterwards.
class TGpxWalk : public IXmlEventHandler {
 public:
  explicit TGpxWalk(TGpsTrack &track) : FState(track), FReader(*this) {}

  // False when cancelled; a file that is no well-formed XML throws.
  bool Run(QIODevice &file) {
    // The bounds decide from the bytes read so far whether reading goes on.
    FReader.BeforePiece = [this](qint64 bytesRead) { return FBounds.ReadOn(FState.First, bytesRead); };
    // Asked once more because a cancel seen in StartElement merely stops the reader.
    if (!FReader.Read(file) || FState.First.IsCancelled()) return false;
    if (FReader.TextsCut() > 0)
      FBounds.LeaveOut(TrackText("the rest of texts longer than %1 MiB (%2)")
                           .arg(TXmlEventReader::kMaxTextBytes >> 20)
                           .arg(FReader.TextsCut()));
    return true;
  }

  TTrackReadState FState;
  TTrackFileBounds FBounds;
  // Kept here and not set on the track, because LoadFromGpxFile applies it once the walk is
  // finished; 0 means none.
  uint32_t FFirstColor = 0;

 private:
  // An element the walk is inside of; a track element's track starts with its first child.
  struct TOpen {
    QList<QXmlStreamAttribute> Declarations;
    // Set on a track element until its first child or text arrives.
    bool Waiting = false;
    // Stays null for elements that are no track, which keeps their names and colours from being
    // used.
    TGpsTrack *Track = nullptr;
    uint32_t Color = 0;
    // The colour of a line element in the extensions, used only when the track has no colour
    // element of its own.
    uint32_t ExtensionsColor = 0;
    bool Named = false;
  };

  void StartElement(const char *rawName, const char **attributes) override {
    if (FState.First.IsCancelled()) {
      FReader.Stop();
      return;
    }
    QString name = NameOf(rawName);
    // Inside a collected element everything goes to the builder, and FOpen stays untouched until
    // it closes.
    if (FSubtree.IsBuilding()) {
      if (!FSubtree.StartElement(std::move(name), AttributesOf(attributes))) FReader.Stop(XmlTooDeepText());
      return;
    }
    // The builder has its own depth check; this one covers the elements kept in FOpen.
    if (FOpen.size() >= static_cast<size_t>(kMaxXmlDepth)) {
      FReader.Stop(XmlTooDeepText());
      return;
    }
    // Has to come before the test for a detail, which needs the parent's Track: a name that is the
    // first child of a trk would be missed otherwise. It also has to come before the new element
    // is pushed, while the parent is still the last one open.
    StartWaitingTrack();
    FPoint = name == u"trkpt" || name == u"wpt" || name == u"Trackpoint";
    // Only direct children of a track element count, so a name inside metadata does not rename a
    // track.
    const bool detail = !FOpen.empty() && FOpen.back().Track != nullptr &&
                        (name == u"name" || name == u"color" || name == u"extensions");
    if (FPoint || detail) {
      // The collected element is not pushed onto FOpen, so the last entry is still its parent when
      // EndElement evaluates it.
      FSubtree.Begin(std::move(name), AttributesOf(attributes));
      return;
    }
    TOpen &open = FOpen.emplace_back();
    open.Declarations = DeclarationsOf(AttributesOf(attributes));
    open.Waiting = name == u"trk" || name == u"Track";
  }

  void EndElement() override {
    if (FSubtree.IsBuilding()) {
      // False until the element that began the subtree is closed; inner ends need nothing more.
      if (!FSubtree.EndElement()) return;
      if (FSubtree.WasCut())
        FBounds.LeaveOut(TrackText("the rest of elements larger than %1 MiB").arg(TXmlSubtreeBuilder::kMaxCharacters >> 20));
      if (FPoint)
        ReadPoint(FSubtree.Take());
      else
        TrackDetail(FOpen.back(), FSubtree.Take());
      return;
    }
    if (FOpen.empty()) return;
    // Moved out first, as pop_back destroys the entry.
    const TOpen open = std::move(FOpen.back());
    FOpen.pop_back();
    // Decided only at the end of the track, since the colour element may come after the
    // extensions.
    const uint32_t color = open.Color != 0 ? open.Color : open.ExtensionsColor;
    if (open.Track == nullptr || color == 0) return;
    if (open.Track == &FState.First)
      FFirstColor = color;
    else
      open.Track->SavedColor = color;
  }

  void Text(const QString &text) override {
    if (FSubtree.IsBuilding())
      FSubtree.Text(text);
    else
      StartWaitingTrack();
  }

  // A track element with no child holds nothing and starts no track.
  void StartWaitingTrack() {
    if (FOpen.empty() || !FOpen.back().Waiting) return;
    // Cleared so that later children do not start a second track.
    FOpen.back().Waiting = false;
    FOpen.back().Track = &FState.StartTrack();
  }

  void TrackDetail(TOpen &open, const TXmlSubtree &detail) {
    if (detail.Name == u"name") {
      const QString name = RepairName(detail.Value());
      // The first name that is not empty wins; later ones are ignored.
      if (open.Named || name.isEmpty()) return;
      open.Named = true;
      open.Track->FileTrackName = name;
      open.Track->Name = name;
      open.Track->SavedName = name;
    } else if (detail.Name == u"color") {
      // The first colour other than 0 wins, as 0 counts as not set.
      if (open.Color == 0) open.Color = HtmlToColor(detail.Value());
    } else if (const TXmlSubtree *line = detail.FindLocal(u"line")) {
      if (const TXmlSubtree *lineColor = line->FindLocal(u"color"))
        if (open.ExtensionsColor == 0) open.ExtensionsColor = HtmlToColor(lineColor->Value());
    }
  }

  // Every point repeats the same few names: they are made once and shared.
  QString NameOf(const char *rawName) {
    // A plain search is enough for the few names kept. Returning a stored QString shares its
    // characters; once the list is full, a further name is made anew each time.
    for (const auto &[bytes, name] : FNames)
      if (bytes == rawName) return name;
    QString name = QString::fromUtf8(rawName);
    if (FNames.size() < kSharedNames) FNames.emplace_back(QByteArray(rawName), name);
    return name;
  }

  // Outermost first, the order ExtensionsText expects. The point itself is not in FOpen, so its
  // declarations are passed separately.
  TDeclarations Around() const {
    TDeclarations around;
    for (const TOpen &open : FOpen) around.push_back(open.Declarations);
    return around;
  }

  void ReadPoint(const TXmlSubtree &node) {
    const bool tcx = node.Name == u"Trackpoint";
    const bool waypoint = node.Name == u"wpt";
    // Values that mean "missing": 1000 for a coordinate, 0 for the time and -10000 for the
    // elevation.
    double latitude = 1000, longitude = 1000, time = 0, elevation = -10000;
    if (tcx) {
      if (const TXmlSubtree *t = node.Child(u"Time")) time = PointTime(t->Value());
      // Coordinates are also accepted directly in the Trackpoint when it has no Position.
      const TXmlSubtree *position = node.Child(u"Position") ? node.Child(u"Position") : &node;
      latitude = NumberChild(*position, u"LatitudeDegrees", 1000);
      longitude = NumberChild(*position, u"LongitudeDegrees", 1000);
      // One bad value voids both, so that no half position is passed on.
      if (!IsValidCoordinateValue(latitude) || !IsValidCoordinateValue(longitude)) latitude = longitude = 1000;
      elevation = NumberChild(node, u"AltitudeMeters", -10000);
    } else {
      latitude = ToDouble(node.Attributes.value(QLatin1String("lat")), 1000);
      longitude = ToDouble(node.Attributes.value(QLatin1String("lon")), 1000);
      if (const TXmlSubtree *t = node.Child(u"time")) time = PointTime(t->Value());
    }
    // Waypoints are gathered in a list of their own, wherever they stand in the file; other points
    // go to the current track.
    TGpsTrack &track = waypoint ? FState.WaypointList() : *FState.Current;
    TGpsTrackItem *point = FBounds.AddPoint(track, time, latitude, longitude);
    // The point was not taken, so its remaining values are not worked out.
    if (!point) return;
    if (tcx) {
      point->Elevation = elevation;
      return;
    }
    point->Elevation = NumberChild(node, u"ele", -10000);
    point->Speed = NumberChild(node, u"speed", -1);
    // A course element is preferred by its mere presence: compass is not consulted even if the
    // course cannot be read.
    point->Course = node.Child(u"course") ? NumberChild(node, u"course", 1000) : NumberChild(node, u"compass", 1000);
    const TXmlSubtree *extensions = node.Child(u"extensions");
    // The order of the sources matters from here on, because each fills only what is still
    // invalid: the point's own elements, the extension, the description and last the Compass
    // element.
    if (extensions) {
      // GPX 1.1 files keep speed and course in Garmin's track point extension.
      if (const TXmlSubtree *tpe = extensions->FindLocal(u"TrackPointExtension")) {
        if (!IsValidSpeed(point->Speed))
          if (const TXmlSubtree *s = tpe->FindLocal(u"speed")) point->Speed = ToDouble(s->Value(), -1);
        if (!IsValidDirection(point->Course))
          if (const TXmlSubtree *c = tpe->FindLocal(u"course")) point->Course = ToDouble(c->Value(), 1000);
      }
    }
    if (const TXmlSubtree *desc = node.Child(u"desc")) {
      const QString text = desc->Value();
      if (!text.isEmpty()) ReadDescription(text, *point);
    }
    if (!IsValidDirection(point->Course))
      if (const TXmlSubtree *compass = node.Child(u"Compass")) {
        // The direction is the last of the values between commas: "12,270" gives 270. It is
        // checked before it is stored, so an unusable one changes nothing.
        const double value = ToDouble(compass->Value().section(QLatin1Char(','), -1), 1000);
        if (IsValidDirection(value)) point->Course = value;
      }
    if (extensions) point->Extensions = ExtensionsText(*extensions, node, Around());
    const TXmlSubtree *name = node.Child(u"name");
    if (waypoint && name) {
      QString pointName = RepairName(name->Value());
      // Some names hold a piece of HTML table. Skipping the 4 characters of the opening tag keeps
      // the label: "<td>Trip: Alps</td>" becomes "Trip: Alps". Without a closing tag the rest of
      // the text is taken.
      const qsizetype trip = pointName.indexOf(QLatin1String("<td>Trip: "));
      if (trip >= 0) {
        const qsizetype from = trip + 4;
        const qsizetype end = pointName.indexOf(QLatin1String("</td>"), from);
        pointName = end < 0 ? pointName.mid(from) : pointName.mid(from, end - from);
      }
      point->SetName(pointName.left(50));
    }
  }

  TXmlEventReader FReader;
  TXmlSubtreeBuilder FSubtree;
  bool FPoint = false;  // the subtree being built is a point, else a track's detail
  // The elements around the current place, outermost first, without those inside a collected
  // subtree.
  std::vector<TOpen> FOpen;
  static constexpr size_t kSharedNames = 32;
  std::vector<std::pair<QByteArray, QString>> FNames;
};

}  // namespace

// The track keeps fileName, while the content comes from sourceFile when one is given.
void TGpsTrack::LoadFromGpxFile(const QString &fileName, const QString &sourceFile) {
  GLog(lcTrackRead, QStringLiteral("TGpsTrack.LoadFromGpxFile(\"%1\", \"%2\")").arg(fileName, sourceFile));
  Clear(true);
  FileName = fileName;
  // FileName must be set by now, since the cache is handed nothing but the track. A hit skips the
  // reading altogether.
  if (Owner && Owner->Cache && Owner->Cache->ReadTrack(*this)) return;
  try {
    QFile file(sourceFile.isEmpty() ? fileName : sourceFile);
    // The reader takes the file in pieces of its own: a buffer of the file's would only copy them once more.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
      throw Error(QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
    TGpxWalk walk(*this);
    const bool complete = walk.Run(file);
    // Called after a cancelled walk as well, and told so; such a track returns without a report, a
    // cache entry or PointsLoaded being set here.
    walk.FState.Finish(!complete);
    if (!complete) return;
    // Inside a collection the colour goes through SetColor; a track outside one gets the field set
    // directly.
    if (walk.FFirstColor != 0) {
      // The first track takes its colour from the file like the others.
      if (IndexInCollection() >= 0) SetColor(walk.FFirstColor);
      else Color = walk.FFirstColor;
      SavedColor = walk.FFirstColor;
    }
    walk.FBounds.Report(*this);
    // A file read in part is read again next time, and says so again.
    if (GetCount() > 0 && Owner && Owner->Cache && !walk.FBounds.LeftOutAnything()) Owner->Cache->WriteTrack(*this);
    PointsLoaded = 1;
  } catch (const Error &error) {
    // XML that breaks off midway ends here too: the points this track had gathered are dropped,
    // and the message is set after Clear so that it remains.
    Clear(true);
    LastError = error.Message();
  }
}

}  // namespace quorvel
