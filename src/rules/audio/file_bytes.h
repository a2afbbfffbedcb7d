// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the bytes of a regular file for the decoders. Any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zarbel::audio {

// The first `count` bytes of a regular file (fewer when the file is shorter),
// and the file's whole size. Nullopt for anything that is not a readable
// regular file; a FIFO or a device is refused without blocking.
struct FileHead {
  std::vector<std::uint8_t> bytes;
  std::uint64_t fileSize = 0;
};
std::optional<FileHead> ReadFileHead(const std::string& path, std::size_t count);

// The whole of a regular file, or nullopt when it is larger than `limit`.
std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t limit);

}  // namespace zarbel::audio
