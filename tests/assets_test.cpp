// The pictures and icons compiled into the program: each is in the resources, has the exact file
// format the windows rely on, and shows what it should where it matters.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "toolkit/gif_decoder.h"

namespace {

// Returns an empty array when the resource can't be opened. The parsers below then see too-short
// input and report nothing, rather than failing here.
QByteArray readResource(const std::string& name) {
  QFile file(QString::fromStdString(":/pictures/" + name));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// Qt picks the decoder from the file's contents. A missing or unreadable resource gives a null
// image, which every caller asserts against.
QImage loadResource(const std::string& name) {
  return QImage(QString::fromStdString(":/pictures/" + name));
}

// The cast keeps bytes of 0x80 and above positive, so 0xFF reads as 255, not -1.
int u8(const QByteArray& bytes, int at) { return static_cast<std::uint8_t>(bytes.at(at)); }
// Reads little-endian, the order GIF and icon headers store numbers in: bytes 0x11 0x02 give
// 0x0211, which is 529.
int u16(const QByteArray& bytes, int at) { return u8(bytes, at) | u8(bytes, at + 1) << 8; }

// What a GIF file says about itself, read block by block from its bytes.
struct GifFacts {
  std::string signature;
  int width = 0, height = 0;
  int globalPaletteSize = 0;  // 0 when there is no global palette
  // One opaque colour per global palette entry, in file order; qRgb sets alpha to 255.
  std::vector<QRgb> palette;
  // Counts image descriptors, one per frame.
  int frames = 0;
  bool anyInterlaced = false;
  bool anyLocalPalette = false;
  bool transparent = false;
  // Both values come from the last graphic control extension seen; the index stays -1 if there is
  // none.
  int transparentIndex = -1;
  bool wellFormed = false;  // every block walked and the trailer reached
};

// Walks a chain of length-prefixed data blocks and returns the offset just past the zero-length
// block that ends it. A chain that runs off the end gives -1. Example: lengths 3 then 0, starting
// at 100, return 105.
int skipSubBlocks(const QByteArray& bytes, int at) {
  while (at < bytes.size()) {
    const int length = u8(bytes, at);
    at += 1 + length;
    if (length == 0) return at;
  }
  return -1;
}

GifFacts readGif(const QByteArray& bytes) {
  GifFacts facts;
  // Thirteen bytes hold the six-byte signature and the seven-byte logical screen descriptor.
  // Shorter input leaves every fact at its default, with wellFormed false.
  if (bytes.size() < 13) return facts;
  facts.signature = bytes.left(6).toStdString();
  facts.width = u16(bytes, 6);
  facts.height = u16(bytes, 8);
  const int screenFlags = u8(bytes, 10);
  // Bit 7 says a global palette follows. The low three bits n give 2 << n entries, so n = 7 gives
  // 256 and n = 3 gives 16.
  if (screenFlags & 0x80) facts.globalPaletteSize = 2 << (screenFlags & 7);
  // Blocks start after the palette's three bytes per entry: a 256-entry palette puts the first
  // block at 13 + 768 = 781.
  int at = 13 + 3 * facts.globalPaletteSize;
  // A palette cut short stops the walk here, with wellFormed false and the palette empty.
  if (at > bytes.size()) return facts;
  for (int entry = 13; entry < at; entry += 3)
    facts.palette.push_back(qRgb(u8(bytes, entry), u8(bytes, entry + 1), u8(bytes, entry + 2)));
  // at turns negative when skipSubBlocks runs off the end. That ends the walk without reaching the
  // trailer.
  while (at >= 0 && at < bytes.size()) {
    const int introducer = u8(bytes, at);
    // The GIF trailer ends the file. Only reaching it sets wellFormed, and any bytes after it are
    // not examined.
    if (introducer == 0x3B) {
      facts.wellFormed = true;
      break;
    }
    if (introducer == 0x21 && at + 1 < bytes.size()) {
      // In a graphic control extension, at+3 holds the flags, whose lowest bit turns transparency
      // on, and at+6 holds the transparent palette index. A later extension overwrites an earlier
      // one's values.
      if (u8(bytes, at + 1) == 0xF9 && at + 6 < bytes.size()) {
        facts.transparent = u8(bytes, at + 3) & 1;
        facts.transparentIndex = u8(bytes, at + 6);
      }
      at = skipSubBlocks(bytes, at + 2);
    } else if (introducer == 0x2C && at + 10 < bytes.size()) {
      ++facts.frames;
      const int imageFlags = u8(bytes, at + 9);
      facts.anyInterlaced |= (imageFlags & 0x40) != 0;
      facts.anyLocalPalette |= (imageFlags & 0x80) != 0;
      at += 10;
      if (imageFlags & 0x80) at += 3 * (2 << (imageFlags & 7));
      at = skipSubBlocks(bytes, at + 1);  // past the LZW code size byte
    } else {
      break;
    }
  }
  return facts;
}

struct GifCase {
  std::string name;
  int width, height, paletteSize, transparentIndex;
};

// gtest finds this by argument-dependent lookup. It names a failing case by its file name instead
// of dumping the struct's raw bytes.
void PrintTo(const GifCase& picture, std::ostream* out) { *out << picture.name; }

class GifPicture : public testing::TestWithParam<GifCase> {};

TEST_P(GifPicture, FileIsOneFrameGif89aWithGlobalPaletteAndOneTransparentIndex) {
  const GifCase& expected = GetParam();
  const GifFacts facts = readGif(readResource(expected.name));
  EXPECT_TRUE(facts.wellFormed);
  EXPECT_EQ(facts.signature, "GIF89a");
  EXPECT_EQ(facts.width, expected.width);
  EXPECT_EQ(facts.height, expected.height);
  EXPECT_EQ(facts.globalPaletteSize, expected.paletteSize);
  EXPECT_FALSE(facts.anyLocalPalette);
  EXPECT_EQ(facts.frames, 1);
  EXPECT_FALSE(facts.anyInterlaced);
  EXPECT_TRUE(facts.transparent);
  EXPECT_EQ(facts.transparentIndex, expected.transparentIndex);
}

TEST_P(GifPicture, DecodesToOpaquePaletteColoursOnAClearGround) {
  const GifCase& expected = GetParam();
  const GifFacts facts = readGif(readResource(expected.name));
  // The palette must be complete before its transparent entry is erased by index below.
  ASSERT_EQ(static_cast<int>(facts.palette.size()), expected.paletteSize);
  QImageReader reader(QString::fromStdString(":/pictures/" + expected.name));
  EXPECT_EQ(reader.imageCount(), 1);
  const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
  ASSERT_EQ(image.size(), QSize(expected.width, expected.height));
  // Every pixel is either clear or exactly one of the other palette colours: the compressed
  // data decodes cleanly to the end.
  std::vector<QRgb> opaque = facts.palette;
  // With the transparent entry removed, each opaque pixel must equal one of the remaining entries
  // exactly, alpha included.
  opaque.erase(opaque.begin() + expected.transparentIndex);
  int clear = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      // Clear pixels are only counted; whatever colour Qt gives them is ignored.
      if (qAlpha(pixel) == 0) {
        ++clear;
        continue;
      }
      ASSERT_EQ(qAlpha(pixel), 255) << x << "," << y;
      ASSERT_NE(std::find(opaque.begin(), opaque.end(), pixel), opaque.end()) << x << "," << y;
    }
  }
  for (const QPoint corner :
       {QPoint(0, 0), QPoint(expected.width - 1, 0), QPoint(0, expected.height - 1),
        QPoint(expected.width - 1, expected.height - 1)})
    EXPECT_EQ(qAlpha(image.pixel(corner)), 0);
  // Some pixels clear but not all: this rules out a picture that lost its transparency or decoded
  // to nothing.
  EXPECT_GT(clear, 0);
  EXPECT_LT(clear, image.width() * image.height());
}

INSTANTIATE_TEST_SUITE_P(Pictures, GifPicture,
                         testing::Values(GifCase{"arrows.gif", 529, 407, 256, 9},
                                         GifCase{"alarm.gif", 152, 167, 16, 15}),
                         [](const auto& info) {
                           // Turns "arrows.gif" into "arrows", because gtest parameter names may
                           // contain only letters, digits and underscores.
                           return info.param.name.substr(0, info.param.name.find('.'));
                         });

// Any opaque red, from the shadowed side of a stroke to its lit side.
bool isRedInk(QRgb pixel) {
  // Example: (200, 40, 40) passes. (120, 70, 70) fails, because its red is only 50 above its
  // green. Any alpha below 255 fails.
  return qAlpha(pixel) == 255 && qRed(pixel) > 90 && qRed(pixel) > qGreen(pixel) + 60 &&
         qRed(pixel) > qBlue(pixel) + 60;
}

// Pixel positions are window twips / 15: the picture is drawn unscaled behind the controls.
TEST(ArrowsPicture, HeadsEndJustBeforeTheButtonsTheyPointAt) {
  const QImage arrows = loadResource("arrows.gif").convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(arrows.isNull());
  struct Head {
    const char* button;
    QPoint tip;
    int buttonLeft;
  };
  for (const Head& head :
       {Head{"Preset Now", {314, 37}, 320}, Head{"Change Colour", {316, 364}, 344}}) {
    SCOPED_TRACE(head.button);
    // Red six pixels behind the tip places the head's point at tip.x.
    EXPECT_TRUE(isRedInk(arrows.pixel(head.tip - QPoint(6, 0))));
    EXPECT_TRUE(isRedInk(arrows.pixel(head.tip - QPoint(22, 8))));  // the barbs are wide
    EXPECT_TRUE(isRedInk(arrows.pixel(head.tip - QPoint(22, -8))));
    // From three pixels past the tip to twenty pixels into the button, the tip's row must stay
    // clear. For Preset Now, that covers x from 317 to 339.
    for (int x = head.tip.x() + 3; x < head.buttonLeft + 20; ++x)
      EXPECT_EQ(qAlpha(arrows.pixel(x, head.tip.y())), 0) << "x " << x;
  }
}

TEST(ArrowsPicture, ShaftsRunAlongTheTopAndDownTheLeftThenAlongTheBottom) {
  const QImage arrows = loadResource("arrows.gif").convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(arrows.isNull());
  // Each lambda is true when any pixel in its inclusive range is red ink, so a shaft may wander
  // within its band.
  auto inkInColumn = [&](int x, int y0, int y1) {
    for (int y = y0; y <= y1; ++y)
      if (isRedInk(arrows.pixel(x, y))) return true;
    return false;
  };
  auto inkInRow = [&](int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x)
      if (isRedInk(arrows.pixel(x, y))) return true;
    return false;
  };
  for (int x = 20; x <= 300; x += 10) EXPECT_TRUE(inkInColumn(x, 7, 52)) << "top, x " << x;
  for (int y = 100; y <= 370; y += 10) EXPECT_TRUE(inkInRow(y, 8, 40)) << "left, y " << y;
  for (int x = 40; x <= 300; x += 10) EXPECT_TRUE(inkInColumn(x, 350, 390)) << "bottom, x " << x;
  // Nothing strays into the middle of the window or below the bottom run.
  for (int y = 60; y < 340; ++y) EXPECT_FALSE(inkInRow(y, 60, 528)) << "y " << y;
  // The picture is 407 rows tall, so this covers every row from 392 to the last.
  for (int y = 392; y < 407; ++y) EXPECT_FALSE(inkInRow(y, 0, 528)) << "y " << y;
}

TEST(AlarmPicture, RedBellWithWhiteLettersOverAGreyBox) {
  const QImage alarm = loadResource("alarm.gif").convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(alarm.isNull());
  int red = 0, white = 0, grey = 0;
  for (int y = 0; y < alarm.height(); ++y) {
    for (int x = 0; x < alarm.width(); ++x) {
      const QRgb pixel = alarm.pixel(x, y);
      if (qAlpha(pixel) == 0) continue;
      // The gap between the strongest and weakest channel; a small gap means a grey or white
      // pixel.
      const int spread = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) -
                         std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
      // Red is tested first. A bright neutral pixel is white above row 110 and grey below it. A
      // darker neutral pixel counts as grey only below row 110, so such pixels above that row
      // count as nothing.
      if (isRedInk(pixel))
        ++red;
      else if (qGray(pixel) > 235 && spread < 12)
        ++(y < 110 ? white : grey);
      else if (spread < 20 && y > 110)
        ++grey;
    }
  }
  const int area = alarm.width() * alarm.height();
  // 152 × 167 = 25384 pixels, so red must exceed 10153.
  EXPECT_GT(red, area * 4 / 10);               // the bell fills most of the picture
  EXPECT_GT(white, 400);                       // the four letters
  EXPECT_GT(grey, 1000);                       // the box below the bell
  EXPECT_TRUE(isRedInk(alarm.pixel(76, 20)));  // above the letters, the dome
}

// One entry of an icon file's directory.
struct IconEntry {
  int width, height, colours, bitsPerPixel;
};

std::vector<IconEntry> iconEntries(const QByteArray& bytes) {
  std::vector<IconEntry> entries;
  // The header is a reserved 0, then type 1 for icons, then the entry count. Anything else, such
  // as a cursor's type 2, gives no entries.
  if (bytes.size() < 6 || u16(bytes, 0) != 0 || u16(bytes, 2) != 1) return entries;
  for (int i = 0; i < u16(bytes, 4); ++i) {
    // Each 16-byte directory entry starts at offset 6 and holds width, height, colour count, a
    // reserved byte, planes, then bits per pixel at +6.
    const int at = 6 + 16 * i;
    // A directory cut short discards even the entries already read, so a short file can't match
    // the expected list by its first entries.
    if (at + 16 > bytes.size()) return {};
    const int width = u8(bytes, at) ? u8(bytes, at) : 256;  // 0 stands for 256
    const int height = u8(bytes, at + 1) ? u8(bytes, at + 1) : 256;
    entries.push_back({width, height, u8(bytes, at + 2), u16(bytes, at + 6)});
  }
  return entries;
}

// Lets EXPECT_EQ compare entry vectors; the PrintTo below shows entries readably when they differ.
bool operator==(const IconEntry& a, const IconEntry& b) {
  return a.width == b.width && a.height == b.height && a.colours == b.colours &&
         a.bitsPerPixel == b.bitsPerPixel;
}

void PrintTo(const IconEntry& e, std::ostream* out) {
  *out << e.width << "x" << e.height << " " << e.colours << " colours " << e.bitsPerPixel << " bpp";
}

TEST(IconFiles, ProgramIconGroupHoldsTwoSixteenColourSizesAndAMonochromeOne) {
  const std::vector<IconEntry> expected{{16, 16, 16, 4}, {32, 32, 16, 4}, {32, 32, 2, 1}};
  EXPECT_EQ(iconEntries(readResource("stopwatch.ico")), expected);
  QImageReader reader(":/pictures/stopwatch.ico");
  // Qt's icon reader must agree with the directory: three images, each at the size its entry
  // states.
  ASSERT_EQ(reader.imageCount(), 3);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << i;
    EXPECT_EQ(image.size(), QSize(expected[i].width, expected[i].height)) << i;
    EXPECT_TRUE(image.hasAlphaChannel()) << i;  // the AND mask gives the window its outline
  }
}

TEST(IconFiles, AboutIconIsOneSixteenColourImageAndItsPngIsTheSamePicture) {
  const std::vector<IconEntry> expected{{32, 32, 16, 4}};
  EXPECT_EQ(iconEntries(readResource("about.ico")), expected);
  const QImage icon = loadResource("about.ico").convertToFormat(QImage::Format_ARGB32);
  const QImage png = loadResource("about.png").convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(icon.isNull());
  ASSERT_FALSE(png.isNull());
  // After conversion to the same format, the two pictures must match pixel for pixel, transparency
  // included.
  EXPECT_EQ(icon, png);
  EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(icon.pixel(16, 16)), 255);
}

TEST(IconFiles, PngIconsHaveTheirSizesAndTheWindowIconIsTheLargeOne) {
  for (const auto& [name, size] : std::vector<std::pair<std::string, int>>{
           {"stopwatch-16.png", 16}, {"stopwatch-32.png", 32}, {"stopwatch.png", 32}}) {
    const QImage image = loadResource(name);
    ASSERT_FALSE(image.isNull()) << name;
    EXPECT_EQ(image.size(), QSize(size, size)) << name;
    EXPECT_TRUE(image.hasAlphaChannel()) << name;
  }
  // Compared byte for byte: the window icon file must be an exact copy of the 32-pixel one.
  EXPECT_EQ(readResource("stopwatch.png"), readResource("stopwatch-32.png"));
}

TEST(IconFiles, ScalableIconIsWellFormedSvgOnA32UnitGrid) {
  QXmlStreamReader svg(readResource("stopwatch.svg"));
  ASSERT_TRUE(svg.readNextStartElement());
  EXPECT_EQ(svg.name(), QStringLiteral("svg"));
  EXPECT_EQ(svg.attributes().value("viewBox"), QStringLiteral("0 0 32 32"));
  int shapes = 0;
  // readNext walks to the end or to the first error. Every start element except title counts,
  // groups included.
  while (!svg.atEnd()) {
    if (svg.readNext() == QXmlStreamReader::StartElement && svg.name() != QStringLiteral("title"))
      ++shapes;
  }
  // atEnd is also true after a parse error, so only hasError shows the file was well formed.
  EXPECT_FALSE(svg.hasError()) << svg.errorString().toStdString();
  EXPECT_GT(shapes, 5);
}

std::optional<tk::DecodedImage> decode(const QByteArray& bytes) {
  // The decoder receives the array's bytes as a pointer and a length.
  return tk::decodeGif({reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<std::size_t>(bytes.size())});
}

// The Windows program reads its pictures with a GIF reader of its own: it must see every pixel
// as Qt's reader does.
TEST(GifDecoder, ReadsThePicturesPixelForPixelAsQtDoes) {
  for (const char* name : {"arrows.gif", "alarm.gif"}) {
    const std::optional<tk::DecodedImage> decoded = decode(readResource(name));
    ASSERT_TRUE(decoded) << name;
    const QImage expected = loadResource(name).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded->width, expected.width()) << name;
    ASSERT_EQ(decoded->height, expected.height()) << name;
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
      for (int x = 0; x < expected.width(); ++x) {
        const QRgb want = expected.pixel(x, y);
        // Decoded pixels are indexed row by row as y * width + x and compared as QRgb values.
        const std::uint32_t got = decoded->pixels[std::size_t(y * expected.width() + x)];
        // Where Qt sees a clear pixel, the decoder must give exactly 0, not just zero alpha.
        // Everywhere else the ARGB values must be equal.
        differing += qAlpha(want) == 0 ? got != 0 : got != want;
      }
    }
    EXPECT_EQ(differing, 0) << name;
  }
}

// A damaged file is refused, never read past its end.
TEST(GifDecoder, RefusesWhatIsNoWholeGif) {
  const QByteArray whole = readResource("alarm.gif");
  // The image's first code made the last one of the widest codes, which no data has defined yet.
  int image = 13 + ((u8(whole, 10) & 0x80) ? 3 << ((u8(whole, 10) & 7) + 1) : 0);
  while (image > 0 && u8(whole, image) == 0x21) image = skipSubBlocks(whole, image + 2);
  ASSERT_TRUE(image > 0 && u8(whole, image) == 0x2C);
  QByteArray undefinedCode = whole;
  // Setting both data bytes makes the first code's bits all ones.
  undefinedCode[image + 12] =
      char(0xFF);  // after the descriptor, the code size and a block's length
  undefinedCode[image + 13] = char(0xFF);
  // "another signature" swaps the first three bytes for PNG and keeps the rest of the file intact.
  for (const auto& [what, bytes] : std::vector<std::pair<std::string, QByteArray>>{
           {"nothing", {}},
           {"a header alone", whole.left(13)},
           {"half the file", whole.left(whole.size() / 2)},
           {"another signature", QByteArray("PNG") + whole.mid(3)},
           {"a code not yet defined", undefinedCode}}) {
    EXPECT_FALSE(decode(bytes)) << what;
  }
}

}  // namespace
