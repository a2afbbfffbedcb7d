// SPDX-License-Identifier: GPL-3.0-or-later
// What a level meter shows, from the readings it is given: peak and RMS in dBFS on a
// scale of kMeterFloorDb..0, a peak hold that stands for kPeakHoldMs, and a clip light
// that stays lit until it is put out. No toolkit.
#pragma once

constexpr double kMeterFloorDb = -60.0;
constexpr long kPeakHoldMs = 1500;

// dBFS of a linear amplitude; kMeterFloorDb and below (and silence) read as the floor.
double MeterDb(double amplitude);
// Where `db` stands on the scale: 0 at the floor, 1 at full scale.
double MeterFraction(double db);

class MeterBallistics {
 public:
  // A reading taken at `nowMs` (any steady clock): linear peak since the last one,
  // smoothed RMS, and whether the signal reached full scale meanwhile.
  void Take(double peak, double rms, bool clipped, long nowMs);
  // The signal stopped: the bars and the hold fall to the floor; the clip light stays.
  void Silence();
  void PutOutClip() { clip_ = false; }

  double PeakDb() const { return peakDb_; }
  double RmsDb() const { return rmsDb_; }
  double HoldDb() const { return holdDb_; }
  bool Clip() const { return clip_; }

 private:
  double peakDb_ = kMeterFloorDb;
  double rmsDb_ = kMeterFloorDb;
  double holdDb_ = kMeterFloorDb;
  long holdSince_ = 0;
  bool clip_ = false;
};
