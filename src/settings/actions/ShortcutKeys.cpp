/*
 * Converts shortcuts between Qt key sequences and a 16-bit value made of a virtual key code and
 * modifier bits. Digits, letters, keypad digits and function keys are computed from code ranges;
 * the remaining keys come from one table that both directions search. A key added to the table
 * therefore works for reading and writing alike.
 */
#include "settings/actions/ShortcutKeys.h"

#include <array>

namespace quorvel {

namespace {

// Keypad tells apart codes that share a Qt key: 0x6D and 0xBD are both Key_Minus, the first on the
// keypad.
struct TKeyPair {
  quint8 VirtualKey;
  Qt::Key Key;
  bool Keypad;
};

// Virtual key codes without a letter, digit or function-key rule.
constexpr std::array kKeys{
    TKeyPair{0x08, Qt::Key_Backspace, false}, TKeyPair{0x09, Qt::Key_Tab, false},
    TKeyPair{0x0D, Qt::Key_Return, false},    TKeyPair{0x13, Qt::Key_Pause, false},
    TKeyPair{0x1B, Qt::Key_Escape, false},    TKeyPair{0x20, Qt::Key_Space, false},
    TKeyPair{0x21, Qt::Key_PageUp, false},    TKeyPair{0x22, Qt::Key_PageDown, false},
    TKeyPair{0x23, Qt::Key_End, false},       TKeyPair{0x24, Qt::Key_Home, false},
    TKeyPair{0x25, Qt::Key_Left, false},      TKeyPair{0x26, Qt::Key_Up, false},
    TKeyPair{0x27, Qt::Key_Right, false},     TKeyPair{0x28, Qt::Key_Down, false},
    TKeyPair{0x2C, Qt::Key_Print, false},     TKeyPair{0x2D, Qt::Key_Insert, false},
    TKeyPair{0x2E, Qt::Key_Delete, false},    TKeyPair{0x6A, Qt::Key_Asterisk, true},
    TKeyPair{0x6B, Qt::Key_Plus, true},       TKeyPair{0x6C, Qt::Key_Comma, true},
    TKeyPair{0x6D, Qt::Key_Minus, true},      TKeyPair{0x6E, Qt::Key_Period, true},
    TKeyPair{0x6F, Qt::Key_Slash, true},      TKeyPair{0xBA, Qt::Key_Semicolon, false},
    TKeyPair{0xBB, Qt::Key_Equal, false},     TKeyPair{0xBC, Qt::Key_Comma, false},
    TKeyPair{0xBD, Qt::Key_Minus, false},     TKeyPair{0xBE, Qt::Key_Period, false},
    TKeyPair{0xBF, Qt::Key_Slash, false},     TKeyPair{0xC0, Qt::Key_QuoteLeft, false},
    TKeyPair{0xDB, Qt::Key_BracketLeft, false}, TKeyPair{0xDC, Qt::Key_Backslash, false},
    TKeyPair{0xDD, Qt::Key_BracketRight, false}, TKeyPair{0xDE, Qt::Key_Apostrophe, false},
};

// The key of a virtual key code; false when there is none.
bool QtKeyOf(quint8 vk, Qt::Key &key, bool &keypad) {
  keypad = false;
  if ((vk >= 0x30 && vk <= 0x39) || (vk >= 0x41 && vk <= 0x5A)) {
    key = static_cast<Qt::Key>(vk);  // Qt's codes of digits and capital letters are their ASCII codes
    return true;
  }
  // Keypad digits share Qt's digit codes and differ by the flag alone: 0x65 gives Key_5 with
  // keypad set.
  if (vk >= 0x60 && vk <= 0x69) {
    key = static_cast<Qt::Key>(Qt::Key_0 + (vk - 0x60));
    keypad = true;
    return true;
  }
  if (vk >= 0x70 && vk <= 0x87) {
    key = static_cast<Qt::Key>(Qt::Key_F1 + (vk - 0x70));
    return true;
  }
  for (const TKeyPair &pair : kKeys) {
    if (pair.VirtualKey == vk) {
      key = pair.Key;
      keypad = pair.Keypad;
      return true;
    }
  }
  return false;
}

// The reverse of QtKeyOf. The keypad flag picks between two codes for one digit: Key_5 gives 0x65
// with it and 0x35 without.
std::optional<quint8> VirtualKeyOf(Qt::Key key, bool keypad) {
  if (keypad && key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<quint8>(0x60 + (key - Qt::Key_0));
  if (!keypad && ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)))
    return static_cast<quint8>(key);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<quint8>(0x70 + (key - Qt::Key_F1));
  // Enter is Return on the stored side; a keypad key without own code counts as the main one.
  if (key == Qt::Key_Enter) return quint8{0x0D};
  // An exact match is tried first, so that Key_Minus gives 0x6D from the keypad and 0xBD from the
  // main keys.
  for (const TKeyPair &pair : kKeys) {
    if (pair.Key == key && pair.Keypad == keypad) return pair.VirtualKey;
  }
  // The flag is ignored in this second pass. It also works the other way: a plain Key_Plus has
  // only the keypad entry and becomes 0x6B, which reads back as the keypad's plus.
  for (const TKeyPair &pair : kKeys) {
    if (pair.Key == key) return pair.VirtualKey;
  }
  return std::nullopt;
}

}  // namespace

QKeySequence ShortcutToKeySequence(quint16 value) {
  Qt::Key key{};
  bool keypad = false;
  // Only the low byte chooses the key, and bits other than the three modifiers are ignored. For
  // example 0x4053 splits into 0x53, the S key, and the Ctrl bit.
  if (value == 0 || !QtKeyOf(static_cast<quint8>(value & 0xFF), key, keypad)) return {};
  Qt::KeyboardModifiers modifiers;
  if (value & kShortcutShift) modifiers |= Qt::ShiftModifier;
  if (value & kShortcutCtrl) modifiers |= Qt::ControlModifier;
  if (value & kShortcutAlt) modifiers |= Qt::AltModifier;
  if (keypad) modifiers |= Qt::KeypadModifier;
  return QKeySequence(QKeyCombination(modifiers, key));
}

std::optional<quint16> KeySequenceToShortcut(const QKeySequence &sequence) {
  if (sequence.isEmpty()) return quint16{0};
  // The value has room for one key, so a sequence of several chords is refused rather than cut to
  // its first.
  if (sequence.count() != 1) return std::nullopt;
  const QKeyCombination combination = sequence[0];
  const Qt::KeyboardModifiers modifiers = combination.keyboardModifiers();
  // There is no bit for Meta; dropping it would store a different shortcut.
  if (modifiers & Qt::MetaModifier) return std::nullopt;
  const std::optional<quint8> vk = VirtualKeyOf(combination.key(), modifiers.testFlag(Qt::KeypadModifier));
  if (!vk) return std::nullopt;
  // The modifier bits lie above the low byte and cannot disturb the key code: Ctrl+Shift+Z becomes
  // 0x5A | 0x2000 | 0x4000 = 0x605A.
  quint16 value = *vk;
  if (modifiers & Qt::ShiftModifier) value |= kShortcutShift;
  if (modifiers & Qt::ControlModifier) value |= kShortcutCtrl;
  if (modifiers & Qt::AltModifier) value |= kShortcutAlt;
  return value;
}

}  // namespace quorvel
