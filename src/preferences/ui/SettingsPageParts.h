#pragma once

#include <QString>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace quorvel {
struct TFieldRange;
}

// The small builders the settings dialog's pages share.
namespace quorvel::SettingsPageParts {

// A page (or a page within a page) marked with its number, and the number back; -1 for none.
QWidget *Tagged(QWidget *page, int tag);
int TagOf(const QWidget *page);
// The caption followed by the translated colon.
QString Colon(const char *english);
QSpinBox *Spin(const TFieldRange &range);
// The page's layout, its controls at the top.
QVBoxLayout *Column(QWidget *page);
QGroupBox *Group(const QString &caption, QVBoxLayout *&layout);
// The edit with a "..." button beside it that calls browse.
QWidget *WithBrowseButton(QLineEdit *edit, const std::function<void()> &browse);
// Shows a path that leads nowhere in red.
void MarkMissing(QLineEdit *edit, bool missing);
// A label that opens the address, in the theme's link colour while it can be used, grey when not.
QLabel *LinkLabel(const QString &text, const QString &url, const char *name);
// A wrapped note.
QLabel *Note(const QString &text);

}  // namespace quorvel::SettingsPageParts
