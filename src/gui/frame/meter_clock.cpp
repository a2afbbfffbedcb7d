// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/frame/meter_clock.h"

#include <wx/time.h>

#include "audio/layer.h"
#include "gui/widgets/level_meter.h"

namespace {
// Just over 1/30 s: at most 30 readings a second.
constexpr int kReadingMs = 34;

void Show(LevelMeter* meter, const zarbel::audio::LevelReading& r, long now) {
  if (meter) meter->Take(r.peak, r.rms, r.clipped, now);
}
}  // namespace

MeterClock::MeterClock(std::array<LevelMeter*, 2> decks, LevelMeter* program,
                       std::function<int(Side)> channelOf)
    : decks_(decks), program_(program), channelOf_(std::move(channelOf)) {
  // The handler captures this object's address, so the clock must not be moved while the timer can
  // fire.
  timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Read(); });
}

void MeterClock::Wake() {
  // Starting a running wxTimer begins its interval anew, so frequent wakes would keep putting off
  // the reading.
  if (!timer_.IsRunning()) timer_.Start(kReadingMs);
}

void MeterClock::Read() {
  // One time for all the meters of a reading.
  const long now = static_cast<long>(wxGetLocalTimeMillis().GetValue());
  bool heard = false;
  for (Side side : {kLeft, kRight}) {
    LevelMeter* meter = decks_[side == kLeft ? 0 : 1];
    const int channel = channelOf_(side);
    // A deck without a channel falls silent and does not count as heard; one sounding deck is
    // enough to keep the clock running.
    if (channel < 0) {
      if (meter) meter->Silence();
      continue;
    }
    heard = true;
    Show(meter, zarbel::audio::TakeChannelLevel(channel), now);
  }
  const zarbel::audio::LevelReading program = zarbel::audio::TakeProgramLevel();
  if (heard) {
    Show(program_, program, now);
    return;
  }
  // The clip lights stay lit; a clip of the program's last moments lights it too.
  if (program_) {
    program_->Take(0, 0, program.clipped, now);
    program_->Silence();
  }
  // Reached only when neither deck had a channel; the next Wake starts the timer again.
  timer_.Stop();
}
