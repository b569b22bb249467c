#pragma once

#include "common/values/IntArray.h"

#include <QString>

namespace quorvel {

class TImageData;

// Pseudo keys of text templates beside the field types.
inline constexpr qint32 kTemplateKeyUnknown = -1;
inline constexpr qint32 kTemplateKeyFileName = 500;
inline constexpr qint32 kTemplateKeyCounter = 501;
inline constexpr qint32 kTemplateKeyFolder = 502;

// The key id of each placeholder of a template, in order; no record is read.
void GetTextTemplateFields(const QString &templ, IntArray &fields);

// The evaluator behind ExpandTextTemplate and GetTextTemplateFields: without a record it only
// fills the field list. Index is the record's place in a run of Count records; the pool holds the
// numbers left for random counters of that run.
void EvaluateTextTemplate(TImageData *record, const QString &templ, int index, int count, IntArray &pool,
                          QString &result, quint8 lengthUnit, IntArray &fields);

// An expanded template as a file name: "/" and NUL characters are dropped, and a name of only
// dots ("." or "..") becomes underscores, so it never names a folder.
QString TextTemplateToFileName(const QString &text);

}  // namespace quorvel
