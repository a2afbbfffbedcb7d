// SPDX-License-Identifier: GPL-3.0-or-later
// The window's side of the watchdog: the silence limit in Options and the session, and the
// look of a row whose file could not be played. What the watchdog does in a mix is tested
// on the decks alone.
#include <gtest/gtest.h>
#include <wx/spinctrl.h>

#include "audio/sound_source.h"
#include "deck_fixture.h"
#include "gui/playlist/unplayable_look.h"

using testsupport::ExpectDialog;

namespace {

class WatchdogWindow : public DeckFixture {};

TEST_F(WatchdogWindow, TheSilenceLimitIsSetInOptionsAndKeptInTheSession) {
  StartFrame();
  EXPECT_EQ(frame_->Decks().SilenceLimit(), 5000);
  ExpectDialog([](wxDialog* dialog) {
    auto* limit = static_cast<wxSpinCtrl*>(dialog->FindWindow("silenceLimit"));
    EXPECT_EQ(limit->GetValue(), 5);
    limit->SetValue(12);
    return wxID_OK;
  });
  Send(ids::Settings);
  EXPECT_EQ(frame_->Decks().SilenceLimit(), 12000);
  CloseFrame();
  StartFrame();
  EXPECT_EQ(frame_->Decks().SilenceLimit(), 12000);
}

TEST_F(WatchdogWindow, ARowThatCouldNotBePlayedLooksSoAndSaysWhy) {
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Broken("bad.mp3"));
  frame_->Playlist(kLeft)->AddFile(Tone("good.wav", 1));
  MySoundSource* bad = frame_->Playlist(kLeft)->GetSource(0);
  EXPECT_FALSE(frame_->Decks().Play(kLeft, bad));
  EXPECT_EQ(List(kLeft)->GetItemTextColour(0), UnplayableRowColour());
  EXPECT_TRUE(frame_->RowTip(kLeft, 0).StartsWith(kUnplayableTip));
  EXPECT_NE(List(kLeft)->GetItemTextColour(1), UnplayableRowColour());
  EXPECT_FALSE(frame_->RowTip(kLeft, 1).StartsWith(kUnplayableTip));
  frame_->Decks().Stop(kLeft);
}

}  // namespace
