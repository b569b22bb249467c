// A toolbar that wraps, in a narrow panel: its items go on in further rows and nothing hides behind
// the "»" button; a widget of it that goes leaves no hole; unwrapped, the toolbar is Qt's own again.
#include "settings/ui/ToolbarWrap.h"

#include "../support/WidgetPictures.h"
#include "support/TestMain.h"

#include <QAction>
#include <QComboBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace quorvel;

class ToolbarWrapTest : public QObject {
  Q_OBJECT

  // The items of the toolbar that do not show whole within it.
  static QStringList Hidden(const QToolBar &toolbar) {
    QStringList names;
    for (QAction *action : toolbar.actions()) {
      const QWidget *item = toolbar.widgetForAction(action);
      if (action->isSeparator() || !item) continue;
      if (!item->isVisible() || !toolbar.rect().contains(item->geometry())) names << action->text();
    }
    return names;
  }

  static bool ExtensionShown(const QToolBar &toolbar) {
    for (const QToolButton *button : toolbar.findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
      if (button->isVisible() && button->objectName() == QLatin1String("qt_toolbar_ext_button")) return true;
    return false;
  }

 private Q_SLOTS:
  void aNarrowToolbarWrapsItsItemsIntoRows() {
    QWidget panel;
    auto *layout = new QVBoxLayout(&panel);
    auto *toolbar = new QToolBar(&panel);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (int i = 0; i < 12; ++i) {
      if (i % 4 == 0) toolbar->addSeparator();
      toolbar->addAction(QStringLiteral("Command %1").arg(i));
    }
    auto *box = new QComboBox;
    box->addItem(QStringLiteral("A box among the commands"));
    toolbar->addWidget(box)->setText(QStringLiteral("box"));
    layout->addWidget(toolbar);
    layout->addStretch();
    panel.resize(300, 400);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    const int oneRow = toolbar->height();
    QTRY_VERIFY(!Hidden(*toolbar).isEmpty() && ExtensionShown(*toolbar));

    TToolbarWrap::SetWrapping(*toolbar, true);
    QTRY_COMPARE(Hidden(*toolbar), QStringList());
    QVERIFY(!ExtensionShown(*toolbar));
    QVERIFY(toolbar->height() > 2 * oneRow);
    SaveWidgetPicture(&panel, QStringLiteral("toolbar_wrapped"));
    // A row begins with an item, not with a separator.
    for (QAction *action : toolbar->actions())
      if (action->isSeparator() && toolbar->widgetForAction(action)->isVisible())
        QVERIFY(toolbar->widgetForAction(action)->x() > toolbar->contentsMargins().left());

    // The box goes; the rows close up without it, and a command added later joins them.
    const int withBox = toolbar->height();
    delete box;
    toolbar->addAction(QStringLiteral("Later"));
    QTRY_COMPARE(Hidden(*toolbar), QStringList());
    QVERIFY(toolbar->height() <= withBox);

    TToolbarWrap::SetWrapping(*toolbar, false);
    QTRY_VERIFY(ExtensionShown(*toolbar));
    QTRY_VERIFY(toolbar->height() <= oneRow);
  }
};

QUORVEL_TEST_MAIN(ToolbarWrapTest)
#include "ToolbarWrapTest.moc"
