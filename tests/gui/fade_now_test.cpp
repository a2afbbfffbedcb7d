// SPDX-License-Identifier: GPL-3.0-or-later
// "Fade now" reaches the decks from its menu item and its key; what it does is tested on
// the decks alone (tests/decks).
#include <gtest/gtest.h>

#include "deck_fixture.h"

namespace {

using FadeNowWiring = RenderedDecks;

TEST_F(FadeNowWiring, TheMenuItemAndTheKeyHandOver) {
  for (const char* name : {"l0.wav", "l1.wav"}) frame_->Playlist(kLeft)->AddFile(Tone(name, 10));
  frame_->Playlist(kRight)->AddFile(Tone("r0.wav", 10, 660));
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 0)));
  Send(ids::FadeNow);
  EXPECT_EQ(frame_->Decks().Leading(), kRight);
  EXPECT_TRUE(PlayShows(kRight, 2));

  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = 'F';
  frame_->GetEventHandler()->ProcessEvent(key);
  EXPECT_EQ(frame_->Decks().Leading(), kLeft);
  EXPECT_EQ(frame_->Decks().At(kLeft).Voice(), Row(kLeft, 1));
}

}  // namespace
