#pragma once

// Checked little-endian reads shared by the picture readers and the metafile players: signed and
// floating-point forms over the document library's checked byte view.

#include <bit>
#include <cstdint>
#include <optional>
#include <span>

#include "zaruziru/embedded/compound_file/byte_view.hpp"

namespace vorn::scene {

class PictureBytes : public zaruziru::ByteView {
 public:
  using zaruziru::ByteView::ByteView;

  std::optional<std::int16_t> i16(std::size_t offset) const {
    auto v = u16(offset);
    return v ? std::optional<std::int16_t>(static_cast<std::int16_t>(*v)) : std::nullopt;
  }
  std::optional<std::int32_t> i32(std::size_t offset) const {
    auto v = u32(offset);
    return v ? std::optional<std::int32_t>(static_cast<std::int32_t>(*v)) : std::nullopt;
  }
  std::optional<float> f32(std::size_t offset) const {
    auto v = u32(offset);
    return v ? std::optional<float>(std::bit_cast<float>(*v)) : std::nullopt;
  }
  // Values known to fit (the caller checked the extent): zero when they do not.
  std::uint16_t u16_or0(std::size_t offset) const { return u16(offset).value_or(0); }
  std::uint32_t u32_or0(std::size_t offset) const { return u32(offset).value_or(0); }
  std::int16_t i16_or0(std::size_t offset) const { return i16(offset).value_or(0); }
  std::int32_t i32_or0(std::size_t offset) const { return i32(offset).value_or(0); }
  float f32_or0(std::size_t offset) const { return f32(offset).value_or(0.0f); }
};

}  // namespace vorn::scene
