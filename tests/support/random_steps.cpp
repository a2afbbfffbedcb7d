// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/random_steps.h"

#include <cstdlib>
#include <sstream>

namespace testsupport {
namespace {

// Turns a seed into a repeatable series of user steps and gives them readable names. One table
// serves both: StepGenerator::Next draws a kind by its weight, and Step::Name looks up its text.
// The environment functions let a run replace the caller's seeds and step count.
struct Weighted {
  StepKind kind;
  int weight;
  const char* name;
};

// Editing and selecting come most often, as in real use; loading and saving less.
constexpr Weighted kKinds[] = {
    {StepKind::AddFiles, 10, "add"},     {StepKind::Remove, 7, "remove"},
    {StepKind::Select, 16, "select"},    {StepKind::MoveUp, 5, "up"},
    {StepKind::MoveDown, 5, "down"},     {StepKind::MoveAcross, 6, "across"},
    {StepKind::Play, 7, "play"},         {StepKind::Stop, 5, "stop"},
    {StepKind::Activate, 7, "activate"}, {StepKind::ToggleMode, 3, "mode"},
    {StepKind::ToggleTags, 3, "tags"},   {StepKind::Load, 1, "load"},
    {StepKind::Append, 1, "append"},     {StepKind::Save, 3, "save"},
    {StepKind::Wait, 4, "wait"},         {StepKind::FadeNow, 4, "fade-now"},
    {StepKind::Pause, 3, "pause"},       {StepKind::AutoCrossfade, 3, "auto"},
    {StepKind::Seek, 4, "seek"},         {StepKind::FadeLength, 4, "fade-length"},
    {StepKind::FadeCurve, 2, "curve"},   {StepKind::Crossfader, 3, "crossfader"},
    {StepKind::Restart, 1, "restart"},
};

}  // namespace

std::string Step::Name() const {
  std::ostringstream text;
  for (const Weighted& w : kKinds) {
    if (w.kind == kind) text << w.name;
  }
  // The result reads like "add L v2 17 4": kind, deck, variant, then the picks.
  text << (deck == 1 ? " L" : " R") << " v" << variant;
  for (uint32_t p : picks) text << ' ' << p;
  return text.str();
}

// The order of the draws is part of what a seed means; adding, removing or moving one changes the
// steps that follow.
Step StepGenerator::Next() {
  int total = 0;
  for (const Weighted& w : kKinds) total += w.weight;
  int roll = std::uniform_int_distribution<int>(0, total - 1)(random_);
  Step step;
  // Walks the table, taking off weights until the roll fits. The weights sum to 107; a roll of 20
  // becomes 10 after AddFiles and 3 after Remove, and 3 < 16 picks Select.
  for (const Weighted& w : kKinds) {
    if (roll < w.weight) {
      step.kind = w.kind;
      break;
    }
    roll -= w.weight;
  }
  step.deck = std::uniform_int_distribution<int>(1, 2)(random_);
  step.variant = std::uniform_int_distribution<int>(0, 5)(random_);
  const int picks = std::uniform_int_distribution<int>(1, 6)(random_);
  for (int i = 0; i < picks; ++i) step.picks.push_back(random_());
  return step;
}

std::vector<uint32_t> SeedsFromEnvironment(const std::vector<uint32_t>& fallback) {
  const char* text = std::getenv("ZARBEL_RANDOM_SEEDS");
  if (!text || !*text) return fallback;
  std::vector<uint32_t> seeds;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    // Empty items are skipped, so "1,,3" gives 1 and 3, and "," alone gives the fallback.
    if (!item.empty())
      seeds.push_back(static_cast<uint32_t>(std::strtoul(item.c_str(), nullptr, 10)));
  }
  return seeds.empty() ? fallback : seeds;
}

int StepsFromEnvironment(int fallback) {
  const char* text = std::getenv("ZARBEL_RANDOM_STEPS");
  // atoi yields 0 for text without a leading number, so that, like zero or a negative count, leads
  // to the fallback.
  const int steps = text ? std::atoi(text) : 0;
  return steps > 0 ? steps : fallback;
}

}  // namespace testsupport
