#include "imagedata/record/XmpFileRead.h"

#include "common/base/Errors.h"
#include "imagedata/reader/MappedFile.h"

#include <QFileInfo>

namespace quorvel {

std::optional<QByteArray> ReadXmpFile(const QString &fileName, QString &why) {
  try {
    // Opened as the reader opens photos: a FIFO or a device is refused before a byte is read.
    const TMappedFile file(fileName);
    if (file.FileSize() > kMaxXmpFileBytes) {
      why = QStringLiteral("\"%1\" is larger than %2 MB, more than XMP data beside a photo hold: it is not read")
                .arg(fileName)
                .arg(kMaxXmpFileBytes / (1024 * 1024));
      return std::nullopt;
    }
    return QByteArray(reinterpret_cast<const char *>(file.Data()), file.Size());
  } catch (const Error &error) {
    why = error.Message();
    return std::nullopt;
  }
}

bool IsXmpFileTooLarge(const QString &fileName) { return QFileInfo(fileName).size() > kMaxXmpFileBytes; }

}  // namespace quorvel
