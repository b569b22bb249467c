/*
 * Holds the stateless helpers from which the settings pages are put together: tagging, layouts,
 * groups, browse rows, notes and links. Most return new widgets without a parent, which the caller
 * hands to a layout that takes them over. The page tag lives in a dynamic property, so any widget
 * can carry one without a special class.
 */
#include "preferences/ui/SettingsPageParts.h"

#include "common/text/Translation.h"
#include "common/ui/NumberBoxes.h"
#include "common/ui/LinkLabel.h"
#include "preferences/SettingsValues.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorvel::SettingsPageParts {

namespace {

// Shared by Tagged and TagOf, which must use the same property name.
constexpr const char *kPageTag = "pageTag";

}  // namespace

QString Colon(const char *english) { return Tr(english) + Tr(":"); }

QWidget *Tagged(QWidget *page, int tag) {
  page->setProperty(kPageTag, tag);
  return page;
}

int TagOf(const QWidget *page) { return page != nullptr ? page->property(kPageTag).toInt() : -1; }

QSpinBox *Spin(const TFieldRange &range) {
  auto *spin = new TWholeNumberSpinBox();
  spin->setRange(range.Min, range.Max);
  return spin;
}

QVBoxLayout *Column(QWidget *page) {
  auto *layout = new QVBoxLayout(page);
  layout->setAlignment(Qt::AlignTop);
  return layout;
}

// Returns the box and hands its layout back through the reference, overwriting what the caller's
// pointer held.
QGroupBox *Group(const QString &caption, QVBoxLayout *&layout) {
  auto *group = new QGroupBox(caption);
  layout = new QVBoxLayout(group);
  return group;
}

QWidget *WithBrowseButton(QLineEdit *edit, const std::function<void()> &browse) {
  auto *line = new QWidget();
  auto *layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(edit, 1);
  auto *button = new QToolButton(line);
  button->setText(QStringLiteral("..."));
  // line is the connection's context, so browse is no longer called once the row is destroyed.
  QObject::connect(button, &QToolButton::clicked, line, browse);
  layout->addWidget(button);
  return line;
}

void MarkMissing(QLineEdit *edit, bool missing) {
  // The red of a light box turns dark red on the dark theme's near-black: there a light red reads.
  const bool dark = edit->palette().color(QPalette::Base).lightness() < 128;
  // An empty style sheet removes the mark and returns the field to its normal text colour.
  edit->setStyleSheet(!missing ? QString()
                      : dark   ? QStringLiteral("color: rgb(255, 134, 135);")
                               : QStringLiteral("color: rgb(192, 0, 75);"));
}

QLabel *LinkLabel(const QString &text, const QString &url, const char *name) {
  auto *label = new TLinkLabel(text, url);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

QLabel *Note(const QString &text) {
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace quorvel::SettingsPageParts
