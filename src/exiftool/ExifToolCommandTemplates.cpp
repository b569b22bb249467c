/*
 * Keeps a list of commands and carries it to and from an XML file. AddCommand and LoadFromFile
 * both hand what they build to Add, which alone inserts into the list and so upholds its order and
 * its unique names. Loading merges into the commands already held, so a caller that wants just the
 * file's content clears the list first. The list owns its commands, and the pointers it hands out
 * last until it is cleared or destroyed.
 */
#include "exiftool/ExifToolCommandTemplates.h"

#include "common/base/Errors.h"
#include "common/files/SafeFileWriter.h"
#include "common/storage/XmlDepthLimit.h"
#include "common/text/Formatting.h"
#include "common/text/TextTools.h"

#include <QFile>
#include <QStringList>

#include <algorithm>
#include <pugixml.hpp>
#include <sstream>

namespace quorvel {

namespace {

QString Utf8Text(const char *utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TExifToolCommand *TExifToolCommandTemplates::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return FItems[static_cast<size_t>(index)].get();
}

TExifToolCommand *TExifToolCommandTemplates::AddCommand(const QString &category, const QString &name,
                                                        const QString &description, const QString &args,
                                                        bool isWriteCommand, bool createBackups,
                                                        const QString &lastSaveDir, const QString &lastSaveExt) {
  return Add(std::make_unique<TExifToolCommand>(category, name, description, args, isWriteCommand, createBackups,
                                                lastSaveDir, lastSaveExt));
}

TExifToolCommand *TExifToolCommandTemplates::Add(std::unique_ptr<TExifToolCommand> command) {
  QStringList names;
  for (const auto &item : FItems) {
    if (item->SameAs(*command)) return item.get();
    names << item->Name;
  }
  // The final name is settled before its place is searched, since the suffix can change where it
  // sorts. With "Copy" and "Zip" listed, a different command also called "Copy" becomes "Copy (2)"
  // and lands between them.
  command->Name = GetUniqueName(command->Name, names, QStringLiteral(" (%d)"), false);
  const auto place = std::lower_bound(FItems.begin(), FItems.end(), command->Name,
                                      [](const std::unique_ptr<TExifToolCommand> &item, const QString &name) {
                                        return item->Name.compare(name, Qt::CaseInsensitive) < 0;
                                      });
  // Inserting shifts the owning pointers, not the commands themselves, so addresses returned
  // earlier stay valid.
  return FItems.insert(place, std::move(command))->get();
}

TExifToolCommand *TExifToolCommandTemplates::FindCommand(const QString &name) const {
  for (const auto &item : FItems) {
    if (item->Name == name) return item.get();
  }
  return nullptr;
}

bool TExifToolCommandTemplates::LoadFromFile(const QString &fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  pugi::xml_document document;
  // Both tests come before the first Add, so a refused file leaves the list as it was.
  if (!document.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size())) || FindTooDeepElement(document))
    return false;
  for (const pugi::xml_node node : document.document_element().children()) {
    if (node.type() != pugi::node_element) continue;
    auto command = std::make_unique<TExifToolCommand>();
    command->Category = Utf8Text(node.attribute("category").as_string());
    command->Name = Utf8Text(node.attribute("name").as_string());
    // A missing flag attribute reads as "false".
    command->IsWriteCommand = TextToBoolIgnoreCase(Utf8Text(node.attribute("isWriteCommand").as_string("false")));
    command->CreateBackups = TextToBoolIgnoreCase(Utf8Text(node.attribute("createBackups").as_string("false")));
    if (const pugi::xml_node description = node.child("description")) command->Description = Utf8Text(description.text().get());
    QStringList lines;
    for (const pugi::xml_node line : node.child("args").children()) {
      const QString text = Utf8Text(line.text().get());
      if (!text.isEmpty()) lines << text;
    }
    // Empty lines were left out above, so an item without args, or with only empty ones, is
    // skipped whole.
    if (lines.isEmpty()) continue;
    // The lines "-a" and "-G1" become "-a\r\n-G1"; SaveToFile splits them into one element per
    // line again.
    command->SetArgs(lines.join(QStringLiteral("\r\n")));
    Add(std::move(command));
  }
  return true;
}

void TExifToolCommandTemplates::SaveToFile(const QString &fileName) const {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("exifToolCommands");
  for (const auto &item : FItems) {
    pugi::xml_node node = root.append_child("item");
    // The UTF-8 temporaries live only to the end of each statement, which is enough because
    // pugixml copies the text.
    node.append_attribute("category") = item->Category.toUtf8().constData();
    node.append_attribute("name") = item->Name.toUtf8().constData();
    node.append_attribute("isWriteCommand") = FormatBool(item->IsWriteCommand).toUtf8().constData();
    node.append_attribute("createBackups") = FormatBool(item->CreateBackups).toUtf8().constData();
    node.append_child("description").text() = item->Description.toUtf8().constData();
    pugi::xml_node args = node.append_child("args");
    QString lines = item->Args();
    // Reducing "\r\n" to "\n" first lets one split handle both line endings without leaving a "\r"
    // at the end of a line.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString &line : lines.split(u'\n')) args.append_child("item").text() = line.toUtf8().constData();
  }
  std::ostringstream out;
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  WriteFileSafely(fileName, QByteArray::fromStdString(out.str()));
}

}  // namespace quorvel
