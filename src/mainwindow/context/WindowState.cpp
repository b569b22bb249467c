/*
 * Turns a snapshot of the window into JSON, compares two snapshots and writes one to disk. ToJson
 * builds the panel and command arrays first, then puts them into one root object beside the plain
 * fields and the nested groups. WriteWindowState passes that text to the safe file writer. The
 * equality operator covers the same fields as ToJson, so a field added to the struct belongs in
 * both; otherwise two snapshots could compare equal and yet give different text.
 */
#include "mainwindow/context/WindowState.h"

#include "common/files/SafeFileWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace quorvel {

QByteArray TWindowState::ToJson() const {
  QJsonArray panels;
  for (const TPanelState &panel : Panels) {
    // The rectangle is stored as left, top, width and height, not as two corners: a panel at (10,
    // 20) that is 300 wide and 400 high gives [10, 20, 300, 400].
    panels.append(QJsonObject{{QStringLiteral("name"), panel.Name},
                              {QStringLiteral("visible"), panel.Visible},
                              {QStringLiteral("rect"), QJsonArray{panel.Rect.x(), panel.Rect.y(), panel.Rect.width(),
                                                                  panel.Rect.height()}}});
  }
  QJsonArray commands;
  for (const TCommandState &command : Commands) {
    // No command is filtered out: hidden and disabled ones are written with their flags, and one
    // without shortcuts or places gets empty arrays.
    commands.append(QJsonObject{{QStringLiteral("name"), command.Name},
                                {QStringLiteral("caption"), command.Caption},
                                {QStringLiteral("visible"), command.Visible},
                                {QStringLiteral("enabled"), command.Enabled},
                                {QStringLiteral("checked"), command.Checked},
                                {QStringLiteral("shortcuts"), QJsonArray::fromStringList(command.Shortcuts)},
                                {QStringLiteral("places"), QJsonArray::fromStringList(command.Places)}});
  }
  // QJsonObject keeps its keys sorted, so the order of the entries here does not show in the file.
  // The arrays do keep theirs: panels, commands, items and rows appear in the order of their
  // lists.
  const QJsonObject root{{QStringLiteral("title"), Title},
                         {QStringLiteral("theme"), Theme},
                         {QStringLiteral("iconSize"), IconSize},
                         {QStringLiteral("ready"), Ready},
                         {QStringLiteral("busy"), Busy},
                         {QStringLiteral("panels"), panels},
                         {QStringLiteral("folder"), Folder},
                         {QStringLiteral("status"), Status},
                         {QStringLiteral("view"), View},
                         {QStringLiteral("items"), QJsonArray::fromStringList(Items)},
                         {QStringLiteral("selected"), QJsonArray::fromStringList(Selected)},
                         {QStringLiteral("focused"), Focused},
                         {QStringLiteral("preview"), QJsonObject{{QStringLiteral("file"), PreviewFile},
                                                                 {QStringLiteral("zoom"), PreviewZoom}}},
                         {QStringLiteral("metadata"), QJsonObject{{QStringLiteral("file"), MetadataFile},
                                                                  {QStringLiteral("status"), MetadataStatus},
                                                                  {QStringLiteral("rows"),
                                                                   QJsonArray::fromStringList(MetadataRows)}}},
                         {QStringLiteral("saving"), QJsonObject{{QStringLiteral("shown"), SavingShown},
                                                                {QStringLiteral("position"), SavingPosition},
                                                                {QStringLiteral("maximum"), SavingMaximum}}},
                         {QStringLiteral("map"), Map.ToJson()},
                         {QStringLiteral("mapFeatures"), MapFeatures.ToJson()},
                         {QStringLiteral("commands"), commands}};
  return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool TWindowState::operator==(const TWindowState &other) const {
  // The panel counts must be compared here, before the loop below indexes both lists with the same
  // i. Commands are compared as whole lists because TCommandState has an equality operator;
  // TPanelState has none, so its fields are compared one by one.
  if (Title != other.Title || Theme != other.Theme || IconSize != other.IconSize || Ready != other.Ready ||
      Busy != other.Busy || Panels.size() != other.Panels.size() || Folder != other.Folder ||
      Status != other.Status || View != other.View || Items != other.Items || Selected != other.Selected ||
      Focused != other.Focused || PreviewFile != other.PreviewFile || PreviewZoom != other.PreviewZoom ||
      MetadataFile != other.MetadataFile || MetadataStatus != other.MetadataStatus ||
      MetadataRows != other.MetadataRows || SavingShown != other.SavingShown ||
      SavingPosition != other.SavingPosition || SavingMaximum != other.SavingMaximum || !(Map == other.Map) ||
      !(MapFeatures == other.MapFeatures) || Commands != other.Commands) {
    return false;
  }
  // Order counts: the same two panels listed the other way round make the states unequal.
  for (qsizetype i = 0; i < Panels.size(); ++i) {
    const TPanelState &a = Panels[i];
    const TPanelState &b = other.Panels[i];
    if (a.Name != b.Name || a.Visible != b.Visible || a.Rect != b.Rect) return false;
  }
  return true;
}

bool WriteWindowState(const TWindowState &state, const QString &fileName) {
  // The whole text is built in memory before the writer is called, and the writer's result goes
  // back to the caller unchanged.
  return TryWriteFileSafely(fileName, state.ToJson(), nullptr, kSharedFileMode);
}

}  // namespace quorvel
