#pragma once

#include <QRegularExpression>
#include <QStringList>

namespace quorvel {

// The command texts a map popup's links send.
inline QStringList LinkCommands(const QString &html) {
  QStringList commands;
  static const QRegularExpression call(QStringLiteral("QVM\\.toolCommand\\('([^']*)'\\)"));
  for (const auto &match : call.globalMatch(html)) commands.append(match.captured(1));
  return commands;
}

// A script that opens the popup of the page's map object with the id as a click on the object does.
inline QString OpenObjectPopupScript(int id) {
  return QStringLiteral("QV.customObjects[%1].eachLayer(function (l) { l.fire('click',"
                        " {latlng: l.getLatLng ? l.getLatLng() : l.getBounds().getCenter()}); }); ''")
      .arg(id);
}

}  // namespace quorvel
