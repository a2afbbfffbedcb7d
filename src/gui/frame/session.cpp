// SPDX-License-Identifier: GPL-3.0-or-later
#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/slider.h>

#include <algorithm>

#include "audio/layer.h"
#include "decks/auto_mix.h"
#include "gui/frame/frame.h"
#include "gui/loudness/loudness_service.h"
#include "gui/playlist/list_columns.h"
#include "gui/playlist/long_work.h"
#include "gui/playlist/path_text.h"
#include "gui/playlist/playlist.h"
#include "gui/session_store.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/pictures.h"
#include "rules/playlist/absolute_path.h"
#include "rules/playlist/playable_files.h"
#include "rules/playlist/web_address.h"
#include "rules/session/session_rules.h"

namespace {

wxString RecentKey(int i) { return wxString::Format("/MainFrame/recpl%d", i); }

// Where a playlist's column widths are kept, when the user chose them.
wxString ColumnsKey(int deck) { return deck == kLeft ? "/MainFrame/left" : "/MainFrame/right"; }

wxMenu* SubMenuOf(wxMenuBar* bar, int id) {
  wxMenuItem* item = bar ? bar->FindItem(id) : nullptr;
  return item ? item->GetSubMenu() : nullptr;
}

// Menu items are looked up, not assumed: a menu bar without them changes nothing.
void CheckItem(wxMenuBar* bar, int id, bool on) {
  if (bar && bar->FindItem(id)) bar->Check(id, on);
}

void EnableItem(wxMenuBar* bar, int id, bool on) {
  if (bar && bar->FindItem(id)) bar->Enable(id, on);
}

// CD tracks are read from the system's first CD drive unless the store maps a drive
// letter to a device or a disc image, one entry per letter:
//   [CdDrives]
//   D=/home/me/discs/concert.cue
void MapCdDrivesFromStore(wxConfigBase* config) {
  const wxString old = config->GetPath();
  config->SetPath("/CdDrives");
  wxString key;
  long cookie = 0;
  for (bool more = config->GetFirstEntry(key, cookie); more;
       more = config->GetNextEntry(key, cookie)) {
    if (key.length() != 1 || !wxIsalpha(key[0])) continue;
    const std::string target = PathFromWx(config->Read(key, wxString()));
    if (!target.empty()) zarbel::audio::MapCdDrive(static_cast<char>(key[0].GetValue()), target);
  }
  config->SetPath(old);
}

// An address on the command line is a stream, whatever its name ends in; a path is
// taken from the working folder, so a playlist named without a folder part is read too.
ArgumentKind KindOfNamedItem(const std::string& arg) {
  return IsWebAddress(arg) ? ArgumentKind::Track : ClassifyArgument(AbsolutePath(arg));
}

}  // namespace

void MyFrame::ReadSession(long* showMixer, long* showMasterVolume) {
  wxConfigBase* config = TheSessionStore();
  MapCdDrivesFromStore(config);
  config->SetPath("/Controls");
  config->SetPath("../MainFrame");
  config->Read("release", 100L);  // present in every stored session; no effect

  Move(StoredCoordinate(config->Read("x", 50L)), StoredCoordinate(config->Read("y", 50L)));
  *showMixer = config->Read("showmixer", 1L);
  *showMasterVolume = config->Read("showmastervolume", 1L);

  wxMenuBar* bar = GetMenuBar();
  CheckItem(bar, ids::ShowTags, config->Read("showid3", 0L) == 1);
  // The mix holds the modes; the menu shows them once the window applies them.
  m_mix->ChooseAutoCrossfade(config->Read("autocrossfade", 1L) == 1);
  m_mix->SetLoop(config->Read("loop", 0L) == 1);
  CheckItem(bar, ids::AskBeforeQuitting, config->Read("askbeforequitting", 1L) == 1);
  analysis::LevelSettings& levels = m_loudness->settings;
  levels.matchLevels = config->Read("levelmatch", 1L) == 1;
  // "silenceaware" is the older on/off switch, still written for programs that know only it.
  levels.mixPoint = analysis::MixPointFromStore(config->Read("mixpoint", -1L),
                                                config->Read("silenceaware", 1L) == 1);
  levels.targetLufs =
      std::clamp(config->Read("targetlufs", -18L), static_cast<long>(analysis::kMinTargetLufs),
                 static_cast<long>(analysis::kMaxTargetLufs));
  zarbel::audio::ChooseOutputDevice(
      config->Read("outputdevice", wxString("default")).ToStdString(wxConvUTF8));
  Decks().SetSilenceLimit(SilenceLimitFromStore(config->Read("silencelimit", -1L)));

  EnableItem(bar, ids::RecentLoadMenu, false);
  EnableItem(bar, ids::RecentAppendMenu, false);
  const int count = RecentCountToRead(config->Read("nrecpl", -1L));
  if (count == 0) return;
  wxMenu* load = SubMenuOf(bar, ids::RecentLoadMenu);
  wxMenu* append = SubMenuOf(bar, ids::RecentAppendMenu);
  for (int i = 0; i < count; ++i) {
    const std::string path = PathFromWx(config->Read(RecentKey(i), wxString()));
    m_recent.push_back(path);
    const wxString label = PathToDisplay(RecentMenuLabel(path));
    if (load) load->Append(ids::RecentLoadFirst + i, label, "");
    if (append) append->Append(ids::RecentAppendFirst + i, label, "");
  }
  EnableItem(bar, ids::RecentLoadMenu, true);
  EnableItem(bar, ids::RecentAppendMenu, true);
}

void MyFrame::StartupSequence(int argc, char** argv, long showMixer, long showMasterVolume) {
  for (Deck& deck : m_decks) deck.playlist = new MyPlayList(this, ListView(deck.side()));

  // The frame owns the image list; both views share it. Its pictures are drawn for the
  // screen's scale.
  wxVector<wxBitmapBundle> rowImages;
  rowImages.push_back(RowIcon(false));
  rowImages.push_back(RowIcon(true));
  m_rowImages.reset(wxBitmapBundle::CreateImageList(ListView(kLeft), rowImages));
  for (int deck : {kLeft, kRight}) {
    wxListCtrl* view = ListView(deck);
    list_columns::AddColumns(view);
    view->SetImageList(m_rowImages.get(), wxIMAGE_LIST_SMALL);
    if (list_columns::ReadWidths(TheSessionStore(), ColumnsKey(deck), view))
      Playlist(deck)->SetWidthsChosen(true);
  }
  InstallRowTips();
  InstallFind();

  RestoreFades(wxConfigBase::Get());

  m_chooser = nullptr;
  if (m_crossfader) m_mix->SetCrossfaderRange(m_crossfader->GetMin(), m_crossfader->GetMax());
  m_mix->SetLevels(m_loudness->settings);

  if (auto* master = dynamic_cast<wxSlider*>(Control(ids::MasterVolume))) {
    wxCommandEvent event(wxEVT_SLIDER, ids::MasterVolume);
    event.SetEventObject(master);
    event.SetInt(master->GetValue());
    OnMasterVolume(event);
  }

  m_showTags = IsChecked(ids::ShowTags);
  SyncLoopMode();
  SetShowTags(m_showTags);

  // The playlists of the last run come back unless a playlist file is named.
  StartKeepingPlaylists();
  bool playlistNamed = false;
  for (int i = 1; i < argc; ++i)
    playlistNamed = playlistNamed || KindOfNamedItem(argv[i]) == ArgumentKind::Playlist;
  bool keptModified = !playlistNamed && RestoreKeptPlaylists();
  const int leftKept = Playlist(kLeft)->Count();
  const int rightKept = Playlist(kRight)->Count();

  // Nothing named: not even the busy cursor of the work.
  if (argc > 1) {
    LongWork work(this, argc - 1);
    // Tracks named one after the other are added together.
    std::vector<std::string> tracks;
    const auto addTracks = [&] {
      InSlices(tracks, work,
               [this](const std::vector<std::string>& slice) { Playlist(kLeft)->AddFiles(slice); });
      tracks.clear();
    };
    for (int i = 1; i < argc; ++i) {
      const bool address = IsWebAddress(argv[i]);
      // Named from the working folder; a saved playlist must find it from its own.
      const std::string arg = address ? argv[i] : AbsolutePath(argv[i]);
      switch (KindOfNamedItem(arg)) {
        case ArgumentKind::Track:
          if (address) tracks.push_back(arg);
          else AppendNamedPath(arg, m_allowCd, &tracks);
          break;
        case ArgumentKind::Playlist:
          addTracks();
          if (ReadPlaylistFile(arg, showMixer != 0, i == 1 ? &m_playlistIdentity : nullptr) &&
              i == 1)
            m_playlistFile = arg;
          work.Step();
          break;
        case ArgumentKind::Skipped:
          work.Step();
          break;
      }
    }
    addTracks();
  }

  // What the command line named starts playing once the window shows; kept playlists
  // wait for the user.
  bool rightStarted = false;
  if (Playlist(kLeft)->Count() > leftKept) {
    m_firstTrack = {kLeft, Playlist(kLeft)->GetSource(leftKept)};
  } else if (Playlist(kRight)->Count() > rightKept) {
    m_firstTrack = {kRight, Playlist(kRight)->GetSource(rightKept)};
    rightStarted = true;
  }
  // Tracks named after kept playlists of a file make them differ from it.
  if (!playlistNamed && !m_playlistFile.empty() && Playlist(kLeft)->Count() > leftKept)
    keptModified = true;

  wxMenuBar* bar = GetMenuBar();
  SetMixerMode(rightStarted || showMixer != 0);

  CheckItem(bar, ids::ShowMasterVolume, showMasterVolume != 0);
  SetAutoCrossfade(m_mix->Modes().autoCrossfade);
  SetMasterVolumeVisible(IsChecked(ids::ShowMasterVolume));
  // Where the user left the crossfader, over the centre the mode put it at; a track
  // that starts moves it to its deck as ever.
  if (m_crossfader) {
    const long stored = wxConfigBase::Get()->Read("/MainFrame/crossfader", 0L);
    m_crossfader->SetValue(
        static_cast<int>(std::clamp(stored, static_cast<long>(m_crossfader->GetMin()),
                                    static_cast<long>(m_crossfader->GetMax()))));
    m_mix->SetCrossfaderValue(m_crossfader->GetValue());
  }

  m_modified = keptModified;
  UpdateTitle();
}

bool MyFrame::WriteSession() {
  wxConfigBase* config = TheSessionStore();
  if (!config) return true;
  config->Write("/MainFrame/release", 100L);
  const wxPoint position = GetPosition();
  config->Write("/MainFrame/x", static_cast<long>(position.x));
  config->Write("/MainFrame/y", static_cast<long>(position.y));
  StoreWindowPlacement(config);
  const struct {
    const char* key;
    int menuId;
  } toggles[] = {{"/MainFrame/showmastervolume", ids::ShowMasterVolume},
                 {"/MainFrame/showid3", ids::ShowTags},
                 {"/MainFrame/askbeforequitting", ids::AskBeforeQuitting}};
  for (const auto& toggle : toggles) config->Write(toggle.key, IsChecked(toggle.menuId) ? 1L : 0L);
  // The mix's modes as it holds them (the menu shows the same).
  const DeckModes& modes = m_mix->Modes();
  config->Write("/MainFrame/showmixer", modes.mixer ? 1L : 0L);
  config->Write("/MainFrame/autocrossfade", modes.autoCrossfade ? 1L : 0L);
  config->Write("/MainFrame/loop", modes.loop ? 1L : 0L);
  const analysis::LevelSettings& levels = m_loudness->settings;
  config->Write("/MainFrame/levelmatch", levels.matchLevels ? 1L : 0L);
  config->Write("/MainFrame/silenceaware", levels.mixPoint != analysis::MixPoint::kEnd ? 1L : 0L);
  config->Write("/MainFrame/mixpoint", static_cast<long>(levels.mixPoint));
  config->Write("/MainFrame/targetlufs", static_cast<long>(levels.targetLufs));
  config->Write("/MainFrame/outputdevice", wxString::FromUTF8(zarbel::audio::ChosenOutputDevice()));
  config->Write("/MainFrame/silencelimit", static_cast<long>(Decks().SilenceLimit() / 1000));
  StoreFades(config);
  config->Write("/MainFrame/crossfader", static_cast<long>(m_mix->Crossfader().value));
  for (int deck : {kLeft, kRight}) {
    if (Playlist(deck) && Playlist(deck)->WidthsChosen())
      list_columns::WriteWidths(config, ColumnsKey(deck), ListView(deck));
  }
  config->Write("/MainFrame/nrecpl", static_cast<long>(m_recent.size()));
  for (size_t i = 0; i < m_recent.size(); ++i) {
    config->Write(RecentKey(static_cast<int>(i)), PathToWx(m_recent[i]));
  }
  // Old recpl keys past the count stay; the count alone decides what is read back.
  // The toolkit reports a failed write as a log message, and would try again (and report
  // again) while the program ends: the caller tells the user once, and the store goes now.
  wxLogNull quiet;
  if (config->Flush()) return true;
  delete wxConfigBase::Set(nullptr);
  return false;
}

void MyFrame::PlaylistsEdited() {
  m_modified = true;
  UpdateTitle();
}

void MyFrame::UpdateTitle() {
  SetTitle(PathToDisplay(WindowTitle(m_playlistFile, m_modified)));
  PlaylistsChanged();  // every change of the playlists or their file ends here
}
