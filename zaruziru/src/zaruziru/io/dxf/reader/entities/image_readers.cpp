// Placed pictures and embedded objects: IMAGE, WIPEOUT, the three underlays and OLE2FRAME.
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"

namespace zaruziru {

namespace entity_reading {

namespace {

// The placement and clip boundary codes that IMAGE and WIPEOUT share.
struct ImageFrameCodes {
  // The axes of a point arrive as separate pairs, so each of the three points is gathered here
  // until finish() writes it to the record.
  PointAccumulator insertion;
  PointAccumulator u_vector;
  PointAccumulator v_vector;

  // Takes 10-32 (the three vectors), 14/24 (a clip vertex), 71 and 91; true when the pair was one.
  template <class Record>
  bool take(Record& image, const DxfPair& pair) {
    // A listed code counts as taken even when its value has the wrong type; the value is then
    // ignored and the caller's switch never sees the pair.
    switch (pair.raw_code) {
      case 10:
      case 20:
      case 30: feed_point(insertion, pair); return true;
      case 11:
      case 21:
      case 31: feed_point(u_vector, pair); return true;
      case 12:
      case 22:
      case 32: feed_point(v_vector, pair); return true;
      case 14:
        // An x opens a new vertex with y at 0.0, and the 24 after it fills in the y. Pairs 14=5,
        // 24=3, 14=8, 24=1 give (5,3) and (8,1).
        if (pair.value.is_double()) image.clip_boundary.push_back(Vector2{pair.value.real, 0.0});
        return true;
      case 24:
        // The y goes to the vertex opened last. After a 91 has cleared the list there may be none,
        // and calling back() on an empty vector is undefined.
        if (pair.value.is_double() && !image.clip_boundary.empty()) image.clip_boundary.back().y = pair.value.real;
        return true;
      case 71:
        // A 2 is kept and every other number becomes 1, so 0 and 7 both give 1. A value that does
        // not convert leaves the field as it was.
        if (auto v = pair.value.as_i16()) image.clip_boundary_type = *v == 2 ? 2 : 1;
        return true;
      // The announced vertex count is not used: a 91 replaces the default boundary with the
      // vertices that follow it.
      case 91: image.clip_boundary.clear(); return true;
      default: return false;
    }
  }

  // Must run after the whole record has been read, because the accumulators are not complete
  // before that.
  template <class Record>
  void finish(Record& image) const {
    set_point(image.insertion_point, insertion);
    set_point(image.u_vector, u_vector);
    set_point(image.v_vector, v_vector);
  }
};

// Keeps the low eight bits, so values outside 0-255 wrap instead of being limited: 50 stays 50,
// 300 becomes 44 and -1 becomes 255.
std::uint8_t low_byte(std::int16_t v) { return static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) & 0xFF); }

CadResult<RasterImage> read_image(DxfSectionReader& section) {
  // Fields that the callback sets directly keep these starting values when their pair is missing
  // from the record.
  RasterImage image(std::string(), Vector3{}, 1.0, 1.0);
  ImageFrameCodes frame;
  auto read = read_record(section, image.common, [&](const DxfPair& pair) {
    // The shared codes are tried first; the switch below sees just what the frame turned down, so
    // a code listed in both places would never reach it.
    if (frame.take(image, pair)) return true;
    switch (pair.raw_code) {
      case 8:
      case 62:
      case 370: return take_layer_color_weight(pair, image.common);
      case 13: set_real(image.width_pixels, pair); return true;
      case 23: set_real(image.height_pixels, pair); return true;
      case 70:
        // Keeps the four lowest bits: 23 (16 + 7) is stored as 7.
        if (auto v = pair.value.as_i16()) image.display_flags = static_cast<std::int16_t>(*v & 15);
        return true;
      case 280:
        // Reduced to 0 or 1, so -1 also turns clipping on.
        if (auto v = pair.value.as_i16()) image.clipping = *v != 0 ? 1 : 0;
        return true;
      case 281:
        if (auto v = pair.value.as_i16()) image.brightness = low_byte(*v);
        return true;
      case 282:
        if (auto v = pair.value.as_i16()) image.contrast = low_byte(*v);
        return true;
      case 283:
        if (auto v = pair.value.as_i16()) image.fade = low_byte(*v);
        return true;
      case 290: set_bool(image.clip_mode, pair); return true;
      case 340:
        // Text that does not parse as a hexadecimal handle leaves the field unchanged instead of
        // failing the record.
        if (auto h = Handle::from_hex(pair.value_text())) image.image_def_handle = *h;
        return true;
      case 360:
        if (auto h = Handle::from_hex(pair.value_text())) image.image_def_reactor_handle = *h;
        return true;
      default: return false;
    }
  });
  // A failed read returns here, so a half-filled image is never handed on.
  if (!read) return std::unexpected(std::move(read.error()));
  frame.finish(image);
  return image;
}

// Shares the placement and boundary handling with read_image but takes none of its display codes:
// 70, 280-283, 290, 340 and 360 fall through to the default and are reported as not taken.
CadResult<Wipeout> read_wipeout(DxfSectionReader& section) {
  Wipeout wipeout;
  ImageFrameCodes frame;
  auto read = read_record(section, wipeout.common, [&](const DxfPair& pair) {
    if (frame.take(wipeout, pair)) return true;
    switch (pair.raw_code) {
      case 8:
      case 62:
      case 370: return take_layer_color_weight(pair, wipeout.common);
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  frame.finish(wipeout);
  return wipeout;
}

// The match is exact and case-sensitive; every name other than these two gives 0.
std::uint8_t underlay_type_of(std::string_view name) {
  if (name == "DWFUNDERLAY") return 1;
  if (name == "DGNUNDERLAY") return 2;
  return 0;
}

// One reader serves the underlay kinds: the name just sets the type number, and the codes are
// handled alike for all of them.
CadResult<Underlay> read_underlay(DxfSectionReader& section, std::string_view name) {
  Underlay underlay;
  underlay.underlay_type = underlay_type_of(name);
  PointAccumulator insertion;
  PointAccumulator normal;
  auto read = read_record(section, underlay.common, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 8:
      case 62:
      case 370: return take_layer_color_weight(pair, underlay.common);
      case 10:
      case 20:
      case 30: feed_point(insertion, pair); return true;
      case 210:
      case 220:
      case 230: feed_point(normal, pair); return true;
      case 11:
        // Here 11 and 21 are the x and y of a clip vertex, while in ImageFrameCodes they belong to
        // the u vector. The x opens the vertex and the y completes it.
        if (pair.value.is_double()) underlay.clip_boundary.push_back(Vector2{pair.value.real, 0.0});
        return true;
      case 21:
        if (pair.value.is_double() && !underlay.clip_boundary.empty())
          underlay.clip_boundary.back().y = pair.value.real;
        return true;
      case 41: set_real(underlay.x_scale, pair); return true;
      case 42: set_real(underlay.y_scale, pair); return true;
      case 43: set_real(underlay.z_scale, pair); return true;
      // Degrees in the file; the record keeps radians, as every user of it and the writer expect.
      case 50: set_angle(underlay.rotation, pair); return true;
      case 280:
        if (auto v = pair.value.as_i16()) {
          // Bit 16 is stored twice, within the flags and as clip_inverted, and code that changes
          // one must keep the other in step. A value of 50 (32 + 18) gives flags 18 and
          // clip_inverted true.
          underlay.flags = static_cast<std::uint8_t>(*v & 31);
          underlay.clip_inverted = (*v & 16) != 0;
        }
        return true;
      case 281:
        if (auto v = pair.value.as_i16()) underlay.contrast = low_byte(*v);
        return true;
      case 282:
        if (auto v = pair.value.as_i16()) underlay.fade = low_byte(*v);
        return true;
      case 340:
        if (auto h = Handle::from_hex(pair.value_text())) underlay.definition_handle = *h;
        return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  set_point(underlay.insertion_point, insertion);
  set_point(underlay.normal, normal);
  return underlay;
}

// Appends the bytes of one OLE data chunk. A chunk with a character that is not a hexadecimal digit
// is dropped whole; the last character of a chunk of odd length has no partner and is left out.
void append_ole_chunk(std::vector<std::uint8_t>& data, std::string_view text) {
  // The whole chunk is checked before a byte is appended, so a rejected chunk leaves the earlier
  // data untouched. An empty chunk passes and adds nothing.
  if (!std::all_of(text.begin(), text.end(), [](char c) { return hex_digit_value(c) >= 0; })) return;
  // Written as i + 1 < size() because size() - 1 would wrap to a huge number for an empty text.
  // For "4A6" the loop runs once and appends 0x4A.
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    // The first digit is the high half of the byte: "3F" gives 3 * 16 + 15 = 63.
    data.push_back(static_cast<std::uint8_t>(hex_digit_value(text[i]) * 16 + hex_digit_value(text[i + 1])));
  }
}

CadResult<Ole2Frame> read_ole2frame(DxfSectionReader& section) {
  Ole2Frame frame;
  // Collects the 310 chunks in the order they are read; they are decoded together after the last
  // pair, since one chunk need not make sense alone.
  std::vector<std::uint8_t> data;
  auto read = read_record(section, frame.common, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      // These two are reported as taken and their values dropped, so they are not passed on as
      // unhandled codes.
      case 1:
      case 90: return true;
      case 3: frame.description = pair.text(); return true;
      case 8:
      case 370: return take_layer_color_weight(pair, frame.common);
      // A true colour wins over a colour number, whichever comes first.
      case 62:
        if (auto c = color_of_pair(pair); c && !frame.common.color.is_rgb()) frame.common.color = *c;
        return true;
      // Each axis is written straight to the record without an accumulator, so a corner given in
      // part keeps the starting values of its other axes.
      case 10: set_real(frame.upper_left.x, pair); return true;
      case 20: set_real(frame.upper_left.y, pair); return true;
      case 30: set_real(frame.upper_left.z, pair); return true;
      case 11: set_real(frame.lower_right.x, pair); return true;
      case 21: set_real(frame.lower_right.y, pair); return true;
      case 31: set_real(frame.lower_right.z, pair); return true;
      case 70:
        // The cast reinterprets negative numbers: -1 is stored as 65535.
        if (auto v = pair.value.as_i16()) frame.version = static_cast<std::uint16_t>(*v);
        return true;
      case 71:
        // 1 and 3 are kept and everything else becomes 2, including 0 and negative numbers.
        if (auto v = pair.value.as_i16()) frame.object_type = (*v == 1 || *v == 3) ? static_cast<std::uint16_t>(*v) : 2;
        return true;
      case 72:
        if (auto v = pair.value.as_i16()) frame.tile_mode = *v != 0 ? 1 : 0;
        return true;
      case 73:
        // Limited to the byte's range rather than wrapped as low_byte does: 300 gives 255 and -5
        // gives 0.
        if (auto v = pair.value.as_i16()) frame.flag = static_cast<std::uint8_t>(std::clamp<std::int16_t>(*v, 0, 255));
        return true;
      case 310: append_ole_chunk(data, pair.trimmed_text()); return true;
      default: return false;
    }
  });
  // Checked before the gathered bytes are decoded, so data from a record that failed to read is
  // never interpreted.
  if (!read) return std::unexpected(std::move(read.error()));
  // The corners come from the record's own codes, not from a header inside the data.
  frame.ole_data = Ole2FrameData::from_binary_data(data);
  return frame;
}

}  // namespace

CadResult<EntityPtr> read_image_record(EntityReadContext& context) { return share_result(read_image(context.section)); }

CadResult<EntityPtr> read_wipeout_record(EntityReadContext& context) {
  return share_result(read_wipeout(context.section));
}

// Passes the record name along as well, because read_underlay derives the type number from it.
CadResult<EntityPtr> read_underlay_record(EntityReadContext& context) {
  return share_result(read_underlay(context.section, context.name));
}

CadResult<EntityPtr> read_ole2frame_record(EntityReadContext& context) {
  return share_result(read_ole2frame(context.section));
}

}  // namespace entity_reading

}  // namespace zaruziru
