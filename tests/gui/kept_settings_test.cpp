// SPDX-License-Identifier: GPL-3.0-or-later
// Settings that stay: the four fades and the crossfader between runs, a first run's real
// crossfade, the curve a length brings, and the settings file in the desktop's config
// folder, moved there from ~/.zarbel.
#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/fileconf.h>

#include <filesystem>
#include <fstream>

#include "gui/frame/fade_chooser.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "gui/session_store.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"
#include "rules/playlist/file_lock.h"
#include "rules/playlist/kept_playlists.h"
#include "support/frame_access.h"
#include "support/gui_harness.h"
#include "support/same_pixels.h"
#include "support/test_media.h"
#include "support/test_songs.h"

using testsupport::GuiTest;
using testsupport::RunEventLoopFor;

namespace {

namespace fs = std::filesystem;

struct Slot {
  int slot, field, typeButton, flatButton, linearPicture;
};
const Slot kSlots[] = {
    {kLeftFadeIn, ids::LeftFadeInLength, ids::LeftFadeInType, ids::ChooseFlat, 1},
    {kLeftFadeOut, ids::LeftFadeOutLength, ids::LeftFadeOutType, ids::ChooseFlat, 2},
    {kRightFadeIn, ids::RightFadeInLength, ids::RightFadeInType, ids::ChooseFlat, 1},
    {kRightFadeOut, ids::RightFadeOutLength, ids::RightFadeOutType, ids::ChooseFlat, 2}};

class KeptSettings : public GuiTest {
 protected:
  wxComboBox* Field(int id) { return static_cast<wxComboBox*>(frame_->Control(id)); }
  void Press(wxWindow* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
  }
  // Types a length as the user does: the field's text changes and says so.
  void TypeLength(int field, const char* seconds) { Field(field)->SetValue(seconds); }
  void ChooseType(int typeButton, int choice) {
    Press(frame_->Control(typeButton));
    RunEventLoopFor(30);
    Press(frame_->Chooser()->FindWindow(choice));
  }
  bool ShowsType(int typeButton, int picture) {
    auto* button = static_cast<wxBitmapButton*>(frame_->Control(typeButton));
    return testsupport::SamePixels(button->GetBitmapLabel(), FadePicture(picture, false));
  }
  void Restart() {
    CloseFrame();
    delete wxConfigBase::Set(nullptr);  // the next start reads the file again
    StartFrame();
  }
};

TEST_F(KeptSettings, AFirstRunFadesLinearlyOverFiveSecondsOnBothDecks) {
  fs::remove(StoreFile());
  StartFrame();
  for (const Slot& s : kSlots) {
    SCOPED_TRACE(s.slot);
    EXPECT_EQ(frame_->GetFade(s.slot).type, 1);
    EXPECT_EQ(frame_->GetFade(s.slot).length, 5000);
    EXPECT_EQ(Field(s.field)->GetValue(), "5");
    EXPECT_TRUE(ShowsType(s.typeButton, s.linearPicture));
  }
}

TEST_F(KeptSettings, FadesAndTheCrossfaderComeBackAfterARestart) {
  StartFrame();
  const struct {
    int type;
    const char* seconds;
  } chosen[] = {{2, "8"}, {1, "3"}, {0, "12"}, {2, "0"}};
  for (int i = 0; i < 4; ++i) {
    TypeLength(kSlots[i].field, chosen[i].seconds);
    FrameTestAccess::Fade(*frame_, kSlots[i].slot).type = chosen[i].type;
  }
  auto* crossfader = static_cast<wxSlider*>(frame_->Control(ids::Crossfader));
  crossfader->SetValue(-30);
  wxCommandEvent moved(wxEVT_SLIDER, ids::Crossfader);
  moved.SetEventObject(crossfader);
  frame_->GetEventHandler()->ProcessEvent(moved);

  Restart();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame_->GetFade(kSlots[i].slot).type, chosen[i].type);
    EXPECT_EQ(frame_->GetFade(kSlots[i].slot).length, std::stoi(chosen[i].seconds) * 1000);
    EXPECT_EQ(Field(kSlots[i].field)->GetValue(), chosen[i].seconds);
  }
  EXPECT_TRUE(ShowsType(ids::LeftFadeInType, 3));  // the knee curve's picture
  EXPECT_EQ(static_cast<wxSlider*>(frame_->Control(ids::Crossfader))->GetValue(), -30);
  EXPECT_EQ(frame_->Decks().Crossfader().value, -30);
}

// A length alone makes a fade: "none" turns linear, unless "none" was chosen for the
// slot, which a restart remembers.
TEST_F(KeptSettings, ALengthGivesAFadeWithoutACurveOneUnlessNoneWasChosen) {
  StartFrame();  // the tests' session: every slot without a curve and a length
  for (const Slot& s : kSlots) {
    SCOPED_TRACE(s.slot);
    TypeLength(s.field, "5");
    EXPECT_EQ(frame_->GetFade(s.slot).type, 1);
    EXPECT_TRUE(ShowsType(s.typeButton, s.linearPicture));
  }
  ChooseType(ids::RightFadeOutType, ids::ChooseFlat);
  EXPECT_EQ(frame_->GetFade(kRightFadeOut).type, 0);
  TypeLength(ids::RightFadeOutLength, "8");
  EXPECT_EQ(frame_->GetFade(kRightFadeOut).type, 0);
  EXPECT_EQ(frame_->GetFade(kRightFadeOut).length, 8000);

  Restart();
  TypeLength(ids::RightFadeOutLength, "6");
  EXPECT_EQ(frame_->GetFade(kRightFadeOut).type, 0);
  // Another curve chosen and then "none" again: still on purpose; a curve chosen ends it.
  ChooseType(ids::RightFadeOutType, ids::ChooseOutKnee);
  ChooseType(ids::RightFadeOutType, ids::ChooseFlat);
  TypeLength(ids::RightFadeOutLength, "7");
  EXPECT_EQ(frame_->GetFade(kRightFadeOut).type, 0);
  ChooseType(ids::RightFadeOutType, ids::ChooseOutKnee);
  TypeLength(ids::RightFadeOutLength, "4");
  EXPECT_EQ(frame_->GetFade(kRightFadeOut).type, 2);
}

TEST_F(KeptSettings, AnOldDotZarbelMovesToTheConfigFolderWithEveryKey) {
  fs::remove(StoreFile());
  const std::string old = home_ + "/.zarbel";
  std::ofstream(old) << "[MainFrame]\nx=120\ny=90\nloop=1\nnot-ours=kept as it was\n"
                     << "[CdDrives]\nE=/discs/e.cue\n[Elsewhere]\nsome=thing\n";
  StartFrame();
  EXPECT_FALSE(fs::exists(old));
  EXPECT_EQ(frame_->GetPosition(), wxPoint(120, 90));
  EXPECT_TRUE(frame_->IsChecked(ids::PlayLoop));
  CloseFrame();
  EXPECT_FALSE(fs::exists(old));
  wxFileConfig stored("", "", StoreFile(), "", wxCONFIG_USE_LOCAL_FILE);
  EXPECT_EQ(stored.Read("/MainFrame/not-ours", ""), "kept as it was");
  EXPECT_EQ(stored.Read("/CdDrives/E", ""), "/discs/e.cue");
  EXPECT_EQ(stored.Read("/Elsewhere/some", ""), "thing");
  EXPECT_EQ(stored.Read("/MainFrame/loop", 0L), 1);
  EXPECT_EQ(stored.Read("/MainFrame/release", 0L), 100);
}

// A player beside another (--new-instance, or a second one with no session bus to meet
// the first on) leaves the first one's kept playlists and settings as they are.
class SecondPlayer : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    keepPlaylists_ = true;
    ASSERT_TRUE(testsupport::MakeTone(home_ + "/first.wav", {}));
    ASSERT_TRUE(testsupport::MakeTone(home_ + "/second.wav", {}));
    StartFrame({home_ + "/first.wav"});  // the first player's playlists and settings
    CloseFrame();
    kept_ = testsupport::ReadText(KeptPlaylistsFile());
    ASSERT_NE(kept_.find("first.wav"), std::string::npos) << kept_;
    stored_ = StoreText();
    delete wxConfigBase::Set(nullptr);
  }
  // Runs a player that adds a track and changes a setting.
  void RunAnother() {
    StartFrame();
    EXPECT_EQ(frame_->Playlist(kLeft)->Count(), 0) << "it took the first one's playlists";
    frame_->Playlist(kLeft)->AddFile(home_ + "/second.wav");
    frame_->PlaylistsEdited();
    frame_->GetMenuBar()->Check(ids::PlayLoop, true);
    RunEventLoopFor(700);  // past the moment a change of the playlists is written
    CloseFrame();
  }
  std::string kept_, stored_;
};

TEST_F(SecondPlayer, AnotherHoldingThePlaylistsLeavesThemToIt) {
  {
    std::optional<FileLock> first = FileLock::Take(KeptPlaylistsFile() + ".lock");
    ASSERT_TRUE(first);
    RunAnother();
    EXPECT_EQ(testsupport::ReadText(KeptPlaylistsFile()), kept_);
  }
  delete wxConfigBase::Set(nullptr);
  StartFrame();  // the lock let go: the next player is the one that keeps them
  ASSERT_EQ(frame_->Playlist(kLeft)->Count(), 1);
}

TEST_F(SecondPlayer, ASeparatePlayerKeepsNoSessionOfItsOwn) {
  SetKeepsSession(false);
  RunAnother();
  delete wxConfigBase::Set(nullptr);
  SetKeepsSession(true);
  EXPECT_EQ(testsupport::ReadText(KeptPlaylistsFile()), kept_);
  EXPECT_EQ(StoreText(), stored_);
}

}  // namespace
