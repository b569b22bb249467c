#pragma once

class QLabel;
class QString;
class QWidget;

namespace quorvel {

// The place dialogs' picture of the image in question: a 200 × 200 black box.
QLabel *CreatePreviewBox(QWidget *parent);
// Shows the image's picture scaled into the box; false (the box emptied) when the file is none.
bool ShowPreviewImage(QLabel *preview, const QString &fileName);

}  // namespace quorvel
