#pragma once

#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace quorvel::test {

// Keys as the user types them: each goes to the window that has the keyboard, and there to whichever
// of its controls holds the focus, never to a control the test names.
inline void TypeIntoWindow(QWidget &window, const QString &text) {
  for (const QChar c : text) QTest::keyClick(window.windowHandle(), c.toLatin1());
}

inline void PressInWindow(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window.windowHandle(), key, modifiers);
}

}  // namespace quorvel::test
