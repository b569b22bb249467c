#pragma once

#include <QColor>
#include <QString>

class QComboBox;
class QObject;
class QWidget;

namespace quorvel {

// Enables or disables every child widget of the container, at any depth.
void SetChildControlsEnabled(QWidget *container, bool enabled);

// Whether the object is a child of the container at any depth; false for a null container.
bool ContainsControl(const QWidget *container, const QObject *object);

enum class TCenterMode { Both = 0, Horizontal = 1, Vertical = 2 };

// Moves the control so that its centre lies over the reference's centre in the given direction.
void CenterControlOver(QWidget *control, const QWidget *reference, TCenterMode mode);

// Makes the box's drop-down list and its completion popup as wide as its widest item needs, at most
// as wide as the screen: a list no wider than a narrow box cuts long entries off.
void FitDropDownToItems(QComboBox *box);

// Makes the widget's font bold or not, and that of its own edits; a font that already is stays the
// inherited one.
void SetBold(QWidget *widget, bool bold);

// The red of texts that report an error.
QColor ErrorTextColor();

void CopyTextToClipboard(const QString &text);

// Saves what the screen shows in the window's area (the window and the top-level windows over
// it) as a bitmap file; false when it cannot be written.
bool SaveScreenToBitmapFile(QWidget *window, const QString &fileName);

// Opens a web address in the browser; only http and https open, anything else is ignored (false).
bool OpenWebLink(const QString &url);

}  // namespace quorvel
