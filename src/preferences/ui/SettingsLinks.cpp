// The link labels of the settings dialog: they open the web pages of the services and programs the
// pages name.
#include "common/text/Translation.h"
#include "preferences/CustomFileTypes.h"
#include "preferences/ui/Settings.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace quorvel {

namespace {

// Builds a label whose markup is a single link. Text and address are also kept as dynamic
// properties, because SetLinkEnabled has to write the markup again in another colour and could not
// easily get them back from the HTML.
QLabel *LinkLabel(const QString &text, const QString &url, const char *name) {
  auto *label = new QLabel;
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::RichText);
  label->setOpenExternalLinks(true);
  label->setToolTip(url);
  label->setProperty("linkText", text);
  label->setProperty("linkUrl", url);
  // Both parts are escaped since the label reads them as HTML; an & in an address becomes &amp;.
  // The two-argument arg() replaces both markers in one pass, so a percent sequence inside the
  // address is not mistaken for a marker.
  label->setText(QStringLiteral("<a href=\"%1\" style=\"color:#0000ff\">%2</a>").arg(url.toHtmlEscaped(), text.toHtmlEscaped()));
  return label;
}

// Blue while it can be used, grey when not.
void SetLinkEnabled(QLabel *label, bool enabled) {
  label->setEnabled(enabled);
  // The colour sits in the link's inline style, which disabling the label does not change, so the
  // markup is rebuilt from the stored properties.
  label->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                     .arg(label->property("linkUrl").toString().toHtmlEscaped(),
                          enabled ? QStringLiteral("#0000ff") : QStringLiteral("#808080"),
                          label->property("linkText").toString().toHtmlEscaped()));
}

// Gives null for a null widget, for one without a layout and for one whose layout is not vertical;
// the callers then leave out the insertion.
QVBoxLayout *ColumnOf(QWidget *widget) { return widget ? qobject_cast<QVBoxLayout *>(widget->layout()) : nullptr; }

QLabel *Note(const QString &text) {
  auto *label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace

// Adds the links beside controls that already exist, finding the place through each control's
// parent. The Misc and Internet pages must therefore be built first.
void TfrmSettings::AddLinkLabels() {
  lblElevationNasa = LinkLabel(QStringLiteral("(NASA)"), QStringLiteral("https://www2.jpl.nasa.gov/srtm/"), "lblElevationNasa");
  lblElevationGtopo30 = LinkLabel(
      TranslateText(QStringLiteral("(USGS GTOPO30 Readme)")),
      QStringLiteral("https://www.usgs.gov/centers/eros/science/usgs-eros-archive-digital-elevation-global-30-arc-second-elevation-gtopo30"),
      "lblElevationGtopo30");
  // The parent is the inner holder of the three elevation buttons, so the links appear directly
  // below them inside the group.
  if (QVBoxLayout *elevation = ColumnOf(rbtnElevationServiceSRTM->parentWidget())) {
    auto *links = new QHBoxLayout;
    links->addWidget(lblElevationNasa);
    links->addWidget(lblElevationGtopo30);
    links->addStretch(1);
    elevation->addLayout(links);
  }

  lblGpsBabelLink = LinkLabel(TranslateText(QStringLiteral("Get GPSBabel here...")),
                              QStringLiteral("https://www.gpsbabel.org/download.html"), "lblGpsBabelLink");
  // Two levels up: the edit sits in the row made by WithBrowseButton, whose layout is horizontal,
  // and only the group box around that row has the column the link belongs in.
  QWidget *babelRow = edGpsBabelPath->parentWidget();
  if (QVBoxLayout *babel = ColumnOf(babelRow ? babelRow->parentWidget() : nullptr)) babel->addWidget(lblGpsBabelLink);

  lblGeonamesRegister = LinkLabel(TranslateText(QStringLiteral("Register here...")),
                                  QStringLiteral("https://www.geonames.org/login"), "lblGeonamesRegister");
  lblGeonamesMoreInfo = LinkLabel(TranslateText(QStringLiteral("More Info...")),
                                  QStringLiteral("https://www.geonames.org/commercial-webservices.html"),
                                  "lblGeonamesMoreInfo");
  if (QVBoxLayout *geonames = ColumnOf(rbtnGeonamesUseFree->parentWidget())) {
    const int commercial = geonames->indexOf(rbtnGeonamesUseCommercial);
    geonames->insertWidget(commercial, lblGeonamesRegister);
    // Same index as the insertion before, so the note pushes the register link down. With the
    // commercial button at 3, the link goes to 3 and then the note to 3, which leaves note 3, link
    // 4, button 5.
    geonames->insertWidget(commercial,
                           Note(TranslateText(QStringLiteral("For better reliability and performance of the free "
                                                             "services you may register yourself and use your own "
                                                             "user name."))));
    geonames->addWidget(Note(TranslateText(QStringLiteral(
        "Sometimes the web services offered by GeoNames, which are used by Quorvel to retrieve location information "
        "are not available, for example because of overloading. To avoid these problems, GeoNames offers commercial "
        "services which are available without any problems."))));
    geonames->addWidget(lblGeonamesMoreInfo);
  }
}

void TfrmSettings::UpdateLinkLabels() {
  // Updates can arrive before AddLinkLabels has made the label; there is nothing to recolour then.
  if (!lblGeonamesRegister) return;
  SetLinkEnabled(lblGeonamesRegister, rbtnGeonamesUseFree->isChecked());
}

// Compares the store's present types, as text, with the text kept in FOpenedCustomTypes, so the
// result changes only when the store does.
bool TfrmSettings::HasCustomFileTypesChanged() const { return CustomFileTypesText(*FSettings) != FOpenedCustomTypes; }

}  // namespace quorvel
