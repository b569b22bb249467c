/*
 * Builds the whole about box in its constructor: the picture at the left, the version, links,
 * thanks and donation beside it, and a bottom row with check box, folder menu and Ok button. Parts
 * that need an address (update server, donation page) are created in either case and hidden when
 * the address is empty, so the public label pointers stay valid. The check box writes straight
 * into the TSettings object passed in, which therefore must outlive the dialog.
 * SetShowOnStartupVisible can later take the check box out and close the gap it leaves.
 */
#include "settings/ui/AboutNew.h"

#include "common/base/SafeFormat.h"
#include "common/base/Version.h"
#include "common/text/TextCatalog.h"
#include "common/text/TextTools.h"
#include "common/text/Translation.h"
#include "common/ui/ControlTools.h"
#include "common/ui/DesktopOpen.h"
#include "common/ui/ProgramIcon.h"
#include "settings/DonationPage.h"
#include "settings/Settings.h"
#include "settings/UsedSoftware.h"
#include "settings/updates/UpdateServer.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

namespace quorvel {

namespace {

QString BoldLink(const QString &url, const QString &text) { return QStringLiteral("<b>%1</b>").arg(HtmlLink(url, text)); }

// The side of the program's icon on the picture panel at the left.
constexpr int kIconSize = 128;

// QLabel emits linkActivated instead of opening a link itself unless openExternalLinks is set, so
// the handler here is what makes the links work. Rich text is forced, so callers must escape plain
// text before they put it in.
QLabel *HtmlLabel(QWidget *owner, const char *name) {
  auto *label = new QLabel(owner);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::RichText);
  label->setAlignment(Qt::AlignHCenter);
  label->setWordWrap(true);
  QObject::connect(label, &QLabel::linkActivated, label, [](const QString &url) { OpenWebLink(url); });
  return label;
}

// Keeps a lone "/", since a cut needs more than one character: "/home/data//" becomes
// "/home/data", and "/" stays the root.
QString WithoutTrailingSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

}  // namespace

TfrmAboutNew::TfrmAboutNew(QWidget *owner, TSettings &settings) : QDialog(owner), FSettings(settings) {
  setObjectName(QStringLiteral("frmAboutNew"));
  setWindowTitle(GetCatalogText(92) + QStringLiteral(" Quorvel"));
  const bool german = GermanInterface();
  const bool server = !UpdateServerUrl().isEmpty();

  auto *picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("imgQuorvel"));
  // The image is made in device pixels and then marked with the ratio, so it keeps 128 logical
  // pixels without being scaled up: at a ratio of 1.5 its side is 192 pixels.
  const qreal ratio = devicePixelRatioF();
  QPixmap icon = QPixmap::fromImage(ProgramIconImage(settings.ProgramFolder(), qRound(kIconSize * ratio)));
  icon.setDevicePixelRatio(ratio);
  picture->setPixmap(icon);
  picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  auto *title = new QLabel(QStringLiteral("<b>Quorvel</b>"), this);
  title->setAlignment(Qt::AlignHCenter);
  QFont titleFont = title->font();
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.6);
  title->setFont(titleFont);
  lblVersion = new QLabel(GetAppVersionString(QString(), true) + QStringLiteral(" BETA"), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblVersion->setAlignment(Qt::AlignHCenter);

  lblQuorvelLinks = HtmlLabel(this, "lblQuorvelLinks");
  // Without a server UpdateServerAddress returns empty text, so the links are not built and the
  // empty label is hidden below.
  if (server) {
    lblQuorvelLinks->setText(
        HtmlLink(UpdateServerAddress(german ? QStringLiteral("/") : QStringLiteral("/main-en")), QStringLiteral("Quorvel")) +
        QStringLiteral(" (") +
        HtmlLink(UpdateServerAddress(QStringLiteral("/mantis/changelog_page.php")),
                 QStringLiteral("Mantis ") + GetCatalogText2(744)) +
        QStringLiteral(", ") +
        HtmlLink(UpdateServerAddress(german ? QStringLiteral("/changes-de/") : QStringLiteral("/en/changes-en/")),
                 GetCatalogText2(745)) +
        QStringLiteral(")"));
  }
  lblQuorvelLinks->setVisible(server);

  auto *pnlThanks = new QFrame(this);
  pnlThanks->setObjectName(QStringLiteral("pnlThanks"));
  pnlThanks->setFrameShape(QFrame::StyledPanel);
  lblManyThanks = new QLabel(GetCatalogText(257) + QStringLiteral("..."), pnlThanks);
  lblManyThanks->setAlignment(Qt::AlignHCenter);
  lblCredits = HtmlLabel(pnlThanks, "lblCredits");
  // The catalog text is escaped before the arguments go in, so its own characters cannot turn into
  // tags while the markup of the names and links survives. Escaping the finished text would show
  // the tags.
  lblCredits->setText(
      SafeWideFormat(GetCatalogText(258).toHtmlEscaped(),
                     {QStringLiteral("<b>Phil Harvey</b>"), BoldLink(QStringLiteral("https://exiftool.org/"),
                                                                      QStringLiteral("ExifTool"))}) +
      QStringLiteral("<br>") +
      SafeWideFormat(GetCatalogText(259).toHtmlEscaped(),
                     {QStringLiteral("<b>Volodymyr Agafonkin</b>"),
                      BoldLink(QStringLiteral("https://leafletjs.com/"), QStringLiteral("Leaflet"))}));
  QStringList used;
  // Gives "Name (Licence)" with the name as a link, or just the link when the licence is empty.
  for (const TUsedSoftware &software : UsedSoftware())
    used.append(HtmlLink(software.Url, software.Name) +
                (software.Licence.isEmpty() ? QString()
                                            : QStringLiteral(" (%1)").arg(software.Licence.toHtmlEscaped())));
  lblUsedSoftware = HtmlLabel(pnlThanks, "lblUsedSoftware");
  lblUsedSoftware->setText(used.join(QStringLiteral(", ")));
  // The program ships no translation and has no tester to thank: it names no one for either.
  lblTesterCredit = HtmlLabel(pnlThanks, "lblTesterCredit");
  // A hidden widget takes no room in a box layout, so both labels can stay in thanksLayout without
  // leaving a gap.
  lblTesterCredit->hide();
  lblTranslations = HtmlLabel(pnlThanks, "lblTranslations");
  lblTranslations->hide();
  auto *thanksLayout = new QVBoxLayout(pnlThanks);
  thanksLayout->setSpacing(4);
  thanksLayout->addWidget(lblManyThanks);
  thanksLayout->addWidget(lblCredits);
  thanksLayout->addWidget(lblUsedSoftware);
  thanksLayout->addWidget(lblTesterCredit);
  thanksLayout->addWidget(lblTranslations);

  lblDonation = new QLabel(GetCatalogText2(657), this);
  lblDonation->setObjectName(QStringLiteral("lblDonation"));
  lblDonation->setWordWrap(true);
  imgDonation = HtmlLabel(this, "imgDonation");
  // The same page as the Help menu's, shown only where there is one.
  const QString donationPage = DonationPageUrl(settings.DonationSite, GetCurrentLanguage());
  // Set even for an empty address; the two setVisible calls below then hide the link and the text
  // above it together.
  imgDonation->setText(HtmlLink(donationPage, TranslateText(QStringLiteral("Donate"))));
  lblDonation->setVisible(!donationPage.isEmpty());
  imgDonation->setVisible(!donationPage.isEmpty());

  cbtnShowSplashOnStartup = new QCheckBox(GetCatalogText2(658), this);
  cbtnShowSplashOnStartup->setObjectName(QStringLiteral("cbtnShowSplashOnStartup"));
  // Set before the signal is connected, so showing the stored value does not write it back. A
  // later toggle changes the setting at once, however the dialog is closed.
  cbtnShowSplashOnStartup->setChecked(settings.OptionsShowOnStartup);
  connect(cbtnShowSplashOnStartup, &QCheckBox::toggled, this,
          [this](bool on) { FSettings.OptionsShowOnStartup = on; });

  btnConfigFolders = new QPushButton(GetCatalogText2(659), this);
  btnConfigFolders->setObjectName(QStringLiteral("btnConfigFolders"));
  auto *folders = new QMenu(btnConfigFolders);
  const QString dataFolder = WithoutTrailingSlash(settings.DataFolder());
  const QString exifToolFolder = QFileInfo(settings.GetExifToolPath()).absolutePath();
  mnubtnConfigFolder = folders->addAction(SafeWideFormat(QStringLiteral("%s %s..."),
                                                         {GetCatalogText2(660) + QLatin1Char(':'), dataFolder}));
  mnubtnExiftoolFolder = folders->addAction(SafeWideFormat(QStringLiteral("ExifTool%s %s..."),
                                                           {QStringLiteral(":"), exifToolFolder}));
  // The folder is captured by value, since the handler runs after the constructor's locals are
  // gone. It stays the folder named in the menu even if the settings change while the dialog is
  // open.
  connect(mnubtnConfigFolder, &QAction::triggered, this,
          [this, dataFolder] { OpenWithDesktop(this, QUrl::fromLocalFile(dataFolder)); });
  connect(mnubtnExiftoolFolder, &QAction::triggered, this,
          [this, exifToolFolder] { OpenWithDesktop(this, QUrl::fromLocalFile(exifToolFolder)); });
  // With a menu set, QPushButton opens it by itself when pressed, so no clicked handler is
  // connected.
  btnConfigFolders->setMenu(folders);

  btnOk = new QPushButton(GetCatalogText(8), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

  auto *upper = new QVBoxLayout;
  upper->addWidget(title);
  upper->addWidget(lblVersion);
  upper->addWidget(lblQuorvelLinks);
  upper->addSpacing(6);
  upper->addWidget(pnlThanks);
  upper->addWidget(lblDonation);
  upper->addWidget(imgDonation);
  upper->addStretch(1);
  auto *top = new QHBoxLayout;
  top->addWidget(picture);
  top->addLayout(upper, 1);
  auto *bottom = new QHBoxLayout;
  bottom->addSpacing(20);
  bottom->addWidget(cbtnShowSplashOnStartup);
  // Kept as a member because SetShowOnStartupVisible resizes it. The layout owns it from addItem
  // on, so the dialog must not delete it.
  FFoldersGap = new QSpacerItem(20, 0);
  bottom->addItem(FFoldersGap);
  bottom->addWidget(btnConfigFolders);
  bottom->addStretch(1);
  bottom->addWidget(btnOk);
  bottom->addSpacing(20);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(bottom);
  setMinimumWidth(520);
}

void TfrmAboutNew::SetShowOnStartupVisible(bool visible) {
  cbtnShowSplashOnStartup->setVisible(visible);
  // The folder button keeps 20 pixels to the check box, or to the left edge without it.
  FFoldersGap->changeSize(visible ? 20 : 0, 0);
  // changeSize alters only what the spacer reports; a layout goes on using its cached sizes until
  // it is invalidated.
  if (layout()) layout()->invalidate();
}

}  // namespace quorvel
