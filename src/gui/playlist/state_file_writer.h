// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a file of the program's own state on a thread of its own, so that the window
// never waits for the disk: each text handed over replaces the file in one step
// (ReplaceFileContents), and a text handed over before the last one was written is
// simply superseded. No toolkit.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class StateFileWriter {
 public:
  // `failed` (may be empty) is called on the writer's thread when a write fails after
  // one that did not (or as the first), so that the user can be told once.
  explicit StateFileWriter(std::string path, std::function<void()> failed = {});
  // Writes what was handed over last, then ends the thread.
  ~StateFileWriter();
  StateFileWriter(const StateFileWriter&) = delete;
  StateFileWriter& operator=(const StateFileWriter&) = delete;

  // Any thread. The file will hold `text` (or a later one).
  void Post(std::string text);
  // Any thread. Returns once everything handed over is written, or has failed.
  void Flush();
  // Any thread. How many writes failed (a folder that cannot be made, a full disk, a
  // path that is no regular file); the next text is tried again all the same.
  unsigned Failures() const;
  // Any thread. The reason of the last write when it failed ("<path>: <system's words>").
  std::string FailureReason() const;

 private:
  void Run();

  const std::string path_;
  mutable std::mutex mutex_;  // guards everything below
  std::condition_variable wake_;
  std::condition_variable written_;
  std::optional<std::string> pending_;
  bool writing_ = false;
  bool stop_ = false;
  unsigned failures_ = 0;
  std::string failure_;  // empty while the last write went through
  std::function<void()> failed_;
  std::thread thread_;  // last: starts once the rest is ready
};
