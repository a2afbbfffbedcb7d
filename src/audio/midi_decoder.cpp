// Placeholder: filled in by its own change.
#include "audio/decoder.h"
namespace zarbel::audio {
bool LooksLikeMidi(const std::string&) { return false; }
std::optional<ItemInfo> ProbeMidi(const std::string&) { return std::nullopt; }
std::unique_ptr<Decoder> OpenMidi(const std::string&) { return nullptr; }
}
