// SPDX-License-Identifier: GPL-3.0-or-later
// The broadcast of the mix: the program, taken from its tap, encoded (Ogg Vorbis, Ogg Opus
// or MP3) and sent to an Icecast 2 server through libshout, as one source of a mount.
// Everything that touches the network, the name lookup included, runs on a thread of its
// own. A lost connection is tried again by itself, 1, 2, 4 ... 30 s apart, and said once;
// a refused login is said as such and tried again only at that pace. The title of the
// track heard goes to the server when it becomes the one heard: in the stream for Ogg, by
// libshout's metadata call for MP3.
//
// Every member is for the GUI thread unless its comment says otherwise.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "audio/program_tap.h"
#include "rules/onair/recording_rules.h"

namespace onair {

struct StreamTarget {
  std::string host = "localhost";
  int port = 8000;
  std::string mount = "/live.ogg";
  std::string user = "source";
  std::string password;  // kept in memory only
  Format format = Format::kVorbis;
  int bitrateKbps = 128;
  std::string name;  // the stream's name and genre, as listeners' players show them
  std::string genre;
};

enum class AirState { kOff, kConnecting, kOnAir, kReconnecting, kRefused };

class Broadcaster {
 public:
  explicit Broadcaster(zarbel::audio::ProgramTap& tap);
  ~Broadcaster();
  Broadcaster(const Broadcaster&) = delete;
  Broadcaster& operator=(const Broadcaster&) = delete;

  // Goes on air: returns at once, the connection is made on the broadcast's thread.
  void Start(const StreamTarget& target);
  // Goes off air. Returns at once; a connection under way ends by itself.
  void Stop();
  bool Started() const { return run_ != nullptr; }

  // Any thread.
  AirState State() const;
  // How long the stream has been on air since its last connection; 0 when it is not.
  long OnAirMs() const;
  // True once for each thing to tell the user (a lost connection, a refused login).
  bool TakeNotice(std::string* text);
  // Connections tried since Start.
  int Attempts() const;

  // `performer` - `title` becomes the one heard at mix position `atFrame`
  // (ProgramTap::MixedFrames); given while off air too, so that a stream begins with it.
  void TrackHeard(const std::string& performer, const std::string& title, std::uint64_t atFrame);

  // The longest wait between two attempts, in seconds.
  static constexpr int kMaxBackoffS = 30;

 private:
  struct Run;
  struct Title {
    std::string text;
    std::uint64_t atFrame;
  };
  zarbel::audio::ProgramTap& tap_;
  std::shared_ptr<Run> run_;
  // Off air: the title heard now and those still to come, for the next Start.
  std::string heard_;
  std::deque<Title> pending_;
};

// The text sent as a title: "Artist - Title", or the title alone.
std::string StreamTitle(const std::string& performer, const std::string& title);

}  // namespace onair
