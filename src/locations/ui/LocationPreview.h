#pragma once

class QWidget;

namespace quorvel {

// The place dialogs' picture panel of the image in question: 200 × 200, black.
QWidget *CreatePreviewBox(QWidget *parent);

}  // namespace quorvel
