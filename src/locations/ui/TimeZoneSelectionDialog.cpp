/*
 * Builds the dialog that asks for the time zone of date-time values and keeps it in step with a
 * TTimeZoneSelection. The form for a list of images and the form for a single date both create
 * that object and pass it to the private constructor, which fills the widgets from it and then
 * connects their signals. After that, a change of the radio buttons or the list is written to the
 * selection first, and the enabled states are read back from it. ExecuteTimeZoneSelection wraps
 * the single-date form in one blocking call.
 */
#include "locations/ui/TimeZoneSelectionDialog.h"

#include "common/text/Translation.h"
#include "geo/TZCalendar.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quorvel {

namespace {

double NowDateTime() { return TZCalendar::SecondsToDateTime(QDateTime::currentSecsSinceEpoch()); }

}  // namespace

TfrmTimeZoneSelection::TfrmTimeZoneSelection(QWidget *owner, TTimeZoneSelectionSettings &settings,
                                             const TOlsonTZData &data, const QStringList &fileNames,
                                             const QList<double> &imageDates)
    : TfrmTimeZoneSelection(owner, std::make_unique<TTimeZoneSelection>(settings, data, fileNames, imageDates,
                                                                        NowDateTime())) {}

std::unique_ptr<TfrmTimeZoneSelection> TfrmTimeZoneSelection::CreateForDate(QWidget *owner,
                                                                            TTimeZoneSelectionSettings &settings,
                                                                            const TOlsonTZData &data, double date) {
  // The constructor taking a selection is private, which std::make_unique cannot reach, so the
  // form is created with new and wrapped at once.
  return std::unique_ptr<TfrmTimeZoneSelection>(
      new TfrmTimeZoneSelection(owner, std::make_unique<TTimeZoneSelection>(settings, data, date, NowDateTime())));
}

// Takes over the selection, which must not be null: it is read from the first label on.
TfrmTimeZoneSelection::TfrmTimeZoneSelection(QWidget *owner, std::unique_ptr<TTimeZoneSelection> selection)
    : QDialog(owner), FSelection(std::move(selection)) {
  setWindowTitle(TranslateText(QStringLiteral("Select Missing Time Zone")));
  auto *layout = new QVBoxLayout(this);
  lblInfo = new QLabel(this);
  lblInfo->setTextFormat(Qt::PlainText);  // names the image
  lblInfo->setText(FSelection->InfoText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  lblInfo->setWordWrap(true);
  lblInfo->setVisible(FSelection->ForImages());
  layout->addWidget(lblInfo);
  // Spacing has no visibility of its own, so it is added only with the label; otherwise a gap
  // would stay at the top.
  if (FSelection->ForImages()) layout->addSpacing(20);
  rbtnUseSystem = new QRadioButton(FSelection->SystemCaption(), this);
  rbtnUseZoneID = new QRadioButton(TranslateText(QStringLiteral("Use Following Time Zone")) + QLatin1Char(':'), this);
  coTimezones = new QComboBox(this);
  // Entries go in unsorted, in the order of Zones(), because the list's index is passed to and
  // from the selection unchanged.
  for (const TTimeZoneListEntry &entry : FSelection->Zones()) coTimezones->addItem(entry.Text, entry.Zone);
  layout->addWidget(rbtnUseSystem);
  layout->addSpacing(6);
  layout->addWidget(rbtnUseZoneID);
  layout->addWidget(coTimezones);
  layout->addSpacing(25);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnOk = new QPushButton(TranslateText(QStringLiteral("Ok")), this);
  btnOk->setDefault(true);
  btnEditImages = new QPushButton(TranslateText(QStringLiteral("Edit Images")) + QStringLiteral("..."), this);
  // Only a question about images can send the user to edit them.
  btnEditImages->setVisible(FSelection->ForImages());
  btnCancel = new QPushButton(TranslateText(QStringLiteral("Cancel")), this);
  buttons->addWidget(btnOk);
  buttons->addWidget(btnEditImages);
  buttons->addWidget(btnCancel);
  layout->addLayout(buttons);
  setMinimumWidth(520);

  (FSelection->UseSystem() ? rbtnUseSystem : rbtnUseZoneID)->setChecked(true);
  // Must stay ahead of the connections below: filling the list has already made its first entry
  // current, and a connected handler would have written that 0 over the stored index.
  coTimezones->setCurrentIndex(FSelection->SelectedIndex());

  // The two buttons exclude each other, so choosing the other one toggles this one off and a
  // single handler serves both directions.
  connect(rbtnUseSystem, &QRadioButton::toggled, this, [this](bool on) {
    FSelection->SetUseSystem(on);
    UpdateControlStates();
  });
  connect(coTimezones, &QComboBox::currentIndexChanged, this, [this](int index) {
    FSelection->SetSelectedIndex(index);
    UpdateControlStates();
  });
  // Only this button calls Accept on the selection; the other two close the dialog without it.
  connect(btnOk, &QPushButton::clicked, this, [this] {
    FSelection->Accept();
    accept();
  });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The code 8 differs from Accepted (1) and Rejected (0), so the caller of exec can tell the
  // three ways out apart.
  connect(btnEditImages, &QPushButton::clicked, this, [this] { done(kEditImages); });
  UpdateControlStates();
}

void TfrmTimeZoneSelection::UpdateControlStates() {
  coTimezones->setEnabled(FSelection->ZoneListEnabled());
  btnOk->setEnabled(FSelection->OkEnabled());
}

bool ExecuteTimeZoneSelection(QWidget *owner, double &offset, QString &zoneId, TTimeZoneSelectionSettings &settings,
                              const TOlsonTZData &data, double date) {
  const auto form = TfrmTimeZoneSelection::CreateForDate(owner, settings, data, date);
  if (form->exec() != QDialog::Accepted) return false;
  // When the dialog is not accepted, this is not reached and both output arguments keep their
  // former values.
  offset = form->GetOffset(date);
  zoneId = form->GetZoneId();
  return true;
}

}  // namespace quorvel
