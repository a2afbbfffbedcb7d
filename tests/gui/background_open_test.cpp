// SPDX-License-Identifier: GPL-3.0-or-later
// Entries are opened in the background: a row appears at once with its file name and
// takes its tags and length when its probe ends; a row removed meanwhile, playing an
// entry still being probed and saving before the probes end all behave as if every
// entry had opened at once.
#include <gtest/gtest.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/entry_probe.h"
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/entry_probes.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/ids.h"
#include "support/frame_access.h"
#include "support/gui_harness.h"
#include "support/test_media.h"
#include "support/window_invariants.h"

using testsupport::GuiTest;
using testsupport::RunUntil;

namespace {

// The real probe, held back for paths containing "held" until let go, and slowed by
// `delayMs` for every file.
class HeldProber {
 public:
  zarbel::audio::EntryProbe operator()(const ProbeJob& job) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      if (job.path.find("held") != std::string::npos) gate_.wait(lock, [this] { return open_; });
    }
    if (delayMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs_));
    return zarbel::audio::ProbeEntry(job.path, job.midiAsStream);
  }
  void Open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    gate_.notify_all();
  }
  void SetDelay(int ms) { delayMs_ = ms; }

 private:
  std::mutex mutex_;
  std::condition_variable gate_;
  bool open_ = false;
  int delayMs_ = 0;
};

class BackgroundOpen : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    testsupport::ToneSpec tagged;
    tagged.seconds = 3.0;
    tagged.artist = "Artist";
    tagged.title = "Title";
    for (const char* name : {"held-tagged.mp3", "tagged.mp3", "held-other.wav", "held-third.wav"})
      ASSERT_TRUE(testsupport::MakeTone(dir_.File(name), tagged));
    StartFrame();
    frame_->SetShowTags(true);
    // The frame's probes, with the prober this test holds back.
    MyFrame* frame = frame_;
    FrameTestAccess::Probes(*frame_).reset();
    FrameTestAccess::Probes(*frame_) = std::make_unique<EntryProbes>(
        [frame](const std::vector<MySoundSource*>& opened) { frame->EntriesOpened(opened); },
        [this](const ProbeJob& job) { return prober_(job); });
  }
  void TearDown() override {
    prober_.Open();  // no worker stays held when the frame closes
    GuiTest::TearDown();
  }
  wxString RowText(int deck, int row) { return frame_->ListView(deck)->GetItemText(row); }
  std::vector<std::string> Broken() { return testsupport::BrokenInvariants(frame_); }

  HeldProber prober_;
  testsupport::TempDir dir_;
};

TEST_F(BackgroundOpen, ARowShowsItsFileNameAtOnceAndItsTagsAndLengthWhenTheProbeEnds) {
  MyPlayList* list = frame_->Playlist(kLeft);
  list->AddFile(dir_.File("held-tagged.mp3"));
  list->AddFile(dir_.File("tagged.mp3"));
  frame_->ListView(kLeft)->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxListEvent selected(wxEVT_LIST_ITEM_SELECTED, ids::LeftList);
  selected.m_itemIndex = 0;
  frame_->GetEventHandler()->ProcessEvent(selected);

  ASSERT_EQ(frame_->ListView(kLeft)->GetItemCount(), 2);
  EXPECT_EQ(RowText(kLeft, 0), "held-tagged.mp3");
  EXPECT_TRUE(list->GetSource(0)->Pending());
  EXPECT_EQ(list->GetSource(0)->GetLength(), 0);
  EXPECT_EQ(frame_->Control(ids::LeftLength)->GetLabel(), "00:00");
  // The other row is not held back by the first.
  EXPECT_TRUE(RunUntil([&] { return RowText(kLeft, 1) == "Artist - Title"; }, 5000));
  EXPECT_EQ(RowText(kLeft, 0), "held-tagged.mp3");
  EXPECT_TRUE(Broken().empty());

  prober_.Open();
  EXPECT_TRUE(RunUntil([&] { return RowText(kLeft, 0) == "Artist - Title"; }, 5000));
  EXPECT_FALSE(list->GetSource(0)->Pending());
  EXPECT_NEAR(list->GetSource(0)->GetLength(), 3000, 100);
  // The idle deck shows the selected row's length once it is known.
  EXPECT_EQ(frame_->Control(ids::LeftLength)->GetLabel(), "00:03");
  EXPECT_TRUE(Broken().empty());
}

// The playing row is drawn bold and its tags arrive after it was marked: its long text
// is shortened, the lengths stay in view, also when the tags are switched off and on.
TEST_F(BackgroundOpen, TheLengthsStayInViewBesideALongBoldRow) {
  testsupport::ToneSpec tagged;
  tagged.seconds = 1.0;
  tagged.artist = "Artist 1";
  tagged.title = "Song number one, a long name for a bold row, " + std::string(60, 'x');
  ASSERT_TRUE(testsupport::MakeTone(dir_.File("held-long.mp3"), tagged));
  const wxString tags = "Artist 1 - " + tagged.title;
  wxListCtrl* view = frame_->ListView(kLeft);
  frame_->Playlist(kLeft)->AddFile(dir_.File("held-long.mp3"));
  frame_->MarkRow(ids::LeftList, 0, true);
  auto lengthsInView = [&] {
    return view->GetColumnWidth(0) + view->GetColumnWidth(1) <= view->GetClientSize().x;
  };
  prober_.Open();
  ASSERT_TRUE(RunUntil([&] { return RowText(kLeft, 0) == tags; }, 5000));
  ASSERT_EQ(view->GetItemFont(0).GetWeight(), wxFONTWEIGHT_BOLD);
  wxClientDC dc(view);
  dc.SetFont(view->GetItemFont(0));
  ASSERT_GT(dc.GetTextExtent(tags).x, view->GetClientSize().x);  // a title that needs shortening
  EXPECT_TRUE(lengthsInView());
  frame_->SetShowTags(false);
  frame_->SetShowTags(true);
  EXPECT_TRUE(lengthsInView());
}

TEST_F(BackgroundOpen, RowsRemovedOrMovedWhileTheirProbesRunTakeNoOtherRowsResult) {
  MyPlayList* left = frame_->Playlist(kLeft);
  for (const char* name : {"held-tagged.mp3", "held-other.wav", "held-third.wav"})
    left->AddFile(dir_.File(name));
  wxListCtrl* view = frame_->ListView(kLeft);
  // The first row goes, the third moves to the right playlist, while all are held.
  view->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  frame_->RemoveSelected(ids::LeftList);
  view->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxCommandEvent move(wxEVT_BUTTON, ids::MoveToRight);
  frame_->GetEventHandler()->ProcessEvent(move);
  ASSERT_EQ(left->Count(), 1);
  ASSERT_EQ(frame_->Playlist(kRight)->Count(), 1);

  prober_.Open();
  EXPECT_TRUE(RunUntil([&] { return frame_->EntriesWaiting() == 0; }, 5000));
  testsupport::RunEventLoopFor(100);
  EXPECT_EQ(RowText(kLeft, 0), "Artist - Title");
  EXPECT_EQ(frame_->Playlist(kLeft)->GetSource(0)->GetPath(), dir_.File("held-other.wav"));
  EXPECT_EQ(RowText(kRight, 0), "Artist - Title");
  EXPECT_EQ(frame_->Playlist(kRight)->GetSource(0)->GetPath(), dir_.File("held-third.wav"));
  EXPECT_TRUE(Broken().empty());
}

TEST_F(BackgroundOpen, PlayingAnEntryStillBeingProbedWaitsForItsProbeOnly) {
  MyPlayList* list = frame_->Playlist(kLeft);
  // Both workers are held on these; the third entry waits behind them.
  list->AddFile(dir_.File("held-tagged.mp3"));
  list->AddFile(dir_.File("held-other.wav"));
  list->AddFile(dir_.File("tagged.mp3"));
  MySoundSource* track = list->GetSource(2);
  ASSERT_TRUE(track->Pending());
  ASSERT_TRUE(frame_->Decks().Play(kLeft, track));
  EXPECT_TRUE(track->IsPlaying());
  EXPECT_NEAR(track->GetLength(), 3000, 100);
  EXPECT_EQ(RowText(kLeft, 2), "Artist - Title");
  EXPECT_EQ(frame_->Control(ids::LeftLength)->GetLabel(), "00:03");
  EXPECT_TRUE(list->GetSource(0)->Pending());
  EXPECT_TRUE(list->GetSource(1)->Pending());
  EXPECT_TRUE(Broken().empty());
}

TEST_F(BackgroundOpen, ASaveWritesTheTrueLengthsOfEntriesStillBeingProbed) {
  prober_.Open();
  prober_.SetDelay(100);
  for (const char* name : {"tagged.mp3", "held-other.wav"})
    frame_->Playlist(kLeft)->AddFile(dir_.File(name));
  frame_->Playlist(kRight)->AddFile(dir_.File("held-third.wav"));
  const std::string saved = dir_.File("saved.m3u");
  ASSERT_TRUE(frame_->WritePlaylistFile(saved));
  std::ifstream in(saved, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream lines(text);
  int withLength = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("#EXTINF:", 0) != 0) continue;
    EXPECT_EQ(line.substr(0, 10), "#EXTINF:3,") << line;
    ++withLength;
  }
  EXPECT_EQ(withLength, 3);
  EXPECT_EQ(frame_->EntriesWaiting(), 0u);
  EXPECT_EQ(RowText(kRight, 0), "Artist - Title");
  EXPECT_TRUE(Broken().empty());
}

}  // namespace
