// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/audio/meter_ballistics.h"

#include <algorithm>
#include <cmath>

double MeterDb(double amplitude) {
  if (!(amplitude > 0)) return kMeterFloorDb;
  return std::clamp(20.0 * std::log10(amplitude), kMeterFloorDb, 0.0);
}

double MeterFraction(double db) {
  return std::clamp((db - kMeterFloorDb) / -kMeterFloorDb, 0.0, 1.0);
}

void MeterBallistics::Take(double peak, double rms, bool clipped, long nowMs) {
  peakDb_ = MeterDb(peak);
  rmsDb_ = MeterDb(rms);
  // A new top, or an old one held long enough, is replaced by what plays now.
  if (peakDb_ >= holdDb_ || nowMs - holdSince_ >= kPeakHoldMs) {
    holdDb_ = peakDb_;
    holdSince_ = nowMs;
  }
  clip_ = clip_ || clipped;
}

void MeterBallistics::Silence() { peakDb_ = rmsDb_ = holdDb_ = kMeterFloorDb; }
