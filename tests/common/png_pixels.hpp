#pragma once
// The pixels of a PNG file as gnuplot's cairo terminal writes it: 8 bits per channel, RGB or
// RGBA, not interlaced. The chunks' IDAT data are one zlib stream of scanlines, each led by its
// filter type (None, Sub, Up, Average, Paeth; PNG specification, section 9).
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace png_pixels {

struct Image {
  std::size_t width = 0, height = 0;
  std::vector<std::uint8_t> rgb;  // row by row from the top, three bytes a pixel

  const std::uint8_t* at(std::size_t x, std::size_t y) const { return &rgb[3 * (y * width + x)]; }
};

// An empty image for a file that is no such PNG.
inline Image read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto be32 = [&file](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(file[at + i]);
    return v;
  };
  if (file.size() < 33 || file.compare(1, 3, "PNG") != 0) return {};
  Image img;
  img.width = be32(16);
  img.height = be32(20);
  const int depth = static_cast<unsigned char>(file[24]),
            type = static_cast<unsigned char>(file[25]);
  const std::size_t channels = type == 6 ? 4 : type == 2 ? 3 : 0;
  if (depth != 8 || channels == 0 || file[28] != 0) return {};
  std::string compressed;
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const std::uint32_t length = be32(at);
    if (file.compare(at + 4, 4, "IDAT") == 0) compressed += file.substr(at + 8, length);
    at += 12 + length;
  }
  const std::size_t stride = img.width * channels;
  std::vector<std::uint8_t> raw((stride + 1) * img.height);
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                 compressed.size()) != Z_OK ||
      raw_size != raw.size())
    return {};
  std::vector<std::uint8_t> previous(stride, 0), row(stride);
  img.rgb.reserve(3 * img.width * img.height);
  for (std::size_t y = 0; y < img.height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* line = &raw[y * (stride + 1) + 1];
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= channels ? row[i - channels] : 0, b = previous[i],
                c = i >= channels ? previous[i - channels] : 0;
      int predictor = 0;
      switch (filter) {
        case 1:
          predictor = a;
          break;
        case 2:
          predictor = b;
          break;
        case 3:
          predictor = (a + b) / 2;
          break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          break;
      }
      row[i] = std::uint8_t(line[i] + predictor);
    }
    for (std::size_t x = 0; x < img.width; ++x)
      for (std::size_t k = 0; k < 3; ++k) img.rgb.push_back(row[x * channels + k]);
    previous = row;
  }
  return img;
}

}  // namespace png_pixels
