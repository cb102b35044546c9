/*
 * Loads embedded pictures by name into GDI+ bitmaps, kept for the process's life, and draws them
 * at a scale. picture() looks the name up in a static map. On a miss it starts GDI+ and decodes
 * the matching embedded picture, then stores the result even when it is null, so an unknown name
 * is searched only once. GIFs go through the toolkit's own decoder and are copied into an ARGB
 * bitmap; other data goes to GDI+ through a stream over global memory. pictureSize() and
 * drawPicture() both go through picture().
 */
#include "toolkit/win32/pictures.h"

#include <objidl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

#include "toolkit/gif_decoder.h"
#include "toolkit/win32/embedded_pictures.h"

namespace tk::win32 {

namespace {

// GDI+ is started on first use and kept for the process's life, as the decoded pictures are.
void startGdiplus() {
  static const bool started = [] {
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    return Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }();
  (void)started;
}

// A GIF read by our own reader: GDI+'s would load the system's imaging codecs for it.
std::unique_ptr<Gdiplus::Bitmap> bitmapOf(const DecodedImage& image) {
  auto bitmap = std::make_unique<Gdiplus::Bitmap>(image.width, image.height, PixelFormat32bppARGB);
  const Gdiplus::Rect whole(0, 0, image.width, image.height);
  Gdiplus::BitmapData pixels{};
  if (bitmap->GetLastStatus() != Gdiplus::Ok ||
      bitmap->LockBits(&whole, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &pixels) !=
          Gdiplus::Ok) {
    return nullptr;
  }
  // Copied row by row because a locked row's Stride may be longer than width times four bytes.
  for (int row = 0; row < image.height; ++row) {
    std::copy_n(image.pixels.data() + std::size_t(row) * std::size_t(image.width), image.width,
                reinterpret_cast<std::uint32_t*>(static_cast<unsigned char*>(pixels.Scan0) +
                                                 std::ptrdiff_t(row) * pixels.Stride));
  }
  bitmap->UnlockBits(&pixels);
  return bitmap;
}

std::unique_ptr<Gdiplus::Bitmap> decode(const EmbeddedPicture& embedded) {
  if (auto image = decodeGif({embedded.data, embedded.size})) return bitmapOf(*image);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, embedded.size);
  if (memory == nullptr) return nullptr;
  std::copy_n(embedded.data, embedded.size, static_cast<unsigned char*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  // With TRUE the stream frees the memory when it is released, so only a failure here leaves it to
  // be freed by hand.
  if (CreateStreamOnHGlobal(memory, TRUE, &stream) != S_OK) {
    GlobalFree(memory);
    return nullptr;
  }
  std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromStream(stream));
  stream->Release();
  // A bitmap GDI+ could not read becomes null, and that null is what the cache keeps.
  if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) bitmap.reset();
  return bitmap;
}

}  // namespace

Gdiplus::Bitmap* picture(const std::string& name) {
  static std::map<std::string, std::unique_ptr<Gdiplus::Bitmap>> decoded;
  // An empty name is neither searched for nor cached.
  if (name.empty()) return nullptr;
  if (auto found = decoded.find(name); found != decoded.end()) return found->second.get();
  startGdiplus();
  // The entry is made before the search, so a name with no embedded picture caches null.
  std::unique_ptr<Gdiplus::Bitmap>& bitmap = decoded[name];
  for (const EmbeddedPicture& embedded : embeddedPictures()) {
    if (name == embedded.name) bitmap = decode(embedded);
  }
  return bitmap.get();
}

PixelSize pictureSize(const std::string& name) {
  Gdiplus::Bitmap* bitmap = picture(name);
  if (bitmap == nullptr) return {};
  return {double(bitmap->GetWidth()), double(bitmap->GetHeight())};
}

void drawPicture(Gdiplus::Graphics& graphics, const std::string& name, double left, double top,
                 double scale) {
  Gdiplus::Bitmap* bitmap = picture(name);
  if (bitmap == nullptr) return;
  // Unscaled pictures keep every pixel sharp; scaled ones are smoothed.
  graphics.SetInterpolationMode(scale == 1 ? Gdiplus::InterpolationModeNearestNeighbor
                                           : Gdiplus::InterpolationModeHighQualityBicubic);
  graphics.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHalf);
  // The target is the picture's pixel size times the scale: a 32-pixel picture at 1.5 covers 48
  // device pixels.
  const Gdiplus::RectF target(Gdiplus::REAL(left), Gdiplus::REAL(top),
                              Gdiplus::REAL(bitmap->GetWidth() * scale),
                              Gdiplus::REAL(bitmap->GetHeight() * scale));
  graphics.DrawImage(bitmap, target, 0, 0, Gdiplus::REAL(bitmap->GetWidth()),
                     Gdiplus::REAL(bitmap->GetHeight()), Gdiplus::UnitPixel);
}

}  // namespace tk::win32
