// SPDX-License-Identifier: GPL-3.0-or-later
#include "decks/watchdog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>

// Judges from the decks' readings whether the sound has gone quiet or stopped moving, and words
// the reasons for a failed play. Look opens a watch when a deck plays, carries heardAt_ forward
// and compares it with limitMs_. Started can open the watch earlier, and gives a new start the
// full limit. DueInMs reads the same state to tell how long is left.
const char* const kFileNotFound = "file not found";
const char* const kNotDecodable = "could not be decoded";

const char* FileFailureReason(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links, so a link whose target is gone counts as not found.
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? kFileNotFound : "could not be opened";
  if (S_ISREG(st.st_mode))
    return access(path.c_str(), R_OK) == 0 ? kNotDecodable : "could not be opened";
  if (S_ISDIR(st.st_mode)) return "a folder, not a file";
  if (S_ISFIFO(st.st_mode)) return "a named pipe, not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a file";
  return "not a file";
}
const char* const kOutputStopped = "sound output stopped";

void Watchdog::Started(long nowMs) {
  startedAt_ = nowMs;
  // During a running watch only startedAt_ moves, so the other deck's history is kept.
  if (!watching_) {
    watching_ = true;
    heardAt_ = nowMs;
    for (int i = 0; i < 2; ++i) {
      lastPosition_[i] = -1;
      movedAt_[i] = nowMs;
    }
  }
}

Watchdog::Verdict Watchdog::Look(long nowMs, const DeckSound (&decks)[2]) {
  if (!decks[0].plays && !decks[1].plays) {
    watching_ = false;
    stallReported_ = false;
    return Verdict::kFine;
  }
  if (!watching_) Started(nowMs);
  bool moving = false;
  long heard = std::max(heardAt_, startedAt_);
  for (int i = 0; i < 2; ++i) {
    const DeckSound& deck = decks[i];
    if (!deck.plays) {
      // Forgetting the position makes the deck count as first seen when it plays again.
      lastPosition_[i] = -1;
      continue;
    }
    if (deck.positionMs != lastPosition_[i]) {
      // A deck seen for the first time counts as moving from now.
      movedAt_[i] = nowMs;
      if (lastPosition_[i] >= 0) moving = true;
      lastPosition_[i] = deck.positionMs;
    }
    // A deck is heard up to where it last sounded, and no later than it last moved on.
    long deckHeard = movedAt_[i];
    // A deck still moving at 20000 but quiet for 4000 was heard up to 16000.
    if (deck.quietMs >= 0) deckHeard = std::min(deckHeard, nowMs - deck.quietMs);
    heard = std::max(heard, deckHeard);
  }
  heardAt_ = heard;
  if (moving) stallReported_ = false;
  if (nowMs - heardAt_ < limitMs_) return Verdict::kFine;
  const bool stalled = !moving && nowMs - std::max(movedAt_[0], movedAt_[1]) >= limitMs_;
  if (!stalled) return Verdict::kSilent;
  // One stall is reported once; the flag clears when a deck moves on or none plays.
  if (stallReported_) return Verdict::kFine;
  stallReported_ = true;
  return Verdict::kStalled;
}

long Watchdog::DueInMs(long nowMs) const {
  if (!watching_ || stallReported_) return -1;
  // Heard at 5000 with a limit of 10000, a look at 12000 leaves 3000; an overdue one gives 0.
  return std::max(0L, std::max(heardAt_, startedAt_) + limitMs_ - nowMs);
}

int SilenceLimitFromStore(long seconds) {
  if (seconds < 0) return kDefaultSilenceLimitMs;
  // Clamped while still in seconds, so a huge stored number never reaches the multiplication.
  return static_cast<int>(std::clamp<long>(seconds, kMinSilenceLimitS, kMaxSilenceLimitS)) * 1000;
}

// For 200000 ms the tolerance is 6000, so a stop at 193999 is early and one at 194000 is an end.
long EndToleranceMs(long lengthMs) { return std::max(2000L, lengthMs * 3 / 100); }

bool StoppedEarly(long stoppedAtMs, long lengthMs) {
  if (lengthMs <= 0) return false;  // not known: every stop is an end
  return stoppedAtMs < lengthMs - EndToleranceMs(lengthMs);
}

namespace {
std::string MinutesText(long ms) {
  const long seconds = std::max(0L, ms) / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", seconds / 60, seconds % 60);
  return text;
}
}  // namespace

std::string EndedEarlyReason(long stoppedAtMs, long lengthMs) {
  return "ended early at " + MinutesText(stoppedAtMs) + " of " + MinutesText(lengthMs);
}

std::string SilenceReason(int limitMs) {
  // Rounded to the nearest tenth: 2549 reads as 2.5 s, 2550 as 2.6 s and 2000 as plain 2 s.
  const int tenths = (limitMs + 50) / 100;
  char text[40];
  if (tenths % 10 == 0) std::snprintf(text, sizeof text, "no sound for %d s", tenths / 10);
  else std::snprintf(text, sizeof text, "no sound for %d.%d s", tenths / 10, tenths % 10);
  return text;
}
