#pragma once

#include "imagedata/record/ImageDataFields.h"

#include <QString>

class QWidget;

namespace quorvel {

class TDataTemplates;
class TImageData;
class TSettings;

// Saves the fields the user chooses of a record as a data template under a name the user gives;
// true when the template was written.
bool SaveDataTemplate(QWidget *owner, TImageData &record, TSettings &settings);

// Writes the template, asking before another of the same name (ignoring case) is replaced, and shows
// the writer's messages when it fails; true when written.
bool WriteDataTemplateAsked(QWidget *owner, const TDataTemplates &templates, const QString &name, TImageData &record,
                            const QString &exifToolPath, TImageDataItemTypeSet fields);

}  // namespace quorvel
