// Placeholder: filled in by its own change.
#include "audio/decoder.h"
namespace zarbel::audio {
bool LooksLikeModule(const std::string&) { return false; }
std::unique_ptr<Decoder> OpenModule(const std::string&) { return nullptr; }
}
