// SPDX-License-Identifier: GPL-3.0-or-later
// The "Options" settings dialog and the About box.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/stattext.h>

#include "gui/frame/frame.h"
#include "gui/session_store.h"
#include "gui/widgets/ids.h"
#include "support/gui_harness.h"

using testsupport::AnswerMessageBox;
using testsupport::ExpectDialog;
using testsupport::GuiTest;

namespace {

// Drives the modal dialogs from within. A test first registers what is to be done to the next
// dialog, then sends the menu event that opens it, and checks the outcome once the dialog has
// ended. AnswerSettings and OpenSettings are therefore used as a pair, in that order, and an
// answer that leads to a message box is followed by an expectation for that box before the dialog
// is opened.
class Dialogs : public GuiTest {
 protected:
  // Answers the settings dialog: sets the three boxes (-1 leaves one as it is), records
  // what the dialog showed, ends it with `id`.
  void AnswerSettings(int midi, int cd, int clear, int id, bool* shownMidi = nullptr,
                      bool* shownCd = nullptr) {
    // The handler runs after AnswerSettings has returned, so it captures by value. The two shown
    // pointers are copied too, which means the caller's flags must live until OpenSettings has
    // returned.
    ExpectDialog([=](wxDialog* dialog) {
      EXPECT_EQ(dialog->GetTitle(), "Options");
      auto box = [&](int boxId) { return static_cast<wxCheckBox*>(dialog->FindWindow(boxId)); };
      // Read before any box is set below, so the caller learns what the dialog offered and not
      // what the test answered.
      if (shownMidi) *shownMidi = box(ids::SettingMidiAsStream)->GetValue();
      if (shownCd) *shownCd = box(ids::SettingAllowCd)->GetValue();
      // When a new output device takes over is said beside its choice.
      auto* when = dynamic_cast<wxStaticText*>(dialog->FindWindow("outputWhen"));
      EXPECT_TRUE(when && when->GetLabel().Contains("after both decks have stopped"));
      EXPECT_FALSE(box(ids::SettingClearRecent)->GetValue()) << "the clear box starts unchecked";
      // 0 unchecks, a positive number checks and -1 skips the box.
      if (midi >= 0) box(ids::SettingMidiAsStream)->SetValue(midi != 0);
      if (cd >= 0) box(ids::SettingAllowCd)->SetValue(cd != 0);
      if (clear >= 0) box(ids::SettingClearRecent)->SetValue(clear != 0);
      return id;
    });
  }
  void OpenSettings() {
    // The event is processed synchronously: by the time ProcessWindowEvent returns the dialog has
    // been answered, so a test can check its effects on the next line.
    wxCommandEvent event(wxEVT_MENU, ids::Settings);
    frame_->ProcessWindowEvent(event);
  }
  // Gives -1 for an absent item or one without a submenu, so that a test expecting 0 entries
  // cannot pass because the menu is missing.
  static int RecentItems(MyFrame* frame, int submenuId) {
    wxMenuItem* item = frame->GetMenuBar()->FindItem(submenuId);
    return item && item->GetSubMenu() ? static_cast<int>(item->GetSubMenu()->GetMenuItemCount())
                                      : -1;
  }
};

TEST_F(Dialogs, OkWithoutChangesShowsNoMessage) {
  StartFrame();
  // Both flags start as the opposite of what is expected below, so the test fails if the handler
  // never ran.
  bool midi = false, cd = true;
  AnswerSettings(-1, -1, -1, wxID_OK, &midi, &cd);
  OpenSettings();
  EXPECT_TRUE(midi);
  EXPECT_FALSE(cd);
  EXPECT_TRUE(frame_->MidiAsStream());
  EXPECT_FALSE(frame_->AllowCd());
}

TEST_F(Dialogs, CdMessageOnEveryOkWithTheBoxChecked) {
  StartFrame();
  wxString text, caption;
  // The answers are queued in the order in which the dialogs appear: first the settings, then the
  // warning that their OK brings up.
  AnswerSettings(-1, 1, -1, wxID_OK);
  ExpectDialog(AnswerMessageBox(wxID_OK, &text, &caption));
  OpenSettings();
  EXPECT_EQ(caption, "Warning CD audio!");
  EXPECT_TRUE(text.StartsWith("CD audio files can only be PLAYed in this version of Zarbel!\n"));
  EXPECT_TRUE(frame_->AllowCd());

  // The second round leaves the box alone and still expects the warning, so the message depends on
  // the box being checked, not on its having changed.
  bool cdShown = false;
  AnswerSettings(-1, -1, -1, wxID_OK, nullptr, &cdShown);
  ExpectDialog(AnswerMessageBox(wxID_OK));
  OpenSettings();
  EXPECT_TRUE(cdShown);
}

TEST_F(Dialogs, MidiMessageOnceWhenTheFlagChanges) {
  StartFrame();
  wxString text, caption;
  AnswerSettings(0, -1, -1, wxID_OK);
  ExpectDialog(AnswerMessageBox(wxID_OK, &text, &caption));
  OpenSettings();
  EXPECT_EQ(caption, "Warning MIDI!");
  EXPECT_EQ(text, "Your selection will have NO effect on currently loaded midi files!");
  EXPECT_FALSE(frame_->MidiAsStream());

  // Starts as true so that the false expected below can only come from the dialog.
  bool midiShown = true;
  AnswerSettings(-1, -1, -1, wxID_OK, &midiShown);  // no second message
  OpenSettings();
  EXPECT_FALSE(midiShown);
}

TEST_F(Dialogs, CancelChangesNothing) {
  StartFrame();
  // All three boxes are changed before Cancel, so a setting applied early, while the dialog is
  // open, would show up in the checks on MIDI and CD.
  AnswerSettings(0, 1, 1, wxID_CANCEL);
  OpenSettings();
  EXPECT_TRUE(frame_->MidiAsStream());
  EXPECT_FALSE(frame_->AllowCd());
}

TEST_F(Dialogs, ClearRecentWithCancelKeepsAndWithOkEmptiesAndDisables) {
  wxConfigBase* config = TheSessionStore();
  // The count and its entries are stored before the frame starts, because the frame takes its
  // recent list from the store at start-up. The ASSERT on 2 entries confirms that before anything
  // is cleared.
  config->Write("/MainFrame/nrecpl", 2L);
  config->Write("/MainFrame/recpl0", "/lists/a.m3u");
  config->Write("/MainFrame/recpl1", "/lists/b.m3u");
  config->Flush();
  StartFrame();
  ASSERT_EQ(RecentItems(frame_, ids::RecentLoadMenu), 2);

  AnswerSettings(-1, -1, 1, wxID_CANCEL);
  OpenSettings();
  EXPECT_EQ(RecentItems(frame_, ids::RecentLoadMenu), 2);
  EXPECT_EQ(RecentItems(frame_, ids::RecentAppendMenu), 2);
  EXPECT_TRUE(frame_->GetMenuBar()->IsEnabled(ids::RecentLoadMenu));

  AnswerSettings(-1, -1, 1, wxID_OK);
  OpenSettings();
  EXPECT_EQ(RecentItems(frame_, ids::RecentLoadMenu), 0);
  EXPECT_EQ(RecentItems(frame_, ids::RecentAppendMenu), 0);
  EXPECT_FALSE(frame_->GetMenuBar()->IsEnabled(ids::RecentLoadMenu));
  EXPECT_FALSE(frame_->GetMenuBar()->IsEnabled(ids::RecentAppendMenu));
  EXPECT_TRUE(frame_->Recent().empty());

  CloseFrame();
  // The default of -1 tells a missing key from a stored 0, so the cleared count must really have
  // been written.
  EXPECT_EQ(wxConfigBase::Get()->ReadLong("/MainFrame/nrecpl", -1), 0);
}

TEST_F(Dialogs, AboutIsModalNamesTheRealLibrariesAndChangesNothing) {
  StartFrame();
  const wxString title = frame_->GetTitle();
  wxString credit;
  // Capturing by reference works here because the handler runs inside ProcessWindowEvent below,
  // while the locals still exist.
  ExpectDialog([&](wxDialog* dialog) {
    EXPECT_EQ(dialog->GetTitle(), "About Zarbel");
    // GetChildren gives direct children alone, so a text nested in a panel of the dialog would not
    // be collected.
    for (wxWindow* child : dialog->GetChildren()) {
      if (auto* text = dynamic_cast<wxStaticText*>(child)) credit += text->GetLabel() + "\n";
    }
    EXPECT_NE(dialog->FindWindow(wxID_OK), nullptr);
    return static_cast<int>(wxID_OK);
  });
  wxCommandEvent event(wxEVT_MENU, wxID_ABOUT);
  frame_->ProcessWindowEvent(event);
  EXPECT_TRUE(credit.Contains("Zarbel R1.0\nZarbel"));
  for (const char* library :
       {"FFmpeg", "SDL 2", "FluidSynth", "libopenmpt", "libcdio", "libebur128", "wxWidgets"})
    EXPECT_TRUE(credit.Contains(library)) << library;
  EXPECT_FALSE(credit.Contains("FMOD"));
  EXPECT_EQ(frame_->GetTitle(), title);
}

}  // namespace
