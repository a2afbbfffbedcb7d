// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the mix leaving the room: the menu item, the command line's
// request at start-up, and when a new track becomes the one heard.
#include <algorithm>
#include <cstdio>

#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/onair/on_air_control.h"
#include "rules/onair/stream_address.h"

void MyFrame::OnRecordMix(wxCommandEvent&) { m_onAir->ToggleRecording(); }

void MyFrame::OnGoOnAir(wxCommandEvent&) { m_onAir->ToggleAir(); }

void MyFrame::StartBroadcastAtStart(const std::string& address) {
  std::string error;
  const std::optional<onair::StreamAddress> parsed = onair::ParseStreamAddress(address, &error);
  if (!parsed) {
    std::fprintf(stderr, "zarbel: --broadcast: %s\n", error.c_str());
    return;
  }
  onair::StreamTarget target = m_onAir->Stream().target;
  target.host = parsed->host;
  target.port = parsed->port;
  target.user = parsed->user;
  target.mount = parsed->mount;
  if (parsed->format) target.format = *parsed->format;
  m_onAir->GoOnAir(target);
}

void MyFrame::StartRecordingAtStart(const std::string& path) {
  if (!m_onAir->StartRecording(path))
    std::fprintf(stderr, "zarbel: the mix cannot be recorded to %s\n", path.c_str());
}

long MyFrame::HandOverMiddleInMs(Side side) {
  // The hand-over runs from the new track's start until the other deck's track has faded
  // out: over its fade-out, or what is left of it when that is shorter.
  const Side other = side == kLeft ? kRight : kLeft;
  MySoundSource* outgoing = Decks().At(other).Voice();
  if (!outgoing || !outgoing->IsPlaying()) return 0;
  long overlap = Decks().At(other).Fade(false).length;
  const long length = outgoing->GetLength();
  if (length > 0) overlap = std::min(overlap, std::max(0L, length - outgoing->GetTime()));
  return overlap / 2;
}
