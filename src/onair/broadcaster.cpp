// SPDX-License-Identifier: GPL-3.0-or-later
#include "onair/broadcaster.h"

#include <pthread.h>
#include <shout/shout.h>

#include <csignal>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "audio/decoders/audio_encoder.h"

namespace onair {

namespace {

using Clock = std::chrono::steady_clock;

// The broadcast's thread takes the program in slices of this many frames (46 ms) and
// looks for more this often when the tap is empty.
constexpr std::size_t kSliceFrames = 2048;
constexpr std::chrono::milliseconds kPoll{20};

struct ShoutFreer {
  void operator()(shout_t* s) const {
    shout_close(s);
    shout_free(s);
  }
};
using ShoutPtr = std::unique_ptr<shout_t, ShoutFreer>;

struct MetadataFreer {
  void operator()(shout_metadata_t* m) const { shout_metadata_free(m); }
};

void InitShoutOnce() {
  static std::once_flag once;
  std::call_once(once, [] { shout_init(); });
}

zarbel::audio::EncodedFormat EncodedFormatOf(Format format) {
  switch (format) {
    case Format::kOpus:
      return zarbel::audio::EncodedFormat::kOpus;
    case Format::kMp3:
      return zarbel::audio::EncodedFormat::kMp3;
    case Format::kFlac:
    case Format::kVorbis:
      break;
  }
  return zarbel::audio::EncodedFormat::kVorbis;
}

std::string Where(const StreamTarget& t) {
  return t.host + ":" + std::to_string(t.port) + (t.mount.empty() || t.mount[0] != '/' ? "/" : "") +
         t.mount;
}

// The connection's settings; the password goes to libshout only.
ShoutPtr MakeShout(const StreamTarget& t) {
  ShoutPtr s(shout_new());
  if (!s) return nullptr;
  const std::string mount = t.mount.empty() || t.mount[0] != '/' ? "/" + t.mount : t.mount;
  shout_set_host(s.get(), t.host.c_str());
  shout_set_port(s.get(), static_cast<unsigned short>(t.port));
  shout_set_protocol(s.get(), SHOUT_PROTOCOL_HTTP);
  shout_set_user(s.get(), t.user.c_str());
  shout_set_password(s.get(), t.password.c_str());
  shout_set_mount(s.get(), mount.c_str());
  shout_set_content_format(s.get(), t.format == Format::kMp3 ? SHOUT_FORMAT_MP3 : SHOUT_FORMAT_OGG,
                           SHOUT_USAGE_AUDIO, nullptr);
  shout_set_audio_info(s.get(), SHOUT_AI_BITRATE, std::to_string(t.bitrateKbps).c_str());
  if (!t.name.empty()) shout_set_meta(s.get(), SHOUT_META_NAME, t.name.c_str());
  if (!t.genre.empty()) shout_set_meta(s.get(), SHOUT_META_GENRE, t.genre.c_str());
  shout_set_agent(s.get(), "Zarbel");
  return s;
}

class ShoutSink final : public zarbel::audio::ByteSink {
 public:
  explicit ShoutSink(shout_t* shout) : shout_(shout) {}
  bool Take(const std::uint8_t* bytes, std::size_t count) override {
    return shout_send(shout_, bytes, count) == SHOUTERR_SUCCESS;
  }

 private:
  shout_t* shout_;
};

}  // namespace

std::string StreamTitle(const std::string& performer, const std::string& title) {
  return performer.empty() ? title : performer + " - " + title;
}

// What the GUI thread and one broadcast's thread share. The thread keeps it alive, so a
// Stop need not wait for a connection under way.
struct Broadcaster::Run {
  Run(zarbel::audio::ProgramTap& t, StreamTarget s, std::string title)
      : tap(t), target(std::move(s)), heard(std::move(title)) {}

  zarbel::audio::ProgramTap& tap;
  const StreamTarget target;
  std::atomic<bool> stop{false};
  std::atomic<AirState> state{AirState::kConnecting};
  std::atomic<int> attempts{0};
  std::atomic<long> onAirSinceMs{-1};  // Clock ms of the last connection; -1 off air

  std::mutex mutex;  // guards what follows
  std::condition_variable wake;
  std::deque<std::string> notices;
  std::deque<Title> titles;  // not sent yet, in order
  std::string heard;         // the title sent last (or to begin with)

  void Tell(const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex);
    notices.push_back(text);
  }
  // Waits `seconds`, or less when stopped.
  void Pause(int seconds) {
    std::unique_lock<std::mutex> lock(mutex);
    wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return stop.load(); });
  }
  // The title due at `position`, if one came due since the last call.
  bool DueTitle(std::uint64_t position, std::string* title) {
    std::lock_guard<std::mutex> lock(mutex);
    bool due = false;
    while (!titles.empty() && titles.front().atFrame <= position) {
      heard = titles.front().text;
      titles.pop_front();
      due = true;
    }
    if (due) *title = heard;
    return due;
  }
  std::string Heard() {
    std::lock_guard<std::mutex> lock(mutex);
    return heard;
  }
  static long NowMs() {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
            .count());
  }

  // The broadcast's thread: connects, streams, and connects again, until stopped.
  static void Loop(std::shared_ptr<Run> run, std::shared_ptr<std::mutex> tapInUse);
  // Streams over `shout` until stopped or the connection fails; false on a failure,
  // with `why` set.
  bool Stream(shout_t* shout, std::mutex& tapInUse, std::string* why);
  bool SendTitle(shout_t* shout, zarbel::audio::AudioEncoder& encoder, const std::string& text);
};

bool Broadcaster::Run::SendTitle(shout_t* shout, zarbel::audio::AudioEncoder& encoder,
                                 const std::string& text) {
  if (target.format != Format::kMp3) return encoder.SetTitle(text);
  std::unique_ptr<shout_metadata_t, MetadataFreer> meta(shout_metadata_new());
  if (!meta || shout_metadata_add(meta.get(), "song", text.c_str()) != SHOUTERR_SUCCESS)
    return true;
  // A server that does not take the title still takes the stream.
  const int sent = shout_set_metadata_utf8(shout, meta.get());
  return sent == SHOUTERR_SUCCESS || sent == SHOUTERR_METADATA || sent == SHOUTERR_NOLOGIN;
}

bool Broadcaster::Run::Stream(shout_t* shout, std::mutex& tapInUse, std::string* why) {
  // An earlier broadcast's thread still ending lets go of the tap first.
  std::lock_guard<std::mutex> tapLock(tapInUse);
  if (stop) return true;
  ShoutSink sink(shout);
  zarbel::audio::EncoderSettings settings;
  settings.format = EncodedFormatOf(target.format);
  settings.bitrateKbps = target.bitrateKbps;
  settings.title = Heard();
  std::string error;
  std::unique_ptr<zarbel::audio::AudioEncoder> encoder =
      zarbel::audio::OpenStreamEncoder(&sink, settings, &error);
  if (!encoder) {
    *why = error;
    return false;
  }
  if (target.format == Format::kMp3 && !settings.title.empty())
    SendTitle(shout, *encoder, settings.title);
  tap.Open();
  std::vector<zarbel::audio::StereoFrame> slice(kSliceFrames);
  std::uint64_t position = 0;
  bool first = true;
  bool ok = true;
  while (!stop) {
    const std::size_t got = tap.Read(slice.data(), slice.size());
    if (got == 0) {
      std::this_thread::sleep_for(kPoll);
      continue;
    }
    if (first) position = tap.FirstFrame(), first = false;
    // The title changes at its frame: the slice is split there.
    std::size_t done = 0;
    while (done < got) {
      std::size_t n = got - done;
      std::string title;
      if (DueTitle(position, &title) && !SendTitle(shout, *encoder, title)) {
        ok = false;
        break;
      }
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (!titles.empty() && titles.front().atFrame > position &&
            titles.front().atFrame < position + n)
          n = static_cast<std::size_t>(titles.front().atFrame - position);
      }
      if (!encoder->Encode(&slice[done].left, n)) {
        ok = false;
        break;
      }
      done += n;
      position += n;
    }
    if (!ok) break;
  }
  tap.Close();
  if (ok) return true;
  const char* shoutError = shout_get_error(shout);
  *why = shoutError && *shoutError ? shoutError : encoder->Error();
  return false;
}

void Broadcaster::Run::Loop(std::shared_ptr<Run> run, std::shared_ptr<std::mutex> tapInUse) {
  // A server that goes away makes the next write fail: with EPIPE, not a signal that
  // would end the program.
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
  InitShoutOnce();
  const std::string where = Where(run->target);
  int backoff = 1;
  bool troubleSaid = false, refusedSaid = false, connectedOnce = false;
  while (!run->stop) {
    ++run->attempts;
    ShoutPtr shout = MakeShout(run->target);
    const int opened = shout ? shout_open(shout.get()) : SHOUTERR_MALLOC;
    if (run->stop) break;
    if (opened == SHOUTERR_SUCCESS) {
      run->state = AirState::kOnAir;
      run->onAirSinceMs = NowMs();
      backoff = 1;
      troubleSaid = refusedSaid = false;
      connectedOnce = true;
      std::string why;
      const bool ended = run->Stream(shout.get(), *tapInUse, &why);
      run->onAirSinceMs = -1;
      if (ended || run->stop) break;
      run->state = AirState::kReconnecting;
      run->Tell("The stream to " + where + " was cut off (" + why +
                "). The mix goes on; the stream connects again by itself.");
      troubleSaid = true;
      // The first try again comes at once: most cuts are the server's restart.
      continue;
    }
    const std::string why = shout ? shout_get_error(shout.get()) : "out of memory";
    if (opened == SHOUTERR_NOLOGIN) {
      run->state = AirState::kRefused;
      if (!refusedSaid)
        run->Tell("The server at " + where + " refused the stream: " + why +
                  ". Check the user and the password, or whether another source has the "
                  "mount; it is tried again now and then.");
      refusedSaid = true;
    } else {
      run->state = connectedOnce ? AirState::kReconnecting : AirState::kConnecting;
      if (!troubleSaid)
        run->Tell("The stream cannot reach " + where + ": " + why +
                  ". The mix goes on; the stream keeps trying by itself.");
      troubleSaid = true;
    }
    shout.reset();
    run->Pause(backoff);
    backoff = std::min(backoff * 2, kMaxBackoffS);
  }
  run->state = AirState::kOff;
}

Broadcaster::Broadcaster(zarbel::audio::ProgramTap& tap) : tap_(tap) {}

Broadcaster::~Broadcaster() { Stop(); }

void Broadcaster::Start(const StreamTarget& target) {
  Stop();
  static auto tapInUse = std::make_shared<std::mutex>();
  run_ = std::make_shared<Run>(tap_, target, heard_);
  run_->titles.swap(pending_);
  std::thread(Run::Loop, run_, tapInUse).detach();
}

void Broadcaster::Stop() {
  if (!run_) return;
  {
    std::lock_guard<std::mutex> lock(run_->mutex);
    heard_ = run_->heard;
    pending_.swap(run_->titles);
    run_->stop = true;
  }
  run_->wake.notify_all();
  run_.reset();
}

AirState Broadcaster::State() const { return run_ ? run_->state.load() : AirState::kOff; }

long Broadcaster::OnAirMs() const {
  if (!run_) return 0;
  const long since = run_->onAirSinceMs.load();
  return since < 0 ? 0 : Run::NowMs() - since;
}

bool Broadcaster::TakeNotice(std::string* text) {
  if (!run_) return false;
  std::lock_guard<std::mutex> lock(run_->mutex);
  if (run_->notices.empty()) return false;
  *text = run_->notices.front();
  run_->notices.pop_front();
  return true;
}

int Broadcaster::Attempts() const { return run_ ? run_->attempts.load() : 0; }

void Broadcaster::TrackHeard(const std::string& performer, const std::string& title,
                             std::uint64_t atFrame) {
  const std::string text = StreamTitle(performer, title);
  if (!run_) {
    // Those heard before the next start give way to it: the stream begins with the last.
    while (!pending_.empty() && pending_.front().atFrame <= tap_.MixedFrames()) {
      heard_ = pending_.front().text;
      pending_.pop_front();
    }
    pending_.push_back({text, atFrame});
    return;
  }
  std::lock_guard<std::mutex> lock(run_->mutex);
  run_->titles.push_back({text, atFrame});
}

}  // namespace onair
