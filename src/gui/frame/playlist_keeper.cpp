/*
 * Gathers changes behind a one-shot timer; the text is taken when it is posted to the writer, not
 * when a change comes.
 */
#include "gui/frame/playlist_keeper.h"

#include <utility>

PlaylistKeeper::PlaylistKeeper(const std::string& file, Snapshot snapshot)
    : snapshot_(std::move(snapshot)), timer_(this), writer_(file) {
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
