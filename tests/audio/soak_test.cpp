// SPDX-License-Identifier: GPL-3.0-or-later
// A long unattended evening, rendered offline: a thousand short tracks of one playlist
// handed over one after the other, each starting shortly before the last one ends.
// Every track that has played stays in the playlist, as it does in the program; what
// it held while playing (decoder, open file, buffered audio) must be given back.
#include <dirent.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <vector>

#include "audio/sound_source.h"
#include "offline_fixture.h"
#include "support/test_media.h"

namespace audiotest {
namespace {

long ResidentBytes() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

int OpenFiles() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

using Soak = OfflineEngine;

TEST_F(Soak, AThousandHandedOverTracksKeepMemoryAndFilesFlat) {
  testsupport::TempDir dir;
  const std::string path = dir.File("short.mp3");
  testsupport::ToneSpec spec;
  spec.seconds = 0.3;
  ASSERT_TRUE(testsupport::MakeTone(path, spec));
  constexpr int kTracks = 1000;
  std::vector<std::unique_ptr<MySoundSource>> playlist;
  for (int i = 0; i < kTracks; ++i)
    playlist.push_back(std::make_unique<MySoundSource>(path, i, true));

  long residentAfter20 = 0;
  int filesAfter20 = 0;
  int playing = 0;
  ASSERT_EQ(playlist[0]->Play(255), 0);
  for (int rendered = 0; playing < kTracks && rendered < kTracks * 20; ++rendered) {
    Render(50);
    MySoundSource& current = *playlist[playing];
    // The next track starts once the current one has less than 100 ms left.
    if (!current.IsPlaying() || current.GetLength() - current.GetTime() < 100) {
      if (playing == 20) {
        residentAfter20 = ResidentBytes();
        filesAfter20 = OpenFiles();
      }
      if (++playing < kTracks) {
        ASSERT_EQ(playlist[playing]->Play(255), 0) << playing;
      }
    }
  }
  ASSERT_EQ(playing, kTracks);
  Render(500);  // the last one ends
  EXPECT_FALSE(playlist.back()->IsPlaying());
  EXPECT_LE(OpenFiles(), filesAfter20);
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizer keeps freed memory in quarantine: only a plain build measures this.
  EXPECT_LT(ResidentBytes() - residentAfter20, 8L << 20)
      << "after 20 tracks " << residentAfter20 / 1024 << " KiB, after " << kTracks << " "
      << ResidentBytes() / 1024 << " KiB";
#endif
}

}  // namespace
}  // namespace audiotest
