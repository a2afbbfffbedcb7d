// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps both playlists on the disk without asking: shortly after each change (at most
// kDelayMs behind, however often they change) and when the window goes, the state
// file is replaced with the text the frame gives. The writing itself runs on the
// StateFileWriter's thread.
#pragma once
#include <wx/event.h>
#include <wx/timer.h>

#include <functional>
#include <string>

#include "gui/playlist/state_file_writer.h"

class PlaylistKeeper : public wxEvtHandler {
 public:
  // The state file's text as the playlists are now.
  using Snapshot = std::function<std::string()>;
  static constexpr int kDelayMs = 500;

  // Main thread, with the reason in words: a write failed after one that went through.
  using Trouble = std::function<void(const std::string& reason)>;

  PlaylistKeeper(const std::string& file, Snapshot snapshot, Trouble trouble = {});
  ~PlaylistKeeper() override;

  // Main thread. The playlists changed: a write follows within kDelayMs. Changes meanwhile
  // go with it; the timer is not started again, so edits in a row cannot hold it off.
  void Changed();
  // Main thread. Writes the playlists as they are now and waits until that is done.
  void WriteNow();

  const StateFileWriter& Writer() const { return writer_; }

 private:
  void OnTimer(wxTimerEvent& event);

  Snapshot snapshot_;
  Trouble trouble_;
  wxTimer timer_;
  StateFileWriter writer_;
};
