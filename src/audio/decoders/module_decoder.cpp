// SPDX-License-Identifier: GPL-3.0-or-later
// Tracker modules rendered by libopenmpt, played once.
#include <libopenmpt/libopenmpt.hpp>

#include <cstddef>
#include <ostream>

#include "audio/decoder.h"
#include "rules/audio/file_bytes.h"

namespace zarbel::audio {
namespace {

// The size libopenmpt's header probe is made for.
constexpr std::size_t kProbeBytes = 2048;
// Large sampled modules run to tens of megabytes; this bounds a damaged file.
constexpr std::size_t kMaxModuleBytes = 256u << 20;

class ModuleDecoder : public Decoder {
 public:
  // libopenmpt keeps a reference to the log stream for the module's lifetime;
  // a stream without a buffer swallows everything.
  explicit ModuleDecoder(const std::vector<std::uint8_t>& bytes)
      : silent_(nullptr), module_(bytes, silent_, {{"play.at_end", "stop"}}) {
    module_.set_repeat_count(0);
  }

  long Read(float* out, long frames) override {
    try {
      return long(module_.read_interleaved_stereo(kMixRate, std::size_t(frames), out));
    } catch (...) {
      return 0;
    }
  }

  bool Seek(long ms) override {
    if (ms < 0) return false;
    try {
      module_.set_position_seconds(ms / 1000.0);
      return true;
    } catch (...) {
      return false;
    }
  }

 private:
  std::ostream silent_;
  openmpt::module module_;
};

}  // namespace

bool LooksLikeModule(const std::string& path) {
  auto head = ReadFileHead(path, kProbeBytes);
  if (!head || head->bytes.empty()) return false;
  try {
    return openmpt::probe_file_header(openmpt::probe_file_header_flags_default2, head->bytes.data(),
                                      head->bytes.size(),
                                      head->fileSize) == openmpt::probe_file_header_result_success;
  } catch (...) {
    return false;
  }
}

std::unique_ptr<Decoder> OpenModule(const std::string& path) {
  auto bytes = ReadWholeFile(path, kMaxModuleBytes);
  if (!bytes) return nullptr;
  try {
    return std::make_unique<ModuleDecoder>(*bytes);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace zarbel::audio
