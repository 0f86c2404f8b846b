/*
 * Splits the binary data of an OLE frame into a leading part and a compound file, and joins them
 * again. Reading tries the leading part as a presentation header with a plausible rectangle and
 * otherwise keeps it raw, so writing can emit whichever form the prefix variant holds. Numbers are
 * little-endian on any host.
 */
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/images.hpp"

namespace zaruziru {

namespace {

// A 16-bit value and twelve doubles, the x, y, z of four corners: 98 bytes.
constexpr std::size_t kPresentationHeaderSize = 2 + 12 * 8;

std::uint16_t read_u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

double read_f64(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  return std::bit_cast<double>(bits);
}

void append_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void append_f64(std::vector<std::uint8_t>& out, double v) {
  auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// The added 1 keeps the tolerance from vanishing near zero: about 1e-6 there, about 1e-3 for
// values near 1000.
bool nearly_equal(double a, double b) { return std::abs(a - b) <= (std::max(std::abs(a), std::abs(b)) + 1.0) * 1e-6; }

}  // namespace

OleDataBytes& OleDataBytes::operator=(const CompoundFile& file) {
  bytes = file.to_bytes();
  return *this;
}

Ole2FrameData Ole2FrameData::from_binary_data(std::span<const std::uint8_t> bytes) {
  Ole2FrameData out;
  // The compound-file reader decides where a compound file starts; what precedes it is ours.
  const CompoundFile parsed = CompoundFile::parse(bytes);
  // Without a parsed tree the whole input counts as leading, which leaves compound_bytes empty.
  const std::size_t leading_size = parsed.tree ? collect_sorted_entries(parsed.prefix).size() : bytes.size();
  const std::span<const std::uint8_t> leading = bytes.first(std::min(leading_size, bytes.size()));
  out.compound_bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(leading.size()), bytes.end());
  if (leading.empty()) return out;

  if (leading.size() >= kPresentationHeaderSize) {
    std::array<double, 12> v{};
    bool plausible = true;
    for (std::size_t i = 0; i < v.size(); ++i) {
      v[i] = read_f64(leading.data() + 2 + 8 * i);
      // Unrelated bytes read as doubles can give NaN or huge values, which rules them out as a
      // header.
      if (!std::isfinite(v[i]) || std::abs(v[i]) >= 1e15) plausible = false;
    }
    // Corners (x1, y1, z1), (x2, y1, z1), (x2, y2, z2), (x1, y2, z2) of an axis-aligned rectangle.
    if (plausible && nearly_equal(v[1], v[4]) && nearly_equal(v[7], v[10]) && nearly_equal(v[0], v[9]) &&
        nearly_equal(v[3], v[6])) {
      OlePresentationHeader header;
      header.value = read_u16(leading.data());
      header.data.assign(leading.begin() + kPresentationHeaderSize, leading.end());
      out.prefix = std::move(header);
      out.upper_left = {v[0], v[1], v[2]};
      out.lower_right = {v[6], v[7], v[8]};
      return out;
    }
  }
  out.prefix = std::vector<std::uint8_t>(leading.begin(), leading.end());
  return out;
}

std::vector<std::uint8_t> Ole2Frame::binary_data() const {
  std::vector<std::uint8_t> out;
  if (const auto* header = std::get_if<OlePresentationHeader>(&ole_data.prefix)) {
    append_u16(out, header->value);
    const Vector3& a = upper_left;
    const Vector3& b = lower_right;
    // The four corners are rebuilt from the entity's own upper_left and lower_right, so changes to
    // those reach the output; corners two and four mix a and b, in the order from_binary_data()
    // checks.
    for (double d : {a.x, a.y, a.z, b.x, a.y, a.z, b.x, b.y, b.z, a.x, b.y, b.z}) append_f64(out, d);
    out.insert(out.end(), header->data.begin(), header->data.end());
  } else if (const auto* raw = std::get_if<std::vector<std::uint8_t>>(&ole_data.prefix)) {
    out.insert(out.end(), raw->begin(), raw->end());
  }
  out.insert(out.end(), ole_data.compound_bytes.begin(), ole_data.compound_bytes.end());
  return out;
}

}  // namespace zaruziru
