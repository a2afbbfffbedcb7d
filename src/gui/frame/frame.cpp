// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/frame/frame.h"
#include "gui/frame/playlist_keeper.h"

#include <wx/slider.h>
#include <wx/toolbar.h>

#include <unistd.h>
#include <cstdio>
#include <utility>

#include "analysis/loudness_cache.h"
#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "audio/sound_source.h"
#include "gui/frame/fade_chooser.h"
#include "gui/frame/frame_player_control.h"
#include "gui/frame/meter_clock.h"
#include "gui/history/play_history.h"
#include "gui/loudness/loudness_service.h"
#include "gui/onair/on_air_control.h"
#include "gui/onair/on_air_lights.h"
#include "gui/playlist/entry_list_view.h"
#include "gui/playlist/entry_probes.h"
#include "gui/playlist/playlist.h"
#include "gui/widgets/accessible.h"
#include "gui/widgets/ids.h"
#include "gui/widgets/level_meter.h"
#include "gui/widgets/main_panel.h"
#include "gui/widgets/menus.h"
#include "gui/widgets/pictures.h"

// Builds the main window, starts the sound output and takes everything down again. The constructor
// makes the widgets first, then the services, then the AutoMix, which gets this frame as its
// clock, playlists, loudness lookup and event receiver. The session is read before the audio
// starts, and the start-up sequence follows both. Entry probes stay held until the first Show, and
// a timer watches the output open in the background. The destructor depends on its order, because
// the parts call into one another.
MyFrame::MyFrame(int argc, char** argv, const wxString& title, const wxPoint& pos,
                 const wxSize& size, long style)
    : CachedAttributes(nullptr, wxID_ANY, title, pos, size, style, "frame"),
      m_decks{{Deck(this, kLeft), Deck(this, kRight)}} {
  SetIcons(MainIconBundle());
  SetMenuBar(BuildMenuBar());

  m_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                        wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
  const PanelLayout layout = MainPanelLayout(m_panel, false, true);
  m_groups = layout.panel;
  for (Deck& deck : m_decks) {
    // Side codes start at 1, so the left deck takes entry 0.
    deck.groups = layout.deck[deck.side() - 1];
    deck.FindWidgets(m_panel);
  }
  m_crossfader = dynamic_cast<wxSlider*>(m_panel->FindWindow(ids::Crossfader));
  InstallOverviews();
  const auto meter = [this](int id) { return dynamic_cast<LevelMeter*>(m_panel->FindWindow(id)); };
  // HeardChannel dereferences m_mix, which is created further down, so the meters must not ask for
  // a channel before then.
  m_meters = std::make_unique<MeterClock>(
      std::array<LevelMeter*, 2>{meter(ids::LeftMeter), meter(ids::RightMeter)},
      meter(ids::ProgramMeter), [this](Side side) { return HeardChannel(side); });

  auto* toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                wxTB_HORIZONTAL | wxNO_BORDER, "toolbar");
  BuildToolBar(toolbar);
  SetToolBar(toolbar);
  // Needs the finished toolbar, because the lights are looked up in it by name.
  m_onAir = std::make_unique<OnAirControl>(
      this, dynamic_cast<OnAirLights*>(toolbar->FindWindow("onAirLights")));
  m_onAir->onRecordingShown = [this](bool on) { GetMenuBar()->Check(ids::RecordMix, on); };
  m_onAir->onAirShown = [this](bool on) { GetMenuBar()->Check(ids::GoOnAir, on); };

  m_midiAsStream = true;
  m_showTags = true;
  m_allowCd = false;

  m_loudness = std::make_unique<analysis::LoudnessService>(analysis::LoudnessCache::DefaultFile());
  // Uses m_mix, so an arrival can be handled only once the decks exist.
  m_loudness->onArrival = [this](const std::string& path) {
    m_mix->LevelArrived(path);
    OverviewMeasured(path);
    RunOutLater();  // a measured track hands over at its last sound
  };
  m_probes = std::make_unique<EntryProbes>(
      [this](const std::vector<MySoundSource*>& opened) { EntriesOpened(opened); });
  // Held before the start-up sequence can add entries; m_probesHeld tells Show that a release is
  // still owed.
  m_probes->Hold();
  m_probesHeld = true;
  m_history = std::make_unique<PlayHistory>(static_cast<const LoudnessLookup&>(*this));
  // The interfaces are private bases, so the conversions have to be made here, inside the class;
  // make_unique could not make them itself.
  m_mix = std::make_unique<AutoMix>(
      static_cast<TickClock&>(*this), static_cast<DeckPlaylists&>(*this),
      static_cast<const LoudnessLookup&>(*this), static_cast<DeckEvents&>(*this));

  long showMixer = 1;
  long showMasterVolume = 1;
  ReadSession(&showMixer, &showMasterVolume);

  InitAudio();

  StartupSequence(argc, argv, showMixer, showMasterVolume);
  accessible::NameFromTips(this);
  // Cleared before RefitFrame, so that this one call does the fit put off during construction. The
  // stored placement is applied after it.
  m_building = false;
  RefitFrame();
  RestoreWindowPlacement();
  StartDesktopControl();
}

MyFrame::~MyFrame() {
  // First, because the meters' callback reads the decks.
  m_meters.reset();
  if (m_history) m_history->EndPlaying();
  // Has to come before the keeper is released in the next step.
  WriteKeptPlaylists();  // the playlists as the window leaves them
  m_keeper.reset();
  m_probes.reset();  // waits for the probes under way; the rest are dropped
  m_desktop.reset();
  // No tick may reach a window that is being taken apart.
  for (Deck& deck : m_decks) deck.DisarmTick();
  // The popup points into the decks' fades and flags, so it goes while they still exist.
  if (m_chooser) {
    m_chooser->Destroy();
    m_chooser = nullptr;
  }
  m_rowImages.reset();
  // A close that has stored the session already sets the flag, which prevents a second write.
  if (!m_sessionWritten) WriteSession();
  m_loudness.reset();  // waits for the measurement under way to give up
}

bool MyFrame::Show(bool show) {
  const bool changed = CachedAttributes<wxFrame>::Show(show);
  // True for the first showing only; later calls just pass through to the base class.
  if (show && m_probesHeld) {
    m_probesHeld = false;
    CallAfter([this] {
      // Takes the track and leaves an empty one behind, so it cannot be started twice.
      const FirstTrack first = std::exchange(m_firstTrack, FirstTrack{});
      // Events handled in the meantime may have removed the entry, so the playlist is asked before
      // the pointer is played.
      if (first.track && Playlist(first.side)->Holds(first.track))
        m_mix->Play(first.side, first.track);
      m_probes->Release();
    });
  }
  return changed;
}

namespace {
[[noreturn]] void FatalAudioError(wxWindow* parent, const wxString& text, const wxString& caption) {
  wxMessageBox(text, caption, wxOK | wxICON_ERROR, parent);
  // _exit does not flush stdio buffers, so pending output is written out first.
  std::fflush(nullptr);
  _exit(0);  // at once: no destructor runs, so no session is written
}

[[noreturn]] void FatalInitError(wxWindow* parent) {
  FatalAudioError(parent, "Error <FSOUND_Init>", "Error <FSOUND_Init>");
}
}  // namespace

void MyFrame::InitAudio() {
  const float version = FSOUND_GetVersion();
  if (version < 3.75f) {
    FatalAudioError(
        this,
        wxString::Format("Unable to found <fmod.dll> or invalid version of <fmod.dll> (%f)",
                         static_cast<double>(version)),
        "Error <FMOD_VERSION>");
  }
  // 40 ms queued ahead of what is heard: a control is heard within 50 ms. The output grows
  // it by itself after a dropout.
  FSOUND_SetBufferSize(40);
  // Each setter is given what its getter reports, so the current output, driver and mixer are set
  // explicitly before FSOUND_Init.
  FSOUND_SetOutput(FSOUND_GetOutput());
  FSOUND_SetDriver(FSOUND_GetDriver());
  FSOUND_SetMixer(FSOUND_GetMixer());
  // The output opens on a thread of its own: the window does not wait for the sound
  // server, and a server that does not answer cannot hold it up.
  zarbel::audio::OpenOutputInBackground(true);
  // Success here does not yet mean that a device opened; the timer started below finds that out.
  if (!FSOUND_Init(44100, 128, FSOUND_INIT_GLOBALFOCUS)) FatalInitError(this);
  m_outputCheck.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TellHowTheOutputOpened(); });
  m_outputCheck.Start(50);
}

void MyFrame::TellHowTheOutputOpened() {
  // Not tried yet: the timer keeps running and asks again in 50 ms.
  if (!zarbel::audio::OutputTried()) return;
  // Stopped before any message box, whose own event loop would let the timer fire again and open a
  // second one.
  m_outputCheck.Stop();
  if (zarbel::audio::OutputFailed()) FatalInitError(this);
  // Only the silent stand-in driver opened: say so once.
  const std::string problem = zarbel::audio::OutputProblem();
  // An empty text means a real output opened, so nothing is said.
  if (problem.empty()) return;
  wxMessageBox(
      "No sound device could be opened, so Zarbel runs without sound output: "
      "tracks play, but nothing is heard.\n\nOutputs tried:\n" +
          wxString::FromUTF8(problem),
      "No sound output", wxOK | wxICON_WARNING, this);
}

// The pause is shared, so it silences both decks here. A deck that plays but has no voice also
// gives -1.
int MyFrame::HeardChannel(Side side) const {
  const DeckPlayer& deck = m_mix->At(side);
  if (m_mix->Paused() || !deck.Plays() || !deck.Voice()) return -1;
  return deck.Voice()->PlayChannel();
}

wxWindow* MyFrame::Control(int id) const { return m_panel ? m_panel->FindWindow(id) : nullptr; }

// A missing menu bar or an unknown id counts as unchecked.
bool MyFrame::IsChecked(int menuId) const {
  wxMenuBar* bar = GetMenuBar();
  const wxMenuItem* item = bar ? bar->FindItem(menuId) : nullptr;
  return item && item->IsChecked();
}

EntryListView* MyFrame::ListView(int deck) const { return DeckOf(deck).widgets().list; }

const DeckFade& MyFrame::GetFade(int slot) const {
  // Even slots are fade-ins and odd ones fade-outs, with the left deck's below kRightFadeIn. Slot
  // 0 is therefore the left fade-in, and FadeSlot must keep that order.
  return m_mix->At(slot < kRightFadeIn ? kLeft : kRight).Fade(slot % 2 == 0);
}
