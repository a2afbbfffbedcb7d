// SPDX-License-Identifier: GPL-3.0-or-later
// The history files: records written and read back through real files in a temporary
// folder, a record cut off by a crash, folders that refuse, the day's file, export.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <thread>

#include "history/csv.h"
#include "history/history_export.h"
#include "history/history_files.h"
#include "rules/playlist/m3u.h"
#include "support/file_faults.h"
#include "support/scoped_env.h"
#include "support/test_media.h"

namespace {

using history::HistoryRow;
using history::PlayRecord;
using history::WallClock;

// A local time in the zone the test set (TZ), as the clock would give it.
WallClock::time_point At(int year, int month, int day, int hour, int minute, int second) {
  // The struct counts years from 1900 and months from 0, so December 2026 goes in as year 126 and
  // month 11.
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  // -1 leaves it to mktime to work out whether daylight saving applies in the current zone. The
  // zero from tm{} would claim standard time.
  tm.tm_isdst = -1;
  return WallClock::from_time_t(std::mktime(&tm));
}

// Sets the time zone for a scope.
class Zone {
 public:
  // The member initialiser has already put tz into the environment when the body runs, so tzset()
  // reads the new value.
  explicit Zone(const char* tz) : env_("TZ", tz) { tzset(); }

 private:
  // Gone last, after env_ put the old zone back: the library takes it again.
  struct Again {
    ~Again() { tzset(); }
  } again_;
  // Has to stay declared below again_. Members are destroyed in reverse order, and the other way
  // round tzset() would run while TZ still held the test's zone.
  testsupport::ScopedEnv env_;
};

// A complete record whose fields a test then changes as it needs. The end is a fixed 184 seconds
// after the start, whatever lengthMs says. The default start is read from the clock anew at each
// call, so tests that name a day's file pass their own.
PlayRecord Record(const std::string& path, const std::string& title,
                  WallClock::time_point start = WallClock::now()) {
  PlayRecord r;
  r.start = start;
  r.end = start + std::chrono::seconds(184);
  r.deck = "right";
  r.started = "automatic";
  r.ended = "hand-over";
  r.heardMs = 178400;
  r.path = path;
  r.artist = "The Artist";
  r.title = title;
  // 184.25 s and -14.25 LUFS lie exactly halfway between two values of one decimal, so they pin
  // the rounding: the rows are expected to hold 184.2 and -14.2.
  r.lengthMs = 184250;
  r.loudnessLufs = -14.25;
  r.gainDb = -3.75;
  return r;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes the file if there is none, but not its folder. The stream is a temporary, closed at the
// end of the statement, so the bytes can be read back as soon as this returns. A failed write is
// not reported.
void AppendBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

class History : public ::testing::Test {
 protected:
  testsupport::TempDir dir_;
  // A fixed zone makes the day in a file's name and the +00:00 in the expected times independent
  // of the machine.
  Zone zone_{"UTC"};
  // Initialised from dir_, so it must stay below it. This is only a name: nothing exists there
  // until a writer or the test itself creates it.
  std::string folder_ = dir_.File("history");
};

TEST_F(History, RecordsComeBackFieldForFieldWhateverTheirPathsHold) {
  const std::vector<std::string> paths = {
      "/music/plain.mp3",
      "/music/with, comma.mp3",
      "/music/with \"quotes\".mp3",
      "/music/with\nnewline.mp3",
      "/music/with\r\ncrlf\r.mp3",
      "/music/latin1 \xe9t\xe9.mp3",  // not UTF-8: bytes as they are
      "/music/\"\",\n,\"",
  };
  const WallClock::time_point start = At(2026, 12, 17, 21, 4, 5);
  std::vector<HistoryRow> expected;
  {
    history::HistoryWriter writer(folder_);
    for (const std::string& path : paths) {
      PlayRecord r = Record(path, "Title \"" + path + "\"", start);
      ASSERT_TRUE(writer.Append(r)) << path;
      // RowOf gives the text form of the record, so the comparison below tests the way through the
      // file. What RowOf writes is checked separately on the first and last rows.
      expected.push_back(history::RowOf(r));
    }
    PlayRecord unmeasured = Record("/music/new.flac", "", start);
    // A loudness that was not measured becomes an empty field, not a zero.
    unmeasured.loudnessLufs.reset();
    unmeasured.ended = "failed: the file is gone";
    ASSERT_TRUE(writer.Append(unmeasured));
    expected.push_back(history::RowOf(unmeasured));
  }
  // Compares whole rows in order, so a path split at its comma, quote or line end would show as a
  // wrong row or a wrong count.
  EXPECT_EQ(history::ReadHistoryDay("2026-12-17", folder_), expected);

  const HistoryRow& first = expected.front();
  EXPECT_EQ(first[history::kStart], "2026-12-17T21:04:05+00:00");
  // 184 seconds are 3 minutes 4 seconds: 21:04:05 becomes 21:07:09.
  EXPECT_EQ(first[history::kEnd], "2026-12-17T21:07:09+00:00");
  EXPECT_EQ(first[history::kHeard], "178.4");
  EXPECT_EQ(first[history::kLength], "184.2");
  EXPECT_EQ(first[history::kLoudness], "-14.2");
  EXPECT_EQ(first[history::kGain], "-3.75");
  EXPECT_EQ(expected.back()[history::kLoudness], "");
  // One header, at the top.
  const std::string text = ReadFile(folder_ + "/2026-12-17.csv");
  // Searching backwards from position 0 can match only at position 0, so this asks whether the
  // text begins with the header.
  EXPECT_EQ(text.rfind("start,end,deck,started,ended,seconds heard,path,artist,title,length,"
                       "loudness (LUFS),gain (dB)\n",
                       0),
            0u);
  // The search begins at 1 to pass over the header just found; the eight records appended after it
  // must not have brought another.
  EXPECT_EQ(text.find("start,end", 1), std::string::npos);
}

TEST_F(History, TimesCarryTheLocalOffset) {
  const struct {
    const char* tz;
    const char* text;
  } cases[] = {
      {"UTC", "2026-07-01T12:00:00+00:00"},
      {"XST-5:30", "2026-07-01T17:30:00+05:30"},
      {"YST3", "2026-07-01T09:00:00-03:00"},
  };
  std::tm noon{};
  noon.tm_year = 126;
  noon.tm_mon = 6;
  noon.tm_mday = 1;
  noon.tm_hour = 12;
  // timegm takes the fields as UTC whatever TZ says, so the three cases share one moment and
  // differ only in how it is written.
  const WallClock::time_point when = WallClock::from_time_t(timegm(&noon));
  for (const auto& c : cases) {
    Zone zone(c.tz);
    EXPECT_EQ(history::IsoLocalTime(when), c.text) << c.tz;
  }
}

TEST_F(History, ARecordCutOffByACrashIsLeftOutAndCutAwayBeforeTheNextOne) {
  const WallClock::time_point start = At(2026, 3, 1, 10, 0, 0);
  const std::string file = folder_ + "/2026-03-01.csv";
  {
    history::HistoryWriter writer(folder_);
    ASSERT_TRUE(writer.Append(Record("/music/one.mp3", "one", start)));
    ASSERT_TRUE(writer.Append(Record("/music/two.mp3", "two", start)));
  }
  // Cut inside a quoted path that holds a line end: the part after it looks like a line
  // of its own.
  const std::string line = history::CsvLine(history::RowOf(Record("/m/a,\nb.mp3", "x", start)));
  // The first line end in the record is the one inside the path, so the cut keeps it and two
  // characters more. The torn text ends in an open quote, /m/a, a comma, the line end and "b.".
  const std::string torn = line.substr(0, line.find('\n') + 3);
  AppendBytes(file, torn);
  std::vector<HistoryRow> rows = history::ReadHistoryDay("2026-03-01", folder_);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][history::kTitle], "two");

  // The next run's first record is whole, not swallowed by the cut-off one.
  {
    // A new writer stands for the next run: it finds the torn end in a file that it did not write
    // itself.
    history::HistoryWriter writer(folder_);
    ASSERT_TRUE(writer.Append(Record("/music/three.mp3", "three", start)));
  }
  rows = history::ReadHistoryDay("2026-03-01", folder_);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2][history::kTitle], "three");
  EXPECT_EQ(rows[2][history::kPath], "/music/three.mp3");
  EXPECT_EQ(ReadFile(file).find(torn), std::string::npos);
}

TEST_F(History, ARecordThatCouldNotBeWrittenWholeIsCutBackAndTheNextOneStandsAlone) {
  const WallClock::time_point start = At(2026, 3, 2, 10, 0, 0);
  const std::string file = folder_ + "/2026-03-02.csv";
  history::HistoryWriter writer(folder_);
  ASSERT_TRUE(writer.Append(Record("/music/one.mp3", "one", start)));
  const std::string before = ReadFile(file);
  {
    // The disk fills up part way through the next record.
    testsupport::FileSizeLimit limit(before.size() + 40);
    EXPECT_FALSE(writer.Append(Record("/music/two.mp3", "two", start)));
  }
  EXPECT_EQ(ReadFile(file), before);
  std::string reason;
  EXPECT_TRUE(writer.TakeFailure(&reason));
  EXPECT_NE(reason.find(file), std::string::npos) << reason;

  ASSERT_TRUE(writer.Append(Record("/music/three.mp3", "three", start)));
  const std::vector<HistoryRow> rows = history::ReadHistoryDay("2026-03-02", folder_);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][history::kTitle], "one");
  EXPECT_EQ(rows[1][history::kTitle], "three");
  // Byte for byte, the file is the first record's text followed by the third's, with no remains of
  // the second between them.
  EXPECT_EQ(ReadFile(file), before + history::CsvLine(rows[1]));

  // A first record that fails leaves no header behind either.
  const std::string empty = folder_ + "/2026-03-03.csv";
  {
    // Thirty bytes do not even hold the header line, so the failure comes before the record
    // itself. The same writer is used for another day here, which takes it to a new file.
    testsupport::FileSizeLimit limit(30);
    EXPECT_FALSE(writer.Append(Record("/music/a.mp3", "a", At(2026, 3, 3, 10, 0, 0))));
  }
  EXPECT_EQ(ReadFile(empty), "");
}

TEST_F(History, TheFilesAreTheUsersAlone) {
  history::HistoryWriter writer(folder_);
  ASSERT_TRUE(writer.Append(Record("/music/a.mp3", "a", At(2026, 4, 4, 4, 4, 4))));
  // The word struct is needed, because the function stat hides the type of the same name.
  struct stat st {};
  ASSERT_EQ(stat((folder_ + "/2026-04-04.csv").c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permissions.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(History, ReadingSkipsWhatIsNoRecord) {
  ASSERT_EQ(mkdir(folder_.c_str(), 0777), 0);
  // This record starts now, yet it goes into a file named for another day and is still read from
  // there: the file's name decides the day, not the start field.
  const std::string good = history::CsvLine(history::RowOf(Record("/music/a.mp3", "a")));
  AppendBytes(folder_ + "/2026-01-02.csv",
              "start,end\nnot,enough,fields\n" + good + "\"never closed,\n\n" + good);
  // Other files in the folder are no days.
  AppendBytes(folder_ + "/notes.txt", good);
  AppendBytes(folder_ + "/2026-1-02.csv", good);
  EXPECT_EQ(history::HistoryDays(folder_), std::vector<std::string>{"2026-01-02"});
  // The unclosed quote runs to the end of the file: nothing after it is complete.
  EXPECT_EQ(history::ReadHistoryDay("2026-01-02", folder_).size(), 1u);
  // A day without a file reads as no records.
  EXPECT_TRUE(history::ReadHistoryDay("2026-01-03", folder_).empty());
}

TEST_F(History, PlaysGoIntoTheFileOfTheDayTheyStarted) {
  history::HistoryWriter writer(folder_);
  PlayRecord late = Record("/music/late.mp3", "late", At(2026, 12, 31, 23, 59, 50));
  ASSERT_TRUE(writer.Append(late));  // ends on the next day, kept with the day it began
  ASSERT_TRUE(writer.Append(Record("/music/new.mp3", "new", At(2027, 1, 1, 0, 0, 10))));
  ASSERT_TRUE(writer.Append(Record("/music/later.mp3", "later", At(2027, 1, 3, 8, 0, 0))));

  EXPECT_EQ(history::HistoryDays(folder_),
            (std::vector<std::string>{"2026-12-31", "2027-01-01", "2027-01-03"}));
  const std::vector<HistoryRow> first = history::ReadHistoryDay("2026-12-31", folder_);
  ASSERT_EQ(first.size(), 1u);
  // Ten seconds remain until midnight, and the other 174 of the 184 run to 00:02:54.
  EXPECT_EQ(first[0][history::kEnd], "2027-01-01T00:02:54+00:00");
  // The first day is included, and the last one needs no file of its own: nothing was played on
  // January 2, and the play of January 3 lies outside.
  const std::vector<HistoryRow> range =
      history::ReadHistoryRange("2026-12-31", "2027-01-02", folder_);
  ASSERT_EQ(range.size(), 2u);
  EXPECT_EQ(range[1][history::kTitle], "new");
  EXPECT_EQ(history::ReadHistoryRange("2026-12-01", "2027-12-31", folder_).size(), 3u);
  // Each file has its own header.
  EXPECT_EQ(ReadFile(folder_ + "/2027-01-01.csv").rfind("start,end,", 0), 0u);
}

TEST_F(History, TheFolderFollowsXdgDataHomeOrTheHomeFolder) {
  const std::string home = dir_.path();
  const struct {
    const char* xdg;
    std::string folder;
  } cases[] = {
      {"/data/elsewhere", "/data/elsewhere/zarbel/history"},
      {nullptr, home + "/.local/share/zarbel/history"},
      {"", home + "/.local/share/zarbel/history"},
      {"relative/path", home + "/.local/share/zarbel/history"},  // not absolute: ignored
  };
  for (const auto& c : cases) {
    // Lives for one pass of the loop, so each case starts from the environment the test began
    // with.
    testsupport::ScopedEnv env({{"XDG_DATA_HOME", c.xdg}, {"HOME", home.c_str()}});
    EXPECT_EQ(history::HistoryFolder(), c.folder) << (c.xdg ? c.xdg : "unset");
  }
  // Unset: the first record makes the folders under the home folder.
  testsupport::ScopedEnv env({{"XDG_DATA_HOME", nullptr}, {"HOME", home.c_str()}});
  history::HistoryWriter writer;
  ASSERT_TRUE(writer.Append(Record("/music/a.mp3", "a", At(2026, 5, 5, 5, 5, 5))));
  EXPECT_EQ(history::ReadHistoryDay("2026-05-05").size(), 1u);
  EXPECT_EQ(history::HistoryDays(home + "/.local/share/zarbel/history"),
            std::vector<std::string>{"2026-05-05"});
}

TEST_F(History, AFolderThatCannotBeWrittenIsReportedOnceAndAgainAfterItRecovered) {
  // A plain file where the folder should be.
  AppendBytes(folder_, "in the way");
  history::HistoryWriter writer(folder_);
  std::string reason;
  EXPECT_FALSE(writer.TakeFailure(&reason));
  EXPECT_FALSE(writer.Append(Record("/music/a.mp3", "a")));
  EXPECT_FALSE(writer.Append(Record("/music/b.mp3", "b")));
  // Two appends failed, but there is one report to take, and taking it clears it. The third
  // failure below belongs to the same trouble and raises no new one.
  EXPECT_TRUE(writer.TakeFailure(&reason));
  EXPECT_NE(reason.find(folder_), std::string::npos) << reason;
  EXPECT_FALSE(writer.TakeFailure(&reason));
  EXPECT_FALSE(writer.Append(Record("/music/c.mp3", "c")));
  EXPECT_FALSE(writer.TakeFailure(&reason));

  // With the plain file gone, the same writer makes the folder and carries on. That success is
  // what lets the next failure be reported again.
  ASSERT_EQ(unlink(folder_.c_str()), 0);
  EXPECT_TRUE(writer.Append(Record("/music/d.mp3", "d")));
  EXPECT_FALSE(writer.TakeFailure(&reason));
  ASSERT_EQ(history::HistoryDays(folder_).size(), 1u);

  // A named pipe where the day's file goes: refused at once, nothing waits on it.
  const std::string day = history::LocalDay(WallClock::now());
  const std::string file = folder_ + "/" + day + ".csv";
  // mkfifo fails on a name that exists, so the file just written has to go first.
  ASSERT_EQ(unlink(file.c_str()), 0);
  ASSERT_EQ(mkfifo(file.c_str(), 0666), 0);
  EXPECT_FALSE(writer.Append(Record("/music/e.mp3", "e")));
  EXPECT_TRUE(writer.TakeFailure(&reason));
  // Reading must not wait either: opening a pipe in the ordinary way blocks until someone opens
  // the other end.
  EXPECT_TRUE(history::ReadHistoryDay(day, folder_).empty());
}

TEST_F(History, AWriterKilledMidRunLeavesEveryCompleteRecordReadable) {
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    execl(HISTORY_WRITER, HISTORY_WRITER, folder_.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl failed. _exit leaves at once, without running the exit handlers the
    // child copied from the test program.
    _exit(127);
  }
  // Kill it once it has written a few hundred records, wherever it is.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::vector<std::string> days;
  std::size_t written = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    days = history::HistoryDays(folder_);
    if (!days.empty()) {
      // Counts the newest day's file alone, so a run across midnight starts counting again; the
      // deadline bounds the wait.
      written = history::ReadHistoryDay(days.back(), folder_).size();
      if (written >= 300) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Done after a timeout as well, so that no writer outlives the test.
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Tells a writer ended by the signal from one that exited by itself, such as the 127 of a failed
  // execl.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
  ASSERT_GE(written, 300u);

  // Around midnight the records may span two files.
  std::vector<HistoryRow> rows;
  for (const std::string& day : history::HistoryDays(folder_)) {
    std::string text = ReadFile(folder_ + "/" + day + ".csv");
    std::size_t complete = 0;
    const std::size_t records = history::ParseCsv(text, &complete).size();
    std::vector<HistoryRow> more = history::ReadHistoryDay(day, folder_);
    // ParseCsv counts the header as a record and ReadHistoryDay leaves it out, hence the one.
    EXPECT_EQ(more.size() + 1, records) << "every complete record but the header reads back";
    rows.insert(rows.end(), more.begin(), more.end());
  }
  // More than the counted records may be there, as the writer went on until the signal reached it.
  ASSERT_GE(rows.size(), written);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The numbers must run on from 0 without a gap, across files too, so a lost, doubled or
    // misplaced record shows at once.
    ASSERT_EQ(rows[i][history::kTitle], "track " + std::to_string(i));
    ASSERT_EQ(rows[i][history::kPath], "/music/a, \"quoted\"\nname.flac");
  }
}

TEST_F(History, ExportsReadBackAsCsvAndAsAPlaylist) {
  std::vector<HistoryRow> rows;
  PlayRecord both = Record("/music/with, comma.mp3", "Song");
  rows.push_back(history::RowOf(both));
  PlayRecord titleOnly = Record("/music/b \"q\".ogg", "Only Title");
  titleOnly.artist.clear();
  titleOnly.lengthMs = 0;  // unknown
  rows.push_back(history::RowOf(titleOnly));
  PlayRecord untagged = Record("/music/untagged \xe9.wav", "");
  untagged.artist.clear();
  rows.push_back(history::RowOf(untagged));
  // A playlist holds one path to a line, so this row is in the CSV export but left out of the M3U8
  // one: four rows, three entries.
  rows.push_back(history::RowOf(Record("/music/line\nend.mp3", "Unwritable")));

  EXPECT_EQ(history::ParseCsv(history::ExportCsv(rows)), [&] {
    std::vector<HistoryRow> all = {history::HeaderRow()};
    all.insert(all.end(), rows.begin(), rows.end());
    return all;
  }());

  // Text a spreadsheet would run as a formula is shown as text; numbers stay numbers.
  PlayRecord formulas = Record("=cmd|' /C calc'!A0", "+1+1");
  formulas.artist = "@SUM(A1)";
  // Begins with a minus sign like the title "-minus" below, but is a number and must come out
  // without the apostrophe.
  formulas.gainDb = -2;
  // Row 0 is the header, so the record is at index 1.
  const HistoryRow exported = history::ParseCsv(history::ExportCsv({history::RowOf(formulas)}))[1];
  EXPECT_EQ(exported[history::kPath], "'=cmd|' /C calc'!A0");
  EXPECT_EQ(exported[history::kArtist], "'@SUM(A1)");
  EXPECT_EQ(exported[history::kTitle], "'+1+1");
  EXPECT_EQ(exported[history::kGain], "-2.00");
  formulas.title = "-minus";
  formulas.artist = "\tTab";
  const HistoryRow more = history::ParseCsv(history::ExportCsv({history::RowOf(formulas)}))[1];
  EXPECT_EQ(more[history::kTitle], "'-minus");
  EXPECT_EQ(more[history::kArtist], "'\tTab");

  const std::string m3u8 = history::ExportM3u8(rows);
  // The length is cut to whole seconds, 184250 ms giving 184, and an unknown one is written as -1.
  // Without an artist the title stands alone, and without either the file's name takes its place.
  EXPECT_EQ(m3u8,
            "#EXTM3U\n"
            "#EXTINF:184,The Artist - Song\n/music/with, comma.mp3\n"
            "#EXTINF:-1,Only Title\n/music/b \"q\".ogg\n"
            "#EXTINF:184,untagged \xe9.wav\n/music/untagged \xe9.wav\n");
  const std::vector<M3uEntry> entries = ReadM3u(m3u8, dir_.File("export.m3u8"));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].path, "/music/with, comma.mp3");
  EXPECT_EQ(entries[1].path, "/music/b \"q\".ogg");
  EXPECT_EQ(entries[2].path, "/music/untagged \xe9.wav");
}

}  // namespace
