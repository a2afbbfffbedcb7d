// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/frame/playlist_keeper.h"

#include <utility>

PlaylistKeeper::PlaylistKeeper(const std::string& file, Snapshot snapshot, Trouble trouble)
    : snapshot_(std::move(snapshot)),
      trouble_(std::move(trouble)),
      timer_(this),
      // The writer's thread hands the news to the main loop (queued events are safe to add
      // from any thread, and go with this handler when it goes).
      writer_(file, [this] {
        CallAfter([this] {
          const std::string reason = writer_.FailureReason();
          if (trouble_ && !reason.empty()) trouble_(reason);
        });
      }) {
  Bind(wxEVT_TIMER, &PlaylistKeeper::OnTimer, this);
}

PlaylistKeeper::~PlaylistKeeper() { timer_.Stop(); }

void PlaylistKeeper::Changed() {
  if (!timer_.IsRunning()) timer_.StartOnce(kDelayMs);
}

void PlaylistKeeper::WriteNow() {
  // A timer still running would only post the same state again.
  timer_.Stop();
  writer_.Post(snapshot_());
  writer_.Flush();
}

void PlaylistKeeper::OnTimer(wxTimerEvent&) { writer_.Post(snapshot_()); }
