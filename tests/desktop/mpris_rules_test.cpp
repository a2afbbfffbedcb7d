// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/mpris/mpris_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Feeds literal values to the rule functions behind the desktop player interface and compares what
// they return, with no bus, window or audio involved. Most inputs sit on an edge: a missing tag, a
// seek that lands exactly on the end, a volume that is not a number. Each test builds its own
// data, so the tests may run in any order.
TEST(MprisRules, PlaybackStatus) {
  EXPECT_EQ(PlaybackStatusOf(true, false), "Playing");
  EXPECT_EQ(PlaybackStatusOf(true, true), "Paused");
  EXPECT_EQ(PlaybackStatusOf(false, false), "Stopped");
  EXPECT_EQ(PlaybackStatusOf(false, true), "Stopped");
}

TEST(MprisRules, MetadataFromTagsOrTheFileName) {
  TrackFacts tagged{"/music/a b/01 Song.mp3",
                    61500,
                    {{"ARTIST", "Ann"}, {"TITLE", "Song"}, {"ALBUM", "Live"}},
                    7};
  TrackMetadata m = MetadataOf(tagged);
  // The fourth field of the facts, 7, becomes the last part of the id.
  EXPECT_EQ(m.trackId, "/org/zarbel/track/7");
  // The facts give the length in milliseconds and the metadata in microseconds: 61500 * 1000 =
  // 61500000.
  EXPECT_EQ(m.lengthUs, 61500000);
  EXPECT_EQ(m.title, "Song");
  EXPECT_EQ(m.artist, "Ann");
  EXPECT_EQ(m.album, "Live");
  EXPECT_EQ(m.url, "file:///music/a%20b/01%20Song.mp3");

  // No tags, an empty title tag, no length: the file name, and nothing else.
  TrackFacts plain{"/music/.hidden/Intro.take2.wav", 0, {{"TITLE", ""}}, 8};
  m = MetadataOf(plain);
  // Only the last extension is cut, so "Intro.take2.wav" keeps its inner dot, and the dot in the
  // folder name plays no part.
  EXPECT_EQ(m.title, "Intro.take2");
  EXPECT_EQ(m.artist, "");
  EXPECT_EQ(m.album, "");
  EXPECT_EQ(m.lengthUs, 0);
  EXPECT_NE(m.trackId, MetadataOf(tagged).trackId);

  // A CD track has a drive path: no file URI.
  TrackFacts cd{"D:\\Track05.cda", 180000, {}, 9, true};
  m = MetadataOf(cd);
  EXPECT_EQ(m.url, "");
  EXPECT_EQ(m.title, "Track05");
}

TEST(MprisRules, FileUriEncodesEverythingButUnreservedBytes) {
  struct Case {
    const char* path;
    const char* uri;
  } cases[] = {
      {"/a/b.mp3", "file:///a/b.mp3"},
      {"/x/100%#?.ogg", "file:///x/100%25%23%3F.ogg"},
      {"/m/\xc3\xa9t\xc3\xa9.flac", "file:///m/%C3%A9t%C3%A9.flac"},  // UTF-8 bytes
      {"/m/\xe9t\xe9.wav", "file:///m/%E9t%E9.wav"},                  // Latin-1 bytes as they are
      {"relative/x.mp3", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(FileUri(c.path), c.uri) << c.path;
}

TEST(MprisRules, SeekTargetsAndPositions) {
  struct Case {
    // All four are in microseconds. A target of -1 stands for running past the end, and a length
    // of 0 for an unknown one.
    long long position, offset, length, target;
  } cases[] = {
      {10000000, 5000000, 60000000, 15000000},
      {10000000, -20000000, 60000000, 0},  // before the start: the start
      {58000000, 2000000, 60000000, -1},   // at the end: the next track
      {58000000, 9000000, 60000000, -1},
      {58000000, 9000000, 0, 67000000},  // unknown length: no end to run into
  };
  for (const Case& c : cases) {
    // The end itself already counts as past it: 58000000 + 2000000 equals the length of 60000000
    // and gives -1.
    EXPECT_EQ(SeekTargetUs(c.position, c.offset, c.length), c.target)
        << c.position << "+" << c.offset;
  }
  TrackMetadata track;
  track.trackId = "/org/zarbel/track/3";
  track.lengthUs = 60000000;
  EXPECT_TRUE(AcceptsPosition(track, "/org/zarbel/track/3", 0));
  // Unlike a relative seek, an absolute position may equal the length; one microsecond more is
  // refused.
  EXPECT_TRUE(AcceptsPosition(track, "/org/zarbel/track/3", 60000000));
  EXPECT_FALSE(AcceptsPosition(track, "/org/zarbel/track/3", 60000001));
  EXPECT_FALSE(AcceptsPosition(track, "/org/zarbel/track/3", -1));
  EXPECT_FALSE(AcceptsPosition(track, "/org/zarbel/track/2", 1000));  // an older track
}

TEST(MprisRules, VolumeToSliderIsClampedAndRounded) {
  struct Case {
    double volume;
    int value;
  } cases[] = {{0.0, 0},
               {1.0, 100},
               {0.5, 50},
               {0.504, 50},
               {0.506, 51},
               {-0.3, 0},
               {1.7, 100},
               {std::numeric_limits<double>::quiet_NaN(), 0},
               {std::numeric_limits<double>::infinity(), 100}};
  // The slider's top is 100, so 0.504 becomes 50.4 and rounds to 50, while 0.506 becomes 50.6 and
  // rounds to 51. NaN needs a case of its own because it compares false with both bounds.
  for (const Case& c : cases) EXPECT_EQ(SliderValueOfVolume(c.volume, 100), c.value) << c.volume;
}

TEST(MprisRules, ChangedPropertiesNameEachDifference) {
  PlayerState a;
  PlayerState b = a;
  EXPECT_TRUE(ChangedProperties(a, b).empty());
  b.status = "Playing";
  b.hasTrack = true;
  b.track.trackId = "/org/zarbel/track/1";
  b.volume = 0.5;
  b.canPause = true;
  // Vectors compare element by element, so this fixes the order of the names as well as the set.
  EXPECT_EQ(ChangedProperties(a, b),
            (std::vector<std::string>{"PlaybackStatus", "Metadata", "Volume", "CanPause"}));
  PlayerState c = b;
  c.track.title = "Other";
  // canPause stays true from b, so CanPause must be missing from the list below.
  c.canGoNext = c.canGoPrevious = c.canPlay = c.canSeek = true;
  EXPECT_EQ(
      ChangedProperties(b, c),
      (std::vector<std::string>{"Metadata", "CanGoNext", "CanGoPrevious", "CanPlay", "CanSeek"}));
  // Without a track, what the track fields hold does not count.
  PlayerState d, e;
  // hasTrack is false on both sides, so the differing title must not be reported as Metadata.
  e.track.title = "stale";
  EXPECT_TRUE(ChangedProperties(d, e).empty());
}

}  // namespace
