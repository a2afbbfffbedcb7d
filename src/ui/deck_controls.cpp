/*
 * Two constant tables hold the control ids of the left and right deck, and lookups run both ways:
 * from a side to its table, and from an id back to its side.
 */
#include "ui/deck_controls.h"

#include <initializer_list>

#include "ui/ids.h"

namespace {

// Filled by position: the order must follow the members of DeckControls, and the left deck must
// come first.
constexpr DeckControls kDecks[2] = {
    {ids::LeftPlay, ids::LeftStop, ids::LeftPosition, ids::LeftElapsed, ids::LeftLength,
     ids::LeftRemaining, ids::LeftFadeInType, ids::LeftFadeInLength, ids::LeftFadeOutType,
     ids::LeftFadeOutLength, ids::LeftAdd, ids::LeftRemove, ids::LeftVolume, ids::LeftSort,
     ids::LeftMoveUp, ids::LeftMoveDown, ids::MoveToRight, ids::LeftList, ids::LeftTimer},
    {ids::RightPlay, ids::RightStop, ids::RightPosition, ids::RightElapsed, ids::RightLength,
     ids::RightRemaining, ids::RightFadeInType, ids::RightFadeInLength, ids::RightFadeOutType,
     ids::RightFadeOutLength, ids::RightAdd, ids::RightRemove, ids::RightVolume, ids::RightSort,
     ids::RightMoveUp, ids::RightMoveDown, ids::MoveToLeft, ids::RightList, ids::RightTimer},
};

bool InTable(const DeckControls& d, int id) {
  for (int own : {d.play, d.stop, d.position, d.elapsed, d.length, d.remaining, d.fadeInType,
                  d.fadeInLength, d.fadeOutType, d.fadeOutLength, d.add, d.remove, d.volume,
                  d.sort, d.moveUp, d.moveDown, d.moveAcross, d.list, d.timer}) {
    if (own == id) return true;
  }
  return false;
}

}  // namespace

const DeckControls& ControlsOf(int side) { return kDecks[side == kLeft ? 0 : 1]; }

// Only the left table is searched, so an id in neither table counts as right. MoveToRight gives
// kLeft, because that button belongs to the left deck.
Side SideOf(int codeOrId) {
  return codeOrId == kLeft || InTable(kDecks[0], codeOrId) ? kLeft : kRight;
}
