#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QCoreApplication;
class QWidget;

namespace quorvel {

// When a modal dialog or a menu closes, the keyboard goes back to the window that had it before, to
// the control there that the user or the program last gave it to, or, when that one is gone or
// cannot take it, to the control the window names for it. Esc on a menu of the menu bar so leaves
// the menus at once. Qt alone gives a window that gets the keyboard back its first control when it
// finds none (a button in a side panel), and leaves the menu bar holding the keys after Esc.
class TKeyboardReturn : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Watches the whole application; more calls change nothing.
  static void Install(QCoreApplication &application);
  // The control that takes the window's keyboard when the one it had is gone; nothing without Install.
  static void SetFallback(QWidget &window, std::function<QWidget *()> fallback);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct TPlace {
    QPointer<QWidget> Last;
    std::function<QWidget *()> Fallback;
  };

  TPlace &PlaceOf(QWidget &window);
  // The window to give the keyboard back to when the dialog or menu that shows closes.
  QWidget *CameFrom(const QWidget &shown) const;
  void GiveBackLater(const QPointer<QWidget> &window);
  void GiveBack(QWidget &window);

  QHash<const QWidget *, TPlace> FPlaces;
  // A dialog or menu that showed, and the window that had the keyboard then.
  QHash<const QWidget *, QPointer<QWidget>> FCameFrom;
};

}  // namespace quorvel
