// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps watch over an automatic mix: tells when nothing has been heard for too long, and
// whether a track that stopped by itself reached its end or was cut short. Pure decisions
// over the times it is given; the decks act on them.
#pragma once

#include <string>

// The default time the mix may go without a sound before the next track starts, and the
// range the Options offer, in whole seconds.
constexpr int kDefaultSilenceLimitMs = 5000;
constexpr int kMinSilenceLimitS = 2;  // above the longest wait of a start for its level
constexpr int kMaxSilenceLimitS = 60;
// The limit in ms from whole seconds as stored: the default when missing (negative),
// otherwise kept within the range.
int SilenceLimitFromStore(long seconds);

// One deck as the watchdog sees it at a look.
struct DeckSound {
  bool plays = false;   // it holds a track that has not ended
  long positionMs = 0;  // where that track stands
  long quietMs = -1;    // how long it has gone without a sound; -1 when not known
};

class Watchdog {
 public:
  enum class Verdict {
    kFine,
    kSilent,   // the decks move on but nothing is heard
    kStalled,  // no deck moves on (the output stopped, or nothing arrives to play)
  };

  void SetLimit(int ms) { limitMs_ = ms; }
  int Limit() const { return limitMs_; }
  // A track started at `nowMs` (or a pause ended): the silence counts from here.
  void Started(long nowMs);
  // A look at both decks at `nowMs` (a steady clock). Nothing playing resets the watch.
  // After a stall has been reported, no other is until a deck has moved on again: a
  // track that cannot move on either is not passed over as well.
  Verdict Look(long nowMs, const DeckSound (&decks)[2]);
  // How long from `nowMs` the next look may find the limit passed (0: now); -1 when the
  // watch is idle, or waits for a stalled deck to move on.
  long DueInMs(long nowMs) const;

 private:
  int limitMs_ = kDefaultSilenceLimitMs;
  bool watching_ = false;
  long startedAt_ = 0;  // the latest start
  long heardAt_ = 0;    // the last moment anything was heard
  long lastPosition_[2] = {-1, -1};
  long movedAt_[2] = {0, 0};  // when each deck's position last changed
  bool stallReported_ = false;
};

// How a track that stopped by itself ended, by where it stopped against its length.
// Lengths estimated from a bitrate (MP3 without a frame count, ADTS AAC) can be off by
// a few percent: a stop within 3% of the length, and at least within 2 s, is its end.
bool StoppedEarly(long stoppedAtMs, long lengthMs);
long EndToleranceMs(long lengthMs);

// The reasons a failed play gives, as the history shows them.
std::string EndedEarlyReason(long stoppedAtMs, long lengthMs);  // "ended early at 1:02 of 3:40"
std::string SilenceReason(int limitMs);                         // "no sound for 5 s"
extern const char* const kFileNotFound;                         // "file not found"
extern const char* const kNotDecodable;                         // "could not be decoded"
// Why the file at `path` gave nothing to play, as far as the file system tells: not
// there, could not be opened, a folder, a named pipe or a device in its place, or a
// file that could not be decoded.
const char* FileFailureReason(const std::string& path);
extern const char* const kOutputStopped;  // "sound output stopped"
