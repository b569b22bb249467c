/*
 * Checks the time zone dialog both as a form whose buttons are clicked and through the modal
 * function that returns an offset and a zone. The zone data and the system zone are set up once in
 * initTestCase and shared by the tests. Each test passes its own settings object, which receives
 * the choice on OK.
 */
#include "locations/ui/TimeZoneSelectionDialog.h"

#include "../support/WidgetPictures.h"
#include "geo/OlsonTZData.h"
#include "support/TestMain.h"

#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <cstdlib>
#include <ctime>

using namespace quorvel;

class TimeZoneSelectionDialogTest : public QObject {
  Q_OBJECT

  static double At(int year, int month, int day) { return QDate(1899, 12, 30).daysTo(QDate(year, month, day)) + 0.5; }

 private Q_SLOTS:
  void initTestCase() {
    // The C library reads TZ again on tzset. Without the fixed zone the offset checked below would
    // depend on the machine.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    data.LoadFromFolder(QStringLiteral(QUORVEL_BIN_DIR "/tzdata"));
    QVERIFY(data.ZoneCount() > 100);
  }

  void controlsFollowTheChoice() {
    TTimeZoneSelectionSettings settings;
    settings.TimeZoneSelectionID = "Europe/Paris";
    TfrmTimeZoneSelection form(nullptr, settings, data, {"/p/a.jpg"}, {At(2010, 1, 15), At(2010, 7, 1)});
    form.show();
    QVERIFY(form.lblInfo->isVisible());
    QVERIFY(form.rbtnUseSystem->isChecked());
    QVERIFY(!form.coTimezones->isEnabled());
    // A question about images offers to edit them instead.
    QVERIFY(form.btnEditImages->isVisible());
    QCOMPARE(form.coTimezones->currentData().toString(), QStringLiteral("Europe/Paris"));
    SaveWidgetPicture(&form, QStringLiteral("time_zone_selection"));

    form.rbtnUseZoneID->setChecked(true);
    QVERIFY(form.coTimezones->isEnabled());
    // Looked up by the zone id stored with the entry, as the visible text also carries offsets.
    form.coTimezones->setCurrentIndex(form.coTimezones->findData(QStringLiteral("Asia/Tokyo")));
    form.btnOk->click();
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(!settings.TimeZoneSelectionUseSystem);
    QCOMPARE(settings.TimeZoneSelectionID, QStringLiteral("Asia/Tokyo"));
  }

  void executeGivesOffsetAndZoneOnOkOnly() {
    TTimeZoneSelectionSettings settings;
    settings.TimeZoneSelectionID = "Asia/Tokyo";
    double offset = 1000;
    QString zone = "unchanged";
    // The call below blocks in its own event loop, so the click is queued first and runs once the
    // dialog is open.
    QTimer::singleShot(0, [] {
      auto *form = qobject_cast<TfrmTimeZoneSelection *>(QApplication::activeModalWidget());
      QVERIFY(form);
      // No images were passed, so there is nothing to explain.
      QVERIFY(!form->lblInfo->isVisible());
      form->btnCancel->click();
    });
    QVERIFY(!ExecuteTimeZoneSelection(nullptr, offset, zone, settings, data, At(2020, 7, 1)));
    QCOMPARE(zone, QStringLiteral("unchanged"));

    // Berlin is at UTC+2 in July, and offsets are fractions of a day: 2/24.
    QTimer::singleShot(0, [] { qobject_cast<TfrmTimeZoneSelection *>(QApplication::activeModalWidget())->btnOk->click(); });
    QVERIFY(ExecuteTimeZoneSelection(nullptr, offset, zone, settings, data, At(2020, 7, 1)));
    // The system's offset, and still the list's zone.
    QVERIFY(qAbs(offset - 2.0 / 24) < 1e-9);
    QCOMPARE(zone, QStringLiteral("Asia/Tokyo"));
  }

 private:
  TOlsonTZData data;
};

QUORVEL_TEST_MAIN(TimeZoneSelectionDialogTest)
#include "TimeZoneSelectionDialogTest.moc"
