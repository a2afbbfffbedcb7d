// SPDX-License-Identifier: GPL-3.0-or-later
// The engine behind the library interface: channels, voices, the mixer, the
// decoder thread and the output device. Every member is for the GUI thread (the
// thread that calls FSOUND_Init) unless its comment says otherwise.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "audio/decoder_worker.h"
#include "audio/fmod_api.h"
#include "audio/items.h"
#include "audio/layer.h"
#include "audio/mixer.h"
#include "audio/output_keeper.h"
#include "audio/program_tap.h"
#include "audio/wake_signal.h"

// The library's opaque handles are these structures.
struct FSOUND_STREAM {
  std::string path;
  zarbel::audio::ItemKind kind = zarbel::audio::ItemKind::Ffmpeg;
  bool cdDrive = false;  // opened on a drive letter: played with FSOUND_CD_*
  zarbel::audio::ItemInfo info;
  int channel = -1;
  std::shared_ptr<zarbel::audio::Voice> voice;  // the latest playing, if any
  long startMs = 0;                             // where the next Play begins (a seek while stopped)
  float level = 1.0f;                           // the level stage of every play
  int awaitLevelMs = 0;  // the next Play holds its first frame this long for a level
};

struct FMUSIC_MODULE {
  std::string path;
  zarbel::audio::ItemKind kind = zarbel::audio::ItemKind::Midi;
  int channel = -1;
  std::shared_ptr<zarbel::audio::Voice> voice;
  int volume = 255;
  float level = 1.0f;
  int awaitLevelMs = 0;  // as for streams
};

namespace zarbel::audio {

class Engine {
 public:
  static Engine& Get();
  ~Engine();

  bool Init();
  void Close();
  bool Running() const { return mixer_ != nullptr; }
  // Empty while a real device plays (or none is used); otherwise why nothing is heard.
  std::string OutputProblem() const { return keeper_ ? keeper_->Problem() : std::string(); }
  // The output's first opening has been tried; it found no output at all.
  bool OutputTried() const { return !keeper_ || keeper_->Tried(); }
  bool OutputFailed() const { return keeper_ && keeper_->Failed(); }
  // True once each time the output was lost and could not be restored for a while.
  bool TakeOutputLost() { return keeper_ && keeper_->TakeLostReport(); }
  // A device was opened and nothing reaches it now: lost and not reopened yet.
  bool OutputStalled() const { return keeper_ && !keeper_->Playing(); }
  // The output devices by name, "default" first; the one to open from the next
  // opening on; true once when it could not be opened and the default plays instead.
  std::vector<std::string> OutputDevices() const;
  void ChooseOutputDevice(const std::string& name);
  bool TakeOutputFallback() { return keeper_ && keeper_->TakeFallbackReport(); }

  // Starts a voice on a free channel; returns its handle or -1.
  int Start(const DecoderFactory& open, long startMs, int volume, std::shared_ptr<Voice>* started);
  // Queues a voice on a free channel to follow the playing channel `after` without a
  // gap: it begins when that one reaches frame `atFrame` of its item (-1: where it runs
  // dry), `startFrame` into its own.
  // Decoding starts now, so the voice is ready well before. It counts as playing from
  // now; Begun tells when it is heard. Returns its handle, or -1.
  int Queue(const DecoderFactory& open, int64_t startFrame, int volume, int after, int64_t atFrame,
            std::shared_ptr<Voice>* queued);
  // The channel plays, or played: it was started, or a queued one has begun.
  bool Begun(int handle) const;
  // Moves a playing channel to `ms`: a new voice takes over the old one's decoder.
  std::shared_ptr<Voice> Seek(int handle, long ms);
  bool Stop(int handle);
  bool SetVolume(int handle, int volume);
  // Holds a playing channel where it is, or lets it go on; FSOUND_ALL: every one.
  bool SetPaused(int handle, bool paused);
  bool GetPaused(int handle) const;
  int GetVolume(int handle) const;  // the last volume set, -1 for a channel not playing
  // The channel's level stage: a factor (1 unchanged) applied with its volume.
  bool SetLevel(int handle, float level);
  // Holds a channel that has not sounded yet until its next SetLevel, for at most `ms`
  // of output; it then begins from its first frame at the level it has.
  bool AwaitLevel(int handle, int ms);
  bool IsPlaying(int handle) const;
  void SetMasterVolume(int volume);
  static long TimeMs(const Voice& voice);
  // How long the voice has played without a sound, up to where it stands now.
  static long QuietMs(const Voice& voice);

  // One reader thread (the window's): see Mixer::TakeChannelLevel. Nothing for a handle
  // that does not play.
  LevelReading TakeLevel(int handle);
  LevelReading TakeProgramLevel() { return mixer_ ? mixer_->TakeProgramLevel() : LevelReading{}; }

  std::size_t RenderOffline(float* out, std::size_t frames);
  // Any thread: the program's taps (see layer.h). They live as long as the process.
  ProgramTap& Tap(ProgramUse use) { return taps_[static_cast<int>(use)]; }

  // Handles the engine made and has not freed; anything else is refused.
  FSOUND_STREAM* Keep(std::unique_ptr<FSOUND_STREAM> stream);
  FMUSIC_MODULE* Keep(std::unique_ptr<FMUSIC_MODULE> song);
  bool Known(const FSOUND_STREAM* stream) const { return stream && streams_.count(stream); }
  bool Known(const FMUSIC_MODULE* song) const { return song && songs_.count(song); }
  void Free(FSOUND_STREAM* stream);
  void Free(FMUSIC_MODULE* song);

  // Settings and seams.
  float version = 0;
  bool failNextInit = false;
  bool offline = false;
  bool openInBackground = false;  // Init returns at once; the keeper's thread opens the output
  static constexpr int kDefaultBufferMs = 40;
  int bufferMs = kDefaultBufferMs;  // device latency asked for
  int streamBufferMs = 2000;        // decoded ahead of the mixer per stream
  std::string outputDevice;         // chosen by name; empty: the sound server's choice
  std::map<char, std::string> cdDrives;

 private:
  struct Slot {
    std::shared_ptr<Voice> voice;  // held until the mixer has released it
    std::uint32_t generation = 0;
    bool stopped = false;
    bool paused = false;
    int volume = 0;
  };
  Engine() = default;
  Slot* Live(int handle);
  const Slot* Live(int handle) const;
  bool Post(const MixCommand& command);
  // Start and Queue: a new voice on a free channel, begun or queued by `command`.
  int Launch(MixCommand command, const DecoderFactory& open, int64_t startFrame, int volume,
             std::shared_ptr<Voice>* started);
  void Retire(std::shared_ptr<Voice> voice);

  std::array<ProgramTap, kProgramUses> taps_;
  WakeSignal decoderWake_;  // outlives the mixer and the worker that share it
  std::unique_ptr<Mixer> mixer_;
  std::unique_ptr<DecoderWorker> worker_;
  std::unique_ptr<OutputKeeper> keeper_;
  // Commands the mixer's queue had no room for, oldest first; they go before any
  // later command, so the GUI thread never waits for the mixer.
  std::deque<MixCommand> overflow_;
  std::array<Slot, kChannelCount> slots_;
  std::vector<std::shared_ptr<Voice>> retired_;  // replaced, awaiting release
  std::unordered_set<const FSOUND_STREAM*> streams_;
  std::unordered_set<const FMUSIC_MODULE*> songs_;
};

// GUI thread. The CD device or disc image a drive letter stands for: the
// mapping made with MapCdDrive, else the system's first CD drive.
std::string CdDeviceFor(char letter);

}  // namespace zarbel::audio
