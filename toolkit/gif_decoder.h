#pragma once
// Reads the first image of a GIF file into pixels, in plain C++. The Windows backend draws its
// pictures with GDI+, whose own GIF reader brings in the system's imaging codecs and their DLLs:
// 3 MB and a share of the start-up for two small pictures.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tk {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, row by row from the top; transparent is 0
};

// The first image of `data` on a canvas of the file's screen size, transparent where the image
// does not reach; nothing when `data` is no GIF, ends early, holds a code no GIF writer makes, or
// is interlaced (which no picture of ours is).
std::optional<DecodedImage> decodeGif(std::span<const unsigned char> data);

}  // namespace tk
