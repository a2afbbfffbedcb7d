// SPDX-License-Identifier: GPL-3.0-or-later
// Seeded random commands over the real main window, with the window's invariants checked
// after every step. A failing seed prints its steps; run it again, or longer, with
//   ZARBEL_RANDOM_SEEDS=7 ZARBEL_RANDOM_STEPS=20000 build/tests/gui_tests --gtest_filter='Random*'
#include <wx/combobox.h>
#include <wx/evtloop.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <sstream>

#include "deck_fixture.h"
#include "gui/playlist/selection.h"
#include "support/random_steps.h"
#include "support/window_invariants.h"

using testsupport::AnswerFileDialog;
using testsupport::AnswerMessageBox;
using testsupport::ExpectDialog;
using testsupport::RunEventLoopFor;
using testsupport::Step;
using testsupport::StepKind;

namespace {

class RandomCommands : public DeckFixture {
 protected:
  void SetUp() override {
    DeckFixture::SetUp();
    // Tracks that end while the steps run (a jingle shorter than most fades), one that
    // plays on, one that never opens and one that is not there.
    pool_ = {Tone("jingle.wav", 0.15),    Tone("short.wav", 0.4), Tone("mid.wav", 1.2, 550),
             Tone("long.wav", 30.0, 660), Broken("broken.mp3"),   dir_.File("missing.mp3")};
  }

  // Runs `steps` steps of one seed; false (after printing the steps) when an invariant broke.
  bool Run(uint32_t seed, int steps) {
    StartFrame();
    testsupport::StepGenerator generator(seed);
    log_.clear();
    for (int i = 0; i < steps; ++i) {
      const Step step = generator.Next();
      log_.push_back(step.Name());
      const int deck = Mixer() ? step.deck : kLeft;
      const OtherDeck before = Look(deck == kLeft ? kRight : kLeft);
      Apply(step);
      if (ForOneDeck(step)) {
        const std::string changed = Differences(before, Look(before.side));
        if (!changed.empty())
          pendingBroken_.push_back("a command for the other deck changed this one: " + changed);
      }
      Pump();
      testsupport::SettleDecks(frame_);
      std::vector<std::string> broken = testsupport::BrokenInvariants(frame_);
      if (!broken.empty()) {
        // A track may end between settling and looking: settle once more before judging.
        testsupport::SettleDecks(frame_);
        broken = testsupport::BrokenInvariants(frame_);
      }
      broken.insert(broken.end(), pendingBroken_.begin(), pendingBroken_.end());
      pendingBroken_.clear();
      if (!broken.empty() || HasFailure() || testsupport::PendingDialogAnswers() != 0) {
        Report(seed, broken);
        return false;
      }
    }
    CloseFrame();
    return true;
  }

 private:
  // What a deck plays and shows, to be compared across a command for the other deck.
  struct OtherDeck {
    Side side;
    MySoundSource* voice;
    bool plays;
    long time;
    std::string elapsed, remaining, length;
  };
  OtherDeck Look(Side side) {
    MySoundSource* voice = frame_->Decks().At(side).Voice();
    const bool plays = frame_->Decks().At(side).Plays();
    const bool left = side == kLeft;
    return {side,
            voice,
            plays,
            plays ? static_cast<long>(voice->GetTime()) : -1,
            Label(left ? ids::LeftElapsed : ids::RightElapsed),
            Label(left ? ids::LeftRemaining : ids::RightRemaining),
            Label(left ? ids::LeftLength : ids::RightLength)};
  }
  // The commands of one deck: its transport, position and fades.
  static bool ForOneDeck(const Step& step) {
    switch (step.kind) {
      case StepKind::Play:
      case StepKind::Stop:
      case StepKind::Activate:
      case StepKind::Seek:
      case StepKind::FadeLength:
      case StepKind::FadeCurve:
        return true;
      default:
        return false;
    }
  }
  std::string Differences(const OtherDeck& before, const OtherDeck& after) {
    std::ostringstream text;
    // A deck may take over the very entry the other one plays (it was moved across), and
    // a start ends a pause: the other deck then goes on from where it was held.
    const bool takenOver = before.voice && !after.voice && before.voice->IsPlaying() &&
                           (before.voice == frame_->Decks().At(kLeft).Voice() ||
                            before.voice == frame_->Decks().At(kRight).Voice());
    if (takenOver) return "";
    // Meanwhile the track may have reached its end by itself.
    const bool ended = after.voice == before.voice && before.plays && !after.plays &&
                       before.time + 300 >= before.voice->GetLength();
    if (after.voice != before.voice) text << " its track changed;";
    if (after.plays != before.plays && !ended)
      text << (after.plays ? " it started;" : " it stopped") << " at " << before.time << " of "
           << (before.voice ? before.voice->GetLength() : -1) << " ms;";
    // The engine plays on in real time meanwhile: a little more, never a jump.
    if (after.plays && before.plays && (after.time < before.time || after.time > before.time + 300))
      text << " its position went from " << before.time << " to " << after.time << " ms;";
    if (after.elapsed != before.elapsed || after.remaining != before.remaining ||
        after.length != before.length)
      text << " its read-outs went from " << before.elapsed << "/" << before.remaining << "/"
           << before.length << " to " << after.elapsed << "/" << after.remaining << "/"
           << after.length << ";";
    return text.str();
  }

  // A held deck that was told to play goes on with its track from where it stood.
  void ResumeCheck(const OtherDeck& held) {
    const OtherDeck now = Look(held.side);
    if (frame_->Paused()) pendingBroken_.push_back("Play on a held deck left the pause on");
    if (now.voice != held.voice || !now.plays || now.time < held.time) {
      std::ostringstream text;
      text << "Play on a held deck did not resume its track where it stood ("
           << (now.voice == held.voice ? "same track" : "another track") << ", "
           << (now.plays ? "playing" : "not playing") << ", from " << held.time << " to "
           << now.time << " ms)";
      pendingBroken_.push_back(text.str());
    }
  }

  // The events that the step left queued, without waiting.
  void Pump() {
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
      while (loop->Pending()) loop->Dispatch();
      loop->ProcessIdle();
    } else {
      wxYield();
    }
    wxTheApp->ProcessPendingEvents();
  }
  uint32_t Pick(const Step& step, size_t i) const { return step.picks[i % step.picks.size()]; }
  int RowOf(int deck, const Step& step, size_t i) {
    const int count = frame_->Playlist(deck)->Count();
    return count == 0 ? -1 : static_cast<int>(Pick(step, i) % count);
  }
  bool Mixer() { return frame_->IsChecked(ids::ShowMixer); }
  void ListEvent(int deck, wxEventType type, int row, int key = 0) {
    wxListEvent event(type, List(deck)->GetId());
    event.SetEventObject(List(deck));
    event.m_itemIndex = row;
    event.m_code = key;
    List(deck)->GetEventHandler()->ProcessEvent(event);
  }
  // The answer a question gets: the step's variant chooses.
  int Answer(const Step& step, std::initializer_list<int> answers) {
    return *(answers.begin() + step.variant % answers.size());
  }
  // Loading over unsaved changes asks first, also over playlists built by hand (whose
  // save would ask for a name: they are discarded or kept).
  bool AnswerUnsavedQuestion(const Step& step) {
    if (!frame_->Modified()) return true;
    const bool handBuilt = frame_->PlaylistFile().empty();
    if (handBuilt && frame_->Playlist(kLeft)->Count() == 0 &&
        frame_->Playlist(kRight)->Count() == 0)
      return true;
    const int answer = handBuilt ? Answer(step, {wxID_NO, wxID_CANCEL})
                                 : Answer(step, {wxID_YES, wxID_NO, wxID_CANCEL});
    ExpectDialog(AnswerMessageBox(answer));
    return answer != wxID_CANCEL;
  }

  void Apply(const Step& step) {
    // The right deck is out of reach while player mode hides it.
    const Side deck = Mixer() ? SideOf(step.deck) : kLeft;
    switch (step.kind) {
      case StepKind::AddFiles: {
        std::vector<std::string> files;
        for (size_t i = 0; i < 1 + Pick(step, 0) % 2; ++i)
          files.push_back(pool_[Pick(step, i + 1) % pool_.size()]);
        if (frame_->Playlist(deck)->Count() < 8) frame_->AddChosenFiles(deck, files);
        break;
      }
      case StepKind::Remove:
        if (step.variant % 3 == 0) Click(deck == kLeft ? ids::LeftRemove : ids::RightRemove);
        else
          ListEvent(deck, wxEVT_LIST_KEY_DOWN, -1, step.variant % 3 == 1 ? WXK_DELETE : WXK_BACK);
        break;
      case StepKind::Select: {
        wxListCtrl* view = List(deck);
        for (int row = 0; row < view->GetItemCount(); ++row)
          view->SetItemState(row, 0, wxLIST_STATE_SELECTED);
        const int count = view->GetItemCount();
        if (count == 0 || step.variant == 0) break;
        const int first = RowOf(deck, step, 0);
        if (step.variant <= 2) {  // one row, as a click cues it
          view->SetItemState(first, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
          ListEvent(deck, wxEVT_LIST_ITEM_SELECTED, first);
        } else if (step.variant <= 4) {  // a run of rows
          const int last = std::min(count - 1, first + static_cast<int>(Pick(step, 1) % 5));
          for (int row = first; row <= last; ++row)
            view->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        } else {  // scattered rows
          for (size_t i = 0; i < step.picks.size(); ++i)
            view->SetItemState(RowOf(deck, step, i), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
        break;
      }
      case StepKind::MoveUp:
        Click(deck == kLeft ? ids::LeftMoveUp : ids::RightMoveUp);
        break;
      case StepKind::MoveDown:
        Click(deck == kLeft ? ids::LeftMoveDown : ids::RightMoveDown);
        break;
      case StepKind::MoveAcross:
        if (Mixer()) Click(deck == kLeft ? ids::MoveToRight : ids::MoveToLeft);
        break;
      case StepKind::Play:
        Click(deck == kLeft ? ids::LeftPlay : ids::RightPlay);
        break;
      case StepKind::Stop:
        Click(deck == kLeft ? ids::LeftStop : ids::RightStop);
        break;
      case StepKind::Activate: {
        const int row = RowOf(deck, step, 0);
        if (row < 0) break;
        if (step.variant % 2 == 0) ListEvent(deck, wxEVT_LIST_ITEM_ACTIVATED, row);
        else ListEvent(deck, wxEVT_LIST_KEY_DOWN, row, WXK_SPACE);
        break;
      }
      case StepKind::ToggleMode:
        if (Mixer() && frame_->Playlist(kRight)->Count() > 0)
          ExpectDialog(AnswerMessageBox(Answer(step, {wxID_YES, wxID_NO})));
        ToggleMenu(ids::ShowMixer, !Mixer());
        break;
      case StepKind::ToggleTags:
        ToggleMenu(ids::ShowTags, !frame_->IsChecked(ids::ShowTags));
        break;
      case StepKind::Load:
      case StepKind::Append: {
        // Through the recent-playlist items, which need no file dialog.
        const std::vector<std::string>& recent = frame_->Recent();
        if (recent.empty()) break;
        const int k = static_cast<int>(Pick(step, 0) % recent.size());
        if (step.kind == StepKind::Load) {
          AnswerUnsavedQuestion(step);
          Send(ids::RecentLoadFirst + k);
        } else if (frame_->Playlist(kLeft)->Count() + frame_->Playlist(kRight)->Count() < 12) {
          Send(ids::RecentAppendFirst + k);
        }
        break;
      }
      case StepKind::Save: {
        if (frame_->PlaylistFile().empty()) {  // the first save asks for a name
          const std::string name = dir_.File("saved.m3u");
          const bool exists = wxFileExists(name);
          ExpectDialog(AnswerFileDialog({name}));
          if (exists) ExpectDialog(AnswerMessageBox(wxID_YES));  // an earlier seed's file
        }
        Send(ids::SavePlaylist);
        for (const std::string& d :
             testsupport::SavedFileDifferences(frame_, frame_->PlaylistFile()))
          pendingBroken_.push_back(d);
        break;
      }
      case StepKind::Wait:
        RunEventLoopFor(static_cast<int>(Pick(step, 0) % 80));
        break;
      case StepKind::FadeNow:
        Send(ids::FadeNow);
        break;
      case StepKind::Pause:
        if (step.variant <= 1) {  // as desktop control pauses and resumes
          frame_->Decks().SetPaused(!frame_->Paused());
        } else if (step.variant <= 3 || !frame_->Paused()) {  // the window's Pause item
          ToggleMenu(ids::Pause, !frame_->IsChecked(ids::Pause));
        } else {  // P or the Play button of a deck: a held one resumes where it stands
          // A chosen row plays instead (and loses its selection as it starts).
          const OtherDeck held = Look(deck);
          const bool rowChosen = FirstSelectedRow(List(deck)) >= 0;
          Click(deck == kLeft ? ids::LeftPlay : ids::RightPlay);
          if (held.plays && !rowChosen) ResumeCheck(held);
        }
        break;
      case StepKind::AutoCrossfade:
        if (Mixer()) ToggleMenu(ids::AutoCrossfade, !frame_->IsChecked(ids::AutoCrossfade));
        break;
      case StepKind::Seek: {
        wxSlider* slider = Slider(deck == kLeft ? ids::LeftPosition : ids::RightPosition);
        if (!slider->IsEnabled()) break;
        slider->SetValue(static_cast<int>(Pick(step, 0) % (slider->GetMax() + 1)));
        Send(slider->GetId(), wxEVT_SLIDER);
        break;
      }
      case StepKind::FadeLength: {
        const DeckControls& c = ControlsOf(deck);
        auto* field = static_cast<wxComboBox*>(
            frame_->Control(step.variant % 2 ? c.fadeInLength : c.fadeOutLength));
        field->SetValue(wxString::Format("%u", Pick(step, 0) % 3));  // 0, 1 or 2 s
        break;
      }
      case StepKind::FadeCurve:
        FrameTestAccess::Fade(*frame_, (deck == kLeft ? 0 : 2) + step.variant % 2).type =
            static_cast<int>(Pick(step, 0) % 3);
        break;
      case StepKind::Restart:
        Restart();
        break;
      case StepKind::Crossfader:
        if (step.variant < 3) {
          Click(step.variant == 0   ? ids::SetLeft
                : step.variant == 1 ? ids::SetCenter
                                    : ids::SetRight);
        } else {
          wxSlider* crossfader = Slider(ids::Crossfader);
          crossfader->SetValue(
              crossfader->GetMin() +
              static_cast<int>(Pick(step, 0) % (crossfader->GetMax() - crossfader->GetMin() + 1)));
          Send(ids::Crossfader, wxEVT_SLIDER);
        }
        break;
    }
  }

  // Quits as a logout does (no question) and starts again: both playlists come back with
  // their selections, and a deck with a selection has its current row among it, so that
  // the next plain click replaces the selection instead of adding to it.
  void Restart() {
    struct Kept {
      std::vector<std::string> paths;
      std::vector<int> selected;
    } before[2];
    for (int deck : {kLeft, kRight}) {
      for (int i = 0; i < frame_->Playlist(deck)->Count(); ++i)
        before[deck - 1].paths.push_back(frame_->Playlist(deck)->GetSource(i)->GetPath());
      before[deck - 1].selected = SelectedRows(List(deck));
    }
    keepPlaylists_ = true;
    CloseFrame();
    StartFrame();
    keepPlaylists_ = false;
    for (int deck : {kLeft, kRight}) {
      const Kept& was = before[deck - 1];
      std::vector<std::string> paths;
      for (int i = 0; i < frame_->Playlist(deck)->Count(); ++i)
        paths.push_back(frame_->Playlist(deck)->GetSource(i)->GetPath());
      const std::string name = deck == kLeft ? "left" : "right";
      if (paths != was.paths)
        pendingBroken_.push_back("the " + name + " playlist came back changed");
      if (SelectedRows(List(deck)) != was.selected)
        pendingBroken_.push_back("the " + name + " selection came back changed");
      const long focused = List(deck)->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
      if (!was.selected.empty() &&
          std::find(was.selected.begin(), was.selected.end(), focused) == was.selected.end())
        pendingBroken_.push_back("the " + name + " list came back without a current row");
    }
  }

  void Report(uint32_t seed, const std::vector<std::string>& broken) {
    std::ostringstream text;
    text << "seed " << seed << " broke after step " << log_.size() << ":\n";
    for (const std::string& b : broken) text << "  " << b << "\n";
    text << "steps (replay: ZARBEL_RANDOM_SEEDS=" << seed << " ZARBEL_RANDOM_STEPS=" << log_.size()
         << "):\n";
    for (size_t i = 0; i < log_.size(); ++i) text << "  " << i + 1 << ": " << log_[i] << "\n";
    ADD_FAILURE() << text.str();
  }

  std::vector<std::string> pool_;
  std::vector<std::string> log_;
  std::vector<std::string> pendingBroken_;
};

TEST_F(RandomCommands, InvariantsHoldAfterEveryStep) {
  for (uint32_t seed : testsupport::SeedsFromEnvironment({1, 2, 3, 4})) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    if (!Run(seed, testsupport::StepsFromEnvironment(150))) break;
  }
}

}  // namespace
