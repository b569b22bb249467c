#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace quorvel {

class TImageData;

// Copies the data templates ("*.xmp") of one folder into another. A template equal to the one of the
// same name in the target is skipped; a different one gets the first free name "Name_N.xmp", so no
// existing template is ever overwritten.
void CopyXmpFiles(const QString &sourceFolder, const QString &targetFolder);

// The names the records' files get from a rename template, one line per record in their order. A
// name that another file already holds, or one given to an earlier record, gets "_2", "_3", ....
// A record for which the template gives no stem (its values are missing) keeps its own stem, and a
// stem never starts with a dot, which would hide the file.
// A record whose current name is the new name of an earlier record gets an intermediate name, so the
// renaming (first to the intermediate names, then to the new ones) overwrites nothing; the other
// intermediate names are empty.
void ComputeNewFileNames(const std::vector<std::shared_ptr<TImageData>> &records, QStringList &intermediateNames,
                         QStringList &newNames, quint8 lengthUnit, const QString &renameTemplate);

// Whether the template needs the records' metadata: it uses a placeholder other than the file name,
// the counter and the folder.
bool HasImageDataPlaceholders(const QString &templ);

}  // namespace quorvel
