// SPDX-License-Identifier: GPL-3.0-or-later
// A window that grows: the playlists take the room the user gives, the decks keep their
// size, mode switches keep the room, and size and maximised state survive a restart.
#include <wx/config.h>
#include <wx/display.h>
#include <wx/fileconf.h>

#include <fstream>

#include "deck_fixture.h"

using testsupport::RunEventLoopFor;

namespace {

class WindowSize : public DeckFixture {
 protected:
  wxSize ListSize(int deck) { return frame_->ListView(deck)->GetSize(); }
  wxSize StreamSize(int deck) { return frame_->GetDeck(deck).groups.stream->GetSize(); }
  void Resize(wxSize client) {
    frame_->SetClientSize(client);
    RunEventLoopFor(200);
  }
  // The screen's work area; the windows here must stay inside it.
  static wxRect Screen() { return wxDisplay(0u).GetClientArea(); }
  long Stored(const char* key) {
    wxFileConfig stored("", "", StoreFile(), "", wxCONFIG_USE_LOCAL_FILE);
    return stored.Read(wxString("/MainFrame/") + key, -1L);
  }
};

TEST_F(WindowSize, PlaylistsTakeTheRoomAndTheDecksKeepTheirSize) {
  StartFrame();
  RunEventLoopFor(100);
  const wxSize first = frame_->GetClientSize();
  const wxSize lists[2] = {ListSize(kLeft), ListSize(kRight)};
  const wxSize streams[2] = {StreamSize(kLeft), StreamSize(kRight)};

  Resize(first + wxSize(200, 200));
  for (int deck : {kLeft, kRight}) {
    SCOPED_TRACE(deck);
    EXPECT_EQ(ListSize(deck), lists[deck - 1] + wxSize(100, 200));  // both equally
    EXPECT_EQ(StreamSize(deck), streams[deck - 1]);
  }

  // Player mode hides the right half (and the fade groups); the room given stays, all of
  // it now the left playlist's.
  ToggleMenu(ids::ShowMixer, false);
  RunEventLoopFor(200);
  EXPECT_EQ(frame_->GetClientSize(), frame_->Panel()->GetMinSize() + wxSize(200, 200));
  EXPECT_LT(frame_->GetClientSize().x, first.x);
  EXPECT_EQ(ListSize(kLeft).y, lists[0].y + 200);
  EXPECT_GE(ListSize(kLeft).x, lists[0].x + 150);

  ToggleMenu(ids::ShowMixer, true);
  RunEventLoopFor(200);
  EXPECT_EQ(frame_->GetClientSize(), first + wxSize(200, 200));
  EXPECT_EQ(ListSize(kRight), lists[1] + wxSize(100, 200));

  // A player window as wide as the screen comes back to mixer mode on the screen.
  ToggleMenu(ids::ShowMixer, false);
  RunEventLoopFor(100);
  frame_->Move(0, 0);
  Resize(wxSize(Screen().width - (frame_->GetSize().x - frame_->GetClientSize().x), first.y));
  ToggleMenu(ids::ShowMixer, true);
  RunEventLoopFor(200);
  EXPECT_LE(frame_->GetRect().GetRight(), Screen().GetRight());
  EXPECT_GE(frame_->GetClientSize().x, first.x);

  // Never smaller than the panel needs.
  Resize(wxSize(200, 100));
  EXPECT_GE(frame_->GetClientSize().x, first.x);
  EXPECT_GE(frame_->GetClientSize().y, first.y);
}

TEST_F(WindowSize, SizeAndMaximisedStateComeBackAfterARestart) {
  StartFrame();
  RunEventLoopFor(100);
  const wxSize first = frame_->GetClientSize();
  Resize(first + wxSize(120, 90));
  CloseFrame();
  EXPECT_EQ(Stored("width"), first.x + 120);
  EXPECT_EQ(Stored("maximized"), 0);

  delete wxConfigBase::Set(nullptr);  // the next start reads the file again
  StartFrame();
  RunEventLoopFor(100);
  EXPECT_EQ(frame_->GetClientSize(), first + wxSize(120, 90));
  CloseFrame();

  // A maximised window comes back maximised, and keeps the size to restore to.
  {
    wxFileConfig stored("", "", StoreFile(), "", wxCONFIG_USE_LOCAL_FILE);
    stored.Write("/MainFrame/maximized", 1L);
  }
  delete wxConfigBase::Set(nullptr);
  StartFrame();
  RunEventLoopFor(100);
  EXPECT_TRUE(frame_->IsMaximized());
  CloseFrame();
  EXPECT_EQ(Stored("maximized"), 1);
  EXPECT_EQ(Stored("width"), first.x + 120);
  EXPECT_EQ(Stored("height"), first.y + 90);
}

TEST_F(WindowSize, StoredSizesAreMadeToFitTheScreen) {
  const struct {
    const char* what;
    const char* store;
  } cases[] = {
      {"too small", "width=10\nheight=10\n"},
      {"larger than the screen", "width=9000\nheight=9000\nx=5000\ny=4000\n"},
      {"not numbers", "width=wide\nheight=\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(StoreFile()) << "[MainFrame]\n" << c.store;
    delete wxConfigBase::Set(nullptr);
    StartFrame();
    RunEventLoopFor(100);
    const wxSize min = frame_->Panel()->GetMinSize();
    const wxRect rect = frame_->GetRect();
    EXPECT_GE(frame_->GetClientSize().x, min.x);
    EXPECT_GE(frame_->GetClientSize().y, min.y);
    EXPECT_LE(rect.GetRight(), Screen().GetRight());
    EXPECT_LE(rect.GetBottom(), Screen().GetBottom());
    CloseFrame();
  }
}

}  // namespace
