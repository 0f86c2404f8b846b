// Picture speeds: an EMF of 10,000 filled polygons written by fig2dev played onto the canvas, and a
// 4000 × 3000 PNG written by ImageMagick decoded and shrunk into a 2048-pixel box, beside libpng's
// own decode of the same file (the yardstick).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <png.h>
#include <unistd.h>

#include "scene/model/gdi/emf.hpp"
#include "scene/model/image_resize.hpp"
#include "scene/model/raster_decoder.hpp"

namespace {

namespace fs = std::filesystem;

// Input files shared by the three benchmarks. The constructor makes them with outside tools and
// loads them into memory, so the timed loops read no disk.
struct BenchFiles {
  fs::path folder;
  std::vector<std::uint8_t> emf, png;

  BenchFiles() {
    std::string pattern = (fs::temp_directory_path() / "vorn-picture-bench-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place, so it needs the writable buffer of a named string.
    folder = ::mkdtemp(pattern.data());
    // 10,000 small filled quadrilaterals of 32 colours in fig2dev's units (1200 an inch).
    {
      // The enclosing block closes the stream, which flushes the last polygons to disk before
      // fig2dev reads the file.
      std::ofstream fig(folder / "polygons.fig");
      fig << "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n";
      std::uint32_t seed = 12345;
      // A fixed seed and wrapping 32-bit arithmetic give the same polygons on every run: the first
      // step yields 87628868, so the first x is 87628868 % 11000 = 2868.
      auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
      for (int i = 0; i < 10000; ++i) {
        const int x = static_cast<int>(next() % 11000), y = static_cast<int>(next() % 8000);
        const int w = 50 + static_cast<int>(next() % 400), h = 50 + static_cast<int>(next() % 400);
        // Five points for four corners: the last repeats the first to close the outline.
        fig << "2 3 0 1 0 " << (i % 32) << " 50 -1 20 0.000 0 0 -1 0 0 5\n " << x << ' ' << y << ' ' << x + w << ' ' << y << ' '
            << x + w << ' ' << y + h << ' ' << x << ' ' << y + h << ' ' << x << ' ' << y << '\n';
      }
    }
    const std::string fig2dev = "LC_ALL=C fig2dev -L emf " + (folder / "polygons.fig").string() + " " + (folder / "polygons.emf").string();
    const std::string convert = "LC_ALL=C /usr/bin/convert -size 4000x3000 -seed 7 plasma:fractal " + (folder / "photo.png").string();
    if (std::system(fig2dev.c_str()) != 0 || std::system(convert.c_str()) != 0) std::abort();
    emf = read(folder / "polygons.emf");
    png = read(folder / "photo.png");
  }
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~BenchFiles() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  static std::vector<std::uint8_t> read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
};

// Built on the first call and kept until exit. Each benchmark calls this before its loop, so the
// set-up is not timed.
const BenchFiles& files() {
  static const BenchFiles f;
  return f;
}

void BM_PlayEmfOf10000Polygons(benchmark::State& state) {
  const auto& emf = files().emf;
  for (auto _ : state) {
    auto raster = vorn::scene::gdi::play_emf(emf);
    benchmark::DoNotOptimize(raster);
  }
  state.counters["bytes"] = static_cast<double>(emf.size());
}
BENCHMARK(BM_PlayEmfOf10000Polygons)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DecodePngAndShrinkInto2048(benchmark::State& state) {
  const auto& png = files().png;
  for (auto _ : state) {
    vorn::scene::PictureResult raster = vorn::scene::decode_picture(png, vorn::scene::PictureFormat::Png);
    if (!raster) state.SkipWithError("undecodable");
    // The limit lies below the picture's 4000-pixel width, so every round really shrinks.
    vorn::scene::RgbaRaster shrunk = vorn::scene::shrink_to_side(std::move(*raster), 2048);
    benchmark::DoNotOptimize(shrunk);
  }
}
BENCHMARK(BM_DecodePngAndShrinkInto2048)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibpngDecode(benchmark::State& state) {
  const auto& png = files().png;
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) state.SkipWithError("libpng refused");
    // Set after the header is read, because that call fills in the file's own format.
    // PNG_IMAGE_SIZE depends on it: 4000 × 3000 × 4 = 48,000,000 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, matching the buffer's size.
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    benchmark::DoNotOptimize(pixels);
  }
}
BENCHMARK(BM_LibpngDecode)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
