// The main window. One class whose handlers are spread over the source folders;
// this header is the map: each block names the file that implements it.
#pragma once

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/wx.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/deck.h"
#include "mixer/fade_curves.h"
#include "mixer/handover.h"
#include "playlist/playlist_entry.h"
#include "ui/cached_attributes.h"
#include "ui/main_panel.h"

class MySoundSource;
class MyPlayList;
class SimpleTransientPopup;
class FramePlayerControl;
class EntryProbes;
class wxBitmapButton;
class wxConfigBase;
struct NextPick;
namespace analysis {
class LoudnessService;
}

class MyFrame : public CachedAttributes<wxFrame> {
 public:
  MyFrame(int argc, char** argv, const wxString& title, const wxPoint& pos, const wxSize& size,
          long style);
  ~MyFrame() override;

  // ---- app/frame.cpp: construction, audio start, shutdown ----
  // Starts the audio library; shows the fatal message and ends the process on failure.
  void InitAudio();

  // ---- app/session.cpp: stored session, start-up sequence, title ----
  void ReadSession(long* showMixer, long* showMasterVolume);
  void StartupSequence(int argc, char** argv, long showMixer, long showMasterVolume);
  // Returns false when the store could not be written; the store is then let go quietly,
  // so that nothing tries again at exit.
  bool WriteSession();
  void UpdateTitle();
  // The playlists now differ from their file: sets the modified mark and the title.
  void PlaylistsEdited();

  // ---- app/closing.cpp: unsaved changes, closing the window ----
  // Asks Save / Discard / Cancel when the playlists have unsaved changes; true when the
  // step named by `what` may go on.
  bool SettleUnsavedChanges(const wxString& what);
  void OnClose(wxCloseEvent& event);

  // ---- app/frame_events.cpp: frame-level handlers that do nothing, exit, keys ----
  void OnFrameKillFocus(wxFocusEvent& event);
  void OnFrameLeftDoubleClick(wxMouseEvent& event);
  void OnExit(wxCommandEvent& event);
  // Turns the six plain keys into their menu commands unless a text entry has the focus.
  void OnCharHook(wxKeyEvent& event);

  // ---- ui/view_groups.cpp: showing and hiding groups of the main panel ----
  // Shows or hides one group handle's sizer; RefitFrame afterwards.
  void ShowGroup(wxSizer* group, bool show);

  // ---- ui/window_sizing.cpp: the window's size, place and maximised state ----
  // Fits the frame to the panel's minimum plus the room the user gave it.
  void RefitFrame();
  // The stored size, place and maximised state, made to fit the screen there is now.
  void RestoreWindowPlacement();
  void StoreWindowPlacement(wxConfigBase* config) const;
  void OnFrameSize(wxSizeEvent& event);
  // The common part of every view toggle's apply operation: sets the menu item's check
  // mark, the tool's pressed state and the tool's tooltip.
  void SetToggle(int menuId, int toolId, bool on, const wxString& toolTip);

  // ---- mixer/transport.cpp: decks ----
  // An automatic start (the next track of a hand-over) begins at the track's first sound
  // and refuses a silent track; a manual one starts where the track stands.
  bool PlayOnDeck(MySoundSource* track, int deck, bool automatic = false);
  void StopDeck(int deck);
  // The playing decks tick soon: a seek, a new fade length or a hand-over can change when
  // something is due.
  void HurryTicks();
  void ResetTimeDisplay(MySoundSource* track, int listId);
  void SetPlayImage(int buttonId, int index);
  MySoundSource* NextOnDeck(int deck);
  MySoundSource* NextAfterEnd(MySoundSource* ended, int* side);
  int CountSelected(wxListCtrl* list);
  void SyncLoopMode();
  void OnPlay(wxCommandEvent& event);
  void OnStop(wxCommandEvent& event);
  void OnShortcutCommand(wxCommandEvent& event);
  void OnDeckTimer(wxTimerEvent& event);
  void OnSeek(wxCommandEvent& event);
  void OnLoopMenu(wxCommandEvent& event);
  void OnLoopTool(wxCommandEvent& event);

  // ---- mixer/fades.cpp: fade step, pictures and length fields ----
  void BuildFadeCurves();
  double CurveValue(const FadeTable& table, int type, long elapsed, long length) const;
  // One tick's fade-in then fade-out for a deck's track at t ms with r ms remaining; the
  // tick calls it only for a stream while automatic crossfade is on.
  void FadeStep(int deck, MySoundSource* track, long t, long r);
  // What the deck's two fades do at t ms with r ms remaining (no fade before the tables exist).
  FadeStepResult DeckFades(int deck, long t, long r) const;
  void UpdateFadeImage(wxBitmapButton* button, bool fadeIn, int type, bool* flag, bool resting);
  void ResetFadeTypes();
  void RefillEmptyFadeFields(int deck);
  void OnFadeLengthText(wxCommandEvent& event);
  void OnFadeLengthSelect(wxCommandEvent& event);

  // ---- mixer/volumes.cpp: gain law, crossfader, volumes, automatic crossfade ----
  void ApplyDeckVolume(int deck);
  void SetCrossfader(int code);
  void SetAutoCrossfade(bool on);
  void SetMasterVolumeVisible(bool show);
  // Starts the other deck's next track once less than its fade-in length remains here.
  void EarlyStartStep(int deck, long r);
  void OnCrossfader(wxCommandEvent& event);
  void OnDeckVolume(wxCommandEvent& event);
  void OnMasterVolume(wxCommandEvent& event);
  void OnAutoCrossfadeMenu(wxCommandEvent& event);
  void OnAutoCrossfadeTool(wxCommandEvent& event);
  void OnShowMasterVolumeMenu(wxCommandEvent& event);
  void OnShowMasterVolumeTool(wxCommandEvent& event);

  // ---- mixer/modes.cpp: player mode and mixer mode ----
  void SetMixerMode(bool on);
  void OnShowMixerMenu(wxCommandEvent& event);
  void OnShowMixerTool(wxCommandEvent& event);

  // ---- mixer/fade_now.cpp: fade now, pause, the leading deck ----
  // Hands over from the leading deck to the next track at once, with the set fades.
  void FadeNow();
  void OnFadeNow(wxCommandEvent& event);
  // A deck tick's part of a hand-over; true when it stopped the deck.
  bool HandoverStep(int deck, long t);
  // The deck started most recently that still plays; 0 for none.
  int LeadingDeck() const;
  // A deck's fades apply: automatic crossfade is on, or the deck takes part in a hand-over.
  bool FadesRun(int deck) const;
  bool PlayPreviousRow();
  // Holds or resumes everything that plays; positions and fades stay where they were.
  void SetPaused(bool paused);
  // What follows a deck's stop: its hand-over ends, and a pause with nothing left to hold.
  void DeckStopped(int deck);

  // ---- desktop/frame_player_control.cpp: desktop control (media keys, sound menus) ----
  void StartDesktopControl();
  // The state desktop control shows may have changed.
  void DesktopChanged();

  // ---- mixer/fade_chooser.cpp: the fade-type popup ----
  void OnChooseFadeType(wxCommandEvent& event);

  // ---- analysis/level_hooks.cpp: loudness measurements, levels, silence-aware hand-over ----
  // Queues a new playlist entry for measuring, and gives the views their row tooltips.
  void MeasureEntry(MySoundSource* source);
  void InstallRowTips();
  wxString RowTip(int deck, long row) const;
  // A measurement arrived for `path`.
  void LevelArrived(const std::string& path);
  // Time from t to the end the automatic crossfade counts down to.
  long HandOverRemaining(MySoundSource* track, long t) const;
  // The automatic crossfade is on and the stream is past its last sound.
  bool MusicOver(MySoundSource* track) const;

  // ---- playlist/playlist_view.cpp: rows, marks, list events, removal ----
  wxString RowText(MySoundSource* source);
  void MarkRow(int viewId, int row, bool active);
  // A deck's track gets (or loses) the playing look in whichever playlist holds it now;
  // losing it also puts the deck's fade pictures at rest.
  void MarkTrack(int deck, MySoundSource* track, bool active);
  void SetShowTags(bool show);
  void RemoveSelected(int id);
  void OnShowTagsMenu(wxCommandEvent& event);
  void OnShowTagsTool(wxCommandEvent& event);
  void OnListItemSelected(wxListEvent& event);
  void OnListItemActivated(wxListEvent& event);
  void OnListKeyDown(wxListEvent& event);
  void OnListBeginDrag(wxListEvent& event);
  void OnRemoveSelected(wxCommandEvent& event);

  // ---- playlist/adding.cpp: file dialog (drops are MyPlayList::OnDropFiles) ----
  void AddFilesDialog(int id);
  // What the dialog does with the files chosen in it, in the order it returns them.
  void AddChosenFiles(int deck, const std::vector<std::string>& paths);
  void OnAddFiles(wxCommandEvent& event);

  // ---- playlist/playlist_commands.cpp: M3U files, load/save, recent playlists ----
  // Reads a playlist file (M3U or PLS) into the playlists; false, with the user told,
  // when nothing could be read from it.
  bool ReadPlaylistFile(const std::string& playlistPath, bool rightDeckAllowed);
  void AddPlaylistEntries(const std::vector<PlaylistEntry>& entries, bool rightDeckAllowed);
  // Returns false (after telling the user why) when the file could not be written.
  // Entries whose paths cannot be written are left out and named to the user;
  // `complete` then says false.
  bool WritePlaylistFile(const std::string& playlistPath, bool* complete = nullptr);
  void AddRecentPlaylist(const std::string& path);
  void OnLoadPlaylist(wxCommandEvent& event);
  void OnSavePlaylist(wxCommandEvent& event);

  // ---- playlist/entry_rows.cpp: entries opened in the background ----
  // Their rows, and the read-outs of an idle deck that shows one, take what was found.
  void EntriesOpened(const std::vector<MySoundSource*>& sources);
  // Opens every entry of both playlists whose probe is still pending (busy cursor).
  void SettleEntries();
  // A playlist took new entries: they are probed in the background and measured.
  void EntriesAdded(const std::vector<MySoundSource*>& sources);
  // A playlist is about to delete an entry: its probe, if any, is dropped.
  void EntryRemoved(MySoundSource* source);
  // How many entries still wait for their probe.
  std::size_t EntriesWaiting() const;

  // ---- playlist/moving.cpp: moving entries ----
  void SwapRows(wxListCtrl* view, int a, int b);
  void OnMoveUp(wxCommandEvent& event);
  void OnMoveDown(wxCommandEvent& event);
  void OnMoveToOtherList(wxCommandEvent& event);

  // ---- playlist/sorting.cpp: the A-Z buttons ----
  // Sorts a deck's playlist by its rows' text, or the other way when it is sorted already.
  void SortPlaylist(int deck);
  void OnSortPlaylist(wxCommandEvent& event);

  // ---- ui/dialogs.cpp: settings and About ----
  void OnSettings(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  // Removes every recent-playlist item of both submenus, disables them, empties the list.
  void ClearRecentMenus();

  // ---- shared helpers (app/frame.cpp) ----
  wxWindow* Control(int id) const;  // FindWindow on the main panel
  bool IsChecked(int menuId) const;
  MyPlayList* Playlist(int deck) const { return DeckOf(deck).playlist; }
  wxListCtrl* ListView(int deck) const;

  // ---- read-only views of the state, for collaborators and tests ----
  // The deck that a side code, a deck control's or a deck timer's identifier names.
  const Deck& GetDeck(int codeOrId) const { return DeckOf(codeOrId); }
  // A fade slot (FadeSlot) of either deck.
  const DeckFade& GetFade(int slot) const;
  // The panel-wide group handles; each deck's own are in its groups.
  const PanelGroups& Groups() const { return m_groups; }
  const std::string& PlaylistFile() const { return m_playlistFile; }
  bool Modified() const { return m_modified; }
  const std::vector<std::string>& Recent() const { return m_recent; }
  bool ShowTags() const { return m_showTags; }
  bool MidiAsStream() const { return m_midiAsStream; }
  bool Loop() const { return m_loop; }
  bool AllowCd() const { return m_allowCd; }
  bool Paused() const { return m_paused; }
  wxPanel* Panel() const { return m_panel; }
  SimpleTransientPopup* Chooser() const { return m_chooser; }
  const analysis::LoudnessService& Loudness() const { return *m_loudness; }

 private:
  friend struct FrameTestAccess;  // tests set up state through it

  // The one rule for which deck a code names (SideOf): the side code kLeft and the left
  // deck's controls and timer are the left deck, everything else the right.
  Deck& DeckOf(int codeOrId) { return m_decks[SideOf(codeOrId) - 1]; }
  const Deck& DeckOf(int codeOrId) const { return m_decks[SideOf(codeOrId) - 1]; }
  // Makes a next-track choice the deck's current track where it says so; the track chosen.
  MySoundSource* ApplyPick(const NextPick& pick);
  // The fade that a fade-length field sets (mixer/fades.cpp).
  DeckFade& FadeOfLengthField(int id);

  // ---- state (members in the order the frame declares them) ----
  std::string m_playlistFile;     // current playlist file (bytes)
  bool m_modified = false;        // modified mark
  bool m_sessionWritten = false;  // the close has stored the session already
  std::array<Deck, 2> m_decks;    // left, right
  SimpleTransientPopup* m_chooser = nullptr;
  std::unique_ptr<FadeCurves> m_curves;  // both tables, built at start
  wxPanel* m_panel = nullptr;
  wxSlider* m_crossfader = nullptr;          // found once the panel is built
  PanelGroups m_groups;                      // the panel's sizers; each deck keeps its own
  std::unique_ptr<wxImageList> m_rowImages;  // both views show it; the frame owns it
  std::vector<std::string> m_recent;         // recent playlists, most recent first
  bool m_showTags = true;
  bool m_midiAsStream = true;
  bool m_loop = false;
  bool m_allowCd = false;
  bool m_paused = false;
  unsigned long m_starts = 0;  // starts of either deck so far
  std::unique_ptr<FramePlayerControl> m_desktop;
  std::unique_ptr<analysis::LoudnessService> m_loudness;  // measurements and level settings
  std::unique_ptr<EntryProbes> m_probes;                  // opens new entries in the background
  wxSize m_restoredClient = wxDefaultSize;  // client size when neither maximised nor minimised

  wxDECLARE_EVENT_TABLE();
};

// Both decks as the next-track rules see them (mixer/transport.cpp).
struct TwoDecks;
TwoDecks DescribeDecks(const MyFrame& frame);
