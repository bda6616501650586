#pragma once
// The pixel size of a PNG file, from its IHDR chunk (big-endian width and height right after
// the 8-byte signature and the chunk's length and type); {0, 0} for a file that is no PNG.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace png_size {

inline std::pair<std::uint32_t, std::uint32_t> of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(24, '\0');
  if (!in.read(head.data(), 24) || head.substr(1, 3) != "PNG" || head.substr(12, 4) != "IHDR")
    return {0, 0};
  const auto be32 = [&head](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(head[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

}  // namespace png_size
