/*
 * Builds the HTML of the map's popup windows and hands it to FMap for display. Each link in it
 * calls the page's tool command function with one text, the command followed by its parameters
 * with commas between, which MapCommandLinkCall puts together. Captions, names and values go
 * through EncodeForHtml before they join the markup. The functions that build HTML are free and
 * keep no state; the methods of TMapInfoWindows only add the place where the popup opens.
 */
#include "map/markers/MapInfoWindows.h"

#include <QStringList>

#include "common/text/Formatting.h"
#include "common/text/TextCatalog.h"
#include "common/text/TextTools.h"
#include "geo/CoordinateText.h"
#include "geo/GeoValues.h"
#include "locations/LocationFavorites.h"
#include "map/page/GoogleMap.h"
#include "map/page/MapCalls.h"
#include "map/page/MapJson.h"

namespace quorvel {

namespace {

// Both text and closing go in unchanged, so text must already be encoded and closing has to end
// the a element. The caller can put more into closing, such as dots that still belong to the link
// or the line break after it. The word return passes the function's result to the browser, which
// decides by it whether to follow the empty href.
QString Link(TMapToolCommandType command, const QString &params, const QString &text, const QString &closing,
             bool bold = true) {
  return (bold ? QStringLiteral("<b>") : QString()) + QStringLiteral("<a href=\"\" onclick=\"return ") +
         MapCommandLinkCall(command, params) + QStringLiteral(";\">") + text + closing;
}

QString PositionText(double latitude, double longitude) {
  return JsonFixed(latitude, 10) + QLatin1Char(',') + JsonFixed(longitude, 10);
}

// Ids 3 and 7 give "3,7"; an empty list gives an empty text, for which MapCommandLinkCall adds no
// comma.
QString IdsText(const QList<int> &ids) {
  QStringList texts;
  for (int id : ids) texts.append(QString::number(id));
  return texts.join(QLatin1Char(','));
}

// "Select Images Nearby:" with the same-position link and five distances.
QString NearbyLinks(TMapToolCommandType nearby, const QString &prefix, bool imperial) {
  // The distance is the last parameter, so prefix must end in a comma: "12," gives "12,0" for the
  // same position and "12,50" for 50 metres.
  QString html = EncodeForHtml(GetCatalogText2(205) + GetCatalogText(916)) + QStringLiteral(" <b><br>") +
                 Link(nearby, prefix + QLatin1Char('0'), EncodeForHtml(GetCatalogText2(206)), QStringLiteral("</a>"), false);
  struct Step {
    int metres;
    const char *label;
  };
  // The labels are HTML already and must not be encoded again, or the page would show the entity
  // itself.
  static const Step metric[] = {{10, "&lt;10 m"}, {50, "&lt;50 m"}, {100, "&lt;100 m"}, {500, "&lt;500 m"},
                                {1000, "&lt;1000 m"}};
  // The command takes metres here too, only the label is in feet: 50 ft are 15.24 m and go out as
  // 15, 2500 ft are 762 m.
  static const Step feet[] = {{15, "&lt;50 ft"}, {46, "&lt;150 ft"}, {152, "&lt;500 ft"}, {305, "&lt;1000 ft"},
                              {762, "&lt;2500 ft"}};
  // Both tables need the same number of steps, otherwise the conditional gives a pointer, which
  // the loop cannot walk.
  for (const Step &step : imperial ? feet : metric)
    html += QLatin1Char(' ') + Link(nearby, prefix + QString::number(step.metres), QString::fromLatin1(step.label),
                                    QStringLiteral("</a>"), false);
  return html + QStringLiteral("</b><br>");
}

}  // namespace

// The result has the form name('command,parameters') and ends up inside an onclick attribute in
// double quotes. Parameters must therefore hold neither kind of quote; the callers here pass only
// numbers, commas and a plus sign.
QString MapCommandLinkCall(TMapToolCommandType command, const QString &params) {
  QString text = MapToolCommandTypeToString(command);
  if (!params.isEmpty()) text += QLatin1Char(',') + params;
  return GetToolCommandFunction() + QStringLiteral("('") + text + QStringLiteral("')");
}

// Both links carry the same ids and differ only in a leading plus: "3,7" and "+3,7" for ids 3 and
// 7.
QString ClusterPopupHtml(const QList<int> &ids) {
  const QString list = IdsText(ids);
  return Link(TMapToolCommandType::SelectPhotos, list, EncodeForHtml(GetCatalogText2(625)), QStringLiteral("</a><br>"),
              false) +
         Link(TMapToolCommandType::SelectPhotos, QLatin1Char('+') + list, EncodeForHtml(GetCatalogText2(626)),
              QStringLiteral("</a><br>"), false);
}

// Neither command takes parameters. The closing text also ends the bold that Link opens by
// default.
QString DirectionPopupHtml() {
  return QStringLiteral("<div style=\"font-family: Arial, Helvetica, sans-serif; font-size: small;\"><h3>"
                        "<img src=\"img/pov.png\">&nbsp;&nbsp;") +
         EncodeForHtml(GetCatalogText2(306)) + QStringLiteral("</h3>") +
         Link(TMapToolCommandType::DeleteDirectionDestCoord, {}, EncodeForHtml(GetCatalogText2(621)),
              QStringLiteral("</a></b><br>")) +
         Link(TMapToolCommandType::DeleteDirection, {}, EncodeForHtml(GetCatalogText2(622)), QStringLiteral("</a></b><br>"));
}

QString MapPositionPopupHtml(double latitude, double longitude, bool imperial) {
  // A coordinate that is not valid is how the caller asks for the position marker's window, whose
  // links then name no coordinate.
  const bool posMarker = !IsValidCoordinate(latitude, longitude);
  QString html = posMarker ? Link(TMapToolCommandType::AssignPosMarkerToImages, {}, EncodeForHtml(GetCatalogText2(393)),
                                  QStringLiteral("</a><br>"))
                           : Link(TMapToolCommandType::AssignMapPosToImages, PositionText(latitude, longitude),
                                  EncodeForHtml(GetCatalogText2(393)), QStringLiteral("</a><br>"));
  const TMapToolCommandType nearby =
      posMarker ? TMapToolCommandType::SelectNearbyImages : TMapToolCommandType::SelectNearbyImagesByCoord;
  // The position marker sends 0 where ImagePopupHtml sends the image id, so its 50 metre link has
  // the parameters "0,50". A map position sends latitude and longitude instead, which is why the
  // command differs as well.
  const QString prefix = posMarker ? QStringLiteral("0,") : PositionText(latitude, longitude) + QLatin1Char(',');
  return html + NearbyLinks(nearby, prefix, imperial);
}

// The id goes into every link, and a second number tells links of one command apart: for image 12
// the two CopyData links send "12,0" and "12,1". The first of them appears only with
// copyToSelected, the direction link only with addDirection.
QString ImagePopupHtml(int id, const QString &displayName, const QList<TMapInfoRow> &rows, bool copyToSelected,
                       bool addDirection, bool imperial) {
  QString html = QStringLiteral("<h3>") + EncodeForHtml(displayName) + QStringLiteral("</h3><table>");
  for (const TMapInfoRow &row : rows)
    html += QStringLiteral("<tr><td><b>") + EncodeForHtml(row.Caption) + EncodeForHtml(GetCatalogText(916)) +
            QStringLiteral("</b></td><td>") + EncodeForHtml(row.Value) + QStringLiteral("</td></tr>");
  html += QStringLiteral("</table><br>");
  const QString idText = QString::number(id);
  if (copyToSelected)
    html += Link(TMapToolCommandType::CopyData, idText + QStringLiteral(",0"), EncodeForHtml(GetCatalogText2(390)),
                 QStringLiteral("...</a><br>"));
  html += Link(TMapToolCommandType::CopyData, idText + QStringLiteral(",1"), EncodeForHtml(GetCatalogText2(391)),
               QStringLiteral("</a><br>"));
  if (addDirection)
    html += Link(TMapToolCommandType::AddDirection, idText + QStringLiteral(",0"), EncodeForHtml(GetCatalogText2(311)),
                 QStringLiteral("</a><br>"));
  return html + NearbyLinks(TMapToolCommandType::SelectNearbyImages, idText + QLatin1Char(','), imperial);
}

QString FavoritePopupHtml(const TLocationFavorite &favorite, const TMapFavoritePopupOptions &options) {
  const QString miles = GetCatalogText2(287);
  // Encoded once here, because it is joined to captions that are encoded already.
  const QString colon = EncodeForHtml(GetCatalogText(916));
  QString html = QStringLiteral("<div style=\"font-family: Arial, Helvetica, sans-serif; font-size: small;\"><h3>"
                                "<img src=\"img/marker_favorite.png\">&nbsp;&nbsp;") +
                 EncodeForHtml(favorite.Name) + QStringLiteral("</h3>");
  // Formats 1 and 2 are the two sexagesimal notations; any other value falls back to decimal
  // degrees with eight places.
  const QString position =
      options.CoordFormat == 1 || options.CoordFormat == 2
          ? LatitudeToSexagesimal(options.Language, options.CoordFormat == 1, favorite.Latitude) +
                QStringLiteral("; ") +
                LongitudeToSexagesimal(options.Language, options.CoordFormat == 1, favorite.Longitude)
          : QString::asprintf("%.8f; %.8f", favorite.Latitude, favorite.Longitude);
  html += EncodeForHtml(position) + QStringLiteral("<br>");
  // A radius of zero or less gives no line.
  if (favorite.Radius > 0)
    html += EncodeForHtml(GetCatalogText(995)) + colon + QLatin1Char(' ') +
            EncodeForHtml(options.Imperial ? FormatDistanceImperial(miles, favorite.Radius)
                                  : FormatDistanceMetric(favorite.Radius)) +
            QStringLiteral("<br>");
  // Encodes the caption but takes value as finished HTML, since the keyword list contains line
  // breaks. Callers encode the value themselves.
  const auto row = [&colon](const QString &caption, const QString &value) {
    return QStringLiteral("<tr><td><b>") + EncodeForHtml(caption) + colon + QStringLiteral("</b></td><td>") + value +
           QStringLiteral("</td></tr>");
  };
  html += QStringLiteral("<br><table>");
  if (IsValidAltitude(favorite.Altitude)) {
    const QString altitude = options.Imperial ? FormatDistanceImperial(miles, favorite.Altitude)
                                              : QString::number(favorite.Altitude) + QStringLiteral(" m");
    html += row(GetCatalogText(113), EncodeForHtml(altitude));
  }
  // Pairs each caption's catalog number with a pointer to the favorite's text, in the order of the
  // table rows; empty texts get no row.
  const std::pair<int, const QString *> places[] = {{228, &favorite.CountryCode},
                                                    {227, &favorite.Country},
                                                    {229, &favorite.State},
                                                    {230, &favorite.City},
                                                    {231, &favorite.Sublocation}};
  for (const auto &[caption, value] : places)
    if (!value->isEmpty()) html += row(GetCatalogText(caption), EncodeForHtml(*value));
  if (!favorite.Keywords.isEmpty()) {
    QStringList shown;
    // Each keyword is encoded before the join, which keeps the line breaks between them as markup.
    // Seven keywords show the first five and then dots, exactly five show no dots.
    for (const QString &keyword : favorite.Keywords.mid(0, 5)) shown.append(EncodeForHtml(keyword));
    QString keywords = shown.join(QStringLiteral("<br>"));
    if (favorite.Keywords.size() > 5) keywords += QStringLiteral("<br>...");
    html += row(GetCatalogText(425), keywords);
  }
  html += QStringLiteral("</table><br>");
  const QString id = QString::number(favorite.Id);
  const QString closing = QStringLiteral("</a></b><br>");
  // Offered only when files are selected; the links after it are there in any case.
  if (options.SelectedFiles)
    html += Link(TMapToolCommandType::AssignFavoriteToImages, id, EncodeForHtml(GetCatalogText(984)), closing);
  html += Link(TMapToolCommandType::AssignFavoriteToNearbyImages, id, EncodeForHtml(GetCatalogText(994)), closing);
  html += Link(TMapToolCommandType::ZoomFavorite, id, EncodeForHtml(GetCatalogText(1020)), closing);
  // The last link also closes the div opened at the top.
  html += QStringLiteral("<b><a href=\"\" onclick=\"return ") +
          MapCommandLinkCall(TMapToolCommandType::EditFavorite, id) + QStringLiteral(" ;\">") +
          EncodeForHtml(GetCatalogText(985)) + QStringLiteral("</a></b></div>");
  return html;
}

void TMapInfoWindows::ShowClusterPopup(double latitude, double longitude, const QList<int> &ids) {
  FMap.ShowMapPopup(latitude, longitude, ClusterPopupHtml(ids));
}

void TMapInfoWindows::ShowDirectionPopup() { FMap.ShowPovPopup(DirectionPopupHtml()); }

void TMapInfoWindows::ShowMapPositionWindow(double latitude, double longitude) {
  const QString html = MapPositionPopupHtml(latitude, longitude, Imperial);
  // The same test as in MapPositionPopupHtml, so the popup opens where its links apply: at the
  // coordinate when that is valid, else at the position marker.
  if (IsValidCoordinate(latitude, longitude))
    FMap.ShowMapPopup(latitude, longitude, html);
  else
    FMap.ShowPosMarkerPopup(html);
}

}  // namespace quorvel
