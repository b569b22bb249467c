#pragma once

#include <QKeySequence>

#include <optional>

namespace quorvel {

// The stored form of a shortcut: a 16-bit value with the virtual key code in the low byte and the
// modifier bits above it (0 = none).
constexpr quint16 kShortcutShift = 0x2000;
constexpr quint16 kShortcutCtrl = 0x4000;
constexpr quint16 kShortcutAlt = 0x8000;

// The key sequence of a stored value; empty for 0 and for a value whose key has no counterpart here.
QKeySequence ShortcutToKeySequence(quint16 value);

// The stored value of a key sequence: 0 for an empty one; none for one that has no stored form
// (the Meta key, several chords, a key without virtual key code).
std::optional<quint16> KeySequenceToShortcut(const QKeySequence &sequence);

}  // namespace quorvel
