#pragma once

#include <QString>

namespace quorvel {

// The kinds of change from one picture to the next that the preview can draw.
enum class TTransitionType {
  None,
  CrossFade,
};

// The transition effect of the preview, chosen by index: 0 none, 1 "Cross Fade", 2 to 104 the named
// effects, which this program draws as a cross-fade too.
class TImageTransition {
 public:
  TImageTransition() = default;

  // Stores the index; 1 to 104 also set the name and both types, higher ones keep them.
  void SetEffect(int index);
  int GetEffect() const { return FEffect; }
  const QString &GetEffectName() const { return FEffectName; }
  // The backward type for a negative direction, else the forward one; None for effect 0.
  TTransitionType GetTransitionType(int direction) const;

  static int EffectCount();
  static QString EffectName(int index);

 private:
  int FEffect = 0;
  TTransitionType FForward = TTransitionType::None;
  TTransitionType FBackward = TTransitionType::None;
  QString FEffectName;
};

}  // namespace quorvel
