// SPDX-License-Identifier: GPL-3.0-or-later
// Writes history records to the folder given, "track 0", "track 1", ... as fast as it can,
// until it is killed: a test kills it mid-run and reads back what it wrote.
#include <cstdlib>
#include <string>

#include "history/history_files.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  history::HistoryWriter writer(argv[1]);
  history::PlayRecord record;
  record.start = record.end = history::WallClock::now();
  record.deck = "left";
  record.started = "automatic";
  record.ended = "hand-over";
  record.path = "/music/a, \"quoted\"\nname.flac";
  record.artist = "Someone";
  for (long i = 0;; ++i) {
    record.title = "track " + std::to_string(i);
    record.heardMs = i;
    if (!writer.Append(record)) return 1;
  }
}
