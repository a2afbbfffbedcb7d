// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/play_log.h"

#include <cmath>

#include "audio/sound_source.h"
#include "rules/loudness/loudness_rules.h"

namespace history {

namespace {

// Turns the decks' start, level and end events into history records. Each side has one slot in
// playing_: Started fills it, LevelSet updates it while it is filled, and Ended or EndAll empties
// it, completes the record and hands it to the writer. A play therefore reaches the file only when
// it ends.
int Slot(Side side) { return side == kLeft ? 0 : 1; }

// A gain of 1 is 0 dB and 0.5 about -6 dB. Zero and below have no finite logarithm and give 0.
double GainDb(float gain) { return gain > 0 ? 20.0 * std::log10(static_cast<double>(gain)) : 0.0; }

// The track's artist and title tags, as far as it has them.
void ReadTags(MySoundSource& track, PlayRecord* record) {
  for (const auto& [name, value] : track.GetTags()) {
    if (name == "ARTIST") record->artist = value;
    if (name == "TITLE") record->title = value;
  }
}

}  // namespace

// The reason is used only for a failure, where an empty one becomes "unknown".
std::string EndedText(EndedBy how, const std::string& reason) {
  std::string text = EndedByName(how);
  if (how == EndedBy::kFailed) text += ": " + (reason.empty() ? std::string("unknown") : reason);
  return text;
}

PlayLog::PlayLog(HistoryWriter& writer, const LoudnessLookup& loudness, Now now)
    : writer_(writer), loudness_(loudness), now_(std::move(now)) {}

void PlayLog::Started(const PlayStart& start) {
  PlayRecord record;
  record.start = now_();
  record.deck = start.side == kLeft ? "left" : "right";
  record.started = StartedByName(start.how);
  record.gainDb = GainDb(start.gain);
  if (MySoundSource* track = start.track) {
    record.path = track->GetPath();
    record.lengthMs = track->GetLength();
    ReadTags(*track, &record);
    if (const analysis::Loudness* measured = loudness_.Measured(record.path))
      record.loudnessLufs = measured->loudnessLufs;
  }
  // Replaces whatever the slot holds, so the previous play's end has to be reported before the
  // next start on the same side.
  playing_[Slot(start.side)] = std::move(record);
}

// Looks the loudness up again, since a measurement may have arrived after the start. Without one
// the earlier value stays.
void PlayLog::LevelSet(const PlayLevel& level) {
  std::optional<PlayRecord>& slot = playing_[Slot(level.side)];
  if (!slot) return;
  slot->gainDb = GainDb(level.gain);
  // Once a play has glided it stays marked, whatever later levels say.
  slot->glided = slot->glided || level.glided;
  if (const analysis::Loudness* measured = loudness_.Measured(slot->path))
    slot->loudnessLufs = measured->loudnessLufs;
}

void PlayLog::Ended(const PlayEnd& end) {
  std::optional<PlayRecord>& slot = playing_[Slot(end.side)];
  // Matched by path, so the end of another track does not complete this record; an end without a
  // track never matches.
  const bool same = slot && end.track && slot->path == end.track->GetPath();
  PlayRecord record;
  if (same) {
    record = std::move(*slot);
  } else {
    // An end without its start: a track that could not start.
    record.start = now_();
    record.deck = end.side == kLeft ? "left" : "right";
    if (MySoundSource* track = end.track) {
      record.path = track->GetPath();
      record.lengthMs = track->GetLength();
      ReadTags(*track, &record);
    }
  }
  slot.reset();
  record.end = now_();
  record.ended = EndedText(end.how, end.reason);
  record.heardMs = end.heardMs;
  writer_.Append(record);
}

void PlayLog::EndAll() {
  for (std::optional<PlayRecord>& slot : playing_) {
    if (!slot) continue;
    PlayRecord record = std::move(*slot);
    slot.reset();
    record.end = now_();
    record.ended = EndedText(EndedBy::kStopped, {});
    // No event brings a heard time here, so the time between start and end is taken: 3 min 30 s
    // gives 210000.
    record.heardMs = static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(record.end - record.start).count());
    writer_.Append(record);
  }
}

}  // namespace history
