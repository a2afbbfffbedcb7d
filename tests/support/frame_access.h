// SPDX-License-Identifier: GPL-3.0-or-later
// Setting up a main window's private state for a test: what a test cannot reach through
// the window's controls in reasonable time (a track made current, a fade chosen, the
// modified mark). Reading goes through the window's own const accessors.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/frame/frame.h"
#include "gui/loudness/loudness_service.h"
#include "gui/playlist/entry_probes.h"

struct FrameTestAccess {
  static Deck& DeckOf(MyFrame& frame, int side) { return frame.DeckOf(side); }
  static DeckFade& Fade(MyFrame& frame, int slot) {
    return frame.Decks().At(slot < kRightFadeIn ? kLeft : kRight).Fade(slot % 2 == 0);
  }
  static bool& Modified(MyFrame& frame) { return frame.m_modified; }
  static std::string& PlaylistFile(MyFrame& frame) { return frame.m_playlistFile; }
  static std::optional<FileIdentity>& PlaylistIdentity(MyFrame& frame) {
    return frame.m_playlistIdentity;
  }
  static std::vector<std::string>& Recent(MyFrame& frame) { return frame.m_recent; }
  static bool& AllowCd(MyFrame& frame) { return frame.m_allowCd; }
  static analysis::LoudnessService& Loudness(MyFrame& frame) { return *frame.m_loudness; }
  static std::unique_ptr<EntryProbes>& Probes(MyFrame& frame) { return frame.m_probes; }
  static bool EndTimesClockRuns(MyFrame& frame) { return frame.m_endTimesClock.IsRunning(); }
};
