// SPDX-License-Identifier: GPL-3.0-or-later
// MIDI files rendered by FluidSynth without an audio driver: the decoder
// thread pulls samples with fluid_synth_write_float, and the player follows
// the synthesiser's sample clock, so rendering runs as fast as it is pulled.
#include "audio/decoders/midi_decoder.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>

#include "audio/decoder.h"
#include "rules/audio/file_bytes.h"
#include "rules/audio/midi_tempo_map.h"

namespace zarbel::audio {
namespace {

constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/default-GM.sf2";
// MIDI files are small; anything larger is not one we play.
constexpr std::size_t kMaxMidiBytes = 64u << 20;
// FluidSynth's default gain (0.2) clips when all sixteen channels hold loud
// chords (peak 1.3); at 0.12 that peaks near 0.8 and a single voice still
// plays at a usual level.
constexpr double kSynthGain = 0.12;
constexpr int kSynthBlock = 64;  // FluidSynth renders in blocks of this many frames
// A seek starts the song this long before its target and drops what plays up to it.
constexpr double kSeekPreRollMs = 1000;
// After its last note begins or ends, a song lasts at most this long: time for the
// notes' release and the reverb to die away instead of being cut at the last event.
constexpr double kRingOutMs = 2000;
// Below this a sample is lost in the last bit of 16-bit output: a tail that has fallen
// under it is over.
constexpr float kInaudible = 1.0f / 32768;

// The song's length as far as the file tells: to its last event, or past it by the
// longest ring-out. The song itself ends earlier when its last notes die away sooner.
double SongLengthMs(const MidiTempoMap& map) {
  return std::max(map.LengthMs(), map.LastNoteMs() + kRingOutMs);
}

std::mutex g_soundFontMutex;
std::string g_soundFont;  // empty: the default; guarded by g_soundFontMutex

std::string SoundFontPath() {
  std::lock_guard<std::mutex> lock(g_soundFontMutex);
  return g_soundFont.empty() ? kDefaultSoundFont : g_soundFont;
}

// A SoundFont 2 (or 3) file: RIFF "sfbk". Checked here because FluidSynth's
// loader complains on stderr about anything else.
bool IsSoundFont(const std::string& path) {
  auto head = ReadFileHead(path, 12);
  return head && head->bytes.size() == 12 && std::memcmp(head->bytes.data(), "RIFF", 4) == 0 &&
         std::memcmp(head->bytes.data() + 8, "sfbk", 4) == 0;
}

void Quiet(int, const char*, void*) {}

// FluidSynth prints to stderr by default; the program logs nothing.
void SilenceFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level)
      fluid_set_log_function(level, Quiet, nullptr);
  });
}

struct SettingsDeleter {
  void operator()(fluid_settings_t* s) const { delete_fluid_settings(s); }
};
struct SynthDeleter {
  void operator()(fluid_synth_t* s) const { delete_fluid_synth(s); }
};
struct PlayerDeleter {
  void operator()(fluid_player_t* p) const {
    fluid_player_stop(p);
    delete_fluid_player(p);
  }
};
using SettingsPtr = std::unique_ptr<fluid_settings_t, SettingsDeleter>;
using SynthPtr = std::unique_ptr<fluid_synth_t, SynthDeleter>;
using PlayerPtr = std::unique_ptr<fluid_player_t, PlayerDeleter>;

struct ParsedMidi {
  std::vector<std::uint8_t> smf;
  MidiTempoMap map;
};

std::optional<ParsedMidi> LoadMidi(const std::string& path) {
  auto bytes = ReadWholeFile(path, kMaxMidiBytes);
  if (!bytes) return std::nullopt;
  auto smf = ExtractSmf(bytes->data(), bytes->size());
  if (!smf) return std::nullopt;
  auto map = MidiTempoMap::Parse(smf->data(), smf->size());
  // FluidSynth's player does not play frame-based timing.
  if (!map || map->FrameBased()) return std::nullopt;
  return ParsedMidi{std::move(*smf), *map};
}

class MidiDecoder : public Decoder {
 public:
  explicit MidiDecoder(ParsedMidi midi) : midi_(std::move(midi)) {
    lastEventFrame_ = std::llround(midi_.map.LengthMs() * kMixRate / 1000.0);
    endFrame_ = std::llround(SongLengthMs(midi_.map) * kMixRate / 1000.0);
  }

  bool Start(const std::string& soundFont) {
    settings_.reset(new_fluid_settings());
    if (!settings_) return false;
    fluid_settings_setnum(settings_.get(), "synth.sample-rate", kMixRate);
    fluid_settings_setnum(settings_.get(), "synth.gain", kSynthGain);
    fluid_settings_setint(settings_.get(), "synth.threadsafe-api", 0);
    fluid_settings_setint(settings_.get(), "synth.lock-memory", 0);
    fluid_settings_setint(settings_.get(), "synth.dynamic-sample-loading", 1);
    fluid_settings_setstr(settings_.get(), "player.timing-source", "sample");
    synth_.reset(new_fluid_synth(settings_.get()));
    if (!synth_ || fluid_synth_sfload(synth_.get(), soundFont.c_str(), 1) == FLUID_FAILED)
      return false;
    return StartPlayer(0);
  }

  long Read(float* out, long frames) override {
    long n = long(std::min<long long>(frames, endFrame_ - frame_));
    if (n <= 0 || rungOut_) return 0;
    if (frame_ < lastEventFrame_) {
      // The player is done before the file's end only when it could not read
      // the file: an end rather than minutes of silence.
      if (fluid_player_get_status(player_.get()) == FLUID_PLAYER_DONE) return 0;
      n = long(std::min<long long>(n, lastEventFrame_ - frame_));
      if (fluid_synth_write_float(synth_.get(), int(n), out, 0, 2, out, 1, 2) != FLUID_OK) return 0;
      frame_ += n;
      return n;
    }
    // Past the last event: notes still held are let go, and the synthesiser plays on
    // until no voice sounds and the reverb has died away. The song ends there, so that
    // what follows it starts without a stretch of silence.
    if (frame_ == lastEventFrame_) fluid_synth_all_notes_off(synth_.get(), -1);
    long done = 0;
    while (done < n && !rungOut_) {
      const int block = int(std::min<long>(n - done, kSynthBlock));
      float* at = out + 2 * done;
      if (fluid_synth_write_float(synth_.get(), block, at, 0, 2, at, 1, 2) != FLUID_OK) break;
      done += block;
      if (fluid_synth_get_active_voice_count(synth_.get()) == 0) {
        const auto [low, high] = std::minmax_element(at, at + 2 * block);
        rungOut_ = std::max(-*low, *high) < kInaudible;
      }
    }
    frame_ += done;
    return done;
  }

  bool Seek(long ms) override {
    if (ms < 0) return false;
    long long frame = std::llround(double(ms) * kMixRate / 1000.0);
    if (frame >= endFrame_) {
      frame_ = endFrame_;
      return true;
    }
    // A fresh player: nothing of the old position sounds on, and the player
    // replays the program and controller changes before the tick. It starts a
    // little before the target and what it plays up to there is dropped, so that
    // notes struck just before it (the first note of a song started at its first
    // sound, a seek into a chord) sound on as they would have.
    const double from = std::max(0.0, double(ms) - kSeekPreRollMs);
    std::uint64_t tick = midi_.map.MsToTick(from);
    if (tick > std::uint64_t(std::numeric_limits<int>::max())) return false;
    if (!StartPlayer(int(tick))) return false;
    const long long startFrame = std::llround(midi_.map.TickToMs(tick) * kMixRate / 1000.0);
    float discard[2 * kSynthBlock];
    for (long long left = frame - startFrame; left > 0; left -= kSynthBlock) {
      const int n = int(std::min<long long>(left, kSynthBlock));
      if (fluid_synth_write_float(synth_.get(), n, discard, 0, 2, discard, 1, 2) != FLUID_OK)
        return false;
    }
    frame_ = frame;
    // Into the ring-out: what rang there is gone with the old position, and the
    // song is over.
    rungOut_ = frame_ >= lastEventFrame_;
    return true;
  }

 private:
  bool StartPlayer(int tick) {
    // Silences what the last player left sounding, and lets the cut voices go
    // in one discarded block so that the new position starts without a click.
    // (A system reset would send note-offs instead and leave the notes to ring
    // out.) The new player resets programs and controllers when it loads the file.
    player_.reset();
    fluid_synth_all_sounds_off(synth_.get(), -1);
    float discard[2 * kSynthBlock];
    fluid_synth_write_float(synth_.get(), kSynthBlock, discard, 0, 2, discard, 1, 2);
    player_.reset(new_fluid_player(synth_.get()));
    if (!player_) return false;
    if (fluid_player_add_mem(player_.get(), midi_.smf.data(), midi_.smf.size()) != FLUID_OK)
      return false;
    if (tick > 0 && fluid_player_seek(player_.get(), tick) != FLUID_OK) return false;
    return fluid_player_play(player_.get()) == FLUID_OK;
  }

  ParsedMidi midi_;
  // Declared in the order they depend on each other: destroyed player first.
  SettingsPtr settings_;
  SynthPtr synth_;
  PlayerPtr player_;
  long long frame_ = 0;
  long long lastEventFrame_ = 0;
  long long endFrame_ = 0;  // the last event, or the end of the ring-out after it
  bool rungOut_ = false;    // past the last event and silent: the song is over
};

bool HasMidiHeader(const std::vector<std::uint8_t>& b) {
  if (b.size() >= 4 && std::memcmp(b.data(), "MThd", 4) == 0) return true;
  return b.size() >= 12 && std::memcmp(b.data(), "RIFF", 4) == 0 &&
         std::memcmp(b.data() + 8, "RMID", 4) == 0;
}

}  // namespace

void SetMidiSoundFont(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_soundFontMutex);
  g_soundFont = path;
}

bool LooksLikeMidi(const std::string& path) {
  auto head = ReadFileHead(path, 12);
  return head && HasMidiHeader(head->bytes);
}

std::optional<ItemInfo> ProbeMidi(const std::string& path) {
  if (!IsSoundFont(SoundFontPath())) return std::nullopt;
  auto midi = LoadMidi(path);
  if (!midi) return std::nullopt;
  ItemInfo info;
  info.lengthMs = long(std::llround(SongLengthMs(midi->map)));
  return info;
}

std::unique_ptr<Decoder> OpenMidi(const std::string& path) {
  SilenceFluidSynth();
  std::string soundFont = SoundFontPath();
  if (!IsSoundFont(soundFont)) return nullptr;
  auto midi = LoadMidi(path);
  if (!midi) return nullptr;
  auto decoder = std::make_unique<MidiDecoder>(std::move(*midi));
  if (!decoder->Start(soundFont)) return nullptr;
  return decoder;
}

}  // namespace zarbel::audio
