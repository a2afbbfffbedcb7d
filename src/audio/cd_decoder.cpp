// Placeholder: filled in by its own change.
#include "audio/decoder.h"
namespace zarbel::audio {
std::optional<ItemInfo> ProbeCdTrack(const std::string&, int) { return std::nullopt; }
std::unique_ptr<Decoder> OpenCdTrack(const std::string&, int) { return nullptr; }
}
