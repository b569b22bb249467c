#include "imagedata/contacts/PicasaContacts.h"

#include "common/files/Logger.h"
#include "common/files/Paths.h"
#include "common/files/SafeFileWriter.h"
#include "common/storage/XmlDepthLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <pugixml.hpp>

#include <algorithm>

namespace quorvel {

namespace {

// The section name of a line "[name]", or nothing.
std::optional<QByteArrayView> SectionName(QByteArrayView line) {
  const QByteArrayView trimmed = line.trimmed();
  if (trimmed.size() < 2 || !trimmed.startsWith('[') || !trimmed.endsWith(']')) return std::nullopt;
  return trimmed.sliced(1, trimmed.size() - 2);
}

// Lines with their line ends, so that a rewrite keeps every byte of the lines it does not touch.
std::vector<QByteArray> SplitKeepingEnds(const QByteArray &data) {
  std::vector<QByteArray> lines;
  qsizetype start = 0;
  while (start < data.size()) {
    qsizetype end = data.indexOf('\n', start);
    end = end < 0 ? data.size() : end + 1;
    lines.push_back(data.mid(start, end - start));
    start = end;
  }
  return lines;
}

// The organiser's folder files are kilobytes. A file far larger is none of its own, and reading it whole on
// every visit of its folder would cost its size in memory.
constexpr qint64 kMaxFolderIniSize = 8 * 1024 * 1024;

// What a folder file may keep for the run, so that one within the size above costs a few megabytes:
// the organiser finds a few faces per photo, and a folder of more photos than this is rare.
constexpr size_t kMaxFacesPerPhoto = 256;
constexpr size_t kMaxFacesPerFolderFile = 50000;
constexpr size_t kMaxPhotosPerFolderFile = 50000;

// A folder file's bytes; none for a file that cannot be opened, or, with a log line, one too large to be
// the organiser's.
std::optional<QByteArray> ReadFolderIni(const QString &iniFile) {
  QFile file(iniFile);
  if (iniFile.isEmpty() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
  // Read up to one byte past the limit: a file that grows meanwhile is bounded too.
  const bool fits = file.size() <= kMaxFolderIniSize;
  const QByteArray data = fits ? file.read(kMaxFolderIniSize + 1) : QByteArray();
  if (!fits || data.size() > kMaxFolderIniSize) {
    GLog(lcError, QStringLiteral("\"%1\" is larger than %2 MB, too large for the photo organiser's face list: it is not read")
                      .arg(iniFile)
                      .arg(kMaxFolderIniSize / (1024 * 1024)));
    return std::nullopt;
  }
  return data;
}

}  // namespace

TPicasaContacts::TPicasaContacts(const QString &contactsFile) {
  QFile file(contactsFile);
  if (!file.open(QIODevice::ReadOnly)) return;
  QByteArray data = file.readAll();
  pugi::xml_document doc;
  // Partly read documents keep the contacts read before the error.
  doc.load_buffer(data.constData(), static_cast<size_t>(data.size()), pugi::parse_default, pugi::encoding_utf8);
  if (FindTooDeepElement(doc)) {
    GLog(lcError, QStringLiteral("%1: %2; no contact is read from it").arg(contactsFile, XmlTooDeepText()));
    return;
  }
  pugi::xml_node root = doc.document_element();
  for (pugi::xml_node child : root.children()) {
    if (child.type() != pugi::node_element) continue;
    pugi::xml_attribute id = child.attribute("id");
    pugi::xml_attribute name = child.attribute("name");
    if (!id || !name) continue;
    FContacts.emplace(QByteArray(id.value()).toLower(), QString::fromUtf8(name.value()));
  }
}

QString TPicasaContacts::DefaultContactsFile() {
  return SlashTerminated(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) +
         QStringLiteral("Google/Picasa2/contacts/contacts.xml");
}

QString TPicasaContacts::FolderIniFile(const QString &folder) {
  QString dotted = SlashTerminated(folder) + QStringLiteral(".picasa.ini");
  if (QFileInfo(dotted).isFile()) return dotted;
  QString plain = SlashTerminated(folder) + QStringLiteral("picasa.ini");
  if (QFileInfo(plain).isFile()) return plain;
  return {};
}

std::optional<TPicasaFace> TPicasaContacts::ParseFace(QByteArrayView part) {
  const qsizetype comma = part.indexOf(',');
  if (comma < 0) return std::nullopt;
  const qsizetype close = part.indexOf(')');
  QByteArray digits = close > 7 ? part.sliced(7, close - 7).toByteArray() : QByteArray();
  // The organiser writes the rectangle as one 64-bit hexadecimal number without leading zeros, so a
  // face at the left edge has fewer than 16 digits.
  if (!digits.isEmpty() && digits.size() < 16) digits = digits.rightJustified(16, '0');
  if (digits.size() != 16) return std::nullopt;
  double numbers[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    numbers[i] = digits.mid(i * 4, 4).toUInt(&ok, 16) / 65535.0;
    if (!ok) return std::nullopt;
  }
  TPicasaFace face;
  face.ContactId = part.sliced(comma + 1).trimmed().toByteArray();
  face.Left = numbers[0];
  face.Top = numbers[1];
  face.Width = numbers[2] - numbers[0];
  face.Height = numbers[3] - numbers[1];
  return face;
}

std::vector<TPicasaFace> TPicasaContacts::ParseFaces(QByteArrayView value, size_t maxFaces) {
  std::vector<TPicasaFace> faces;
  for (qsizetype start = 0; start < value.size() && faces.size() < maxFaces;) {
    qsizetype end = value.indexOf(';', start);
    if (end < 0) end = value.size();
    if (std::optional<TPicasaFace> face = ParseFace(value.sliced(start, end - start))) faces.push_back(std::move(*face));
    start = end + 1;
  }
  return faces;
}

void TPicasaContacts::LoadFolder(const QString &folder) {
  const QString prefix = SlashTerminated(folder);
  const QString iniFile = FolderIniFile(folder);
  TFaceFiles read;
  if (const std::optional<QByteArray> data = ReadFolderIni(iniFile)) {
    // The file is anybody's: what it costs for the run is bounded, and whatever lies beyond a bound
    // is left out with a line in the log.
    std::optional<QString> section;
    size_t faces = 0;
    QStringList cut;
    const auto leaveOut = [&cut](const QString &what) {
      if (!cut.contains(what)) cut.append(what);
    };
    // Line by line in place: a split would copy every line of a file of millions.
    for (qsizetype start = 0; start < data->size();) {
      qsizetype end = data->indexOf('\n', start);
      if (end < 0) end = data->size();
      const QByteArrayView line = QByteArrayView(*data).sliced(start, end - start).trimmed();
      start = end + 1;
      if (auto name = SectionName(line)) {
        section.reset();
        // A name with a separator is a path, no photo of this folder: its faces would stick to a
        // file elsewhere.
        if (name->contains('/')) continue;
        if (read.size() >= kMaxPhotosPerFolderFile) {
          leaveOut(QStringLiteral("photos after the first %1").arg(kMaxPhotosPerFolderFile));
          continue;
        }
        section = prefix + QString::fromUtf8(*name);
        read.try_emplace(*section);
        continue;
      }
      if (!section) continue;
      qsizetype equals = line.indexOf('=');
      if (equals < 0 || line.first(equals).trimmed().compare("faces", Qt::CaseInsensitive) != 0) continue;
      std::vector<TPicasaFace> &list = read[*section];
      faces -= list.size();  // a key given twice: the later one counts
      const size_t room = std::min(kMaxFacesPerPhoto, kMaxFacesPerFolderFile - faces);
      list = ParseFaces(line.sliced(equals + 1).trimmed(), room + 1);
      if (list.size() > room) {
        list.resize(room);
        if (room < kMaxFacesPerPhoto)
          leaveOut(QStringLiteral("faces after the first %1 of the file").arg(kMaxFacesPerFolderFile));
        else
          leaveOut(QStringLiteral("faces of a photo after its first %1").arg(kMaxFacesPerPhoto));
      }
      faces += list.size();
    }
    if (!cut.isEmpty())
      GLog(lcError, QStringLiteral("\"%1\" holds more than the photo organiser's face list may: %2 are not read")
                        .arg(iniFile, cut.join(QStringLiteral(" and "))));
  }

  std::lock_guard guard(FFilesLock);
  // Read again, the folder's file replaces what it said before: a section the organiser dropped goes.
  for (auto it = FFiles.lower_bound(prefix); it != FFiles.end() && it->first.startsWith(prefix, Qt::CaseInsensitive);) {
    if (it->first.indexOf(u'/', prefix.size()) < 0)
      it = FFiles.erase(it);
    else
      ++it;
  }
  for (auto &[path, faces] : read) FFiles[path] = std::move(faces);
}

void TPicasaContacts::ClearFiles() {
  std::lock_guard guard(FFilesLock);
  FFiles.clear();
}

int TPicasaContacts::GetFaceCount(const QString &imagePath) const {
  std::lock_guard guard(FFilesLock);
  auto found = FFiles.find(imagePath);
  return found == FFiles.end() ? 0 : static_cast<int>(found->second.size());
}

std::optional<TPicasaFace> TPicasaContacts::GetFace(const QString &imagePath, int index) const {
  std::lock_guard guard(FFilesLock);
  auto found = FFiles.find(imagePath);
  if (found == FFiles.end() || index < 0 || index >= static_cast<int>(found->second.size())) return std::nullopt;
  return found->second[static_cast<size_t>(index)];
}

std::vector<TPicasaFace> TPicasaContacts::GetFaces(const QString &imagePath) const {
  std::lock_guard guard(FFilesLock);
  auto found = FFiles.find(imagePath);
  return found == FFiles.end() ? std::vector<TPicasaFace>{} : found->second;
}

QString TPicasaContacts::GetContactName(const QByteArray &contactId) const {
  auto found = FContacts.find(contactId.toLower());
  return found == FContacts.end() ? QString() : found->second;
}

int TPicasaContacts::GetContactCount() const {
  return static_cast<int>(FContacts.size());
}

void TPicasaContacts::RenameFile(const QString &oldPath, const QString &newPath) {
  if (oldPath == newPath) return;
  {
    std::lock_guard guard(FFilesLock);
    auto found = FFiles.find(oldPath);
    if (found != FFiles.end()) {
      std::vector<TPicasaFace> faces = std::move(found->second);
      FFiles.erase(found);
      // A name that differs only in case is the same key: erased first, it takes the new spelling.
      FFiles.erase(newPath);
      FFiles.emplace(newPath, std::move(faces));
    }
  }

  QFileInfo oldInfo(oldPath);
  const QString iniFile = FolderIniFile(oldInfo.path());
  // The organiser's file is the folder's own: one that links to a file elsewhere is read, never
  // written through.
  if (QFileInfo(iniFile).isSymLink()) {
    GLog(lcError, QStringLiteral("\"%1\" is a link to another file: the rename of \"%2\" is not written into it")
                      .arg(iniFile, oldPath));
    return;
  }
  const std::optional<QByteArray> data = ReadFolderIni(iniFile);
  if (!data) return;
  std::vector<QByteArray> lines = SplitKeepingEnds(*data);

  const QByteArray oldName = oldInfo.fileName().toUtf8();
  const QByteArray newName = QFileInfo(newPath).fileName().toUtf8();
  auto isSection = [&](const QByteArray &line, const QByteArray &name) {
    auto section = SectionName(line);
    return section && QString::fromUtf8(*section).compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0;
  };
  auto oldHeader = std::find_if(lines.begin(), lines.end(), [&](const QByteArray &l) { return isSection(l, oldName); });
  if (oldHeader == lines.end()) return;

  // The old header line takes the new name, keeping its line end; a section that already had the
  // new name goes, header and keys.
  QByteArray &header = *oldHeader;
  QByteArray ending = header.endsWith("\r\n") ? QByteArray("\r\n") : header.endsWith('\n') ? QByteArray("\n") : QByteArray();
  header = '[' + newName + ']' + ending;
  std::vector<QByteArray> kept;
  bool dropping = false;
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    if (it == oldHeader)
      dropping = false;
    else if (SectionName(*it))
      dropping = isSection(*it, newName);
    if (!dropping) kept.push_back(*it);
  }

  QByteArray content;
  for (const QByteArray &line : kept) content += line;
  QString error;
  if (!TryWriteFileSafely(iniFile, content, &error, kSharedFileMode)) GLog(lcError, error);
}

TPicasaContacts &GPicasaContacts() {
  static TPicasaContacts contacts(TPicasaContacts::DefaultContactsFile());
  return contacts;
}

}  // namespace quorvel
