// SPATIAL_FILTER: the clipping boundary of a block reference.
#include <array>

#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"

namespace zaruziru::object_reading {

namespace {

// Two transforms of twelve values each; later values are dropped.
constexpr std::size_t kTransformValues = 24;

// Three rows of four values; the fourth row stays 0, 0, 0, 1.
Matrix4 transform_of(const double* values) {
  Matrix4 m;
  for (std::size_t row = 0; row < 3; ++row)
    for (std::size_t column = 0; column < 4; ++column) m.m[row][column] = values[row * 4 + column];
  return m;
}

}  // namespace

// Builds the filter from a flat run of pairs in which code 40 has two meanings, so the order of
// the pairs matters. The transform values are collected first and turned into matrices only once
// the record has ended.
CadResult<SpatialFilter> read_spatial_filter(DxfStreamReader& stream) {
  SpatialFilter filter;
  // The x of a boundary point whose y has not arrived yet.
  std::optional<double> pending_x;
  bool front_clip_flag = false;
  std::array<double, kTransformValues> values{};
  std::size_t value_count = 0;
  bool any_value = false;
  bool in_xdictionary = false;
  auto read = read_object_pairs(stream, filter.reactors, [&](const DxfPair& pair) {
    // Must come first, so that pairs belonging to the extension dictionary group do not reach the
    // switch.
    if (take_xdictionary_group(filter, in_xdictionary, pair)) return;
    const auto real = pair.value.as_double();
    switch (pair.raw_code) {
      case 5: set_handle(filter.handle, pair); break;
      case 10:
        if (real) pending_x = *real;
        break;
      case 20:
        if (real && pending_x) filter.boundary.push_back(Vector2{*pending_x, *real});
        // Cleared even when no point was added, so an old x cannot join a later y.
        pending_x.reset();
        break;
      case 11: set_real(filter.origin.x, pair); break;
      case 21: set_real(filter.origin.y, pair); break;
      case 31: set_real(filter.origin.z, pair); break;
      case 210: set_real(filter.normal.x, pair); break;
      case 220: set_real(filter.normal.y, pair); break;
      case 230: set_real(filter.normal.z, pair); break;
      case 40:
        if (!real) break;
        // The front clip distance is the first 40 after a non-zero 72, provided no transform value
        // came before it. With 72 = 1 and 25 reals, the first is the distance and the other 24
        // fill the two transforms.
        if (front_clip_flag && !filter.front_clip && !any_value) {
          filter.front_clip = *real;
        } else {
          any_value = true;
          if (value_count < kTransformValues) values[value_count++] = *real;
        }
        break;
      case 41:
        if (real) filter.back_clip = *real;
        break;
      case 71: filter.display_boundary = pair.value.as_i64() != 0; break;
      case 72: {
        auto v = pair.value.as_i16();
        front_clip_flag = v && *v != 0;
        break;
      }
      case 330: set_handle(filter.owner_handle, pair); break;
      default: break;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // An incomplete transform is not used: 12 to 23 values set only the first matrix, and fewer than
  // 12 leave both at their defaults.
  if (value_count >= 12) filter.inverse_block_transform = transform_of(values.data());
  if (value_count >= 24) filter.clip_transform = transform_of(values.data() + 12);
  return filter;
}

CadResult<ObjectPtr> read_spatial_filter_record(ObjectReadContext& context) {
  return share_result(read_spatial_filter(context.stream()));
}

}  // namespace zaruziru::object_reading
