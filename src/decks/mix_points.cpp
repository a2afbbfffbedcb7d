// SPDX-License-Identifier: GPL-3.0-or-later
#include "decks/mix_points.h"

#include <algorithm>

#include "audio/sound_source.h"
#include "decks/sound_port.h"

// Turns a track's length, its loudness measurement and the level settings into hand-over times in
// milliseconds. Nothing is kept between calls: the lookup and the port are asked again, so an
// answer can change once a measurement arrives. The run times build on the mix point and the
// outro, less the planned start.
long MixPoints::ToMixPointMs(MySoundSource* track, long t) const {
  const analysis::Loudness* known = wiring_.loudness.Measured(track->GetPath());
  const long length = wiring_.port.LengthMs(track);
  if (known && modes_.levels.mixPoint != analysis::MixPoint::kEnd && !known->silent)
    return analysis::HandOverEndMs(known, modes_.levels, length) - t;
  // Without a usable measurement the end counts: length 200000 and t 5000 leave 195000. An unknown
  // length gives 0.
  return length >= 1 ? length - t : 0;
}

long MixPoints::OutroOf(MySoundSource* track) const {
  if (!track || !wiring_.port.IsStream(track)) return -1;
  return analysis::OutroStartMs(wiring_.loudness.Measured(track->GetPath()), modes_.levels);
}

bool MixPoints::MusicOver(MySoundSource* track) const {
  if (!wiring_.port.EndsAtLastSound(track) || !modes_.autoCrossfade ||
      modes_.levels.mixPoint == analysis::MixPoint::kEnd)
    return false;
  const analysis::Loudness* known = wiring_.loudness.Measured(track->GetPath());
  // Positions read in whole milliseconds: the first one wholly past the last sound's frame,
  // where its queue has followed it.
  return known && !known->silent && wiring_.port.PositionMs(track) >= known->SoundOverMs();
}

long MixPoints::RunMs(MySoundSource* track) const {
  if (track->unplayable) return 0;  // passed over while it cannot be played
  // Tested before the mix point, where an unknown length could pass for a run of 0.
  if (wiring_.port.LengthMs(track) <= 0) return -1;
  const analysis::StartPlan plan =
      analysis::PlanStart(wiring_.loudness.Measured(track->GetPath()), modes_.levels, true);
  if (plan.skip) return 0;  // a silent track is passed over
  // A mix point at 180000 and a start at 1500 give 178500; the floor of 0 keeps -1 free for
  // unknown.
  return std::max(0L, ToMixPointMs(track, 0) - plan.startMs);
}

long MixPoints::RunOutroMs(MySoundSource* track) const {
  const long outro = OutroOf(track);
  if (outro < 0 || wiring_.port.LengthMs(track) <= 0) return -1;
  const analysis::StartPlan plan =
      analysis::PlanStart(wiring_.loudness.Measured(track->GetPath()), modes_.levels, true);
  return std::max(0L, outro - plan.startMs);
}
