// SPDX-License-Identifier: GPL-3.0-or-later
// A main window with decks to drive: commands as the event table receives them, the
// read-outs, and test files made on the spot.
#pragma once
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/toolbar.h>

#include <fstream>
#include <string>
#include <vector>

#include "audio/layer.h"
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/loudness/loudness_service.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"
#include "support/frame_access.h"
#include "support/gui_harness.h"
#include "support/same_pixels.h"
#include "support/test_media.h"

class DeckFixture : public testsupport::GuiTest {
 protected:
  // Sends a command to the frame as a click, a menu item or a tool would.
  void Send(int id, wxEventType type = wxEVT_MENU) {
    wxCommandEvent event(type, id);
    event.SetEventObject(frame_);
    frame_->GetEventHandler()->ProcessEvent(event);
  }
  void Click(int id) { Send(id, wxEVT_BUTTON); }
  // A check item changes its mark before its command, as a click on it does.
  void ToggleMenu(int id, bool on) {
    frame_->GetMenuBar()->Check(id, on);
    Send(id);
  }
  void ToggleTool(int id, bool on) {
    frame_->GetToolBar()->ToggleTool(id, on);
    Send(id, wxEVT_TOOL);
  }
  void Tick(int deck) {
    wxTimer stand_in(frame_, deck == kLeft ? ids::LeftTimer : ids::RightTimer);
    wxTimerEvent event(stand_in);
    frame_->GetEventHandler()->ProcessEvent(event);
  }

  std::string Label(int id) { return frame_->Control(id)->GetLabel().utf8_string(); }
  wxSlider* Slider(int id) { return static_cast<wxSlider*>(frame_->Control(id)); }
  wxListCtrl* List(int deck) { return frame_->ListView(deck); }
  MySoundSource* Row(int deck, int row) { return frame_->Playlist(deck)->GetSource(row); }
  int CurrentRow(int deck) {
    MySoundSource* track = frame_->Decks().At(SideOf(deck)).Current();
    return track ? track->listIndex : -1;
  }
  bool HasTimer(int deck) { return frame_->Decks().At(SideOf(deck)).Ticks(); }
  void Select(int deck, std::initializer_list<int> rows) {
    for (int row : rows)
      List(deck)->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  }
  bool Selected(int deck, int row) {
    return List(deck)->GetItemState(row, wxLIST_STATE_SELECTED) != 0;
  }
  bool PlayShows(int deck, int picture) {
    auto* button = static_cast<wxBitmapButton*>(
        frame_->Control(deck == kLeft ? ids::LeftPlay : ids::RightPlay));
    return testsupport::SamePixels(button->GetBitmapLabel(), TransportPicture(picture));
  }

  // A file that no decoder takes.
  std::string Broken(const std::string& name) {
    const std::string path = dir_.File(name);
    std::ofstream(path) << "this is not audio\n";
    return path;
  }
  // A short sine tone; the test fails when ffmpeg cannot make it.
  std::string Tone(const std::string& name, double seconds, double frequency = 440) {
    const std::string path = dir_.File(name);
    testsupport::ToneSpec tone;
    tone.seconds = seconds;
    tone.frequency = frequency;
    EXPECT_TRUE(testsupport::MakeTone(path, tone)) << path;
    return path;
  }

  // For decks on the offline output: `ms` of output (a multiple of 10), ticking each
  // running deck whenever the delay its last tick asked for has passed, as its timer
  // would, on a clock that counts the audio rendered; returns the mix.
  std::vector<float> Render(long ms) {
    std::vector<float> all;
    const long end = now_ + ms;
    while (now_ < end) {
      long next = end;
      for (int deck : {kLeft, kRight}) {
        if (HasTimer(deck)) next = std::min(next, std::max(Due(deck), now_));
      }
      if (next > now_) {
        const std::size_t frames = static_cast<std::size_t>(next - now_) * 441 / 10;
        std::vector<float> mix(frames * 2);
        zarbel::audio::RenderOffline(mix.data(), frames);
        all.insert(all.end(), mix.begin(), mix.end());
        now_ = next;
      }
      for (int deck : {kLeft, kRight}) {
        if (HasTimer(deck) && Due(deck) <= now_) {
          Tick(deck);
          ++ticks_[deck - 1];
          if (HasTimer(deck) && frame_->GetDeck(deck).TicksArmed() == armed_[deck - 1]) {
            ADD_FAILURE() << "a tick left its deck playing with no next tick";
            return all;
          }
        }
      }
    }
    return all;
  }
  // Ticks each deck had from Render.
  int Ticks(int deck) const { return ticks_[deck - 1]; }

 protected:
  testsupport::TempDir dir_;

 private:
  // When the deck's armed tick fires: a new arming counts from the clock's present, and
  // the delay is rounded up to the 10 ms steps the clock takes.
  long Due(int deck) {
    const Deck& d = frame_->GetDeck(deck);
    if (d.TicksArmed() != armed_[deck - 1]) {
      armed_[deck - 1] = d.TicksArmed();
      due_[deck - 1] = now_ + (d.TickDelay() + 9) / 10 * 10;
    }
    return due_[deck - 1];
  }
  long now_ = 0;  // ms of audio rendered
  long due_[2] = {0, 0};
  unsigned armed_[2] = {0, 0};
  int ticks_[2] = {0, 0};
};

// Decks whose mixed output the test pulls from the engine itself.
class RenderedDecks : public DeckFixture {
 protected:
  void SetUp() override {
    DeckFixture::SetUp();
    zarbel::audio::UseOfflineOutput(true);
    StartFrame();
    // The curves are measured at each file's own level, from the file's end.
    FrameTestAccess::Loudness(*frame_).settings.matchLevels = false;
    FrameTestAccess::Loudness(*frame_).settings.mixPoint = analysis::MixPoint::kEnd;
    frame_->LevelSettingsChanged();
  }
  void TearDown() override {
    DeckFixture::TearDown();
    zarbel::audio::UseOfflineOutput(false);
  }
  std::vector<float> RenderTicking(int blocks) { return Render(100L * blocks); }
};
