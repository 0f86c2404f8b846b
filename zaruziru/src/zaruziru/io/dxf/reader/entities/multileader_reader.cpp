// MULTILEADER (and MLEADER) records: the entity's own values around its context block.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_reader.hpp"
#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/io/dxf/reader/entities/mleader_context.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"

namespace zaruziru {

namespace entity_reading {

namespace {

// Values of group 100 that change the meaning of later codes: 92, 160 and 310 are proxy graphics
// under the first, and 330 opens a block attribute under the second.
constexpr std::string_view kEntityMarker = "AcDbEntity";
constexpr std::string_view kMLeaderMarker = "AcDbMLeader";

// A parsed 0 comes back as a null handle, not as nullopt, so callers that treat 0 as "none" must
// also test is_null().
std::optional<Handle> handle_of(const DxfPair& pair) { return Handle::from_hex(pair.value_text()); }

// Keeps 0 to 10 and turns the rest into 2, so 11 gives 2. The wide parameter takes both the 32-bit
// value of code 95 and the 16-bit ones of 173, 272 and 273.
std::int16_t attachment_of(std::int64_t v) { return (v >= 0 && v <= 10) ? static_cast<std::int16_t>(v) : 2; }

// Holds the state that outlives a single pair: the current subclass, the open block attribute, the
// scale coordinates and the proxy bytes. An object reads one record, since read() moves the result
// out.
class MultiLeaderReader {
 public:
  explicit MultiLeaderReader(DxfSectionReader& section) : section_(section) {}

  CadResult<MultiLeader> read() {
    auto read = read_record_pairs(section_.stream, [this](const DxfPair& pair) { return take(pair); });
    if (!read) return std::unexpected(std::move(read.error()));
    // Must run before the move: it stores the attribute, scale and proxy bytes still held outside
    // leader_.
    finish();
    return std::move(leader_);
  }

 private:
  bool under(std::string_view marker) const { return subclass_ == marker; }

  // Fallback for pairs this reader does not claim. Only an error is passed on; whether the code
  // was recognised is ignored.
  CadResult<void> to_common(const DxfPair& pair) {
    auto taken = read_common_entity_code(section_, pair, leader_.common);
    if (!taken) return std::unexpected(std::move(taken.error()));
    return {};
  }

  // Does nothing when no attribute is open, so it can be called at every point where one might
  // end.
  void close_attribute() {
    if (pending_) leader_.block_attributes.push_back(std::move(*pending_));
    pending_.reset();
  }

  // A size that is unreadable, zero or negative counts as 0 but still marks the graphics as
  // declared, so finish() then stores an empty block.
  void declare_proxy_size(const DxfPair& pair) {
    auto v = pair.value.as_i64();
    proxy_size_ = (v && *v > 0) ? static_cast<std::uint64_t>(*v) : 0;
    proxy_declared_ = true;
  }

  // Handles one pair. Several codes depend on context: on the last 100 marker through under(), or
  // on whether a block attribute is open through pending_.
  CadResult<void> take(const DxfPair& pair) {
    MultiLeader& m = leader_;
    const std::int32_t code = pair.raw_code;
    switch (code) {
      case 8: m.common.layer = pair.value_text(); return {};
      case 62:
        if (auto c = color_of_pair(pair)) m.common.color = *c;
        return {};
      case 370:
        if (auto w = line_weight_of_pair(pair)) m.common.line_weight = *w;
        return {};
      case 100: subclass_.assign(pair.value_text()); return {};
      case 102: return read_braced_application_group(section_, pair, leader_.common);
      case 300:
        // The context reader consumes everything through the closing 301, so the block's 10, 41 or
        // 170 pairs do not overwrite the entity's values of the same codes.
        if (pair.value_text().starts_with("CONTEXT_DATA")) return read_mleader_context_data(section_.stream, m.context);
        return to_common(pair);
      case 10:
      case 20:
      case 30: feed_point(scale_, pair); return {};
      case 41: set_real(m.dogleg_length, pair); return {};
      case 42: set_real(m.arrowhead_size, pair); return {};
      case 43: set_real(m.block_content_rotation, pair); return {};
      case 45: set_real(m.scale, pair); return {};
      // Is the width of the open attribute, or a value of the leader itself when none is open.
      case 44: set_real(pending_ ? pending_->width : m.value_44, pair); return {};
      case 90: set_int32(m.property_override_flags, pair); return {};
      case 91:
        if (auto v = pair.value.as_i32()) m.leader_line_color = color_from_raw_value(*v);
        return {};
      case 92:
        // The same code is a proxy graphics size in the entity part and the text colour elsewhere.
        if (under(kEntityMarker)) {
          declare_proxy_size(pair);
        } else if (auto v = pair.value.as_i32()) {
          m.text_color = color_from_raw_value(*v);
        }
        return {};
      case 93:
        if (auto v = pair.value.as_i32()) m.block_content_color = color_from_raw_value(*v);
        return {};
      case 94:
        // Adds an arrowhead without a handle; the 345 pair after it supplies that.
        if (auto v = pair.value.as_i32()) m.arrowheads.push_back(MLeaderArrowhead{*v, *v == 0, std::nullopt});
        return {};
      case 95:
        if (auto v = pair.value.as_i32()) m.text_right_attachment = attachment_of(*v);
        return {};
      case 173:
        if (auto v = pair.value.as_i16()) m.text_left_attachment = attachment_of(*v);
        return {};
      case 272:
        if (auto v = pair.value.as_i16()) m.text_bottom_attachment = attachment_of(*v);
        return {};
      case 273:
        if (auto v = pair.value.as_i16()) m.text_top_attachment = attachment_of(*v);
        return {};
      case 160:
        if (under(kEntityMarker)) {
          declare_proxy_size(pair);
          return {};
        }
        return to_common(pair);
      case 170:
        if (auto v = pair.value.as_i16()) m.leader_line_type = (*v == 0 || *v == 2) ? *v : std::int16_t{1};
        return {};
      case 174:
        if (auto v = pair.value.as_i16()) m.text_angle_type = (*v == 0 || *v == 2) ? *v : std::int16_t{1};
        return {};
      case 171:
        if (auto w = line_weight_of_pair(pair)) m.leader_line_weight = *w;
        return {};
      case 172:
        if (auto v = pair.value.as_i16()) m.content_type = (*v == 1 || *v == 2) ? *v : std::int16_t{0};
        return {};
      case 175:
        if (auto v = pair.value.as_i16()) m.text_alignment_type = (*v == 1 || *v == 2) ? *v : std::int16_t{0};
        return {};
      case 176:
        if (auto v = pair.value.as_i16()) m.block_content_connection_type = *v == 1 ? 1 : 0;
        return {};
      case 271:
        if (auto v = pair.value.as_i16()) m.text_attachment_direction = *v == 1 ? 1 : 0;
        return {};
      case 177:
        if (pending_) {
          set_int16(pending_->index, pair);
          return {};
        }
        return to_common(pair);
      case 178: set_int16(m.text_align_in_ipe, pair); return {};
      case 270: set_int16(m.version, pair); return {};
      case 179:
        if (auto v = pair.value.as_i16()) m.text_attachment_point = (*v == 1 || *v == 3) ? *v : std::int16_t{2};
        return {};
      case 290: set_bool(m.enable_landing, pair); return {};
      case 291: set_bool(m.enable_dogleg, pair); return {};
      case 292: set_bool(m.enable_frame_text, pair); return {};
      case 293: set_bool(m.enable_annotation_scale, pair); return {};
      case 294: set_bool(m.text_direction_negative, pair); return {};
      case 295: set_bool(m.flag_295, pair); return {};
      case 302:
        // The text is the last value of an attribute, so it also closes it. Later 44 and 177 pairs
        // then no longer belong to the attribute.
        if (pending_) {
          pending_->text = pair.text();
          close_attribute();
          return {};
        }
        return to_common(pair);
      case 310:
        if (under(kEntityMarker)) {
          // Each 310 pair adds a piece; the bytes join up in pair order.
          append_lenient_hex_bytes(proxy_bytes_, pair.trimmed_text());
          return {};
        }
        return to_common(pair);
      case 330:
        // Outside the multileader part a 330 is left to the common codes.
        if (under(kMLeaderMarker)) {
          // Stores a previous attribute that had no 302 text, so that it is not overwritten.
          close_attribute();
          MLeaderBlockAttribute attribute;
          if (auto h = handle_of(pair); h && !h->is_null()) attribute.handle = *h;
          pending_ = std::move(attribute);
          return {};
        }
        return to_common(pair);
      case 340:
        if (auto h = handle_of(pair)) m.leader_style = *h;
        return {};
      case 341:
        if (auto h = handle_of(pair)) m.leader_line_type_handle = *h;
        return {};
      case 343:
        if (auto h = handle_of(pair)) m.text_style = *h;
        return {};
      case 344:
        if (auto h = handle_of(pair)) m.block_content = *h;
        return {};
      case 342:
        // A 0 handle is skipped here and keeps the earlier value, whereas 340, 341, 343 and 344
        // store it.
        if (auto h = handle_of(pair); h && !h->is_null()) m.arrowhead = *h;
        return {};
      case 345:
        // Belongs to the arrowhead added last; without one the pair is dropped. A 0 handle is
        // stored as no handle.
        if (auto h = handle_of(pair); h && !m.arrowheads.empty()) {
          m.arrowheads.back().handle = h->is_null() ? std::nullopt : std::optional<Handle>(*h);
        }
        return {};
      default: return to_common(pair);
    }
  }

  void finish() {
    // Catches an attribute still open when the record ends.
    close_attribute();
    set_point(leader_.block_content_scale, scale_);
    if (proxy_declared_ || !proxy_bytes_.empty()) {
      // Cuts bytes beyond the declared size but never pads: with 4 declared, 6 bytes become 4 and
      // 2 bytes stay 2.
      if (proxy_bytes_.size() > proxy_size_) proxy_bytes_.resize(static_cast<std::size_t>(proxy_size_));
      leader_.common.extra_mut().proxy_graphics = std::move(proxy_bytes_);
    }
  }

  DxfSectionReader& section_;
  MultiLeader leader_;
  std::string subclass_;
  // Set between a 330 pair and the 302 that ends the attribute; its presence redirects codes 44,
  // 177 and 302.
  std::optional<MLeaderBlockAttribute> pending_;
  PointAccumulator scale_;
  std::uint64_t proxy_size_ = 0;
  bool proxy_declared_ = false;
  std::vector<std::uint8_t> proxy_bytes_;
};

}  // namespace

CadResult<EntityPtr> read_multileader_record(EntityReadContext& context) {
  auto leader = MultiLeaderReader(context.section).read();
  if (!leader) return std::unexpected(std::move(leader.error()));
  return share_entity(std::move(*leader));
}

}  // namespace entity_reading

}  // namespace zaruziru
