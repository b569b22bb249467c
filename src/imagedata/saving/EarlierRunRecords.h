#pragma once

#include "imagedata/record/ImageData.h"

#include <vector>

namespace quorvel {

// What a run that ended without finishing its saves (killed, or its session gone) left of them, looked at
// when the next run takes its queue files over.

// Removes what the saves of the records' files left beside them, for each file no running save holds:
// the kept states of saves that died (also those under the name of a process that is gone) and their
// ExifTool's temporary files.
void ClearLeftoversOfDeadSaves(const std::vector<TImageDataPtr> &records);

// Whether the record's save is done although its run never noted it: the ExifTool of a step the run
// began finished the write after the run was gone, and the file holds every change of the record and
// nothing but what the save writes. A file that cannot be read counts as not done.
bool FileHoldsEveryChange(TImageData &record);

}  // namespace quorvel
