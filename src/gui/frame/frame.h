// SPDX-License-Identifier: GPL-3.0-or-later
// The main window. One class whose handlers are spread over the source folders;
// this header is the map: each block names the file that implements it.
#pragma once

#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/wx.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "decks/auto_mix.h"
#include "gui/frame/deck.h"
#include "gui/widgets/cached_attributes.h"
#include "gui/widgets/main_panel.h"
#include "rules/playlist/file_identity.h"
#include "rules/playlist/file_lock.h"
#include "rules/playlist/playlist_entry.h"

class MySoundSource;
class MyPlayList;
class EntryListView;
class SimpleTransientPopup;
class FramePlayerControl;
class EntryProbes;
class PlaylistKeeper;
struct KeptPlaylists;
class PlayHistory;
class OnAirControl;
class MeterClock;
class wxBitmapButton;
class wxConfigBase;
namespace analysis {
class LoudnessService;
}

// The window shows the decks and runs their clock: it is what the AutoMix reports to.
class MyFrame : public CachedAttributes<wxFrame>,
                private TickClock,
                private DeckPlaylists,
                private LoudnessLookup,
                private DeckEvents {
 public:
  MyFrame(int argc, char** argv, const wxString& title, const wxPoint& pos, const wxSize& size,
          long style);
  ~MyFrame() override;

  // ---- gui/frame/frame.cpp: construction, audio start, shutdown ----
  // The first time the window is shown, once the events queued by then are handled, the
  // track the command line named starts and the background probes of the entries begin:
  // until then the window's own start has the processor (and the decoders are not loaded).
  bool Show(bool show = true) override;
  // Starts the audio library; shows the fatal message and ends the process on failure.
  void InitAudio();
  // Polled until the output's first opening has been tried: ends the process when no
  // output could be opened, says so when only the silent one could.
  void TellHowTheOutputOpened();

  // ---- gui/frame/session.cpp: stored session, start-up sequence, title ----
  void ReadSession(long* showMixer, long* showMasterVolume);
  void StartupSequence(int argc, char** argv, long showMixer, long showMasterVolume);
  // Returns false when the store could not be written; the store is then let go quietly,
  // so that nothing tries again at exit.
  bool WriteSession();
  void UpdateTitle();
  // The playlists now differ from their file: sets the modified mark and the title.
  void PlaylistsEdited();

  // ---- gui/frame/closing.cpp: unsaved changes, closing the window ----
  // Asks Save / Discard / Cancel when the playlists have unsaved changes; true when the
  // step named by `what` may go on. Playlists built without a file are asked about only
  // when the step would lose them (`keptAnyway` false): they are kept between runs.
  bool SettleUnsavedChanges(const wxString& what, bool keptAnyway = false);
  void OnClose(wxCloseEvent& event);
  // ---- gui/frame/handed_over.cpp: what a later launch hands to this player ----
  // Full paths and addresses as a command line names them: tracks are appended to the
  // left playlist (the first of them plays when no deck does), a playlist named first is
  // loaded as the Load command does, a later one appended; the window comes to the front.
  void TakeHandedOver(const std::vector<std::string>& items);
  // The system asks the program to end (a logout, a shutdown, `kill`): the window closes
  // asking nothing, with the history, the session and the kept playlists written.
  void QuitWithoutAsking();
  // Desktop control's Quit: as the Exit command, without the question about a playing mix.
  void QuitFromDesktop();
  // Whether a close may go on while a deck plays: asks "A mix is playing. Quit Zarbel?"
  // unless that was turned off in Options (or the close came from desktop control).
  bool QuitWhilePlayingConfirmed();

  // ---- gui/frame/frame_events.cpp: frame-level handlers that do nothing, exit, keys ----
  void OnFrameKillFocus(wxFocusEvent& event);
  void OnFrameLeftDoubleClick(wxMouseEvent& event);
  void OnExit(wxCommandEvent& event);
  // Turns the six plain keys into their menu commands unless a text entry has the focus.
  void OnCharHook(wxKeyEvent& event);

  // ---- gui/frame/view_groups.cpp: showing and hiding groups of the main panel ----
  // Shows or hides one group handle's sizer; RefitFrame afterwards.
  void ShowGroup(wxSizer* group, bool show);

  // ---- gui/frame/window_sizing.cpp: the window's size, place and maximised state ----
  // Fits the frame to the panel's minimum plus the room the user gave it. While the window
  // is being built, once at the end of it: each fit lays the whole panel out.
  void RefitFrame();
  // The stored size, place and maximised state, made to fit the screen there is now.
  void RestoreWindowPlacement();
  void StoreWindowPlacement(wxConfigBase* config) const;
  void OnFrameSize(wxSizeEvent& event);
  // The common part of every view toggle's apply operation: sets the menu item's check
  // mark, the tool's pressed state and the tool's tooltip.
  void SetToggle(int menuId, int toolId, bool on, const wxString& toolTip);

  // ---- gui/frame/transport.cpp: the window's side of the decks ----
  // The decks' behaviour; the window pushes its modes and values in and shows what it reports.
  AutoMix& Decks() { return *m_mix; }
  const AutoMix& Decks() const { return *m_mix; }
  void ResetTimeDisplay(MySoundSource* track, int listId);
  void SetPlayImage(int buttonId, int index);
  int CountSelected(wxListCtrl* list);
  void SyncLoopMode();
  // The deck's Play button: its first selected row, else it resumes from the pause, else
  // its first row.
  void PlayDeck(Side deck);
  void OnPlay(wxCommandEvent& event);
  void OnStop(wxCommandEvent& event);
  void OnShortcutCommand(wxCommandEvent& event);
  void OnDeckTimer(wxTimerEvent& event);
  void OnSeek(wxCommandEvent& event);
  void OnLoopMenu(wxCommandEvent& event);
  void OnLoopTool(wxCommandEvent& event);

  // ---- gui/frame/fades.cpp: fade pictures and length fields ----
  void RefillEmptyFadeFields(int deck);
  void OnFadeLengthText(wxCommandEvent& event);
  void OnFadeLengthSelect(wxCommandEvent& event);

  // ---- gui/frame/volumes.cpp: crossfader, volumes, automatic crossfade ----
  void SetAutoCrossfade(bool on);
  void SetMasterVolumeVisible(bool show);
  void OnCrossfader(wxCommandEvent& event);
  void OnDeckVolume(wxCommandEvent& event);
  // The master volume slider stands at a new value: the output follows.
  void MasterVolumeMoved();
  void OnMasterVolume(wxCommandEvent& event);
  void OnAutoCrossfadeMenu(wxCommandEvent& event);
  void OnAutoCrossfadeTool(wxCommandEvent& event);
  void OnShowMasterVolumeMenu(wxCommandEvent& event);
  void OnShowMasterVolumeTool(wxCommandEvent& event);

  // ---- gui/frame/modes.cpp: player mode and mixer mode ----
  void SetMixerMode(bool on);
  void OnShowMixerMenu(wxCommandEvent& event);
  void OnShowMixerTool(wxCommandEvent& event);

  // ---- gui/frame/fade_now.cpp: fade now ----
  void OnFadeNow(wxCommandEvent& event);

  // ---- gui/frame/pause.cpp: the pause's menu item, key and pictures ----
  void OnPauseMenu(wxCommandEvent& event);

  // ---- gui/frame/run_out.cpp: the countdown and the playlists' end times ----
  // The rows, their lengths or measurements changed: the read-outs follow once the events
  // queued now are handled.
  void RunOutLater();
  // The playlists' end times, from what the decks reported last and the clock.
  void ShowEndTimes();

  // ---- gui/frame/stop_after.cpp: the "stop after this track" mark ----
  // Marks the rows (or, when all are marked, unmarks them) and shows it in their text.
  void ToggleStopAfter(Side deck, const std::vector<int>& rows);
  void OnStopAfter(wxCommandEvent& event);
  void OnListRightClick(wxListEvent& event);

  // ---- gui/frame/frame_player_control.cpp: desktop control (media keys, sound menus) ----
  void StartDesktopControl();

  // ---- gui/frame/output_notices.cpp: the sound output's failures, said once ----
  // Polled at each deck tick: a lost output or a chosen device that gave way to the default.
  void ReportOutputTrouble();

  // ---- gui/frame/history_hooks.cpp: the record of what played ----
  // Played since the playlists were last saved or loaded (the row shows it).
  bool PlayedThisSession(const MySoundSource* entry) const;
  // After a save: no row shows the played look any longer.
  void ForgetPlayedRows();
  // The played look of every played entry's row, wherever it is now (after a move).
  void ShowPlayedRows();
  void ShowEntryLook(MySoundSource* entry);
  // A history file that could not be written is said once.
  void ReportHistoryTrouble();
  void OnHistory(wxCommandEvent& event);

  // ---- gui/frame/on_air_hooks.cpp: the mix recorded ----
  // The command line's --record and --broadcast, once the window is up.
  void StartRecordingAtStart(const std::string& path);
  void StartBroadcastAtStart(const std::string& address);
  OnAirControl* OnAir() { return m_onAir.get(); }
  void OnRecordMix(wxCommandEvent& event);
  void OnGoOnAir(wxCommandEvent& event);
  // The deck's new track becomes the one heard at the middle of its hand-over: this many
  // ms from now (0 when nothing else plays).
  long HandOverMiddleInMs(Side side);

  // ---- gui/frame/fade_chooser.cpp: the fade-type popup ----
  void OnChooseFadeType(wxCommandEvent& event);

  // ---- gui/frame/level_hooks.cpp: loudness measurements, levels, silence-aware hand-over ----
  // Queues a new playlist entry for measuring, and gives the views their row tooltips.
  void MeasureEntry(MySoundSource* source);
  void InstallRowTips();
  wxString RowTip(int deck, long row) const;
  // The level settings changed: the decks take them for the tracks they start next.
  void LevelSettingsChanged();

  // ---- gui/frame/overview_hooks.cpp: the decks' track overviews ----
  void InstallOverviews();
  // The deck shows this track (null: none); a measurement that arrives later fills it.
  void ShowOverview(Side side, MySoundSource* track);
  void ShowOverviewMarks(Side side);
  void OverviewMeasured(const std::string& path);
  // A tick: the deck's track has this long to play.
  void ShowOverviewPosition(Side side, long remainingMs);
  // A click on the overview at `ms` of the track: the slider goes there and seeks.
  void SeekFromOverview(Side side, long ms);

  // ---- gui/frame/playlist_view.cpp: rows, marks, list events, removal ----
  wxString RowText(MySoundSource* source);
  void MarkRow(int viewId, int row, bool active);
  void SetShowTags(bool show);
  void RemoveSelected(int id);
  void OnShowTagsMenu(wxCommandEvent& event);
  void OnShowTagsTool(wxCommandEvent& event);
  void OnListItemSelected(wxListEvent& event);
  void OnListItemActivated(wxListEvent& event);
  void OnListKeyDown(wxListEvent& event);
  void OnListBeginDrag(wxListEvent& event);
  void OnRemoveSelected(wxCommandEvent& event);

  // ---- gui/frame/adding.cpp: file dialog (drops are MyPlayList::OnDropFiles) ----
  void AddFilesDialog(int id);
  // What the dialog does with the files chosen in it, in the order it returns them.
  void AddChosenFiles(int deck, const std::vector<std::string>& paths);
  void OnAddFiles(wxCommandEvent& event);

  // ---- gui/frame/playlist_commands.cpp: M3U files, load/save, recent playlists ----
  // Reads a playlist file (M3U, PLS or XSPF) into the playlists; false, with the user
  // told, when nothing could be read from it. `identity` receives the file's as read.
  bool ReadPlaylistFile(const std::string& playlistPath, bool rightDeckAllowed,
                        std::optional<FileIdentity>* identity = nullptr);
  void AddPlaylistEntries(const std::vector<PlaylistEntry>& entries, bool rightDeckAllowed);
  // Returns false (after telling the user why) when the file could not be written.
  // Entries whose paths cannot be written are left out and named to the user;
  // `complete` then says false.
  bool WritePlaylistFile(const std::string& playlistPath, bool* complete = nullptr);
  void AddRecentPlaylist(const std::string& path);
  void OnLoadPlaylist(wxCommandEvent& event);
  // Loads (in place of both playlists) or appends a playlist file, as the commands do;
  // the question about unsaved changes is the caller's.
  void OpenPlaylistFile(const std::string& file, bool load);

  // ---- gui/frame/playlist_keeping.cpp: both playlists kept between runs ----
  void StartKeepingPlaylists();
  // Adds the kept playlists with their selection and playlist file; returns whether
  // they differed from that file. Nothing when none were kept.
  bool RestoreKeptPlaylists();
  void PlaylistsChanged();    // a write of the kept playlists follows shortly
  void WriteKeptPlaylists();  // now, waiting until it is on the disk
  // Changes thrown away: from now on the kept playlists are the playlist file's entries as
  // it was saved (none when it cannot be read), with no changes.
  void KeepPlaylistFileAsSaved();
  // Names, once, entries the kept playlists cannot hold (a line break in the path).
  void TellUnkeptEntries(const KeptPlaylists& kept);
  void OnSavePlaylist(wxCommandEvent& event);

  // ---- gui/frame/entry_rows.cpp: entries opened in the background ----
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
  // A playlist's count or lengths changed: its box label shows them anew, once this turn
  // of the event loop is over.
  void TotalsChanged();
  void ShowTotals();

  // ---- gui/frame/finding.cpp: the find field (Ctrl+F, Enter or F3 for the next row) ----
  // The row after the selected one (or the first, with `fromTop`) of the list searched
  // whose text holds the find field's text is selected and shown; no match changes nothing.
  // Returns that row, or -1.
  long FindInList(bool fromTop);
  // Binds the lists' focus and the find field's keys; once the panel and toolbar are built.
  void InstallFind();
  // The list that a find searches: the one that had the focus last, when it is shown.
  int FindDeck() const;
  void OnFind(wxCommandEvent& event);
  void OnFindNext(wxCommandEvent& event);
  void OnFindText(wxCommandEvent& event);
  void OnFindFieldKey(wxKeyEvent& event);
  void OnListFocus(wxFocusEvent& event);
  // The user resized a column: from now on its widths are kept.
  void OnListColumnDragged(wxListEvent& event);

  // ---- gui/frame/moving.cpp: moving entries ----
  void OnMoveUp(wxCommandEvent& event);
  void OnMoveDown(wxCommandEvent& event);
  void OnMoveToOtherList(wxCommandEvent& event);

  // ---- gui/frame/sorting.cpp: the A-Z buttons ----
  // Sorts a deck's playlist by its rows' text, or the other way when it is sorted already.
  void SortPlaylist(int deck);
  void OnSortPlaylist(wxCommandEvent& event);

  // ---- gui/frame/dialogs.cpp: settings and About ----
  void OnSettings(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);
  // Removes every recent-playlist item of both submenus, disables them, empties the list.
  void ClearRecentMenus();

  // ---- shared helpers (gui/frame/frame.cpp) ----
  // The engine channel the deck's track is heard on now; -1 when none is (or paused).
  int HeardChannel(Side side) const;
  wxWindow* Control(int id) const;  // FindWindow on the main panel
  bool IsChecked(int menuId) const;
  MyPlayList* Playlist(int deck) const { return DeckOf(deck).playlist; }
  EntryListView* ListView(int deck) const;

  // ---- read-only views of the state, for collaborators and tests ----
  // The deck that a side code, a deck control's or a deck timer's identifier names.
  const Deck& GetDeck(int codeOrId) const { return DeckOf(codeOrId); }
  // A fade slot (FadeSlot) of either deck.
  const DeckFade& GetFade(int slot) const;
  // The deck's timer is armed.
  bool TickArmed(int deck) const { return DeckOf(deck).TickArmed(); }
  // The panel-wide group handles; each deck's own are in its groups.
  const PanelGroups& Groups() const { return m_groups; }
  const std::string& PlaylistFile() const { return m_playlistFile; }
  bool Modified() const { return m_modified; }
  const std::vector<std::string>& Recent() const { return m_recent; }
  bool ShowTags() const { return m_showTags; }
  bool MidiAsStream() const { return m_midiAsStream; }
  bool Loop() const { return m_mix->Modes().loop; }
  bool AllowCd() const { return m_allowCd; }
  bool Paused() const { return m_mix->Paused(); }
  wxPanel* Panel() const { return m_panel; }
  SimpleTransientPopup* Chooser() const { return m_chooser; }
  MeterClock& Meters() const { return *m_meters; }
  const analysis::LoudnessService& Loudness() const { return *m_loudness; }

 private:
  friend struct FrameTestAccess;  // tests set up state through it

  // The one rule for which deck a code names (SideOf): the side code kLeft and the left
  // deck's controls and timer are the left deck, everything else the right.
  Deck& DeckOf(int codeOrId) { return m_decks[SideOf(codeOrId) - 1]; }
  const Deck& DeckOf(int codeOrId) const { return m_decks[SideOf(codeOrId) - 1]; }
  // The fade that a fade-length field sets (gui/frame/fades.cpp).
  DeckFade& FadeOfLengthField(int id);
  // A length was chosen in the field `id`: a fade without a curve gets one.
  void FadeLengthChosen(int id);
  // The four fades as the session keeps them (gui/frame/fades.cpp).
  void RestoreFades(wxConfigBase* config);
  void StoreFades(wxConfigBase* config);

  // ---- the decks' interfaces (gui/frame/transport.cpp) ----
  void Arm(Side side, int ms) override;
  void Disarm(Side side) override;
  bool Armed(Side side) const override;
  int Count(Side side) const override;
  MySoundSource* At(Side side, int row) const override;
  int FirstSelected(Side side) const override;
  bool Holds(Side side, const MySoundSource* track) const override;
  void Settle(MySoundSource* track) override;
  const analysis::Loudness* Measured(const std::string& path) const override;
  void MeasureFirst(const std::string& path) const override;
  void PlayShown(Side side, bool playing) override;
  void TrackShown(Side side, MySoundSource* track) override;
  void Readout(Side side, const TickReadout& readout) override;
  void FadeShown(Side side, bool fadeIn, int type, bool running) override;
  void RowMarked(Side list, int row, bool playing) override;
  void RowUnplayable(Side list, int row, bool unplayable) override;
  void CrossfaderMoved(int value) override;
  void Ticked(Side side) override;
  void DesktopChanged() override;
  void PlayStarted(const PlayStart& start) override;
  void PlayLevelSet(const PlayLevel& level) override;
  void PlayEnded(const PlayEnd& end) override;
  void PauseShown(bool paused) override;
  void RunOutShown(const RunOut& runOut) override;

  // ---- state (members in the order the frame declares them) ----
  std::string m_playlistFile;                      // current playlist file (bytes)
  std::optional<FileIdentity> m_playlistIdentity;  // that file as last read or written
  bool m_modified = false;                         // modified mark
  bool m_sessionWritten = false;                   // the close has stored the session already
  std::array<Deck, 2> m_decks;                     // left, right
  SimpleTransientPopup* m_chooser = nullptr;
  wxPanel* m_panel = nullptr;
  wxSlider* m_crossfader = nullptr;          // found once the panel is built
  PanelGroups m_groups;                      // the panel's sizers; each deck keeps its own
  std::unique_ptr<wxImageList> m_rowImages;  // both views show it; the frame owns it
  std::vector<std::string> m_recent;         // recent playlists, most recent first
  bool m_showTags = true;
  bool m_midiAsStream = true;
  bool m_allowCd = false;
  std::unique_ptr<FramePlayerControl> m_desktop;
  std::unique_ptr<analysis::LoudnessService> m_loudness;  // measurements and level settings
  std::unique_ptr<EntryProbes> m_probes;                  // opens new entries in the background
  bool m_probesHeld = false;                              // until the window first shows
  // The track the command line named, started once the window shows.
  struct FirstTrack {
    Side side = kLeft;
    MySoundSource* track = nullptr;
  } m_firstTrack;
  bool m_building = true;                    // the constructor runs
  wxTimer m_outputCheck;                     // until the output has been tried
  std::unique_ptr<PlayHistory> m_history;    // what played; outlives the decks, which report to it
  std::unique_ptr<AutoMix> m_mix;            // the decks and their mix
  std::unique_ptr<PlaylistKeeper> m_keeper;  // keeps both playlists between runs
  bool m_quitFromDesktop = false;            // the close under way is desktop control's Quit
  std::optional<FileLock> m_keptLock;        // held while this player keeps them
  std::size_t m_unkeptTold = 0;              // entries the kept playlists could not hold, told
  std::unique_ptr<OnAirControl> m_onAir;     // the recording
  std::unique_ptr<MeterClock> m_meters;      // reads the level meters while something plays
  bool m_totalsDue = false;                  // a ShowTotals is queued
  int m_findDeck = kLeft;                    // the list that had the focus last
  std::array<wxWindow*, 3> m_runOutTexts{};  // countdown, left and right end times
  bool m_runOutDue = false;                  // RunOutLater has queued its update
  RunOut m_runOutShown;                      // what the run-out read-outs show
  wxTimer m_endTimesClock;                   // moves the end times while the decks stand still
  wxSize m_restoredClient = wxDefaultSize;   // client size when neither maximised nor minimised

  wxDECLARE_EVENT_TABLE();
};
