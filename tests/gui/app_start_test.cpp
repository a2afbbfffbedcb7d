// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up of the main window: the audio library's two fatal errors, position and style.
#include <gtest/gtest.h>
#include <wx/config.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/decoder.h"
#include "audio/fmod_api.h"
#include "audio/layer.h"
#include "audio/sound_source.h"
#include "gui/frame/frame.h"
#include "gui/playlist/playlist.h"
#include "support/gui_harness.h"
#include "support/scoped_env.h"
#include "support/test_media.h"

using testsupport::AnswerMessageBox;
using testsupport::ExpectDialog;
using testsupport::GuiTest;

namespace {

// In the child of a death test: answer the fatal box, print what it said, start a frame.
// Whether a shared library whose file name contains `name` is loaded in this process.
bool Loaded(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(name) != std::string::npos) return true;
  return false;
}

void StartWithFatalBox(GuiTest* /*unused*/, const std::function<MyFrame*()>& start) {
  ExpectDialog([](wxDialog* dialog) {
    auto* box = dynamic_cast<wxMessageDialog*>(dialog);
    fprintf(stderr, "BOX[%s|%s|%ld]\n", box ? box->GetMessage().utf8_str().data() : "?",
            box ? box->GetCaption().utf8_str().data() : "?",
            box ? static_cast<long>(box->GetMessageDialogStyle() & (wxOK | wxICON_ERROR)) : 0L);
    fflush(stderr);
    return static_cast<int>(wxID_OK);
  });
  start();
}

class AppStart : public GuiTest {};

TEST_F(AppStart, VersionBelowBoundaryShowsFatalMessageAndExitsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string stored = StoreText();
  const long okAndError = wxOK | wxICON_ERROR;
  EXPECT_EXIT(
      {
        zarbel::audio::OverrideVersionForTesting(3.74f);
        StartWithFatalBox(this, [&] { return StartFrame(); });
      },
      ::testing::ExitedWithCode(0),
      "BOX\\[Unable to found <fmod\\.dll> or invalid version of <fmod\\.dll> "
      "\\(3\\.740000\\)\\|Error "
      "<FMOD_VERSION>\\|" +
          std::to_string(okAndError) + "\\]");
  // The child never wrote a session: the stored one is as it was.
  EXPECT_EQ(StoreText(), stored);
}

TEST_F(AppStart, FailedInitialisationShowsFatalMessageAndExitsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string stored = StoreText();
  EXPECT_EXIT(
      {
        zarbel::audio::FailNextInitForTesting(true);
        StartWithFatalBox(this, [&] { return StartFrame(); });
      },
      ::testing::ExitedWithCode(0), "BOX\\[Error <FSOUND_Init>\\|Error <FSOUND_Init>\\|");
  EXPECT_EQ(StoreText(), stored);
}

TEST_F(AppStart, VersionAtBoundaryStartsTheWindow) {
  zarbel::audio::OverrideVersionForTesting(3.75f);
  MyFrame* frame = StartFrame();
  zarbel::audio::OverrideVersionForTesting(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsShown());
}

TEST_F(AppStart, WindowOpensAtFiftyFiftyAndCanBeResizedAndMaximised) {
  MyFrame* frame = StartFrame();
  const long style = frame->GetWindowStyleFlag();
  EXPECT_TRUE(style & wxRESIZE_BORDER);
  EXPECT_TRUE(style & wxMAXIMIZE_BOX);
  EXPECT_TRUE(style & wxMINIMIZE_BOX);
  EXPECT_TRUE(style & wxCLOSE_BOX);
  EXPECT_EQ(frame->GetPosition(), wxPoint(50, 50));
}

TEST_F(AppStart, WithoutASoundDeviceTheUserIsToldOnce) {
  wxString text, caption;
  {
    testsupport::ScopedEnv env(testsupport::NoSoundOutput());
    ExpectDialog(AnswerMessageBox(wxID_OK, &text, &caption));
    StartFrame();
    testsupport::RunEventLoopFor(100);
  }
  EXPECT_EQ(testsupport::PendingDialogAnswers(), 0u);
  EXPECT_EQ(caption, "No sound output");
  EXPECT_TRUE(text.Contains("runs without sound output")) << text;
  EXPECT_TRUE(text.Contains("pulseaudio: ")) << text;
  // The silent driver asked for by name (as the tests do) is no reason to speak up.
  CloseFrame();
  FSOUND_Close();
  testsupport::ScopedEnv env("SDL_AUDIODRIVER", "dummy");
  StartFrame();
  testsupport::RunEventLoopFor(100);
}

// A sound server that takes the connection and never answers (a socket nobody accepts
// on) holds up neither the window nor its first track. Once the server is gone the output
// opens on the next driver, and the track plays there.
TEST_F(AppStart, ASoundServerThatDoesNotAnswerHoldsUpNothing) {
  const std::string path = home_ + "/silent-server";
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listening, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(listening, 8), 0);
  testsupport::ToneSpec spec;
  spec.seconds = 20.0;
  const std::string tone = home_ + "/tone.wav";
  ASSERT_TRUE(testsupport::MakeTone(tone, spec));

  testsupport::ScopedEnv drivers("SDL_AUDIODRIVER", "pulseaudio,dummy");
  const std::string server = "unix:" + path;
  testsupport::ScopedEnv at("PULSE_SERVER", server.c_str());
  const auto begun = std::chrono::steady_clock::now();
  MyFrame* frame = StartFrame({tone});
  testsupport::RunEventLoopFor(200);
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(5));
  EXPECT_TRUE(frame->IsShown());
  EXPECT_FALSE(zarbel::audio::OutputTried());
  MySoundSource* track = frame->Playlist(kLeft)->GetSource(0);
  EXPECT_TRUE(track->IsPlaying());
  const long waited = track->GetTime();

  close(listening);  // the server goes away
  ASSERT_TRUE(testsupport::RunUntil([] { return zarbel::audio::OutputTried(); }, 10000));
  EXPECT_FALSE(zarbel::audio::OutputFailed());
  EXPECT_TRUE(testsupport::RunUntil([&] { return track->GetTime() > waited + 200; }, 5000));
  unlink(path.c_str());
}

// No output can be opened at all: told after the window shows, as when it was opened
// before, and nothing is written.
TEST_F(AppStart, NoOutputAtAllShowsTheFatalMessageOnceTried) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string stored = StoreText();
  EXPECT_EXIT(
      {
        testsupport::ScopedEnv drivers("SDL_AUDIODRIVER", "nosuchdriver");
        StartWithFatalBox(this, [&] {
          MyFrame* frame = StartFrame();
          testsupport::RunEventLoopFor(2000);
          return frame;
        });
      },
      ::testing::ExitedWithCode(0), "BOX\\[Error <FSOUND_Init>\\|Error <FSOUND_Init>\\|");
  EXPECT_EQ(StoreText(), stored);
}

// The named track's start and the probes of the entries wait until the window shows, and
// then happen: the track plays and every row gets its length.
TEST_F(AppStart, TheNamedTrackStartsAndEveryEntryIsProbedOnceTheWindowShows) {
  testsupport::ToneSpec spec;
  spec.seconds = 2.0;
  std::vector<std::string> tones;
  for (const char* name : {"/one.wav", "/two.wav", "/three.wav"}) {
    tones.push_back(home_ + name);
    ASSERT_TRUE(testsupport::MakeTone(tones.back(), spec));
  }
  MyFrame* frame = StartFrame(tones);
  MyPlayList* list = frame->Playlist(kLeft);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_TRUE(list->GetSource(0)->IsPlaying());
  ASSERT_TRUE(testsupport::RunUntil([&] { return frame->EntriesWaiting() == 0; }, 5000));
  for (int row = 0; row < 3; ++row) EXPECT_NEAR(list->GetSource(row)->GetLength(), 2000, 100);
}

// The window starts without the decoders' libraries (FFmpeg alone brings about ninety);
// they load when the first item is probed, and then the probe answers. In a child of its
// own, so that no earlier test has loaded them.
TEST_F(AppStart, TheDecodersLoadWhenFirstNeededNotWithTheWindow) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string tone = home_ + "/tone.wav";
  ASSERT_TRUE(testsupport::MakeTone(tone, {}));
  EXPECT_EXIT(
      {
        StartFrame();
        testsupport::RunEventLoopFor(100);
        const bool atStart = Loaded("libavformat");
        const bool probed = zarbel::audio::ProbeFfmpeg(tone).has_value();
        fprintf(stderr, "LOADED[%d|%d|%d]\n", atStart, Loaded("libavformat"), probed);
        fflush(stderr);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "LOADED\\[0\\|1\\|1\\]");
}

}  // namespace
