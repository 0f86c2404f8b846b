// VISUALSTYLE in its two layouts: settings by their own codes, or a counted property list.
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"
#include "zaruziru/objects/visual_style_legacy_codes.hpp"

namespace zaruziru::object_reading {

namespace {

using Value = VisualStylePropertyValue;

std::int32_t int32_of(const DxfPair& pair) { return int32_or(pair, 0); }
std::int16_t int16_of(const DxfPair& pair) { return int16_or(pair, 0); }

// An integer from a real: the fraction dropped, saturated, NaN gives 0.
std::int32_t int32_from_real(double v) {
  // NaN compares false with both limits below, so without this test it would reach the cast, which
  // is undefined for it.
  if (std::isnan(v)) return 0;
  // Converting a real outside the integer's range is undefined, so both ends are cut off before
  // the cast. Both limits are exact as doubles.
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  // The cast drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2.
  return static_cast<std::int32_t>(v);
}

// The integer of the older layout: the pair's integer, or its real with the fraction dropped.
std::int32_t int32_or_real(const DxfPair& pair) {
  if (auto v = pair.value.as_i32()) return *v;
  if (pair.value.is_double()) return int32_from_real(pair.value.real);
  return 0;
}

// A flag of group 290 as the whole byte the file gives (its low eight bits), not only 0 or 1.
std::int8_t flag_byte_of(const DxfPair& pair) {
  // Works from the text because the decoded boolean would lose the other bits. A text of 255 gives
  // -1 as a signed byte, and 256 gives 0.
  if (auto v = parse_dxf_integer(pair.trimmed_text()))
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(static_cast<std::uint64_t>(*v) & 0xFF));
  return pair.value.as_bool().value_or(false) ? 1 : 0;
}

Color index_color(const DxfPair& pair) {
  // Tries the decoded integer, then the text itself, and settles for 256, by layer, when neither
  // gives a 16-bit number.
  if (auto v = pair.value.as_i16()) return Color::from_aci(*v);
  if (auto v = parse_int16_text(pair.trimmed_text())) return Color::from_aci(*v);
  return Color::from_aci(256);
}

Color true_color(const DxfPair& pair) { return Color::from_true_color(static_cast<std::uint32_t>(int32_of(pair))); }

bool is_one_of(std::int32_t code, std::initializer_list<std::int32_t> codes) {
  for (std::int32_t c : codes)
    if (c == code) return true;
  return false;
}

// Reads one record as a small state machine. The first code 70 sets the style type and lets the
// older settings in, code 177 starts a run of property values, and a code 70 within that run
// declares a count and switches to the property list. finish() then decides which of the collected
// values the style keeps, so it must run once, after the last pair.
class VisualStyleReader {
 public:
  VisualStyleReader(DxfStreamReader& stream, CadVersion version) : stream_(stream), version_(version) {}

  CadResult<VisualStyle> read(RecordFlaws& flaws) {
    auto read = read_record_pairs(stream_, [&](const DxfPair& pair) -> CadResult<RecordStep> {
      auto closed = take(pair);
      if (!closed) return std::unexpected(std::move(closed.error()));
      // False from take() is not an error: the flaw is reported to the caller, the loop stops, and
      // finish() still runs on what was read so far.
      if (*closed) return RecordStep::Next;
      flaws.unclosed_group = true;
      return RecordStep::End;
    });
    if (!read) return std::unexpected(std::move(read.error()));
    finish();
    return std::move(style_);
  }

 private:
  // False when an application group ran into the next record.
  CadResult<bool> take(const DxfPair& pair) {
    // Tested before property_values_, because a fixed setting can end the run while the list stays
    // in force. The list claims codes such as 90 and 290 first, so code 90 is a property value
    // here and not the face modifiers.
    if (property_list_) {
      if (take_list_value(pair)) return true;
      // Older settings are accepted inside a list only after a fixed setting has ended the run.
      if (type_seen_ && !property_values_ && take_legacy(pair)) return true;
      return take_general(pair);
    }
    if (property_values_) {
      // The pair goes on to take_general() as well, which handles 176, the count in 70 and the
      // fixed settings that end the run.
      take_pending_value(pair);
      return take_general(pair);
    }
    if (type_seen_ && take_legacy(pair)) return true;
    return take_general(pair);
  }

  // The newer layout's values: each replaces the pending one, which code 176 appends.
  bool take_list_value(const DxfPair& pair) {
    switch (pair.raw_code) {
      case 1: pending_ = Value{pair.text()}; return true;
      case 40: pending_ = Value{real_or(pair, 0.0)}; return true;
      case 62: pending_ = Value{Color::from_aci(pair.value.as_i16().value_or(256))}; return true;
      case 90: pending_ = Value{int32_of(pair)}; return true;
      case 290: pending_ = Value{flag_byte_of(pair)}; return true;
      case 420: pending_ = Value{true_color(pair)}; return true;
      case 176: append_pending(pair); return true;
      default: return false;
    }
  }

  // The values that may stand between code 177 and the declared count.
  void take_pending_value(const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    if (code >= 40 && code <= 44)
      pending_ = Value{real_or(pair, 0.0)};
    else if (is_one_of(code, {92, 93, 170, 171, 173, 175}) || (code >= 75 && code <= 79))
      pending_ = Value{int32_of(pair)};
    else if (code >= 63 && code <= 67)
      pending_ = Value{index_color(pair)};
    else if (code == 290)
      pending_ = Value{flag_byte_of(pair)};
    else if (code == 420)
      pending_ = Value{true_color(pair)};
    else if (code == 421 && pending_ && pending_->kind() == Value::Kind::Colour)
      pending_ = Value{true_color(pair)};
  }

  void append_pending(const DxfPair& pair) {
    // Without a waiting value the operation has nothing to attach to, so a second 176 in a row
    // adds nothing.
    if (!pending_) return;
    // The number of code 176 becomes the operation of the value that came before it.
    style_.properties.push_back(VisualStyleProperty{std::move(*pending_), int16_of(pair)});
    pending_.reset();
  }

  // The older layout: every setting appended to the legacy list with operation 1.
  bool take_legacy(const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    if (is_one_of(code, {40, 41, 42, 43, 45})) {
      legacy(code, Value{real_or(pair, 0.0)});
    } else if (code == 44) {
      // The file writes this setting as a real, but it is kept as an integer: 6.0 becomes 6.
      legacy(code, Value{int32_from_real(real_or(pair, 0.0))});
    } else if (is_one_of(code, {75, 78, 92, 93, 170, 173})) {
      legacy(code, Value{int32_or_real(pair)});
    } else if (is_one_of(code, {76, 77, 79, 171, 174, 175})) {
      legacy(code, Value{int16_of(pair)});
    } else if (code >= 63 && code <= 67) {
      // Adds one entry. A true colour that follows replaces its value in place, so 63 followed by
      // 421 still counts as one setting, which the size test in place_legacy_by_code() relies on.
      legacy(code, Value{index_color(pair)});
    } else if (code == 290) {
      legacy(code, Value{flag_byte_of(pair)});
    } else if (code >= 420 && code <= 427) {
      // The true colour of the index colour before it (421 follows 63, 425 follows 67).
      if (!legacy_.empty() && legacy_.back().value.kind() == Value::Kind::Colour)
        legacy_.back().value = Value{true_color(pair)};
    } else {
      // Leaves the pair to take_general(), which is how 71 to 74, 90 and the handles get through.
      return false;
    }
    return true;
  }

  // The two lists grow together, so entry i of legacy_codes_ is the group code of entry i of
  // legacy_.
  void legacy(std::int32_t code, Value value) {
    legacy_.push_back(VisualStyleProperty{std::move(value), 1});
    legacy_codes_.push_back(code);
  }

  // Files list the older settings in an order of their own (175 right after 75): each full set goes
  // to the places the list keeps them in, by its code.
  void place_legacy_by_code() {
    // Only a list of exactly the expected length is rearranged; a shorter or longer one stays in
    // file order.
    if (legacy_.size() != kLegacyVisualStyleCodes.size()) return;
    std::vector<std::optional<VisualStyleProperty>> placed(legacy_.size());
    for (std::size_t i = 0; i < legacy_.size(); ++i) {
      const auto slot = legacy_visual_style_slot(legacy_codes_[i]);
      if (!slot || placed[*slot]) return;
      placed[*slot] = std::move(legacy_[i]);
    }
    // No slot was used twice and there are as many slots as entries, so each optional holds a
    // value here.
    for (std::size_t i = 0; i < legacy_.size(); ++i) legacy_[i] = std::move(*placed[i]);
  }

  // The result is false only when an application group was not closed. Codes without a case are
  // passed over.
  CadResult<bool> take_general(const DxfPair& pair) {
    switch (pair.raw_code) {
      case 2: style_.description = pair.value_text(); break;
      case 5: set_handle(style_.handle, pair); break;
      case 330: set_handle(style_.owner_handle, pair); break;
      case 102: return take_group(pair);
      case 70:
        // The same code has two uses. With 70 = 4, 177 = 2, 70 = 58, the style type is 4 and the
        // declared count 58. A second 70 with no run of property values open is ignored.
        if (!type_seen_) {
          style_.style_type = int16_of(pair);
          type_seen_ = true;
        } else if (property_values_) {
          // A negative count becomes 0, because finish() casts it to an unsigned size and -1 would
          // turn into a huge limit.
          declared_count_ = std::max<std::int16_t>(int16_of(pair), 0);
          property_list_ = true;
        }
        break;
      // The fixed settings end a run of property values.
      case 71: style_.face_lighting_model = int16_of(pair); property_values_ = false; break;
      case 72: style_.face_lighting_quality = int16_of(pair); property_values_ = false; break;
      case 73: style_.face_color_mode = int16_of(pair); property_values_ = false; break;
      case 74: style_.edge_style_model = int32_of(pair); property_values_ = false; break;
      case 90: style_.face_modifiers = int32_of(pair); property_values_ = false; break;
      case 91: style_.edge_style = int32_of(pair); property_values_ = false; break;
      case 176:
        // Serves the values ahead of the count; once the count is read, take_list_value() takes
        // code 176 before it can get here.
        if (property_values_) append_pending(pair);
        break;
      case 177:
        style_.value_177 = int16_of(pair);
        seen_177_ = true;
        property_values_ = true;
        break;
      case 291: style_.internal_use_only = pair.value.as_bool().value_or(false) ? 1 : 0; break;
      default: break;
    }
    return true;
  }

  // Reads the two known groups to their end here, so that a reactor's 330 does not reach
  // take_general() and replace the owner.
  CadResult<bool> take_group(const DxfPair& pair) {
    const std::string_view name = pair.trimmed_text();
    if (name == "{ACAD_REACTORS") {
      std::vector<Handle> reactors;
      auto closed = read_application_group(stream_, [&](const DxfPair& p) {
        if (p.raw_code == 330)
          if (auto h = trimmed_handle_of(p)) reactors.push_back(*h);
      });
      // Stored before the result is looked at, so the handles read from an unclosed group are
      // kept.
      style_.reactors = std::move(reactors);
      return closed;
    }
    if (name == "{ACAD_XDICTIONARY") {
      std::optional<Handle> dictionary;
      auto closed = read_application_group(stream_, [&](const DxfPair& p) {
        if (p.raw_code == 360)
          if (auto h = trimmed_handle_of(p)) dictionary = *h;
      });
      style_.xdictionary_handle = dictionary;
      return closed;
    }
    return true;
  }

  void finish() {
    // A DWG record holds the extended lighting model as 2 where DXF files of AC1027 and later give
    // 177 as 3 (and those of AC1024 as 2): the DXF value counts one higher from AC1027.
    const bool counted_up = seen_177_ && version_ >= CadVersion::AC1027 && style_.value_177 > 0;
    // With 177 = 3, AC1027 gives 2, while 2 in an AC1024 file stays 2. Zero is never lowered, and
    // value_177 keeps the file's own number.
    style_.extended_lighting_model = counted_up ? static_cast<std::int16_t>(style_.value_177 - 1) : style_.value_177;
    std::vector<VisualStyleProperty>& properties = style_.properties;
    // The count only cuts off extra properties; a list shorter than declared is not padded.
    if (property_list_ && properties.size() > static_cast<std::size_t>(declared_count_))
      properties.resize(static_cast<std::size_t>(declared_count_));
    // The run was never ended by a fixed setting, so the plain fields are filled from their fixed
    // positions in the list.
    if (property_values_) {
      auto int_at = [&](std::size_t i) -> std::optional<std::int32_t> {
        if (i >= properties.size()) return std::nullopt;
        // An entry of another kind, or a position past the end, leaves the field as it was.
        if (const auto* v = std::get_if<std::int32_t>(&properties[i].value.value)) return *v;
        return std::nullopt;
      };
      if (auto v = int_at(0)) style_.face_lighting_model = static_cast<std::int16_t>(*v);
      if (auto v = int_at(1)) style_.face_lighting_quality = static_cast<std::int16_t>(*v);
      if (auto v = int_at(2)) style_.face_color_mode = static_cast<std::int16_t>(*v);
      if (auto v = int_at(3)) style_.face_modifiers = *v;
      if (auto v = int_at(7)) style_.edge_style_model = *v;
      if (auto v = int_at(8)) style_.edge_style = *v;
    } else if (!property_list_) {
      // Neither a count nor an open run: the older settings become the property list and replace
      // whatever code 176 had appended.
      place_legacy_by_code();
      properties = std::move(legacy_);
    }
    legacy_.clear();
    legacy_codes_.clear();
  }

  DxfStreamReader& stream_;
  CadVersion version_;
  VisualStyle style_;
  // At most one value waits here for its code 176; a newer value replaces it.
  std::optional<Value> pending_;
  std::vector<VisualStyleProperty> legacy_;
  std::vector<std::int32_t> legacy_codes_;
  std::int16_t declared_count_ = 0;
  bool type_seen_ = false;
  bool seen_177_ = false;
  bool property_values_ = false;
  // Once set it stays set, unlike property_values_, which the fixed settings clear.
  bool property_list_ = false;
};

}  // namespace

CadResult<VisualStyle> read_visual_style_object(DxfStreamReader& stream, CadVersion version, RecordFlaws& flaws) {
  return VisualStyleReader(stream, version).read(flaws);
}

CadResult<ObjectPtr> read_visual_style_record(ObjectReadContext& context) {
  RecordFlaws flaws;
  auto style = read_visual_style_object(context.stream(), context.version(), flaws);
  if (!style) return std::unexpected(std::move(style.error()));
  // Needs the handle, so it comes before the style is moved into the shared object. A flaw does
  // not stop the record from being returned.
  note_flaws(context, flaws, style->handle);
  return share_object(std::move(*style));
}

}  // namespace zaruziru::object_reading
