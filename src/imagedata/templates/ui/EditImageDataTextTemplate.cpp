/*
 * Lets the user edit a text pattern with placeholders, where the text in edTemplate is the one
 * source of truth and every control is derived from it. A change of text or caret makes
 * ShowPlaceholderOptions find the placeholder under the caret, read its options into the matching
 * panel and bring that panel to the front. In the other direction, a control gathers the state of
 * its panel, turns it into option text and hands it to WriteOptions, which rewrites the
 * placeholder. FFilling marks the stretches where code sets controls, so that their handlers do
 * not write back. Named patterns live in FPatterns, and the combo box mirrors them index by index.
 */
#include "imagedata/templates/ui/EditImageDataTextTemplate.h"

#include "common/base/Errors.h"
#include "common/base/SafeFormat.h"
#include "common/interaction/Prompt.h"
#include "common/interaction/TemplateNameQuery.h"
#include "common/interaction/TextQuery.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "common/ui/NumberBoxes.h"
#include "common/values/IntArray.h"
#include "geo/CoordinateText.h"
#include "imagedata/record/ImageData.h"
#include "imagedata/record/ImageDataFields.h"
#include "imagedata/templates/TextTemplate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace quorvel {

namespace {

// Key of the file menu in MenuButtons. Its entries are added by hand in FillMenus, apart from the
// loop over the image fields.
constexpr int kFileGroup = 7;
// Order of the buttons from left to right. Only groups listed here get a button, and FillMenus
// drops fields of other groups. Group 3 is absent because FillMenus moves its fields into group 2.
const int kMenuOrder[] = {kFileGroup, GroupLocation, 4, 2, 6, 5};  // file, location, date, description, camera, contact

// The untranslated caption, which serves twice: SetCaptions translates it for display, and
// CreateMenuButton derives the object name from it. Changing a text here therefore renames the
// widget as well. Of the groups in kMenuOrder only 5 reaches the default.
const char *MenuCaption(int group) {
  switch (group) {
    case kFileGroup: return "File";
    case GroupLocation: return "Location";
    case 4: return "Date";
    case 2: return "Source/Description";
    case 6: return "Camera";
    default: return "Contact";
  }
}

// The range or example beside a date specifier.
QString SpecifierExample(int tag) {
  // The tag is the position of the specifier in DateSpecifiers(), the same index that
  // kSpecifierTexts uses. Examples built from the current time are made once, while the menu is
  // being built, and stay as they are while the dialog is open.
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  switch (tag) {
    case 0: return QStringLiteral(" (") + locale.toString(now, QLocale::ShortFormat) + u')';
    case 1: return QStringLiteral(" (1-31)");
    case 2: return QStringLiteral(" (01-31)");
    // QLocale counts weekdays from 1 for Monday to 7 for Sunday, so the range runs from Monday to
    // Sunday whatever day the locale starts its week on.
    case 3: return SafeWideFormat(QStringLiteral(" (%s-%s)"), locale.dayName(1, QLocale::ShortFormat), locale.dayName(7, QLocale::ShortFormat));
    case 4: return SafeWideFormat(QStringLiteral(" (%s-%s)"), locale.dayName(1), locale.dayName(7));
    case 5: return QStringLiteral(" (") + locale.toString(now.date(), QLocale::ShortFormat) + u')';
    case 6: return QStringLiteral(" (") + locale.toString(now.date(), QLocale::LongFormat) + u')';
    case 7: return QStringLiteral(" (1-12)");
    case 8: return QStringLiteral(" (01-12)");
    case 9: return SafeWideFormat(QStringLiteral(" (%s-%s)"), locale.monthName(1, QLocale::ShortFormat), locale.monthName(12, QLocale::ShortFormat));
    case 10: return SafeWideFormat(QStringLiteral(" (%s-%s)"), locale.monthName(1), locale.monthName(12));
    case 11: return QStringLiteral(" (00-99)");
    case 12: return QStringLiteral(" (0000-9999)");
    case 13: return QStringLiteral(" (0-23)");
    case 14: return QStringLiteral(" (00-23)");
    case 15:
    case 17: return QStringLiteral(" (0-59)");
    case 16:
    case 18: return QStringLiteral(" (00-59)");
    case 19: return QStringLiteral(" (0-999)");
    case 20: return QStringLiteral(" (000-999)");
    case 21: return QStringLiteral(" (") + locale.toString(now.time(), QLocale::ShortFormat) + u')';
    // Reached by tag 22, the long time, which is the last entry of kSpecifierTexts.
    default: return QStringLiteral(" (") + locale.toString(now.time(), QLocale::LongFormat) + u')';
  }
}

// Runs parallel to DateSpecifiers() and to the cases of SpecifierExample: entry 7 describes
// specifier 7 and gets the example (1-12). CreateOptionPanels indexes it with each position in
// DateSpecifiers(), so a specifier added or moved there needs the same change in all three places.
const char *const kSpecifierTexts[] = {"Short date and long time",
                                       "Day as number without leading zero",
                                       "Day as number with leading zero",
                                       "Weekday as text abbreviated",
                                       "Weekday as text",
                                       "Short date",
                                       "Long date",
                                       "Month as number without leading zero",
                                       "Month as number with leading zero",
                                       "Month as text abbreviated",
                                       "Month as text",
                                       "Year with 2 digits",
                                       "Year with 4 digits",
                                       "Hour without leading zero",
                                       "Hour with leading zero",
                                       "Minute without leading zero",
                                       "Minute with leading zero",
                                       "Second without leading zero",
                                       "Second with leading zero",
                                       "Milliseconds without leading zero",
                                       "Milliseconds with leading zero",
                                       "Short time",
                                       "Long time"};

}  // namespace

// The widget pointers have no initial value, so the order counts: all widgets are created first,
// then connected, then captioned and filled, and only then does the first text arrive.
TfrmEditImageDataTextTemplate::TfrmEditImageDataTextTemplate(QWidget *owner, TImageData *example, int imageCount,
                                                             const QString &iniFile, const QString &section,
                                                             const QString &lastKey, bool fileName, bool imperial)
    : TfrmQuorvelCustomForm(owner),
      FExample(example),
      FImageCount(imageCount),
      FFileName(fileName),
      FImperial(imperial),
      FPatterns(iniFile, section, lastKey) {
  setObjectName(QStringLiteral("frmEditImageDataTextTemplate"));
  auto *patternRow = new QHBoxLayout;
  auto *patternLabel = new QLabel(pnlBack);
  patternLabel->setObjectName(QStringLiteral("lblTemplate"));
  edTemplate = new QLineEdit(pnlBack);
  edTemplate->setObjectName(QStringLiteral("edTemplate"));
  patternRow->addWidget(patternLabel);
  patternRow->addWidget(edTemplate, 1);
  ContentLayout->addLayout(patternRow);

  auto *menuRow = new QHBoxLayout;
  for (int group : kMenuOrder) menuRow->addWidget(CreateMenuButton(group));
  menuRow->addStretch(1);
  ContentLayout->addLayout(menuRow);

  CreateOptionPanels();

  auto *exampleRow = new QHBoxLayout;
  auto *exampleLabel = new QLabel(pnlBack);
  exampleLabel->setObjectName(QStringLiteral("lblExample"));
  lblExampleResult = new QLabel(pnlBack);
  lblExampleResult->setTextFormat(Qt::PlainText);  // the file's values
  lblExampleResult->setObjectName(QStringLiteral("lblExampleResult"));
  lblExampleResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
  exampleRow->addWidget(exampleLabel);
  exampleRow->addWidget(lblExampleResult, 1);
  ContentLayout->addLayout(exampleRow);

  auto *patternsRow = new QHBoxLayout;
  auto *patternsLabel = new QLabel(pnlBack);
  patternsLabel->setObjectName(QStringLiteral("lblTemplates"));
  coTemplates = new QComboBox(pnlBack);
  coTemplates->setObjectName(QStringLiteral("coTemplates"));
  btnSave = new QPushButton(pnlBack);
  btnRemove = new QPushButton(pnlBack);
  patternsRow->addWidget(patternsLabel);
  patternsRow->addWidget(coTemplates, 1);
  patternsRow->addWidget(btnSave);
  patternsRow->addWidget(btnRemove);
  ContentLayout->addLayout(patternsRow);
  ContentLayout->addStretch(1);

  // Connected after the label, the combo box, the buttons and the panels exist, because the
  // handlers of a text change touch all of them.
  connect(edTemplate, &QLineEdit::textChanged, this, &TfrmEditImageDataTextTemplate::TextChanged);
  // Moving the caret without typing can enter or leave a placeholder, so this signal must refresh
  // the panel too.
  connect(edTemplate, &QLineEdit::cursorPositionChanged, this, [this] { ShowPlaceholderOptions(); });
  // The activated signal comes from a choice by the user, not from setCurrentIndex.
  // SelectMatchingPattern can thus move the selection without the pattern being loaded back into
  // the text.
  connect(coTemplates, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || index >= static_cast<int>(FPatterns.Patterns().size())) return;
    SetTemplate(FPatterns.Patterns()[index].Template);
  });
  connect(btnSave, &QPushButton::clicked, this, &TfrmEditImageDataTextTemplate::SaveClicked);
  connect(btnRemove, &QPushButton::clicked, this, &TfrmEditImageDataTextTemplate::RemoveClicked);

  // SetCaptions and FillMenus rely on the entries that CreateMenuButton made in MenuButtons.
  // FPatterns must be loaded before the combo box is filled and before the start text is asked
  // for.
  SetCaptions();
  FillMenus();
  FPatterns.Load();
  FillPatterns();
  SetTemplate(FPatterns.StartText());
  // The height is taken last, when captions and panels are in place and count towards the size
  // hint.
  resize(640, sizeHint().height());
}

// Creates the button with an empty menu. The caption comes later from SetCaptions and the entries
// from FillMenus.
QToolButton *TfrmEditImageDataTextTemplate::CreateMenuButton(int group) {
  auto *button = new QToolButton(pnlBack);
  // The slash is removed for the object name, so Source/Description gives btnSourceDescription.
  button->setObjectName(QStringLiteral("btn") + QString::fromLatin1(MenuCaption(group)).remove(u'/'));
  button->setPopupMode(QToolButton::InstantPopup);
  auto *menu = new QMenu(button);
  button->setMenu(menu);
  // The check marks are worked out from the text each time the menu opens. A click flips the mark
  // of a checkable action by itself, and the text may have been typed by hand, so a mark kept from
  // the last time could be wrong.
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    IntArray used;
    GetTextTemplateFields(GetTemplate(), used);
    for (QAction *action : menu->actions()) action->setChecked(used.contains(action->data().toInt()));
  });
  MenuButtons[group] = button;
  return button;
}

void TfrmEditImageDataTextTemplate::FillMenus() {
  // The identifier is either a field ordinal or one of the kTemplateKey values. The same number is
  // stored in the action for the check marks and passed to FieldClicked, so both must share one
  // numbering with GetTextTemplateFields.
  auto add = [this](int group, const QString &caption, int identifier) {
    QAction *action = MenuButtons[group]->menu()->addAction(caption);
    action->setCheckable(true);
    action->setData(identifier);
    connect(action, &QAction::triggered, this, [this, identifier] { FieldClicked(identifier); });
  };
  add(kFileGroup, TranslateText(QStringLiteral("Folder")), kTemplateKeyFolder);
  add(kFileGroup, TranslateText(QStringLiteral("Filename")), kTemplateKeyFileName);
  add(kFileGroup, TranslateText(QStringLiteral("Counter")), kTemplateKeyCounter);
  // Ordinals 0 to 2 are left out of the loop, as are the file size and fields without a key.
  for (int ordinal = 3; ordinal < kImageDataItemTypeCount; ++ordinal) {
    const TField type = static_cast<TField>(ordinal);
    if (type == TField::FileSize || GetImageDataItemKey(type).isEmpty()) continue;
    int group = GetImageDataItemGroup(type);
    if (group == 3) group = 2;  // categories and keywords join the description menu
    // Tests with count, because operator[] in add would insert a null button for an unknown group
    // and the call to menu() would then go through a null pointer.
    if (!MenuButtons.count(group)) continue;
    add(group, GetImageDataItemCaption(type, false), ordinal);
  }
}

// Each panel follows one pattern: create the controls with their ranges, then connect them to a
// handler that reads the whole panel and passes the complete option text to WriteOptions. Ranges
// come before the connections because setRange can change a value and emit a signal.
void TfrmEditImageDataTextTemplate::CreateOptionPanels() {
  // One place for all option panels, as high as the highest: the dialog keeps its height, and its
  // buttons their place, while the caret moves from one placeholder to another.
  pnlPlaceholderOptions = new QStackedWidget(pnlBack);
  pnlPlaceholderOptions->setObjectName(QStringLiteral("pnlPlaceholderOptions"));
  // The empty page must be added first: ShowPlaceholderOptions falls back to index 0 when the
  // caret is in no placeholder with options.
  pnlPlaceholderOptions->addWidget(new QWidget(pnlPlaceholderOptions));
  ContentLayout->addWidget(pnlPlaceholderOptions);
  // Each panel at its own height on top of its page.
  auto panel = [this](const char *name) {
    // The stack holds this page, not the group box inside it. Code that selects or compares pages
    // must therefore go through the parentWidget() of the group, as ShowPlaceholderOptions and
    // VisiblePanel do.
    auto *page = new QWidget(pnlPlaceholderOptions);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(page);
    group->setObjectName(QString::fromLatin1(name));
    column->addWidget(group);
    column->addStretch(1);
    pnlPlaceholderOptions->addWidget(page);
    return group;
  };
  auto spin = [](QWidget *parent, const char *name, int minimum, int maximum) {
    auto *box = new TWholeNumberSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(minimum, maximum);
    return box;
  };
  auto radio = [](QWidget *parent, const char *name) {
    auto *button = new QRadioButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
  };

  grpCounterOptions = panel("grpCounterOptions");
  auto *counter = new QGridLayout(grpCounterOptions);
  edCounterStart = new TWholeNumberDoubleSpinBox(grpCounterOptions);
  edCounterStart->setObjectName(QStringLiteral("edCounterStart"));
  edCounterStart->setRange(1, static_cast<double>(kMaxCounterStart));
  rbtnCounterAutomatic = radio(grpCounterOptions, "rbtnCounterAutomatic");
  rbtnCounterCustom = radio(grpCounterOptions, "rbtnCounterCustom");
  edCounterDigits = spin(grpCounterOptions, "edCounterDigits", 1, 9);
  cbtnCounterRandom = new QCheckBox(grpCounterOptions);
  counter->addWidget(new QLabel(TrColon("Start at"), grpCounterOptions), 0, 0);
  counter->addWidget(edCounterStart, 0, 1);
  counter->addWidget(new QLabel(TrColon("Digits"), grpCounterOptions), 0, 2);
  counter->addWidget(rbtnCounterAutomatic, 0, 3);
  counter->addWidget(rbtnCounterCustom, 0, 4);
  counter->addWidget(edCounterDigits, 0, 5);
  counter->addWidget(cbtnCounterRandom, 1, 0, 1, 3);
  counter->setColumnStretch(6, 1);
  // Writes all four values whichever control changed, since WriteOptions replaces the options as a
  // whole. A start of 5 with custom digits 3 and no random order goes out as {5, true, 3, false}.
  auto counterChanged = [this] {
    if (FFilling) return;
    // Enabled here for changes by the user. During filling the handler has already returned, and
    // ShowPlaceholderOptions sets the state itself.
    edCounterDigits->setEnabled(rbtnCounterCustom->isChecked());
    WriteOptions(WriteCounterOptions({std::llround(edCounterStart->value()), rbtnCounterCustom->isChecked(),
                                      edCounterDigits->value(), cbtnCounterRandom->isChecked()}));
  };
  connect(edCounterStart, &QDoubleSpinBox::valueChanged, this, counterChanged);
  connect(edCounterDigits, &QSpinBox::valueChanged, this, counterChanged);
  // One connection covers both radio buttons. They share a parent and exclude each other, so a
  // switch in either direction toggles the automatic one, and by then the custom one already has
  // its new state.
  connect(rbtnCounterAutomatic, &QRadioButton::toggled, this, counterChanged);
  connect(cbtnCounterRandom, &QCheckBox::toggled, this, counterChanged);

  grpTextOptions = panel("grpTextOptions");
  auto *text = new QHBoxLayout(grpTextOptions);
  edTextFrom = spin(grpTextOptions, "edTextFrom", 1, 999);
  edTextLength = spin(grpTextOptions, "edTextLength", 1, 99);
  text->addWidget(new QLabel(TrColon("From"), grpTextOptions));
  text->addWidget(edTextFrom);
  text->addWidget(new QLabel(TrColon("Max. Length"), grpTextOptions));
  text->addWidget(edTextLength);
  text->addStretch(1);
  auto textChanged = [this] {
    if (!FFilling) WriteOptions(WriteTextOptions({edTextFrom->value(), edTextLength->value()}));
  };
  connect(edTextFrom, &QSpinBox::valueChanged, this, textChanged);
  connect(edTextLength, &QSpinBox::valueChanged, this, textChanged);

  grpDateOptions = panel("grpDateOptions");
  auto *date = new QHBoxLayout(grpDateOptions);
  btnDateFormat = new QToolButton(grpDateOptions);
  btnDateFormat->setPopupMode(QToolButton::InstantPopup);
  mnuDateOptions = new QMenu(btnDateFormat);
  btnDateFormat->setMenu(mnuDateOptions);
  date->addWidget(btnDateFormat);
  date->addStretch(1);
  // The two ready-made formats replace the options completely, while the specifiers further down
  // are appended to what is there.
  QAction *fileSort = mnuDateOptions->addAction(TranslateText(QStringLiteral("File Sort")));
  QAction *fileSortMs = mnuDateOptions->addAction(TranslateText(QStringLiteral("File Sort with Milliseconds")));
  connect(fileSort, &QAction::triggered, this, [this] { WriteOptions(QStringLiteral("yyyy-mm-dd-hhnnss")); });
  connect(fileSortMs, &QAction::triggered, this, [this] { WriteOptions(QStringLiteral("yyyy-mm-dd-hhnnsszzz")); });
  mnuDateOptions->addSeparator();
  const QStringList specifiers = DateSpecifiers();
  // The tag ties the specifier, its description and its example together, so all three are looked
  // up with the same index.
  for (int tag = 0; tag < specifiers.size(); ++tag) {
    QAction *action = mnuDateOptions->addAction(specifiers[tag] + QStringLiteral(": ") +
                                                TranslateText(QString::fromLatin1(kSpecifierTexts[tag])) +
                                                SpecifierExample(tag));
    // Being checkable is also what tells the specifiers from the two ready-made formats and the
    // separator when the menu sets its marks.
    action->setCheckable(true);
    action->setData(specifiers[tag]);
    // Appends to the options in place at the moment of the click: with yyyy already there, a
    // specifier mm gives yyyymm. The check mark shows that a specifier is in use but does not make
    // the click a toggle, so a second click appends it again.
    connect(action, &QAction::triggered, this, [this, specifier = specifiers[tag]] {
      const auto placeholder = FindPlaceholderAt(GetTemplate(), edTemplate->cursorPosition());
      WriteOptions((placeholder ? placeholder->Options() : QString()) + specifier);
    });
  }
  // Date options have no controls to fill, so the menu reads the placeholder under the caret when
  // it opens. Without a placeholder the list of used specifiers is taken from an empty text.
  connect(mnuDateOptions, &QMenu::aboutToShow, this, [this] {
    const auto placeholder = FindPlaceholderAt(GetTemplate(), edTemplate->cursorPosition());
    const QStringList used = UsedDateSpecifiers(placeholder ? placeholder->Options() : QString());
    for (QAction *action : mnuDateOptions->actions())
      if (action->isCheckable()) action->setChecked(used.contains(action->data().toString()));
  });

  grpCoordinatesOptions = panel("grpCoordinatesOptions");
  auto *coordinates = new QGridLayout(grpCoordinatesOptions);
  rbtnCoordinatesBoth = radio(grpCoordinatesOptions, "rbtnCoordinatesBoth");
  rbtnCoordinatesLatitude = radio(grpCoordinatesOptions, "rbtnCoordinatesLatitude");
  rbtnCoordinatesLongitude = radio(grpCoordinatesOptions, "rbtnCoordinatesLongitude");
  // Radio buttons exclude each other among those with the same parent. The two questions, which
  // coordinate and which format, need a container each, or all five buttons would form one group
  // with a single choice.
  auto *which = new QWidget(grpCoordinatesOptions);
  auto *whichLayout = new QVBoxLayout(which);
  whichLayout->setContentsMargins(0, 0, 0, 0);
  for (QRadioButton *button : {rbtnCoordinatesBoth, rbtnCoordinatesLatitude, rbtnCoordinatesLongitude}) {
    button->setParent(which);
    whichLayout->addWidget(button);
  }
  auto *format = new QWidget(grpCoordinatesOptions);
  auto *formatLayout = new QGridLayout(format);
  formatLayout->setContentsMargins(0, 0, 0, 0);
  rbtnCoordinateFormatHexagesimal = radio(format, "rbtnCoordinateFormatHexagesimal");
  rbtnCoordinateFormatDecimal = radio(format, "rbtnCoordinateFormatDecimal");
  edCoordinatesDecimals = spin(format, "edCoordinatesDecimals", 0, 8);
  auto *decimalsLabel = new QLabel(format);
  decimalsLabel->setObjectName(QStringLiteral("lblCoordinatesDecimals"));
  formatLayout->addWidget(rbtnCoordinateFormatHexagesimal, 0, 0, 1, 2);
  formatLayout->addWidget(rbtnCoordinateFormatDecimal, 1, 0, 1, 2);
  formatLayout->addWidget(decimalsLabel, 2, 0);
  formatLayout->addWidget(edCoordinatesDecimals, 2, 1);
  coordinates->addWidget(which, 0, 0);
  coordinates->addWidget(format, 0, 1);
  coordinates->setColumnStretch(2, 1);
  // The decimals are enabled or disabled before the FFilling test, so the label and the box also
  // follow when ShowPlaceholderOptions checks a format button.
  auto coordinatesChanged = [this, decimalsLabel] {
    const bool decimal = rbtnCoordinateFormatDecimal->isChecked();
    decimalsLabel->setEnabled(decimal);
    edCoordinatesDecimals->setEnabled(decimal);
    if (FFilling) return;
    // Uses the coding that ShowPlaceholderOptions reads back: 0 for both, 1 for latitude, 2 for
    // longitude. Latitude only, in decimal with 4 places, goes out as {1, false, 4}.
    const int whichOne = rbtnCoordinatesLatitude->isChecked() ? 1 : rbtnCoordinatesLongitude->isChecked() ? 2 : 0;
    WriteOptions(WriteCoordinateOptions({whichOne, !decimal, edCoordinatesDecimals->value()}));
  };
  // A change of choice toggles two buttons, one off and one on. Reacting only to the one switched
  // on gives a single write, made when the old button is already off.
  for (QRadioButton *button : {rbtnCoordinatesBoth, rbtnCoordinatesLatitude, rbtnCoordinatesLongitude,
                               rbtnCoordinateFormatHexagesimal, rbtnCoordinateFormatDecimal})
    connect(button, &QRadioButton::toggled, this, [coordinatesChanged](bool on) {
      if (on) coordinatesChanged();
    });
  connect(edCoordinatesDecimals, &QSpinBox::valueChanged, this, coordinatesChanged);

  // Builds the speed and altitude panels alike. This lambda may capture by reference because it is
  // only called within this method, whereas the handler inside outlives it and so copies the index
  // and the altitude flag.
  auto unitPanel = [&](const char *name, std::array<QRadioButton *, 3> &buttons, bool altitude) {
    QGroupBox *group = panel(name);
    auto *layout = new QVBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
      buttons[i] = new QRadioButton(group);
      layout->addWidget(buttons[i]);
      connect(buttons[i], &QRadioButton::toggled, this, [this, i, altitude](bool on) {
        // The position of the button is the value of TUnitChoice, so the order default, metric,
        // imperial must match in the enum, the button arrays and SetCaptions.
        if (on && !FFilling) WriteOptions(WriteUnitOptions(TUnitChoice(i), altitude));
      });
    }
    return group;
  };
  grpSpeedOptions = unitPanel("grpSpeedOptions", SpeedButtons, false);
  grpAltitudeOptions = unitPanel("grpAltitudeOptions", AltitudeButtons, true);
}

// Translates the system and the unit separately and joins them, so Metric and km/h give "Metric
// [km/h]" where the translation leaves both as they are.
QString TfrmEditImageDataTextTemplate::UnitCaption(const char *system, const char *unit) const {
  return SafeWideFormat(QStringLiteral("%s [%s]"), TranslateText(QString::fromLatin1(system)),
                        TranslateText(QString::fromLatin1(unit)));
}

void TfrmEditImageDataTextTemplate::SetCaptions() {
  // Labels without a member are found by object name, so the names set at their creation must
  // match those used here. The labels Start at, Digits, From and Max. Length have no name and keep
  // the text they were created with, as do the menu entries.
  if (auto *label = findChild<QLabel *>(QStringLiteral("lblTemplate"))) label->setText(TrColon("Pattern"));
  if (auto *label = findChild<QLabel *>(QStringLiteral("lblExample"))) label->setText(TrColon("Example"));
  if (auto *label = findChild<QLabel *>(QStringLiteral("lblTemplates"))) label->setText(TrColon("Saved Patterns"));
  if (auto *label = findChild<QLabel *>(QStringLiteral("lblCoordinatesDecimals")))
    label->setText(TrColon("Decimal Places"));
  for (const auto &[group, button] : MenuButtons) button->setText(TranslateText(QString::fromLatin1(MenuCaption(group))));
  btnSave->setText(TranslateText(QStringLiteral("Save")));
  btnRemove->setText(TranslateText(QStringLiteral("Remove")));
  grpDateOptions->setTitle(TranslateText(QStringLiteral("Date Options")));
  btnDateFormat->setText(TranslateText(QStringLiteral("Please Select the Date Format")));
  grpCounterOptions->setTitle(TranslateText(QStringLiteral("Counter Options")));
  rbtnCounterAutomatic->setText(TranslateText(QStringLiteral("Automatic")));
  rbtnCounterCustom->setText(TrColon("Custom"));
  cbtnCounterRandom->setText(TranslateText(QStringLiteral("Random Order")));
  grpCoordinatesOptions->setTitle(TranslateText(QStringLiteral("Coordinate Options")));
  rbtnCoordinatesBoth->setText(TranslateText(QStringLiteral("Latitude/Longitude")));
  rbtnCoordinatesLatitude->setText(TranslateText(QStringLiteral("Latitude only")));
  rbtnCoordinatesLongitude->setText(TranslateText(QStringLiteral("Longitude only")));
  // Both formats show the same latitude, so the user can compare them directly. The decimal one
  // reads (52.552089).
  rbtnCoordinateFormatHexagesimal->setText(
      TranslateText(QStringLiteral("Sexagesimal")) +
      SafeWideFormat(QStringLiteral(" (%s)"), LatitudeToSexagesimal(QStringLiteral("EN"), true, 52.552089)));
  rbtnCoordinateFormatDecimal->setText(TranslateText(QStringLiteral("Decimal")) +
                                       QStringLiteral(" (%1)").arg(52.552089, 0, 'f', 6));
  grpTextOptions->setTitle(TranslateText(QStringLiteral("Text Options")));
  grpSpeedOptions->setTitle(TranslateText(QStringLiteral("Speed Options")));
  grpAltitudeOptions->setTitle(TranslateText(QStringLiteral("Length Options")));
  // The first choice names the unit that the application setting stands for at present: mph when
  // FImperial is set, otherwise km/h.
  SpeedButtons[0]->setText(SafeWideFormat(QStringLiteral("%s [%s %s]"), TranslateText(QStringLiteral("Application Default")),
                                          TranslateText(QStringLiteral("currently")),
                                          QString::fromLatin1(FImperial ? "mph" : "km/h")));
  SpeedButtons[1]->setText(UnitCaption("Metric", "km/h"));
  SpeedButtons[2]->setText(UnitCaption("Imperial", "mph"));
  AltitudeButtons[0]->setText(SafeWideFormat(QStringLiteral("%s [%s %s]"),
                                             TranslateText(QStringLiteral("Application Default")),
                                             TranslateText(QStringLiteral("currently")),
                                             QString::fromLatin1(FImperial ? "ft" : "m")));
  AltitudeButtons[1]->setText(UnitCaption("Metric", "m"));
  AltitudeButtons[2]->setText(UnitCaption("Imperial", "ft"));
}

void TfrmEditImageDataTextTemplate::SetTemplate(const QString &text) {
  edTemplate->setText(text);
  // The caret after the first character, so the options of a leading placeholder show.
  edTemplate->setCursorPosition(text.isEmpty() ? 0 : 1);
  // Called explicitly because no signal comes when neither text nor caret changes. An empty text
  // set into the still empty box is such a case, and OK and Save must be disabled then too.
  ShowPlaceholderOptions();
}

QString TfrmEditImageDataTextTemplate::GetTemplate() const { return edTemplate->text(); }

// The one table that links a panel to its kind, used both for showing a panel and for telling
// which one shows. A new panel needs an entry here and a larger array, or its page is never
// selected.
std::array<std::pair<QGroupBox *, TPlaceholderPanel>, 6> TfrmEditImageDataTextTemplate::OptionPanels() const {
  return {{{grpCounterOptions, TPlaceholderPanel::Counter},
           {grpTextOptions, TPlaceholderPanel::Text},
           {grpDateOptions, TPlaceholderPanel::Date},
           {grpCoordinatesOptions, TPlaceholderPanel::Coordinates},
           {grpSpeedOptions, TPlaceholderPanel::Speed},
           {grpAltitudeOptions, TPlaceholderPanel::Altitude}}};
}

// Compares the current page with the page around each group box. The empty page belongs to none of
// them and gives None.
TPlaceholderPanel TfrmEditImageDataTextTemplate::VisiblePanel() const {
  for (const auto &[group, kind] : OptionPanels())
    if (pnlPlaceholderOptions->currentWidget() == group->parentWidget()) return kind;
  return TPlaceholderPanel::None;
}

void TfrmEditImageDataTextTemplate::ShowPlaceholderOptions() {
  // A pattern of nothing but white space counts as empty and can be neither confirmed nor saved.
  const bool filled = !GetTemplate().trimmed().isEmpty();
  btnOk->setEnabled(filled);
  btnSave->setEnabled(filled);
  const auto placeholder = FindPlaceholderAt(GetTemplate(), edTemplate->cursorPosition());
  const TPlaceholderPanel kind =
      placeholder ? PlaceholderPanelOf(PlaceholderIdentifier(placeholder->Name())) : TPlaceholderPanel::None;
  const QString options = placeholder ? placeholder->Options() : QString();
  // Setting a control below emits its change signal. Without the flag the handler would write
  // options from a half-filled panel, for instance a new start number with the digits of the
  // placeholder shown before.
  FFilling = true;
  switch (kind) {
    case TPlaceholderPanel::Counter: {
      const TCounterOptions counter = ReadCounterOptions(options);
      // Cut to the maximum of the box before the conversion to double, since a typed pattern may
      // hold a larger start.
      edCounterStart->setValue(static_cast<double>(std::min(counter.Start, kMaxCounterStart)));
      rbtnCounterCustom->setChecked(counter.CustomDigits);
      rbtnCounterAutomatic->setChecked(!counter.CustomDigits);
      edCounterDigits->setValue(counter.Digits);
      edCounterDigits->setEnabled(counter.CustomDigits);
      cbtnCounterRandom->setChecked(counter.Random);
      break;
    }
    case TPlaceholderPanel::Text: {
      const TTextOptions text = ReadTextOptions(options);
      edTextFrom->setValue(text.From);
      edTextLength->setValue(text.Length);
      break;
    }
    case TPlaceholderPanel::Coordinates: {
      const TCoordinateOptions coordinates = ReadCoordinateOptions(options);
      (coordinates.Which == 1   ? rbtnCoordinatesLatitude
       : coordinates.Which == 2 ? rbtnCoordinatesLongitude
                                : rbtnCoordinatesBoth)
          ->setChecked(true);
      (coordinates.Sexagesimal ? rbtnCoordinateFormatHexagesimal : rbtnCoordinateFormatDecimal)->setChecked(true);
      edCoordinatesDecimals->setValue(coordinates.Decimals);
      edCoordinatesDecimals->setEnabled(!coordinates.Sexagesimal);
      break;
    }
    case TPlaceholderPanel::Speed:
    case TPlaceholderPanel::Altitude: {
      auto &buttons = kind == TPlaceholderPanel::Speed ? SpeedButtons : AltitudeButtons;
      // ReadUnitOptions is also given the button checked so far, so its result can depend on the
      // earlier state of the panel as well as on the text. Default stands in when no button is
      // checked yet.
      TUnitChoice checked = TUnitChoice::Default;
      for (int i = 0; i < 3; ++i)
        if (buttons[i]->isChecked()) checked = TUnitChoice(i);
      const TUnitChoice unit = ReadUnitOptions(options, kind == TPlaceholderPanel::Altitude, FImperial, checked);
      buttons[static_cast<int>(unit)]->setChecked(true);
      break;
    }
    case TPlaceholderPanel::Date:
    case TPlaceholderPanel::None: break;
  }
  FFilling = false;
  // Starts from the empty page and then looks for the kind. None matches no entry of the table, so
  // the empty page stays. The controls have been filled by now and do not change in view.
  pnlPlaceholderOptions->setCurrentIndex(0);
  for (const auto &[group, panel] : OptionPanels())
    if (panel == kind) pnlPlaceholderOptions->setCurrentWidget(group->parentWidget());
}

// Replaces the options of the placeholder under the caret with the complete new option text. All
// option controls and the date menu end here.
void TfrmEditImageDataTextTemplate::WriteOptions(const QString &options) {
  int caret = edTemplate->cursorPosition();
  // The caret goes in as the place of the placeholder and is used again afterwards as the place to
  // return to, because the length of the options before it may have changed.
  const QString text = WritePlaceholderOptions(GetTemplate(), caret, options, caret);
  FFilling = true;
  if (text != GetTemplate()) edTemplate->setText(text);
  // QLineEdit puts the caret at the end after setText. It has to go back into the placeholder, or
  // the next change of an option would look for a placeholder in the wrong place.
  edTemplate->setCursorPosition(caret);
  FFilling = false;
  SelectMatchingPattern();
  UpdateExample();
}

void TfrmEditImageDataTextTemplate::FieldClicked(int identifier) {
  const bool selection = edTemplate->hasSelectedText();
  // With a selection the caret may stand at either end of it, so the start is taken instead. In
  // "xabcy" with "abc" selected this gives position 1 and length 3; without a selection the length
  // is 0.
  int caret = selection ? edTemplate->selectionStart() : edTemplate->cursorPosition();
  const int selected = selection ? static_cast<int>(edTemplate->selectedText().size()) : 0;
  const QString text = TogglePlaceholder(GetTemplate(), caret, selected, identifier, caret);
  edTemplate->setText(text);
  edTemplate->setCursorPosition(caret);
  // The menu button has taken part in the click, so the focus returns to the text and typing goes
  // on at the caret.
  edTemplate->setFocus();
  ShowPlaceholderOptions();
}

void TfrmEditImageDataTextTemplate::TextChanged() {
  SelectMatchingPattern();
  UpdateExample();
  // WriteOptions sets the text with FFilling on, since that text came from the panel itself.
  // Typing, menu clicks and chosen patterns arrive with it off and have the panel read anew.
  if (!FFilling) ShowPlaceholderOptions();
}

void TfrmEditImageDataTextTemplate::UpdateExample() {
  if (!FExample) {
    lblExampleResult->clear();
    return;
  }
  // The pool starts empty on each call, so nothing carries over from one preview to the next. An
  // image count of 0 is raised to 1 for the example.
  IntArray pool;
  QString result;
  FExample->ExpandTextTemplate(GetTemplate(), pool, 0, std::max(FImageCount, 1), FImperial ? 1 : 0, result);
  // For file names the preview shows the result after invalid characters are replaced. The pattern
  // in edTemplate is not touched.
  lblExampleResult->setText(FFileName ? ReplaceInvalidFileNameChars(result) : result);
}

void TfrmEditImageDataTextTemplate::FillPatterns() {
  coTemplates->clear();
  // One item per pattern in the same order, because the index in the combo box is used directly as
  // the index into Patterns().
  for (const TTextPattern &pattern : FPatterns.Patterns()) coTemplates->addItem(pattern.Name);
  // Needed after filling: a combo box selects its first item by itself when items are added to an
  // empty list, which would show a pattern that is not in the text box.
  SelectMatchingPattern();
}

void TfrmEditImageDataTextTemplate::SelectMatchingPattern() {
  // Without a match the index is negative, which clears the selection and disables Remove. Editing
  // a chosen pattern by hand thus deselects it as soon as the text differs.
  coTemplates->setCurrentIndex(FPatterns.IndexOfTemplate(GetTemplate()));
  btnRemove->setEnabled(coTemplates->currentIndex() >= 0);
}

void TfrmEditImageDataTextTemplate::SaveClicked() {
  // The callback answers for a typed name: the stored spelling when the name is taken, an empty
  // text when it is free. A dialog left without a name gives no result, and nothing is saved.
  const auto chosen = AskTemplateName(this, [this](const QString &name) {
    const int existing = FPatterns.IndexOfName(name);
    return existing >= 0 ? FPatterns.Patterns()[existing].Name : QString();
  });
  if (!chosen) return;
  // A replaced template keeps its spelling.
  const QString name = chosen->Replaced.isEmpty() ? chosen->Name : chosen->Replaced;
  // Stored without surrounding white space. It cannot become empty, because Save is disabled for a
  // blank pattern.
  FPatterns.Put(name, GetTemplate().trimmed());
  // Passes true because saving a named pattern does not confirm the dialog, so the text is not
  // recorded as the last one used.
  SavePatterns(true);
  FillPatterns();
}

void TfrmEditImageDataTextTemplate::SavePatterns(bool skipLast) {
  try {
    // An Error ends in a message and goes no further. The change stays in FPatterns, so a later
    // save in the same dialog tries again, and a failure in done does not keep the dialog open.
    FPatterns.Save(skipLast, GetTemplate());
  } catch (const Error &error) {
    MessageDlgCentered(this, error.Message(), mtError, mbOK);
  }
}

void TfrmEditImageDataTextTemplate::RemoveClicked() {
  const int index = coTemplates->currentIndex();
  if (index < 0) return;
  // The name is copied before the question and the removal, and is taken from FPatterns, whose
  // index matches the combo box.
  const QString name = FPatterns.Patterns()[index].Name;
  if (MessageDlgCentered(this, SafeWideFormat(TranslateText(QStringLiteral("Delete Template \"%s\"?")), name),
                         mtConfirmation, mbOK | mbCancel) != mrOk)
    return;
  FPatterns.Remove(index);
  SavePatterns(true);
  // Only the saved entry goes; the text box keeps its content. The refill then selects a remaining
  // pattern with the same text, or none.
  FillPatterns();
}

void TfrmEditImageDataTextTemplate::done(int result) {
  // QDialog passes through done for OK and Cancel alike. The named patterns are written in both
  // cases, but the current text is kept as the last one only after OK.
  SavePatterns(result != QDialog::Accepted);
  TfrmQuorvelCustomForm::done(result);
}

}  // namespace quorvel
