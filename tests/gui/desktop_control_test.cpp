// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop control of the real main window: a D-Bus client on a private session bus
// steers two decks on the dummy driver and watches what the player announces.
#include <gtest/gtest.h>
#include <wx/combobox.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "deck_fixture.h"
#include "support/frame_access.h"
#include "support/private_bus.h"

namespace {

using testsupport::BusClient;
using testsupport::PrivateBus;
using testsupport::RunEventLoopFor;
using testsupport::RunUntil;

constexpr const char* kName = "org.mpris.MediaPlayer2.zarbel";
constexpr const char* kPlayer = "org.mpris.MediaPlayer2.Player";

class DesktopControl : public DeckFixture {
 protected:
  void SetUp() override {
    DeckFixture::SetUp();
    bus_ = std::make_unique<PrivateBus>();
    ASSERT_TRUE(bus_->Running()) << "dbus-daemon did not start";
    client_ = std::make_unique<BusClient>(bus_->Address(), [] { RunEventLoopFor(5); });
    StartFrame();
  }
  void TearDown() override {
    DeckFixture::TearDown();
    client_.reset();
    bus_.reset();
  }

  std::string Status() { return client_->GetString(kName, kPlayer, "PlaybackStatus"); }
  std::string Title() { return client_->MetadataText(kName, "xesam:title"); }
  std::string TaggedTone(const std::string& file, const std::string& title, double hz) {
    testsupport::ToneSpec spec;
    spec.seconds = 30;
    spec.frequency = hz;
    spec.title = title;
    spec.artist = "Tester";
    const std::string path = dir_.File(file);
    EXPECT_TRUE(testsupport::MakeTone(path, spec));
    return path;
  }
  // Waits for a PropertiesChanged of `property` after the first `from` signals.
  void ExpectAnnounced(const std::string& property, std::size_t from) {
    EXPECT_TRUE(client_->WaitForSignal(property, from)) << property << " was not announced";
  }

  std::unique_ptr<PrivateBus> bus_;
  std::unique_ptr<BusClient> client_;
};

TEST_F(DesktopControl, MediaKeysPauseResumeAndHandOverWithTheSetFades) {
  frame_->Playlist(kLeft)->AddFile(TaggedTone("first.mp3", "First", 440));
  frame_->Playlist(kRight)->AddFile(TaggedTone("second.mp3", "Second", 660));
  ToggleMenu(ids::AutoCrossfade, true);
  static_cast<wxComboBox*>(frame_->Control(ids::LeftFadeOutLength))->SetValue("2");
  static_cast<wxComboBox*>(frame_->Control(ids::RightFadeInLength))->SetValue("2");
  FrameTestAccess::Fade(*frame_, kLeftFadeOut).type = 1;
  FrameTestAccess::Fade(*frame_, kRightFadeIn).type = 1;
  MySoundSource* first = Row(kLeft, 0);
  MySoundSource* second = Row(kRight, 0);

  ASSERT_TRUE(client_->PumpUntil([&] { return client_->HasOwner(kName); }));
  EXPECT_EQ(Status(), "Stopped");

  std::size_t seen = client_->signals.size();
  Click(ids::LeftPlay);
  ExpectAnnounced("PlaybackStatus", seen);
  ExpectAnnounced("Metadata", seen);
  EXPECT_EQ(Status(), "Playing");
  EXPECT_EQ(Title(), "First");
  EXPECT_EQ(client_->MetadataText(kName, "xesam:url").rfind("file:///", 0), 0u);

  // Pause holds the deck where it is.
  RunEventLoopFor(300);
  seen = client_->signals.size();
  ASSERT_TRUE(client_->Call(kName, kPlayer, "Pause"));
  ExpectAnnounced("PlaybackStatus", seen);
  EXPECT_EQ(Status(), "Paused");
  // A pause fades out over 5 ms of sound; from then on the deck stands still.
  RunEventLoopFor(200);
  const int heldAt = first->GetTime();
  RunEventLoopFor(600);
  EXPECT_EQ(first->GetTime(), heldAt);
  EXPECT_TRUE(first->IsPlaying());

  seen = client_->signals.size();
  ASSERT_TRUE(client_->Call(kName, kPlayer, "PlayPause"));
  ExpectAnnounced("PlaybackStatus", seen);
  EXPECT_EQ(Status(), "Playing");
  ASSERT_TRUE(RunUntil([&] { return first->GetTime() >= heldAt + 300; }, 3000));

  // Next: the other deck's track starts at once and leads; the first fades out over its
  // 2 s (linear) on its own clock and then stops.
  seen = client_->signals.size();
  const int handedOverAt = first->GetTime();
  ASSERT_TRUE(client_->Call(kName, kPlayer, "Next"));
  ExpectAnnounced("Metadata", seen);
  EXPECT_EQ(Title(), "Second");
  EXPECT_TRUE(second->IsPlaying());
  int lastTime = handedOverAt, lastVolume = 255, lowest = 255;
  bool rising = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        if (!first->IsPlaying()) return true;
        const int t = first->GetTime();
        const int volume = FSOUND_GetVolume(first->channel);
        if (volume < 0) return false;
        const double expected = 255.0 * (1.0 - (t - handedOverAt) / 2000.0);
        EXPECT_NEAR(volume, expected, 255 * 0.06 + 255 * 150 / 2000.0)
            << "at " << t - handedOverAt << " ms";
        EXPECT_LE(volume, lastVolume);
        lastVolume = volume;
        lowest = std::min(lowest, volume);
        lastTime = t;
        rising |=
            FSOUND_GetVolume(second->channel) > 100 && FSOUND_GetVolume(second->channel) < 255;
        return false;
      },
      6000));
  // The fade ends on the deck timer's first tick after its 2 s: up to a tick (100 ms) and
  // that tick's lateness on a loaded machine later.
  EXPECT_GE(lastTime - handedOverAt, 1800);
  EXPECT_LE(lastTime - handedOverAt, 2300);
  EXPECT_LT(lowest, 40);
  EXPECT_TRUE(rising) << "the incoming track fades in";
  EXPECT_TRUE(second->IsPlaying());
  EXPECT_EQ(Status(), "Playing");

  // Volume is the master volume.
  seen = client_->signals.size();
  ASSERT_TRUE(client_->Set(kName, kPlayer, "Volume", g_variant_new_double(0.4)));
  ExpectAnnounced("Volume", seen);
  EXPECT_EQ(Slider(ids::MasterVolume)->GetValue(), 40);

  // Stop ends both decks.
  seen = client_->signals.size();
  ASSERT_TRUE(client_->Call(kName, kPlayer, "Stop"));
  ExpectAnnounced("PlaybackStatus", seen);
  EXPECT_EQ(Status(), "Stopped");
  EXPECT_FALSE(second->IsPlaying());
}

TEST_F(DesktopControl, PreviousSeekAndQuitAct) {
  frame_->Playlist(kLeft)->AddFile(TaggedTone("a.wav", "A", 440));
  frame_->Playlist(kLeft)->AddFile(TaggedTone("b.wav", "B", 550));
  ASSERT_TRUE(client_->PumpUntil([&] { return client_->HasOwner(kName); }));
  ASSERT_TRUE(client_->Call(kName, kPlayer, "Play"));  // stopped: the left deck's first row
  EXPECT_EQ(CurrentRow(kLeft), 0);
  ASSERT_TRUE(frame_->Decks().Play(kLeft, Row(kLeft, 1)));
  ASSERT_TRUE(client_->Call(kName, kPlayer, "Previous"));
  EXPECT_EQ(CurrentRow(kLeft), 0);
  EXPECT_TRUE(Row(kLeft, 0)->IsPlaying());

  ASSERT_TRUE(client_->Call(kName, kPlayer, "Seek", g_variant_new("(x)", gint64{10000000})));
  ASSERT_TRUE(client_->WaitForSignal("Seeked"));
  EXPECT_NEAR(Row(kLeft, 0)->GetTime(), 10000, 300);
  const std::string id = client_->MetadataText(kName, "mpris:trackid");
  ASSERT_TRUE(client_->Call(kName, kPlayer, "SetPosition",
                            g_variant_new("(ox)", id.c_str(), gint64{20000000})));
  EXPECT_NEAR(Row(kLeft, 0)->GetTime(), 20000, 300);
  // Past the end: on to the next row (player and mixer alike, a track of its own deck here).
  ASSERT_TRUE(client_->Call(kName, kPlayer, "Seek", g_variant_new("(x)", gint64{60000000})));
  EXPECT_EQ(CurrentRow(kLeft), 1);

  // Quit is the Exit command: the window closes and the session is written.
  wxWindow* window = frame_;
  EXPECT_TRUE(client_->Call(kName, "org.mpris.MediaPlayer2", "Quit"));
  const bool closed = RunUntil([&] { return !wxTopLevelWindows.Find(window); }, 3000);
  EXPECT_TRUE(closed);
  if (closed) frame_ = nullptr;  // the toolkit has destroyed it
  EXPECT_TRUE(std::ifstream(StoreFile()).good());
}

// No session bus at all: the player starts, plays and says nothing about it.
class WithoutSessionBus : public DeckFixture {};

TEST_F(WithoutSessionBus, ThePlayerStartsAndPlaysQuietly) {
  const std::string log = dir_.File("stderr.txt");
  fflush(stderr);
  const int saved = dup(2);
  ASSERT_TRUE(freopen(log.c_str(), "w", stderr));
  StartFrame();
  frame_->Playlist(kLeft)->AddFile(Tone("t.wav", 5));
  Click(ids::LeftPlay);
  const bool plays = RunUntil([&] { return Row(kLeft, 0)->GetTime() >= 400; }, 5000);
  fflush(stderr);
  dup2(saved, 2);
  close(saved);
  EXPECT_TRUE(plays);
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  for (const char* word : {"bus", "Bus", "BUS", "mpris"}) {
    EXPECT_EQ(text.str().find(word), std::string::npos) << text.str();
  }
}

}  // namespace
