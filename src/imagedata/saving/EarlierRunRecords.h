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

// Whether the record's file holds every change of the record: a save of it went through after its run
// last noted its jobs, or its ExifTool finished the write after the run was gone. A file that did not
// change since the record read it holds none; one that cannot be read counts as holding none.
bool FileHoldsEveryChange(TImageData &record);

}  // namespace quorvel
