// OpenEXR pictures: half-float RGBA read from memory, clamped to 0..1 and scaled to 8 bits with no
// gamma. The library throws on bad input; its exceptions stop here.

#include <cstring>
#include <mutex>

#include <ImfArray.h>
#include <ImfHeader.h>
#include <ImfIO.h>
#include <ImfRgbaFile.h>

#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

namespace {

// Decodes an OpenEXR picture held in memory, feeding the library through a stream that wraps the
// caller's span without copying it. decode_openexr sets the library's size limits, opens the
// stream, sizes a raster from the data window, reads half-float pixels into a temporary array and
// converts them to bytes. A read past the end throws inside the library call and comes back from
// decode_openexr as an error text.
class MemoryStream : public Imf::IStream {
 public:
  explicit MemoryStream(std::span<const std::uint8_t> bytes) : Imf::IStream("picture"), bytes_(bytes) {}

  bool read(char c[], int n) override {
    // The position is tested first so that the subtraction cannot wrap, since seekg accepts any
    // position. With 10 bytes and the position at 8, a read of 2 succeeds and returns false for
    // end of data; a read of 3 throws.
    if (n < 0 || at_ > bytes_.size() || static_cast<std::uint64_t>(n) > bytes_.size() - at_)
      throw std::runtime_error("read beyond the data");
    std::memcpy(c, bytes_.data() + at_, static_cast<std::size_t>(n));
    at_ += static_cast<std::uint64_t>(n);
    return at_ < bytes_.size();
  }
  std::uint64_t tellg() override { return at_; }
  void seekg(std::uint64_t pos) override { at_ = pos; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t at_ = 0;
};

void limit_library_sizes() {
  static std::once_flag once;
  // The maxima are static settings of the library shared by the whole process, so they are set
  // once, and before the first file is opened.
  std::call_once(once, [] {
    Imf::Header::setMaxImageSize(static_cast<int>(kMaxPictureSide), static_cast<int>(kMaxPictureSide));
    Imf::Header::setMaxTileSize(4096, 4096);
  });
}

}  // namespace

PictureResult decode_openexr(std::span<const std::uint8_t> bytes) {
  limit_library_sizes();
  try {
    MemoryStream stream(bytes);
    Imf::RgbaInputFile file(stream, 1);
    const Imath::Box2i window = file.dataWindow();
    // The window's corners are inclusive, hence the + 1, and widening first keeps extreme corners
    // from overflowing int: -5 to 10 gives 16.
    const std::int64_t width = static_cast<std::int64_t>(window.max.x) - window.min.x + 1;
    const std::int64_t height = static_cast<std::int64_t>(window.max.y) - window.min.y + 1;
    if (width <= 0 || height <= 0) return std::unexpected("empty OpenEXR picture");
    const LargeDecodeTurn turn(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    PictureResult raster = new_raster(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    if (!raster) return raster;
    Imf::Array2D<Imf::Rgba> pixels(height, width);
    // The library addresses a pixel as base + x + y * width in window coordinates, so the base is
    // moved back by the window's corner. For a corner at (2, 3) and width 10 it moves back 32, and
    // pixel (2, 3) lands on element 0.
    file.setFrameBuffer(&pixels[0][0] - static_cast<std::int64_t>(window.min.x) - window.min.y * width, 1,
                        static_cast<std::size_t>(width));
    file.readPixels(window.min.y, window.max.y);
    std::uint8_t* out = raster->pixels.data();
    for (std::int64_t y = 0; y < height; ++y)
      for (std::int64_t x = 0; x < width; ++x, out += 4) {
        const Imf::Rgba& p = pixels[y][x];
        out[0] = float_sample_to_8(p.r);
        out[1] = float_sample_to_8(p.g);
        out[2] = float_sample_to_8(p.b);
        out[3] = float_sample_to_8(p.a);
      }
    return raster;
  } catch (const std::exception& e) {
    return std::unexpected(std::string("OpenEXR: ") + e.what());
  } catch (...) {
    return std::unexpected("OpenEXR data cannot be read");
  }
}

}  // namespace vorn::scene
