// SPDX-License-Identifier: GPL-3.0-or-later
// The history of what played: one CSV file a day under $XDG_DATA_HOME/zarbel/history
// (~/.local/share/zarbel/history without it), named by the local day the plays started,
// "2026-12-17.csv", with a header line. No toolkit.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "history/play_record.h"

namespace history {

std::string HistoryFolder();

// Appends records, each with one write to a file opened for appending, so that a crash
// loses at most the record being written. A file's first record comes with the header; a
// record cut off at its end by an earlier crash is cut away before the first append, and
// one that could not be written whole (a full disk) is cut away at once. New files are
// the user's alone (0600).
// The writes reach the disk (fdatasync) on a thread of the writer's own, so that the
// caller never waits on the disk. Calls from one thread at a time.
class HistoryWriter {
 public:
  explicit HistoryWriter(std::string folder = HistoryFolder());
  // Waits until what was written is on the disk.
  ~HistoryWriter();
  HistoryWriter(const HistoryWriter&) = delete;
  HistoryWriter& operator=(const HistoryWriter&) = delete;

  // False when the record could not be written (the reason is kept for TakeFailure).
  bool Append(const PlayRecord& record);
  // The first failure since the last success, once: true with the reason in words.
  bool TakeFailure(std::string* reason);
  const std::string& Folder() const { return folder_; }

 private:
  void Fail(const std::string& reason);
  void SyncLoop();

  std::string folder_;
  std::string repaired_;  // the file last checked for a cut-off record
  bool failing_ = false;
  std::string failure_;  // not taken yet
  bool reported_ = false;

  std::mutex mutex_;  // guards toSync_ and stop_; never held across I/O
  std::condition_variable wake_;
  std::deque<int> toSync_;  // descriptors to flush to the disk and close
  bool stop_ = false;
  std::thread syncer_;
};

// The days with a history file in the folder, "YYYY-MM-DD", earliest first.
std::vector<std::string> HistoryDays(const std::string& folder = HistoryFolder());
// A day's complete records; rows with a column count other than the header's, the header
// itself and a record cut off at the end are left out. None when there is no file.
std::vector<HistoryRow> ReadHistoryDay(const std::string& day,
                                       const std::string& folder = HistoryFolder());
// The records of every day from `first` to `last` (both included), in order.
std::vector<HistoryRow> ReadHistoryRange(const std::string& first, const std::string& last,
                                         const std::string& folder = HistoryFolder());

}  // namespace history
