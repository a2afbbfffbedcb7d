// SPDX-License-Identifier: GPL-3.0-or-later
// Memory over many track starts with fades: each start changes the Play picture and both
// fade pictures of its deck, as an evening of automatic crossfade does.
//   xvfb-run -a build/bench/track_soak_bench [starts] [pictures | gap-ms]
// Starts `starts` (1 000) tracks, alternating the decks, `gap-ms` (50) ms apart, with fades of
// 1 s; each start
// is followed by two deck ticks (the fade pictures turn red) and a stop (they rest
// again); with `pictures`, only the Play picture changes, twice per start, and no track
// plays (the pictures' own share, apart from the audio engine's). Prints the resident memory after
// the first 100 starts and then every 100, and its growth from the first figure to the last
// (target: within 8 MiB).
#include <wx/combobox.h>
#include <wx/wx.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "window_watch.h"

namespace {

using namespace bench;

// A 16-bit stereo WAV file of a 440 Hz tone.
void WriteTone(const std::string& path, double seconds) {
  const uint32_t rate = 44100, frames = static_cast<uint32_t>(seconds * rate);
  const uint32_t bytes = frames * 4;
  std::ofstream out(path, std::ios::binary);
  auto put32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto put16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  put32(36 + bytes);
  out << "WAVEfmt ";
  put32(16);
  put16(1);
  put16(2);
  put32(rate);
  put32(rate * 4);
  put16(4);
  put16(16);
  out << "data";
  put32(bytes);
  for (uint32_t i = 0; i < frames; ++i) {
    const auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    put16(static_cast<uint16_t>(sample));
    put16(static_cast<uint16_t>(sample));
  }
}

void Tick(MyFrame* frame, int deck) {
  wxTimer standIn(frame, deck == kLeft ? ids::LeftTimer : ids::RightTimer);
  wxTimerEvent event(standIn);
  frame->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  const int starts = argc > 1 ? std::max(100, std::atoi(argv[1])) : 1000;
  const bool picturesOnly = argc > 2 && std::string(argv[2]) == "pictures";
  const int gapMs = argc > 2 && !picturesOnly ? std::max(0, std::atoi(argv[2])) : 50;
  ToolkitRun run;
  if (!run.Start(argv[0])) return 1;
  const std::string track = run.Home() + "/tone.wav";
  WriteTone(track, 3.0);

  char* args[] = {argv[0], nullptr};
  auto* frame =
      new MyFrame(1, args, "", wxPoint(50, 50), wxSize(5000, 5000), wxDEFAULT_FRAME_STYLE);
  frame->Show();
  for (int deck : {kLeft, kRight}) frame->Playlist(deck)->AddFiles({track, track});
  frame->SettleEntries();
  for (int id : {ids::LeftFadeInLength, ids::LeftFadeOutLength, ids::RightFadeInLength,
                 ids::RightFadeOutLength}) {
    static_cast<wxComboBox*>(frame->Control(id))->SetValue("1");  // sends its text event
  }

  long first = 0, last = 0;
  for (int i = 1; i <= starts; ++i) {
    const Side deck = i % 2 ? kLeft : kRight;
    const int play = deck == kLeft ? ids::LeftPlay : ids::RightPlay;
    if (picturesOnly) {
      frame->SetPlayImage(play, 2);
      frame->SetPlayImage(play, 0);
    } else {
      frame->Decks().Play(deck, frame->Playlist(deck)->GetSource(i / 2 % 2));
      Tick(frame, deck);
      Tick(frame, deck);
      frame->Decks().Stop(deck);
      // A moment of output between starts, as a real start has: the engine hands back the
      // voices that the output has let go of.
      wxMilliSleep(gapMs);
      Tick(frame, deck == kLeft ? kRight : kLeft);
    }
    wxTheApp->ProcessPendingEvents();
    if (i % 100 == 0) {
      wxTheApp->Yield(true);
      last = RssKiB();
      if (i == 100) first = last;
      std::printf("after %4d starts: RSS %.1f MiB\n", i, last / 1024.0);
    }
  }
  std::printf("growth from 100 to %d starts: %.1f MiB (target: within 8 MiB)\n", starts,
              (last - first) / 1024.0);
  return run.Finish(frame);
}
