// Coordinates typed into the edit dialog one key at a time, a wrong digit corrected, on copies of
// photos with a position, a destination, a direction and a GPS time; the dialog opened by the window
// on its copies of the records, OK, Ctrl+S, and what the save wrote read back with ExifTool.
#include <QAction>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "../../support/ChildRun.h"
#include "../../support/SharedFixtures.h"
#include "../../support/UiWait.h"
#include "../../support/WidgetPictures.h"
#include "../../support/WindowTesting.h"
#include "common/interaction/Prompt.h"
#include "editing/ui/EditLocation.h"
#include "geo/GeoDistance.h"
#include "mainwindow/filelist/ui/FileListPanel.h"
#include "mainwindow/metadata/ui/SaveCommands.h"
#include "mainwindow/window/ui/MainWindow.h"
#include "support/TestMain.h"

using namespace quorvel;

namespace {

using TTags = QMap<QString, QString>;

// Every tag of the file as `exiftool -a -G1 -s -n` lists it, by group and name; the file system's,
// ExifTool's own and the composite ones left out.
TTags ReadTags(const QString &file) {
  const test::TChildRun run = test::RunExifTool({"-a", "-G1", "-s", "-n", file});
  TTags tags;
  static const QRegularExpression line(QStringLiteral("^\\[([^\\]]+)\\]\\s+(\\S+)\\s*: ?(.*)$"));
  for (const QString &text : run.Text().split(u'\n')) {
    const QRegularExpressionMatch match = line.match(text);
    if (!match.hasMatch()) continue;
    const QString group = match.captured(1);
    if (group == QLatin1String("System") || group == QLatin1String("ExifTool") || group == QLatin1String("Composite"))
      continue;
    tags.insert(group + u':' + match.captured(2), match.captured(3).trimmed());
  }
  return tags;
}

// The tags whose value differs, or that only one of the two has.
QStringList Changed(const TTags &before, const TTags &after) {
  QSet<QString> keys(before.keyBegin(), before.keyEnd());
  keys.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
  QStringList changed;
  for (const QString &key : keys)
    if (before.value(key) != after.value(key)) changed << key;
  changed.sort();
  return changed;
}

// A tag's value as a number; NaN when the file lacks it.
double Number(const TTags &tags, const QString &key) {
  bool ok = false;
  const double value = tags.value(key).toDouble(&ok);
  return ok ? value : std::nan("");
}

// A GPS number with the sign its group's reference gives it: south, west, below sea level. XMP has no
// reference for a coordinate: its coordinates are signed.
double Signed(const TTags &tags, const QString &key) {
  const QString reference = tags.value(key + QStringLiteral("Ref"));
  const bool negative = reference == QLatin1String("S") || reference == QLatin1String("W") ||
                        (key.endsWith(QLatin1String("GPSAltitude")) && reference == QLatin1String("1"));
  return negative ? -Number(tags, key) : Number(tags, key);
}

// A tag the save added holds what the file had under that name, or as its GPS time.
bool IsCopy(const TTags &before, const QString &key, const TTags &after) {
  const QString name = key.section(u':', 1);
  const QString value = after.value(key);
  if (name == QLatin1String("GPSDateTime"))
    return value == before.value(QStringLiteral("GPS:GPSDateStamp")) + u' ' +
                        before.value(QStringLiteral("GPS:GPSTimeStamp")) + u'Z';
  // A number may lose digits, never its sign; a version its separators ("2 0 0 0", "2.0.0.0").
  static const QRegularExpression separators(QStringLiteral("[ .]"));
  for (auto it = before.begin(); it != before.end(); ++it) {
    if (it.key().section(u':', 1) != name) continue;
    const double held = Signed(before, it.key());
    const double copied = Signed(after, key);
    if (!std::isnan(held) && !std::isnan(copied)) {
      if (std::fabs(held - copied) < 1e-6) return true;
    } else if (QString(it.value()).remove(separators) == QString(value).remove(separators)) {
      return true;
    }
  }
  return false;
}

struct TPhoto {
  double latitude, longitude;                        // the camera's
  double destinationLatitude, destinationLongitude;  // 470 to 590 m away
  double direction;
  double altitude = std::nan("");  // NaN: none
};

// The GPS sample with the photo's position, destination and direction and a whole GPS time, its taken
// date in a zone of its own, so that the save asks nothing.
bool WritePhoto(const QString &file, const TPhoto &photo) {
  if (!QFile::copy(test::Fixture(QStringLiteral("GPS.jpg")), file)) return false;
  QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
  const auto number = [](double value) { return QString::number(std::fabs(value), 'f', 8); };
  QStringList tags{QStringLiteral("-GPSLatitude=") + number(photo.latitude),
                   QStringLiteral("-GPSLatitudeRef=") + (photo.latitude < 0 ? u'S' : u'N'),
                   QStringLiteral("-GPSLongitude=") + number(photo.longitude),
                   QStringLiteral("-GPSLongitudeRef=") + (photo.longitude < 0 ? u'W' : u'E'),
                   QStringLiteral("-GPSDestLatitude=") + number(photo.destinationLatitude),
                   QStringLiteral("-GPSDestLatitudeRef=") + (photo.destinationLatitude < 0 ? u'S' : u'N'),
                   QStringLiteral("-GPSDestLongitude=") + number(photo.destinationLongitude),
                   QStringLiteral("-GPSDestLongitudeRef=") + (photo.destinationLongitude < 0 ? u'W' : u'E'),
                   QStringLiteral("-GPSImgDirection=") + QString::number(photo.direction, 'f', 2),
                   QStringLiteral("-GPSImgDirectionRef=T"),
                   QStringLiteral("-GPSDateStamp=2002:07:13"),
                   QStringLiteral("-GPSTimeStamp=14:58:24"),
                   QStringLiteral("-OffsetTimeOriginal=+01:00")};
  if (!std::isnan(photo.altitude))
    tags << QStringLiteral("-GPSAltitude=") + number(photo.altitude)
         << QStringLiteral("-GPSAltitudeRef#=") + (photo.altitude < 0 ? u'1' : u'0');
  return test::RunExifTool(QStringList{"-q", "-overwrite_original"} + tags + QStringList{file}).Ok();
}

// Ctrl+A in the box, then the keys one at a time: '\b' is Backspace, '\t' Tab, '\r' Return.
void TypeKeys(QWidget *box, const QString &keys) {
  box->setFocus();
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  for (const QChar key : keys) {
    if (key == u'\b')
      QTest::keyClick(box, Qt::Key_Backspace);
    else if (key == u'\t')
      QTest::keyClick(box, Qt::Key_Tab);
    else if (key == u'\r')
      QTest::keyClick(box, Qt::Key_Return);
    else
      QTest::keyClicks(box, QString(key));
  }
}

}  // namespace

class EditPositionTypingWindowTest : public QObject {
  Q_OBJECT

 private Q_SLOTS:
  void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

  // Only the typed values and what follows from them reach the file: the typed coordinate, and the
  // direction turned towards the destination the file has. The destination, the GPS time and
  // everything else stay as they were; the XMP the save makes copies them with their signs.
  void typedPositionsAreWhatTheFileGets() {
    const TPhoto harbour{54.98966667, -1.91416667, 54.9935, -1.9079, 43.16};
    const TPhoto hills{44.0, 11.54, 44.0039, 11.5448, 41.52};
    // The file's direction is not the bearing to its destination (39.80).
    const TPhoto astray{48.196, 11.695, 48.2, 11.7, 45};
    // South and west, below sea level.
    const TPhoto coast{-12.0464, -77.0428, -12.05, -77.045, 217.9, -12.5};
    const struct Case {
      const char *name;
      TPhoto photo;
      const char *box;  // the box typed into, on its page
      QString keys;
      double latitude, longitude;  // the camera's after the save
      double altitude;             // NaN: none
      // The camera moved: its position is written with its datum, and the direction turns towards the
      // destination.
      bool moved;
      const char *typedTag = nullptr;  // a tag other than a GPS one that the keys change
    } cases[] = {
        {"latitude corrected", harbour, "edLatitudeDecimal", QStringLiteral("5\b54.99\t"), 54.99, harbour.longitude,
         std::nan(""), true},
        {"longitude", harbour, "edLongitudeDecimal", QStringLiteral("-1.92\t"), harbour.latitude, -1.92, std::nan(""),
         true},
        {"degrees corrected", harbour, "edLatitudeSexagesimal", QStringLiteral("N 54 57\b8 22.8\t"), 54.973,
         harbour.longitude, std::nan(""), true},
        {"a kilometre", hills, "edLatitudeDecimal", QStringLiteral("44.009\t"), 44.009, hills.longitude, std::nan(""),
         true},
        {"altitude only", astray, "edAltitude", QStringLiteral("123\t"), astray.latitude, astray.longitude, 123, false},
        {"keyword only", coast, "edKeywords", QStringLiteral("Coast\r"), coast.latitude, coast.longitude, std::nan(""),
         false, "Keywords"},
    };
    QTemporaryDir photos;
    QStringList files;
    QList<TTags> before;
    for (const Case &c : cases) {
      files << photos.filePath(QString::fromLatin1(c.name) + QStringLiteral(".jpg"));
      QVERIFY2(WritePhoto(files.last(), c.photo), c.name);
      before << ReadTags(files.last());
    }
    QTemporaryDir home;
    TScriptedPrompter prompter;
    TfrmQuorvelMain window(TestHomeFoldersWithZones(home));
    QVERIFY(OpenFolderInWindow(window, photos.path(), static_cast<int>(files.size())));
    TFileListPanel &list = window.FileList();
    // How each dialog showed the destination when it opened: as the file holds it, not marked changed.
    QStringList opened;
    for (int i = 0; i < files.size(); ++i) {
      const Case &c = cases[i];
      list.FocusFileByPath(files[i]);
      QTRY_COMPARE_WITH_TIMEOUT(list.Counts().VisibleSelected, 1, test::kUiWaitMs);
      bool ran = false;
      WhenModal<TfrmEditLocation>([&](TfrmEditLocation &dialog) {
        ran = true;
        QVERIFY(QTest::qWaitForWindowActive(&dialog, test::kUiWaitMs));
        opened << QStringLiteral("%1: %2 %3%4%5")
                      .arg(QString::fromLatin1(c.name), dialog.edDestLatitudeDecimal->text(),
                           dialog.edDestLongitudeDecimal->text(),
                           dialog.edDestLatitudeDecimal->font().bold() ? QStringLiteral(" bold") : QString(),
                           dialog.pc->tabText(0).startsWith(u'*') ? QStringLiteral(" marked") : QString());
        auto *box = dialog.findChild<QWidget *>(QString::fromLatin1(c.box));
        QVERIFY2(box, c.box);
        for (int page = 0; page < dialog.pc->count(); ++page)
          if (dialog.pc->widget(page)->isAncestorOf(box)) dialog.pc->setCurrentIndex(page);
        TypeKeys(box, c.keys);
        if (i == 2) SaveWidgetPicture(&dialog, QStringLiteral("edit_data_degrees_typed"));
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
      });
      window.Action(QStringLiteral("acFilesEditLocation"))->trigger();
      QVERIFY2(ran, c.name);
    }
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window, test::kUiWaitMs));
    QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!window.Saving().SaveRunning() && list.Counts().FilesUnsaved == 0, test::kUiWaitMs);
    QVERIFY(prompter.Requests().isEmpty());

    for (int i = 0; i < files.size(); ++i) {
      const Case &c = cases[i];
      const TTags after = ReadTags(files[i]);
      const double bearing =
          GeoBearing(c.latitude, c.longitude, c.photo.destinationLatitude, c.photo.destinationLongitude);
      // Each tag that may change, by its name in any group, and the value it must then hold there.
      QMap<QString, double> expected{{QStringLiteral("GPSLatitude"), c.latitude},
                                     {QStringLiteral("GPSLongitude"), c.longitude}};
      if (c.moved) expected.insert(QStringLiteral("GPSImgDirection"), bearing);
      if (!std::isnan(c.altitude)) expected.insert(QStringLiteral("GPSAltitude"), c.altitude);
      QStringList wrong;
      for (const QString &key : Changed(before[i], after)) {
        const QString name = key.section(u':', 1);
        // Where the thumbnail lies in the file and the digest of its IPTC are no values of the photo's.
        if (name == QLatin1String("ThumbnailOffset") || name == QLatin1String("CurrentIPTCDigest")) continue;
        if (c.typedTag && name == QLatin1String(c.typedTag)) continue;
        const bool reference = name.endsWith(QLatin1String("Ref")) && expected.contains(name.chopped(3));
        const bool datum = c.moved && (name == QLatin1String("GPSMapDatum") || name == QLatin1String("GPSVersionID"));
        if (reference || datum) continue;
        if (expected.contains(name)) {
          // A direction or altitude is written to the hundredth at least.
          const double tolerance = name.startsWith(QLatin1String("GPSL")) ? 1e-6 : 0.01;
          if (std::fabs(Signed(after, key) - expected.value(name)) < tolerance) continue;
        } else if (!before[i].contains(key) &&
                   (!name.startsWith(QLatin1String("GPS")) || IsCopy(before[i], key, after))) {
          // The XMP the save makes for a file without one copies what the file holds.
          continue;
        }
        wrong << QStringLiteral("%1 %2 -> %3").arg(key, before[i].value(key), after.value(key));
      }
      QVERIFY2(wrong.isEmpty(),
               qPrintable(QString::fromLatin1(c.name) + QStringLiteral(": ") + wrong.join(QStringLiteral("; "))));
      for (const char *kept : {"GPS:GPSDestLatitude", "GPS:GPSDestLongitude", "GPS:GPSTimeStamp", "GPS:GPSDateStamp"})
        QVERIFY2(after.value(QString::fromLatin1(kept)) == before[i].value(QString::fromLatin1(kept)), c.name);
      QVERIFY2(std::fabs(Signed(after, QStringLiteral("GPS:GPSLatitude")) - c.latitude) < 1e-6, c.name);
      QVERIFY2(std::fabs(Signed(after, QStringLiteral("GPS:GPSLongitude")) - c.longitude) < 1e-6, c.name);
      const double direction = c.moved ? bearing : c.photo.direction;
      QVERIFY2(std::fabs(Number(after, QStringLiteral("GPS:GPSImgDirection")) - direction) < 0.01, c.name);
    }
    QStringList shown;
    for (const Case &c : cases)
      shown << QStringLiteral("%1: %2 %3")
                   .arg(QString::fromLatin1(c.name), QString::number(c.photo.destinationLatitude, 'f', 8),
                        QString::number(c.photo.destinationLongitude, 'f', 8));
    QCOMPARE(opened, shown);
  }
};

QUORVEL_TEST_MAIN(EditPositionTypingWindowTest)
#include "EditPositionTypingWindowTest.moc"
