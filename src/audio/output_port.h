// SPDX-License-Identifier: GPL-3.0-or-later
// What the output keeper needs of an output: open it again, close it, and learn
// that it was lost. The SDL device is the real one; tests put a fake in its place
// whose callback they can hold back.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace zarbel::audio {

// Every member is for one thread at a time: the thread that keeps the output.
class OutputPort {
 public:
  virtual ~OutputPort() = default;
  virtual bool IsOpen() const = 0;
  // Returns after the last call of the mixing callback.
  virtual void Close() = 0;
  // Opens the output again; false when it cannot be opened now (the sound server
  // is away). Safe to call again and again.
  virtual bool Reopen() = 0;
  // True when the open output no longer reaches anything: the sound server went
  // away or the card was unplugged. The callback may still be called (to keep
  // time), but nothing it mixes is heard until the output is closed and reopened.
  virtual bool Lost() const = 0;
  // Fixed when the output was first opened: empty, or why nothing will be heard.
  virtual const std::string& Problem() const = 0;
  // The thread that last ran the mixing callback (0 before the first call): the
  // keeper raises its scheduling.
  virtual pid_t CallbackThread() const { return 0; }

  // The choice of device. Unlike the members above, any thread may call these but
  // RefreshDevices.
  // The device to open from the next opening on, by name; "" or "default": the
  // sound server's own choice.
  virtual void Choose(const std::string& /*name*/) {}
  // The devices to choose from, "default" first, as last looked at.
  virtual std::vector<std::string> Devices() const { return {"default"}; }
  // The keeper's thread, while the output is open: looks at the devices again.
  virtual void RefreshDevices() {}
  // True once when the chosen device could not be opened (it went away) and the
  // default plays instead; false after that until the choice changes or the chosen
  // device has played again.
  virtual bool TakeFallbackReport() { return false; }
};

}  // namespace zarbel::audio
