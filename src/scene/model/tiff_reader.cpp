// TIFF pictures through libtiff, read from memory with the library's allocation cap, in every layout
// it knows (strips, tiles, palettes, 16-bit samples) by its RGBA interface.

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include <tiffio.h>

#include "scene/model/picture_limits.hpp"
#include "scene/model/raster_decoder.hpp"

namespace vorn::scene {

namespace {

struct MemoryTiff {
  std::span<const std::uint8_t> bytes;
  toff_t at = 0;
};

tmsize_t read_proc(thandle_t h, void* buffer, tmsize_t size) {
  auto* m = static_cast<MemoryTiff*>(h);
  if (size < 0 || m->at >= m->bytes.size()) return 0;
  const auto n = std::min<toff_t>(static_cast<toff_t>(size), m->bytes.size() - m->at);
  std::memcpy(buffer, m->bytes.data() + m->at, n);
  m->at += n;
  return static_cast<tmsize_t>(n);
}
tmsize_t write_proc(thandle_t, void*, tmsize_t) { return 0; }
toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<MemoryTiff*>(h);
  toff_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->bytes.size() : 0;
  if (offset > ~base) return static_cast<toff_t>(-1);
  m->at = base + offset;
  return m->at;
}
int close_proc(thandle_t) { return 0; }
toff_t size_proc(thandle_t h) { return static_cast<MemoryTiff*>(h)->bytes.size(); }
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

// The library's messages are dropped: a picture that cannot be read is simply absent.
int quiet_handler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

}  // namespace

PictureResult decode_tiff(std::span<const std::uint8_t> bytes) {
  MemoryTiff memory{bytes, 0};
  std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  if (!options) return std::unexpected("no memory");
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxPictureFileBytes));
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), quiet_handler, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), quiet_handler, nullptr);
  std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("picture", "rm", &memory, read_proc, write_proc, seek_proc,
                                                           close_proc, size_proc, map_proc, unmap_proc, options.get()));
  if (!tiff) return std::unexpected("not a readable TIFF file");
  std::uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height))
    return std::unexpected("TIFF without size");
  const LargeDecodeTurn turn(width, height);
  PictureResult raster = new_raster(width, height);
  if (!raster) return raster;
  // The RGBA interface writes 32-bit words whose bytes are R, G, B, A on this machine.
  if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, reinterpret_cast<std::uint32_t*>(raster->pixels.data()),
                                 ORIENTATION_TOPLEFT, 0))
    return std::unexpected("TIFF pixels cannot be read");
  // It also multiplies colour by alpha; pictures here carry straight alpha.
  for (std::size_t i = 0; i < raster->pixels.size(); i += 4) {
    std::uint8_t* p = raster->pixels.data() + i;
    if (p[3] == 0 || p[3] == 255) continue;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255, (p[c] * 255 + p[3] / 2) / p[3]));
  }
  return raster;
}

}  // namespace vorn::scene
