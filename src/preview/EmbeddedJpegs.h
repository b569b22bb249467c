#pragma once

#include <QByteArray>
#include <QString>

namespace quorvel {

// The JPEG a Panasonic RW2 file embeds (its first directory's tag 0x002E); false when it has none.
bool ExtractRw2Jpeg(QByteArray &stream, const QString &fileName);
// The JPEG a Fujifilm RAF file starts with (located by its header); false when it has none.
bool ExtractRafJpeg(QByteArray &stream, const QString &fileName);

}  // namespace quorvel
