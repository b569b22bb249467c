#pragma once

#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <map>

namespace quorvel::test {

// Keys as the user types them: each goes to the window that has the keyboard, and there to whichever
// of its controls holds the focus, never to a control the test names.
inline void TypeIntoWindow(QWidget &window, const QString &text) {
  for (const QChar c : text) QTest::keyClick(window.windowHandle(), c.toLatin1());
}

inline void PressInWindow(QWidget &window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(window.windowHandle(), key, modifiers);
}

// Keys as a person presses them into one control: "<Home>", "<Tab>" and "<Backspace>" by name, any
// other text one character at a time.
inline void PressKeys(QWidget *widget, const QStringList &keys) {
  const std::map<QString, Qt::Key> named{{QStringLiteral("<Home>"), Qt::Key_Home},
                                         {QStringLiteral("<Tab>"), Qt::Key_Tab},
                                         {QStringLiteral("<Backspace>"), Qt::Key_Backspace}};
  for (const QString &key : keys) {
    const auto found = named.find(key);
    if (found != named.end())
      QTest::keyClick(widget, found->second);
    else
      QTest::keyClicks(widget, key);
  }
}

}  // namespace quorvel::test
