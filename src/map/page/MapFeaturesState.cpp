/*
 * Turns the state of layers, captions and tracks into one JSON object, building the track and node
 * arrays first and then placing them under their keys. Empty lists become empty arrays, so every
 * key is present.
 */
#include "map/page/MapFeaturesState.h"

#include <QJsonArray>

namespace quorvel {

QJsonObject TMapFeaturesState::ToJson() const {
  QJsonArray tracks;
  for (const TMapTrackState &track : Tracks)
    tracks.append(QJsonObject{{QStringLiteral("id"), track.Id},
                              {QStringLiteral("file"), track.File},
                              {QStringLiteral("points"), track.Points},
                              {QStringLiteral("width"), track.Width},
                              {QStringLiteral("shown"), track.Shown}});
  // The tree is written flat: only order and depth tell which node belongs to which. Depths 0, 1,
  // 1 mean one node with two below it, so the order must not change.
  QJsonArray nodes;
  for (const TTrackNodeState &node : TrackNodes)
    nodes.append(QJsonObject{{QStringLiteral("kind"), node.Kind},
                             {QStringLiteral("depth"), node.Depth},
                             {QStringLiteral("text"), node.Text},
                             {QStringLiteral("check"), node.Check}});
  return QJsonObject{{QStringLiteral("mainLayer"), QJsonObject{{QStringLiteral("name"), MainLayerName},
                                                               {QStringLiteral("url"), MainLayerUrl}}},
                     {QStringLiteral("wmsLayers"), QJsonArray::fromStringList(WmsLayers)},
                     {QStringLiteral("caption"), Caption},
                     {QStringLiteral("degrees"), Degrees},
                     {QStringLiteral("tracks"), tracks},
                     {QStringLiteral("tracksStatus"), TracksStatus},
                     {QStringLiteral("trackNodes"), nodes}};
}

}  // namespace quorvel
