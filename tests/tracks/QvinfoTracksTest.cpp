// qvinfo tracks on small files: a line per track, a reason for a file without any, points and GPX on request.
#include "../support/ChildRun.h"
#include "TrackTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each non-empty output line is parsed on its own as one JSON object. A line that is not JSON
// still adds an entry, an empty object, so it shows in the size of the list instead of vanishing.
// The exit code comes back through the reference and overwrites the one of an earlier run.
QList<QJsonObject> RunTracks(const QStringList &args, int &exitCode) {
  const quorvel::test::TChildRun run =
      quorvel::test::RunChild(QStringLiteral(QUORVEL_BIN_DIR "/qvinfo"), QStringList{QStringLiteral("tracks")} + args);
  exitCode = static_cast<int>(run.ExitedOrEndTest().Result.ExitCode);
  QList<QJsonObject> objects;
  for (const QByteArray &line : run.Output().split('\n'))
    if (!line.isEmpty()) objects.append(QJsonDocument::fromJson(line).object());
  return objects;
}

TEST(QvinfoTracks, TracksPointsReasonsAndSavedGpx) {
  QTemporaryDir dir;
  const QString gpx = quorvel::test::WrittenFile(
      dir.filePath(QStringLiteral("a.gpx")),
      R"(<?xml version="1.0"?><gpx><trk><name>Ride</name><trkseg><trkpt lat="48.1" lon="11.5"><time>2010-05-01T10:00:00Z</time></trkpt>
<trkpt lat="48.2" lon="11.6"><time>2010-05-01T10:00:10Z</time></trkpt></trkseg></trk></gpx>)");
  const QString unknown = quorvel::test::WrittenFile(dir.filePath(QStringLiteral("b.xyz")), "nothing here");
  const QString out = dir.filePath(QStringLiteral("out.gpx"));
  int exitCode = 0;
  const QList<QJsonObject> lines =
      RunTracks({"--points", "--simplify", "10", "--save-gpx", out, "--data-folder", dir.path(), gpx, unknown}, exitCode);
  // One file without a track is enough for exit code 1, although the other was read.
  EXPECT_EQ(exitCode, 1);
  // One line for the ride, one for each of its two points because of --points, and one for the
  // file without a track: 1 + 2 + 1.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0]["name"].toString(), QStringLiteral("Ride"));
  EXPECT_EQ(lines[0]["kind"].toString(), QStringLiteral("track"));
  EXPECT_EQ(lines[0]["points"].toInt(), 2);
  EXPECT_EQ(lines[0]["kept"].toInt(), 2);
  EXPECT_EQ(lines[0]["first"].toString(), QStringLiteral("2010-05-01T10:00:00Z"));
  EXPECT_EQ(lines[2]["lat"].toDouble(), 48.2);
  EXPECT_EQ(lines[3]["file"].toString(), unknown);
  EXPECT_FALSE(lines[3]["error"].toString().isEmpty());
  EXPECT_TRUE(QFile::exists(out));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("track_cache/data"))));

  // A tolerance of 0 is refused with an exit code of its own.
  RunTracks({"--simplify", "0", gpx}, exitCode);
  EXPECT_EQ(exitCode, 2);
}

}  // namespace
