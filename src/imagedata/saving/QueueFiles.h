#pragma once

#include "imagedata/record/ImageData.h"

#include <QByteArray>
#include <QList>
#include <QLockFile>
#include <QString>

#include <algorithm>
#include <memory>

namespace quorvel {

// The save queue's files: a version, a count and the records in their stream form; beside each, the
// stamps of its session's saves and the lock of the instance that owns it.

// Beside a queue file: the stamps of the saves of its session.
inline const QString kQueueStampsSuffix = QStringLiteral(".stamps");

// A lock beside a queue file: held by the instance that owns the file, given up when its process died.
std::unique_ptr<QLockFile> TryLockQueueFile(const QString &path, QLockFile::LockError *error = nullptr);

// The records' stream forms into the file, replacing it whole; an empty list removes it. False with the
// writer's reason and message when it could not be written, the file then unchanged.
bool WriteQueueRecords(const QString &path, const QList<QByteArray> &stored, QString &reason, QString &message);

template <typename List>
auto FindByName(List &list, const QString &fileName) {
  return std::find_if(list.begin(), list.end(), [&](const auto &record) { return record->GetFileName() == fileName; });
}

}  // namespace quorvel
