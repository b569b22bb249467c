/*
 * Builds the HTML of a waypoint's popup, whose links send a command with the waypoint's id and the
 * number of the field to fill.
 */
#include "tracks/panel/WaypointPopup.h"

#include "common/text/TextTools.h"
#include "imagedata/record/ImageDataFields.h"
#include "tracks/GPSTrack.h"
#include "tracks/TrackTexts.h"

namespace quorvel {

QString WaypointPopupHtml(const TGpsTrackItem &waypoint, const QString &commandFunction) {
  const QString id = waypoint.GetIdText();
  const auto command = [&](TField field) {
    // Gives a call such as fn('ASSIGN_WAYPOINT_TO_IMAGES,id,number'): one string argument with
    // commas inside, not three arguments.
    return QStringLiteral("%1('%2,%3,%4')")
        .arg(commandFunction, QStringLiteral("ASSIGN_WAYPOINT_TO_IMAGES"), id)
        .arg(GetImageDataItemFieldNumber(field));
  };
  const auto link = [&](TField field, const QString &caption) {
    // The "return" hands the function's result to the browser: false keeps it from following the
    // empty href, which would load the page again.
    return QStringLiteral("<a href=\"\" onclick=\"return %1;\">%2</a>").arg(command(field), EncodeForHtml(caption));
  };
  // The name is encoded, so a "<" in it shows as a character and starts no tag.
  return QStringLiteral("<div style=\"font-family: Arial, Helvetica, sans-serif; font-size: small;\"><h3>"
                        "<img src=\"img/marker_waypoint.png\">&nbsp;&nbsp;") +
         EncodeForHtml(waypoint.Name) + QStringLiteral("</h3><b>") +
         link(TField::GpsCoordinates, TrackText("Assign Position to Selected Images")) + QStringLiteral("<br>") +
         EncodeForHtml(TrackText("Assign Name to Selected Images:")) + QStringLiteral(" <b>") +
         link(TField::IptcSublocation, GetImageDataItemCaption(TField::IptcSublocation, false)) +
         QStringLiteral("</b>, <b>") + link(TField::IptcObjectName, GetImageDataItemCaption(TField::IptcObjectName, false)) +
         QStringLiteral("</b></div>");
}

}  // namespace quorvel
