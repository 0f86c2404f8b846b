/*
 * Resamples RGBA8 pictures with a tent filter, one axis after the other. make_taps works out for
 * an axis which source pixels feed each output position and with what weights; resize_triangle
 * applies the horizontal taps, then the vertical ones, in parallel bands of rows. The tap tables
 * are finished before the bands start and are just read by them, and each band writes its own
 * output rows. shrink_to_side joins the steps: limit_box gives the bounds, fit_in_box the final
 * size.
 */
#include "scene/model/image_resize.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <tbb/parallel_for.h>

#include "scene/model/picture_limits.hpp"

namespace vorn::scene {

namespace {

// The taps of one output position along one axis.
struct Taps {
  std::vector<std::uint32_t> first;  // first source index per output position
  std::vector<std::uint32_t> count;  // taps per output position
  std::vector<float> weights;        // `reach` weights per output position, normalised
  // Also the stride of weights: position i starts at i × reach, and count may be smaller than
  // reach.
  std::uint32_t reach = 0;
};

// Both sizes must be nonzero. For 4 source pixels onto 2, scale is 0.5, support 2 and reach 5;
// position 0 has its centre at 1.0 and takes pixels 0 to 3 with raw weights 0.75, 0.75, 0.25 and
// 0, which become 3/7, 3/7, 1/7 and 0.
Taps make_taps(std::uint32_t source, std::uint32_t target) {
  Taps t;
  const double scale = static_cast<double>(target) / source;
  // When shrinking, the tent widens with the reduction so that no source pixel is skipped; when
  // enlarging, it stays one pixel wide on each side, which is linear interpolation.
  const double support = scale < 1.0 ? 1.0 / scale : 1.0;  // the tent's half width in source pixels
  t.reach = static_cast<std::uint32_t>(std::ceil(support)) * 2 + 1;
  t.first.resize(target);
  t.count.resize(target);
  t.weights.assign(static_cast<std::size_t>(target) * t.reach, 0.0f);
  for (std::uint32_t i = 0; i < target; ++i) {
    const double centre = (i + 0.5) / scale;
    const std::int64_t lo = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(centre - support)));
    const std::int64_t hi = std::min<std::int64_t>(source - 1, static_cast<std::int64_t>(std::ceil(centre + support)));
    double sum = 0;
    std::uint32_t n = 0;
    float* w = t.weights.data() + static_cast<std::size_t>(i) * t.reach;
    // The limit on n keeps the writes inside this position's slots. Whatever it cuts off lies
    // beyond the tent and would weigh 0.
    for (std::int64_t s = lo; s <= hi && n < t.reach; ++s, ++n) {
      const double d = std::abs((s + 0.5 - centre) / support);
      w[n] = static_cast<float>(std::max(0.0, 1.0 - d));
      sum += w[n];
    }
    if (sum <= 0) {  // a target pixel between source pixels: the nearest one
      const std::int64_t nearest = std::clamp<std::int64_t>(static_cast<std::int64_t>(centre), 0, source - 1);
      t.first[i] = static_cast<std::uint32_t>(nearest);
      t.count[i] = 1;
      w[0] = 1.0f;
      continue;
    }
    // Without this division the borders, where part of the tent falls outside the picture, would
    // come out darker.
    for (std::uint32_t k = 0; k < n; ++k) w[k] = static_cast<float>(w[k] / sum);
    t.first[i] = static_cast<std::uint32_t>(lo);
    t.count[i] = n;
  }
  return t;
}

// Rounds to nearest; the clamp comes before the cast because converting an out-of-range float to
// an integer is undefined.
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

std::pair<std::uint32_t, std::uint32_t> fit_in_box(std::uint32_t width, std::uint32_t height, std::uint32_t box_width,
                                                   std::uint32_t box_height) {
  const double ratio = std::min(static_cast<double>(box_width) / width, static_cast<double>(box_height) / height);
  const auto side = [&](std::uint32_t v) {
    // A thin picture keeps at least one pixel: 1000 × 1 in a box of 100 × 100 has ratio 0.1 and
    // becomes 100 × 1.
    return std::max<std::uint32_t>(1, saturate_cast<std::uint32_t>(std::round(static_cast<double>(v) * ratio)));
  };
  return {side(width), side(height)};
}

std::pair<std::uint32_t, std::uint32_t> limit_box(std::uint32_t width, std::uint32_t height, std::uint32_t max_side) {
  if (width <= max_side && height <= max_side) return {width, height};
  const float s = static_cast<float>(max_side) / static_cast<float>(std::max(width, height));
  const auto side = [&](std::uint32_t v) {
    return std::clamp<std::uint32_t>(saturate_cast<std::uint32_t>(std::trunc(static_cast<float>(v) * s)), 1, max_side);
  };
  return {side(width), side(height)};
}

RgbaRaster resize_triangle(const RgbaRaster& source, std::uint32_t width, std::uint32_t height) {
  RgbaRaster out;
  out.width = width;
  out.height = height;
  // An empty side gives a raster of the requested size without pixels, and keeps zero out of the
  // divisions in make_taps.
  if (source.width == 0 || source.height == 0 || width == 0 || height == 0) return out;
  const Taps across = make_taps(source.width, width);
  const Taps down = make_taps(source.height, height);

  // Bands of output rows: each band resamples across the source rows it needs, then down. A source
  // row is resampled the same way in every band, so the bytes never depend on the banding.
  out.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  const std::size_t row_floats = static_cast<std::size_t>(width) * 4;
  tbb::parallel_for(tbb::blocked_range<std::uint32_t>(0, height, 32), [&](const tbb::blocked_range<std::uint32_t>& band) {
    // The first source row never decreases with y, so the band's first output row gives the top;
    // the bottom has to be searched for.
    const std::uint32_t top = down.first[band.begin()];
    std::uint32_t bottom = top;
    for (std::uint32_t y = band.begin(); y < band.end(); ++y) bottom = std::max(bottom, down.first[y] + down.count[y]);
    // Kept as floats so that rounding happens once, after the vertical pass.
    std::vector<float> middle(static_cast<std::size_t>(bottom - top) * row_floats);
    for (std::uint32_t y = top; y < bottom; ++y) {
      const std::uint8_t* src = source.pixels.data() + static_cast<std::size_t>(y) * source.width * 4;
      float* dst = middle.data() + static_cast<std::size_t>(y - top) * row_floats;
      for (std::uint32_t x = 0; x < width; ++x) {
        const float* w = across.weights.data() + static_cast<std::size_t>(x) * across.reach;
        const std::uint8_t* p = src + static_cast<std::size_t>(across.first[x]) * 4;
        float r = 0, g = 0, b = 0, a = 0;
        for (std::uint32_t k = 0; k < across.count[x]; ++k, p += 4) {
          r += w[k] * p[0];
          g += w[k] * p[1];
          b += w[k] * p[2];
          a += w[k] * p[3];
        }
        dst[x * 4] = r;
        dst[x * 4 + 1] = g;
        dst[x * 4 + 2] = b;
        dst[x * 4 + 3] = a;
      }
    }
    std::vector<float> sums(row_floats);
    for (std::uint32_t y = band.begin(); y < band.end(); ++y) {
      std::fill(sums.begin(), sums.end(), 0.0f);
      const float* w = down.weights.data() + static_cast<std::size_t>(y) * down.reach;
      for (std::uint32_t k = 0; k < down.count[y]; ++k) {
        const float* row = middle.data() + static_cast<std::size_t>(down.first[y] + k - top) * row_floats;
        for (std::size_t i = 0; i < row_floats; ++i) sums[i] += w[k] * row[i];
      }
      std::uint8_t* dst = out.pixels.data() + static_cast<std::size_t>(y) * row_floats;
      for (std::size_t i = 0; i < row_floats; ++i) dst[i] = to_byte(sums[i]);
    }
  });
  return out;
}

RgbaRaster shrink_to_side(RgbaRaster source, std::uint32_t max_side) {
  const auto [box_w, box_h] = limit_box(source.width, source.height, max_side);
  if (box_w == source.width && box_h == source.height) return source;
  // Truncating each side alone can bend the aspect ratio, so the size is fitted again: 4096 × 1001
  // with a limit of 1024 has the box 1024 × 250 and ends as 1023 × 250.
  const auto [w, h] = fit_in_box(source.width, source.height, box_w, box_h);
  return resize_triangle(source, w, h);
}

}  // namespace vorn::scene
