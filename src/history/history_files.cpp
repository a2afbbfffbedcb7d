// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "history/csv.h"
#include "rules/playlist/atomic_file.h"

namespace history {

namespace {

// Keeps the play history in day files and reads it back. Append opens the day's file, checks its
// end when the file is not the last one checked, writes the record and queues the descriptor;
// SyncLoop flushes and closes it on the writer's thread. The two threads share only the queue and
// the stop flag, under mutex_, while the failure state and repaired_ belong to the appending
// caller. For reading, HistoryDays finds the files, ReadHistoryDay parses one and ReadHistoryRange
// joins them.
struct FdCloser {
  int fd;
  ~FdCloser() {
    if (fd >= 0) close(fd);
  }
};

// Appends to the text until the end of the file. After an error the text keeps what was read so
// far, so callers must look at the result.
bool ReadAll(int fd, std::string* text) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    text->append(buffer, static_cast<std::size_t>(n));
  }
}

// A write may take only part of the bytes, so it goes on from where the last one stopped. A result
// of 0 counts as a failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string DayFile(const std::string& folder, const std::string& day) {
  return folder + "/" + day + ".csv";
}

// "YYYY-MM-DD.csv" with digits where the digits go.
bool IsDayFileName(const std::string& name) {
  // Ten characters of date and four of ending; checking the size first keeps the indexes below in
  // range.
  if (name.size() != 14 || name.compare(10, 4, ".csv") != 0) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
  }
  return true;
}

}  // namespace

std::string HistoryFolder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored, as the XDG base directory specification asks.
  if (data && data[0] == '/') return std::string(data) + "/zarbel/history";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.local/share/zarbel/history";
}

// The thread starts here and uses the mutex, the condition and the queue at once, so syncer_ has
// to stay the last member declared.
HistoryWriter::HistoryWriter(std::string folder)
    : folder_(std::move(folder)), syncer_([this] { SyncLoop(); }) {}

HistoryWriter::~HistoryWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock, so that the thread cannot miss it between testing its condition and
    // going to sleep.
    stop_ = true;
  }
  wake_.notify_one();
  syncer_.join();
}

void HistoryWriter::SyncLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !toSync_.empty(); });
    // The queue is tested rather than stop_, so descriptors still waiting at shutdown are flushed
    // before the thread ends.
    if (toSync_.empty()) return;  // stopping, with everything flushed
    const int fd = toSync_.front();
    toSync_.pop_front();
    // Released during the flush, so that Append can queue the next descriptor without waiting for
    // the disk.
    lock.unlock();
    fdatasync(fd);
    close(fd);
    lock.lock();
  }
}

bool HistoryWriter::Append(const PlayRecord& record) {
  const std::string file = DayFile(folder_, LocalDay(record.start));
  // Not blocking: a named pipe put where the file goes must not hold the player up.
  const int flags = O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK;
  // A record of someone's listening: for their eyes only.
  int fd = open(file.c_str(), flags, 0600);
  // Folders are made only when the open says the path is missing, and the open is tried once more.
  if (fd < 0 && errno == ENOENT) {
    MakeParentFolders(file);
    fd = open(file.c_str(), flags, 0600);
  }
  if (fd < 0) {
    Fail(file + ": " + std::strerror(errno));
    return false;
  }
  FdCloser closer{fd};
  struct stat st {};
  // Tests the open descriptor, not the name, so the file examined is the one written to.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(file + ": not a regular file");
    return false;
  }
  off_t size = st.st_size;
  // repaired_ limits the reading of the whole file to the first append after a change of file, or
  // after a failed cut.
  if (file != repaired_ && size > 0) {
    // A record cut off by a crash would swallow the next one: the file ends where the
    // last complete record does.
    std::string text;
    std::size_t complete = 0;
    if (lseek(fd, 0, SEEK_SET) == 0 && ReadAll(fd, &text)) {
      ParseCsv(text, &complete);
      if (complete < text.size() && ftruncate(fd, static_cast<off_t>(complete)) == 0) {
        size = static_cast<off_t>(complete);
      }
    }
  }
  repaired_ = file;
  // The size is 0 for a new file and also for one whose only line was cut off above; both get the
  // header.
  std::string bytes = size == 0 ? CsvLine(HeaderRow()) : std::string();
  bytes += CsvLine(RowOf(record));
  if (!WriteAll(fd, bytes)) {
    // Saved before ftruncate can change errno; EIO stands in when the failed write left no error
    // number.
    const int error = errno ? errno : EIO;
    // The part that was written would swallow the next record: cut it back, and should
    // that fail too, look again before the next append.
    if (ftruncate(fd, size) != 0) repaired_.clear();
    Fail(file + ": " + std::strerror(error));
    return false;
  }
  failing_ = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    toSync_.push_back(fd);
  }
  // The syncer owns the descriptor now. Closing it here as well could hit a file that has since
  // been given the same number.
  closer.fd = -1;
  wake_.notify_one();
  return true;
}

void HistoryWriter::Fail(const std::string& reason) {
  // In a run of failures only the first sets the reason and makes it available to TakeFailure; the
  // next successful Append ends the run.
  if (!failing_) {
    failure_ = reason;
    reported_ = false;
  }
  failing_ = true;
}

bool HistoryWriter::TakeFailure(std::string* reason) {
  if (!failing_ || reported_) return false;
  reported_ = true;
  if (reason) *reason = failure_;
  return true;
}

std::vector<std::string> HistoryDays(const std::string& folder) {
  std::vector<std::string> days;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (!dir) return days;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (IsDayFileName(name)) days.push_back(name.substr(0, 10));
  }
  // readdir promises no order; year, month and day with leading zeros sort as text in date order.
  std::sort(days.begin(), days.end());
  return days;
}

std::vector<HistoryRow> ReadHistoryDay(const std::string& day, const std::string& folder) {
  std::vector<HistoryRow> rows;
  const int fd = open(DayFile(folder, day).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return rows;
  FdCloser closer{fd};
  struct stat st {};
  std::string text;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadAll(fd, &text)) return rows;
  for (HistoryRow& row : ParseCsv(text)) {
    if (row.size() != kColumnCount || row == HeaderRow()) continue;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<HistoryRow> ReadHistoryRange(const std::string& first, const std::string& last,
                                         const std::string& folder) {
  std::vector<HistoryRow> rows;
  for (const std::string& day : HistoryDays(folder)) {
    // Compared as text, which needs both limits in the same YYYY-MM-DD form. A first day after the
    // last gives no rows.
    if (day < first || day > last) continue;
    std::vector<HistoryRow> more = ReadHistoryDay(day, folder);
    rows.insert(rows.end(), std::make_move_iterator(more.begin()),
                std::make_move_iterator(more.end()));
  }
  return rows;
}

}  // namespace history
