// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded random user commands for the main window. A step carries its own random
// numbers and is resolved against the window only when it runs, so a seed alone gives
// the same list of steps every time, whatever the window held.
#pragma once
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

enum class StepKind {
  AddFiles,  // files from the pool, after the first selected row
  Remove,    // the selected rows: Remove button, Delete or Backspace
  Select,    // a new selection: none, one row, a run or scattered rows
  MoveUp,
  MoveDown,
  MoveAcross,  // into the other playlist
  Play,
  Stop,
  Activate,    // double-click, Enter or Space on a row
  ToggleMode,  // mixer mode / player mode
  ToggleTags,
  Load,
  Append,
  Save,
  Wait,  // let the decks play on for a while
  FadeNow,
  Pause,          // hold or resume everything, as desktop control does
  AutoCrossfade,  // automatic crossfade on or off
  Seek,           // the deck's position slider
  FadeLength,     // one of the deck's fade-length fields
  FadeCurve,      // one of the deck's fade types
  Crossfader,     // the slider or a preset button
  Restart,        // quit and start again: the playlists come back as they were kept
};

struct Step {
  StepKind kind = StepKind::Wait;
  int deck = 1;                 // 1 left, 2 right
  std::vector<uint32_t> picks;  // random numbers, resolved when the step runs
  int variant = 0;              // which key or button, which answer to a question

  std::string Name() const;
};

class StepGenerator {
 public:
  explicit StepGenerator(uint32_t seed) : random_(seed) {}
  Step Next();

 private:
  std::mt19937 random_;
};

// Settings from the environment for long runs by hand: ZARBEL_RANDOM_SEEDS (a list such
// as "7" or "1,2,3") and ZARBEL_RANDOM_STEPS (steps per seed).
std::vector<uint32_t> SeedsFromEnvironment(const std::vector<uint32_t>& fallback);
int StepsFromEnvironment(int fallback);

}  // namespace testsupport
