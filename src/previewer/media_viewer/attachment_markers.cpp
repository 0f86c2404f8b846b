/*
 * Reads a marker INSERT's attribute texts into typed size, placement and anchor, and writes the
 * record that tags the marker. Reading starts at media_marker_info, which looks attributes up by
 * tag and passes the texts to two parsers; both strip an optional prefix and share
 * parse_number_list. An unreadable size or placement leaves just that field empty, while a missing
 * or blank URL rejects the marker. Writing runs from tag_attachment_xdata through the text builder
 * to ensure_app_id. No state is kept between calls.
 */
#include "previewer/media_viewer/attachment_markers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/ocs.hpp"
#include "zaruziru/entities/records.hpp"
#include "previewer/media_viewer/app_data.hpp"

namespace vorn::previewer::media {
namespace {

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Since x itself separates, "640px" reaches the number parser as "640p", whose trailing letter is
// then dropped, giving 640.
bool is_separator(char32_t c) {
  constexpr std::u32string_view kSeparators = U"\u00D7xX*,\uFF0C;\uFF1B()[]";
  return kSeparators.find(c) != std::u32string_view::npos;
}

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A whole piece as a 32-bit float, an optional leading '+' allowed.
std::optional<float> parse_float_piece(std::string_view piece) {
  if (!piece.empty() && piece.front() == '+') {
    piece.remove_prefix(1);
    // from_chars takes a minus but no plus, so the plus is removed by hand; without this test
    // "+-5" would read as -5.
    if (!piece.empty() && piece.front() == '-') return std::nullopt;
  }
  if (piece.empty()) return std::nullopt;
  float value = 0.0f;
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  // Rejects partly numeric pieces such as "12a3". An out-of-range number still consumes its whole
  // text and goes on to the next test.
  if (end != piece.data() + piece.size()) return std::nullopt;
  if (ec == std::errc::result_out_of_range) {
    // Beyond the float range: the nearest value of the type, as a decimal conversion gives it.
    double wide = 0.0;
    std::from_chars(piece.data(), piece.data() + piece.size(), wide);
    return static_cast<float>(wide);
  }
  if (ec != std::errc{}) return std::nullopt;
  return value;
}

bool starts_with_ascii_ci(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && zaruziru::ascii_iequals(text.substr(0, prefix.size()), prefix);
}

enum class PlacementKind : std::uint8_t { World, Screen, ModelOffset };

struct KindPrefix {
  std::string_view prefix;
  PlacementKind kind;
};

// Each prefix ends in its colon, ASCII or full-width, because parse_media_placement searches for a
// colon to find the numbers.
constexpr KindPrefix kKindPrefixes[] = {
    {"WCS:", PlacementKind::World},          {"WORLD:", PlacementKind::World},
    {"图纸:", PlacementKind::World},         {"图纸：", PlacementKind::World},
    {"SCREEN:", PlacementKind::Screen},      {"DESKTOP:", PlacementKind::Screen},
    {"屏幕:", PlacementKind::Screen},        {"屏幕：", PlacementKind::Screen},
    {"MODEL_OFFSET:", PlacementKind::ModelOffset}, {"MODELOFFSET:", PlacementKind::ModelOffset},
    {"模型偏移:", PlacementKind::ModelOffset}, {"模型偏移：", PlacementKind::ModelOffset},
};

// NaN fails both comparisons and comes back unchanged, so callers test for finite values first.
float clamp_float(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// Splits by code point, so multi-byte separators cut cleanly. A dropped piece leaves no gap and
// later numbers move up: with negatives off, "-5,640,480" gives 640 and 480.
std::vector<float> parse_number_list(std::string_view text, bool negatives) {
  std::vector<float> out;
  std::string piece;
  auto finish_piece = [&] {
    std::string_view p = zaruziru::trim_unicode_whitespace(piece);
    while (!p.empty() && is_ascii_letter(p.back())) p.remove_suffix(1);
    if (auto value = parse_float_piece(p); value && (negatives || *value >= 0.0f)) out.push_back(*value);
    piece.clear();
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    const char32_t c = zaruziru::utf8_next(text, pos);
    if (is_white_space(c) || is_separator(c)) {
      if (!piece.empty()) finish_piece();
    } else {
      piece.append(text.substr(start, pos - start));
    }
  }
  // The last number usually has no separator behind it to finish it.
  if (!piece.empty()) finish_piece();
  return out;
}

// Pixel sizes are clamped, model sizes are not: "1920x100" becomes 1920 by 160, while
// "model:2.5x1.5" stays as typed. Numbers after the second are ignored.
std::optional<MediaSize> parse_media_size(std::string_view text) {
  text = zaruziru::trim_unicode_whitespace(text);
  const bool model = starts_with_ascii_ci(text, "model:") || starts_with_ascii_ci(text, "world:");
  // Both prefixes are six bytes long, hence the single offset.
  const std::vector<float> numbers = parse_number_list(model ? text.substr(6) : text, false);
  if (numbers.size() < 2) return std::nullopt;
  const float w = numbers[0], h = numbers[1];
  // Zero survives the list parser and fails here, so "0x480x300" is refused instead of being read
  // as 480 by 300.
  if (!std::isfinite(w) || !(w > 0.0f) || !std::isfinite(h) || !(h > 0.0f)) return std::nullopt;
  if (model) return media_size::Model{w, h};
  return media_size::Pixels{clamp_float(w, 240.0f, 16384.0f), clamp_float(h, 160.0f, 16384.0f)};
}

// Without a prefix the count decides: "100,200" is a pixel offset, "100,200,0" a world point. A
// leading "@" forces the offset, so "@12,-8,5" gives 12, -8 and ignores the 5.
std::optional<MediaPlacement> parse_media_placement(std::string_view text) {
  text = zaruziru::trim_unicode_whitespace(text);
  if (text.empty()) return std::nullopt;
  std::optional<PlacementKind> kind;
  for (const KindPrefix& entry : kKindPrefixes)
    if (starts_with_ascii_ci(text, entry.prefix)) {
      kind = entry.kind;
      break;
    }
  bool relative = false;
  std::string_view numbers_text = text;
  if (kind) {
    std::size_t colon = text.find(':');
    // The bytes to skip depend on the colon found, as the full-width one takes several in UTF-8.
    std::size_t skip = 1;
    if (colon == std::string_view::npos) {
      colon = text.find("：");
      skip = std::string_view("：").size();
    }
    numbers_text = text.substr(colon + skip);
  } else if (text.front() == '@') {
    relative = true;
    numbers_text = text.substr(1);
  } else if (starts_with_ascii_ci(text, "offset:")) {
    relative = true;
    numbers_text = text.substr(7);
  } else if (starts_with_ascii_ci(text, "pixel:")) {
    relative = true;
    numbers_text = text.substr(6);
  }
  const std::vector<float> n = parse_number_list(numbers_text, true);
  if (n.size() < 2 || !std::isfinite(n[0]) || !std::isfinite(n[1])) return std::nullopt;
  const double third = n.size() == 2 ? 0.0 : n[2];
  // Returns before the third number is checked, since a screen position uses two:
  // "screen:10.5,-3.5" gives 11, -4.
  if (kind == PlacementKind::Screen) return media_placement::Screen{round_saturating(n[0]), round_saturating(n[1])};
  if (kind && !std::isfinite(third)) return std::nullopt;
  if (kind == PlacementKind::ModelOffset) return media_placement::ModelOffset{n[0], n[1], third};
  if (kind == PlacementKind::World) return media_placement::World{n[0], n[1], third};
  if (relative || n.size() == 2)
    return media_placement::PixelOffset{clamp_float(n[0], -10000.0f, 10000.0f), clamp_float(n[1], -10000.0f, 10000.0f)};
  if (!std::isfinite(n[2])) return std::nullopt;
  return media_placement::World{n[0], n[1], n[2]};
}

std::int32_t round_saturating(double value) {
  // NaN would pass both limit tests below and reach the integer cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  const double rounded = std::round(value);
  // Both limits are exact in a double, and comparing before the cast keeps out-of-range values
  // away from it.
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(rounded);
}

std::uint64_t fnv1a64(std::string_view bytes) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  for (const char c : bytes) {
    // Where char is signed, a byte from 0x80 up would sign-extend and flip the hash's upper bits
    // without this cast.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 0x100000001B3ull;
  }
  return hash;
}

// The pair holds the LOCAL text first and SIZE second; swapping them still compiles. The URL is
// hashed byte for byte, so surrounding white space changes the result.
std::vector<std::string> attachment_xdata_texts(std::string_view url,
                                                const std::optional<std::pair<std::string, std::string>>& local_size) {
  std::vector<std::string> out{"TYPE=ATTACHMENT", "VERSION=1", fmt::format("URL_FNV64={:016X}", fnv1a64(url))};
  if (local_size) {
    out.push_back("LOCAL=" + local_size->first);
    out.push_back("SIZE=" + local_size->second);
  }
  return out;
}

void tag_attachment_xdata(zaruziru::Document& document, zaruziru::Handle marker, std::string_view url,
                          const std::optional<std::pair<std::string, std::string>>& local_size) {
  std::vector<zaruziru::ExtendedDataValue> values;
  for (std::string& text : attachment_xdata_texts(url, local_size))
    values.push_back(zaruziru::ExtendedDataValue::string(std::move(text)));
  ensure_app_id(document, marker, kAttachmentApplication, values);
}

// The result points into the insert's own attribute list and lasts only as long as that list is
// unchanged. Only the stored tag is trimmed, so `tag` must come without padding.
const zaruziru::AttributeEntity* find_attribute(const zaruziru::Insert& insert, std::string_view tag) {
  for (const auto& attribute : insert.attributes)
    if (zaruziru::ascii_iequals(zaruziru::trim_unicode_whitespace(attribute.tag), tag)) return &attribute;
  return nullptr;
}

std::optional<MediaMarkerInfo> media_marker_info(const zaruziru::Document& document,
                                                 const std::set<zaruziru::Handle>& markers, zaruziru::Handle marker) {
  if (!markers.contains(marker)) return std::nullopt;
  // Being in the set does not prove that the entity exists or is an INSERT, so both are settled
  // here.
  const auto* insert = document.get_entity_as<zaruziru::Insert>(marker);
  if (!insert) return std::nullopt;
  const auto* url = find_attribute(*insert, "url");
  if (!url) return std::nullopt;
  const std::string_view trimmed = zaruziru::trim_unicode_whitespace(url->value);
  if (trimmed.empty()) return std::nullopt;
  MediaMarkerInfo info;
  info.url = std::string(trimmed);
  // The insertion point is stored in the insert's own coordinate system, set by its normal. With
  // normal (0,0,-1), a stored (5,2,0) lies at (-5,2,0) in the world.
  info.anchor = zaruziru::arbitrary_axis_matrix(insert->normal).transform_vector(insert->insertion_point);
  if (const auto* size = find_attribute(*insert, "size")) info.size = parse_media_size(size->value);
  if (const auto* local = find_attribute(*insert, "local")) info.placement = parse_media_placement(local->value);
  return info;
}

}  // namespace vorn::previewer::media
