// SPDX-License-Identifier: GPL-3.0-or-later
// Environment variables set (or, given nullptr, removed) for a scope; the old values
// come back at its end.
#pragma once
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

class ScopedEnv {
 public:
  explicit ScopedEnv(const std::map<std::string, const char*>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
      if (value) setenv(name.c_str(), value, 1);
      else unsetenv(name.c_str());
    }
  }
  ScopedEnv(const std::string& name, const char* value)
      : ScopedEnv(std::map<std::string, const char*>{{name, value}}) {}
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// What makes every real sound output unreachable, so SDL's default driver list ends
// at its silent dummy driver.
inline std::map<std::string, const char*> NoSoundOutput() {
  return {{"SDL_AUDIODRIVER", nullptr},
          {"PULSE_SERVER", "unix:/nonexistent/zarbel"},
          {"PIPEWIRE_REMOTE", "/nonexistent/zarbel"},
          {"ALSA_CONFIG_PATH", "/nonexistent/zarbel.conf"}};
}

}  // namespace testsupport
