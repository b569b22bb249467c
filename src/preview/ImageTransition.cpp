/*
 * Maps an effect index to a display name and to the transition drawn for each direction. SetEffect
 * stores the index and, for a named effect, its name and both transition types; GetTransitionType
 * later picks one of these by direction. Index 0 means no effect and has no table entry, so the
 * name table is shifted by one against the indexes.
 */
#include "preview/ImageTransition.h"

#include <array>

namespace quorvel {

namespace {

// The effects' names from index 1 on.
const std::array<const char *, 104> kEffectNames = {
    "Cross Fade",
    "Fade Out",
    "Fade Out then In",
    "Wipe Right to Left",
    "Wipe Right to Left 2",
    "Wipe Top to Bottom",
    "Wipe Top to Bottom 2",
    "Slide from Bottom Right",
    "Slide from Top Right",
    "Push Right to Left",
    "Slide Out Right to Left",
    "Push Top to Bottom",
    "Slide Out Top to Bottom",
    "Random Points",
    "Random Boxes",
    "Wipe Out from Center",
    "Wipe In to Center",
    "Expand Out from Center",
    "Expand In to Center",
    "Expand from Right",
    "Expand from Top",
    "Expand from Top Left",
    "Expand from Top Right",
    "Expand in from Right",
    "Expand in from Top",
    "Expand in to Vertical Center",
    "Expand in to Horizon",
    "Expand in from Sides",
    "Expand in from Top and Bottom",
    "Expand out from Horizon",
    "Expand out from Vertical Center",
    "Wipe from Top Right",
    "Wipe from Bottom Right",
    "Wipe from Horizon",
    "Wipe in from Sides",
    "Wipe out from Vertical Center",
    "Build up from Right",
    "Build up from Top",
    "Unroll from Right",
    "Unroll from Top",
    "Slide in from Right",
    "Slide in from Top",
    "Slide in from Top and Bottom",
    "Shrink to Top Left",
    "Shrink to Bottom Left",
    "Shrink to Center",
    "Quarters Wipe in to Center",
    "Quarters Expand to Center",
    "Quarters Slide in to Center",
    "Curved Wipe from Right",
    "Curved Wipe from Top",
    "Bars in from Right",
    "Bars from Top",
    "Bars Right then Left",
    "Bars Top then Bottom",
    "Bars from both Sides",
    "Bars from Top and Bottom",
    "Shredded from Right",
    "Shredded from Top",
    "Shredded from Bottom and Right",
    "Shredded from Top and Right",
    "Shredded from Horizon and Right",
    "Shredded from Top and Vertical Center",
    "Shredded to Center",
    "Shredded from Center",
    "Shredded in to Horizon",
    "Shredded in to Vertical Center",
    "Shredded out from Horizon",
    "Shredded out from Vertical Center",
    "Rectangular Shred",
    "Triangular Shred to Top Left",
    "Curved Wipe from Top Right",
    "Curved Wipe from Bottom Right",
    "Circular Wipe from Center",
    "Circular Wipe to Center",
    "Crisscross Wipe from Top Right",
    "Crisscross Wipe from Bottom Right",
    "Crisscross Wipe Bounce from Top Right",
    "Crisscross Wipe Bounce from Bottom Right",
    "Crisscross Wipe from Left Right and Top",
    "Crisscross Wipe from Left Right and Bottom",
    "Crisscross Wipe from Left Top and Bottom",
    "Crisscross Wipe from Top Left Right and Bottom",
    "Crisscross Wipe from Right Top and Bottom",
    "Crisscross Wipe from Bottom Left Top Right",
    "Wipe diagonal from Top Right",
    "Wipe diagonal from Bottom Right",
    "Diagonal Sweep Clockwise",
    "Sweep Clockwise",
    "Starburst Clockwise from Center",
    "Rotational Rectangle",
    "Rotational Star",
    "Speckled Wipe from Right",
    "Speckled Wipe from Top",
    "Push Left and Slide out",
    "Push down and Slide out",
    "Push and Squeeze Left",
    "Push and Squeeze down",
    "Horizontal Blinds",
    "Vertical Blinds",
    "Uneven Blinds from Right",
    "Uneven Blinds from Top",
    "Rectangles from the Right",
    "Rectangles from the Top",
};

}  // namespace

// The table's size is also the highest valid index, since indexes start at 1.
int TImageTransition::EffectCount() { return int(kEffectNames.size()); }

QString TImageTransition::EffectName(int index) {
  // Rejects 0, negatives and anything past the table before the subtraction below, where index 0
  // would wrap to a huge size_t.
  if (index < 1 || index > EffectCount()) return {};
  // Index 1 reads slot 0, "Cross Fade", and index 104 reads slot 103, the last one.
  return QString::fromLatin1(kEffectNames[size_t(index - 1)]);
}

// The index is stored even when it names no effect; in that case the name and types of the
// previous effect stay. After SetEffect(5), SetEffect(0) still leaves "Wipe Right to Left 2" as
// the name, so a caller must not take a non-empty name as a sign that an effect is active.
void TImageTransition::SetEffect(int index) {
  FEffect = index;
  if (index < 1 || index > EffectCount()) return;
  FEffectName = EffectName(index);
  // Every named effect is drawn as a cross-fade, the same both ways.
  FForward = TTransitionType::CrossFade;
  FBackward = TTransitionType::CrossFade;
}

TTransitionType TImageTransition::GetTransitionType(int direction) const {
  // This test is what turns transitions off: SetEffect(0) does not reset the stored types, so
  // without it the previous effect's cross-fade would still be returned.
  if (FEffect == 0) return TTransitionType::None;
  // A direction of 0 counts as forward. With an index above 104, the result is whatever was set
  // before: None on a fresh object, CrossFade after a named effect.
  return direction < 0 ? FBackward : FForward;
}

}  // namespace quorvel
