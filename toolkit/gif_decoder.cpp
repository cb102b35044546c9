#include "toolkit/gif_decoder.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tk {

namespace {

constexpr int maxCodes = 4096;            // LZW codes are at most 12 bits wide
constexpr long long maxPixels = 1 << 24;  // far above any picture of ours

// The file's bytes, read forwards; every read past the end fails the decoding.
class Reader {
 public:
  explicit Reader(std::span<const unsigned char> data) : data_(data) {}
  bool has(std::size_t count) const { return data_.size() - at_ >= count; }
  int byte() { return has(1) ? data_[at_++] : (failed_ = true, 0); }
  int word() {
    const int low = byte();
    return low | byte() << 8;
  }
  void skip(std::size_t count) { has(count) ? void(at_ += count) : void(failed_ = true); }
  bool failed() const { return failed_; }

  // The data sub-blocks that follow, joined.
  std::vector<unsigned char> subBlocks() {
    std::vector<unsigned char> joined;
    for (int length = byte(); length > 0 && !failed_; length = byte()) {
      if (!has(std::size_t(length))) return failed_ = true, joined;
      joined.insert(joined.end(), data_.begin() + std::ptrdiff_t(at_),
                    data_.begin() + std::ptrdiff_t(at_ + std::size_t(length)));
      at_ += std::size_t(length);
    }
    return joined;
  }

 private:
  std::span<const unsigned char> data_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

std::vector<std::uint32_t> colourTable(Reader& in, int packed) {
  std::vector<std::uint32_t> colours(std::size_t(2) << (packed & 7));
  for (std::uint32_t& colour : colours) {
    const std::uint32_t red = std::uint32_t(in.byte());
    const std::uint32_t green = std::uint32_t(in.byte());
    colour = 0xFF000000u | red << 16 | green << 8 | std::uint32_t(in.byte());
  }
  return colours;
}

// The colour indices the LZW codes in `data` stand for, at most `count` of them; nothing for a
// code that was never defined.
std::optional<std::vector<unsigned char>> decompress(const std::vector<unsigned char>& data,
                                                     int minCodeSize, std::size_t count) {
  if (minCodeSize < 2 || minCodeSize > 8) return std::nullopt;
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::array<std::uint16_t, maxCodes> prefix{};
  std::array<unsigned char, maxCodes> suffix{};
  std::array<unsigned char, maxCodes> stack{};
  for (int code = 0; code < clear; ++code)
    suffix[std::size_t(code)] = static_cast<unsigned char>(code);
  std::vector<unsigned char> indices;
  indices.reserve(count);
  int codeSize = minCodeSize + 1;
  int next = clear + 2;
  int previous = -1;
  unsigned char first = 0;
  std::uint32_t bits = 0;
  int bitCount = 0;
  for (std::size_t at = 0; indices.size() < count;) {
    while (bitCount < codeSize && at < data.size()) {
      bits |= std::uint32_t(data[at++]) << bitCount;
      bitCount += 8;
    }
    if (bitCount < codeSize) break;
    const int code = int(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    bitCount -= codeSize;
    if (code == clear) {
      codeSize = minCodeSize + 1;
      next = clear + 2;
      previous = -1;
      continue;
    }
    if (code == end) break;
    if (code > next || (code == next && previous < 0)) return std::nullopt;
    // The code's string, last index first; a code one past the table is the previous string
    // and its own first index.
    std::size_t depth = 0;
    int walk = code;
    if (code == next) {
      stack[depth++] = first;
      walk = previous;
    }
    while (walk > end) {
      if (depth == stack.size()) return std::nullopt;
      stack[depth++] = suffix[std::size_t(walk)];
      walk = prefix[std::size_t(walk)];
    }
    if (walk >= clear) return std::nullopt;
    first = static_cast<unsigned char>(walk);
    stack[depth++] = first;
    while (depth > 0 && indices.size() < count) indices.push_back(stack[--depth]);
    if (previous >= 0 && next < maxCodes) {
      prefix[std::size_t(next)] = static_cast<std::uint16_t>(previous);
      suffix[std::size_t(next)] = first;
      ++next;
      if (next == 1 << codeSize && codeSize < 12) ++codeSize;
    }
    previous = code;
  }
  indices.resize(count, 0);  // a short image leaves the rest in the first colour, as readers do
  return indices;
}

}  // namespace

std::optional<DecodedImage> decodeGif(std::span<const unsigned char> data) {
  Reader in(data);
  if (!in.has(6) || !std::equal(data.begin(), data.begin() + 3, "GIF")) return std::nullopt;
  in.skip(6);
  DecodedImage image;
  image.width = in.word();
  image.height = in.word();
  if (image.width == 0 || image.height == 0 || (long long)image.width * image.height > maxPixels) {
    return std::nullopt;
  }
  const int screenPacked = in.byte();
  in.skip(2);  // background colour, aspect ratio
  std::vector<std::uint32_t> colours;
  if (screenPacked & 0x80) colours = colourTable(in, screenPacked);
  int transparent = -1;
  while (!in.failed()) {
    const int block = in.byte();
    if (block == 0x21) {  // an extension: only the graphic control's transparency matters
      const int label = in.byte();
      const std::vector<unsigned char> body = in.subBlocks();
      if (label == 0xF9 && body.size() >= 4 && (body[0] & 1)) transparent = body[3];
    } else if (block == 0x2C) {
      const int left = in.word();
      const int top = in.word();
      const int width = in.word();
      const int height = in.word();
      const int packed = in.byte();
      if (packed & 0x80) colours = colourTable(in, packed);
      const int minCodeSize = in.byte();
      const std::vector<unsigned char> compressed = in.subBlocks();
      // Interlaced images are left to the system's reader: no picture of ours is one.
      if (in.failed() || colours.empty() || (packed & 0x40) ||
          (long long)width * height > maxPixels) {
        return std::nullopt;
      }
      const auto indices = decompress(compressed, minCodeSize, std::size_t(width) * height);
      if (!indices) return std::nullopt;
      image.pixels.assign(std::size_t(image.width) * image.height, 0);
      for (int row = 0; row < height; ++row) {
        const int y = top + row;
        for (int column = 0; column < width; ++column) {
          const int x = left + column;
          const int index = (*indices)[std::size_t(row) * width + column];
          if (x >= image.width || y >= image.height || index == transparent) continue;
          if (std::size_t(index) < colours.size()) {
            image.pixels[std::size_t(y) * image.width + x] = colours[std::size_t(index)];
          }
        }
      }
      return image;
    } else {
      return std::nullopt;  // the trailer before any image, or no GIF block at all
    }
  }
  return std::nullopt;
}

}  // namespace tk
