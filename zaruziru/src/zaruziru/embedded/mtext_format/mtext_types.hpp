#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zaruziru {

enum class MTextHeightKind : std::uint8_t { Unset, Relative, Absolute };

// Character height of a run: unset, a factor of the base height, or an absolute height.
struct MTextHeight {
  MTextHeightKind kind = MTextHeightKind::Unset;
  double value = 0.0;

  static MTextHeight relative(double factor) { return {MTextHeightKind::Relative, factor}; }
  static MTextHeight absolute(double height) { return {MTextHeightKind::Absolute, height}; }
  bool operator==(const MTextHeight& o) const {
    return kind == o.kind && (kind == MTextHeightKind::Unset || value == o.value);
  }
};

struct MTextFont {
  std::string name;
  std::string alt_name;
  bool bold = false;
  bool italic = false;

  bool operator==(const MTextFont&) const = default;
};

// A colour slot of a run. The parsers only produce Unset and Index; the two other forms exist for
// callers that build styles themselves.
enum class MTextColorKind : std::uint8_t { Unset, Index, Plain, Value32 };

struct MTextColor {
  MTextColorKind kind = MTextColorKind::Unset;
  std::uint32_t value = 0;  // the index (1-255) for Index, the 32-bit value for Value32

  static MTextColor index(std::uint16_t aci) { return {MTextColorKind::Index, aci}; }
  bool is_set() const { return kind != MTextColorKind::Unset; }
  bool operator==(const MTextColor& o) const {
    if (kind != o.kind) return false;
    return kind == MTextColorKind::Unset || kind == MTextColorKind::Plain || value == o.value;
  }
};

inline constexpr std::uint8_t kMTextUnderline = 1;
inline constexpr std::uint8_t kMTextStrikeThrough = 2;
inline constexpr std::uint8_t kMTextOverline = 4;
inline constexpr std::uint8_t kMTextUnsetAlignment = 255;

// The complete character format of a run.
struct MTextStyle {
  std::optional<double> tracking;
  std::optional<double> width_factor;
  std::optional<double> oblique;  // degrees
  MTextHeight height;
  std::optional<MTextFont> font;
  MTextColor color;
  MTextColor color_2;
  std::optional<std::array<std::uint8_t, 3>> true_color;  // red, green, blue
  std::uint8_t alignment = kMTextUnsetAlignment;
  std::uint8_t flags = 0;  // kMTextUnderline | kMTextStrikeThrough | kMTextOverline

  bool operator==(const MTextStyle&) const = default;
};

// A stacked fraction; kind 0 for '/', 1 for '#', 2 for '^'.
struct MTextStack {
  std::string numerator;
  std::string denominator;
  std::uint8_t kind = 0;

  bool operator==(const MTextStack&) const = default;
};

struct MTextRun {
  MTextStyle style;
  std::string text;  // empty for a stacked run
  std::optional<MTextStack> stack;

  bool operator==(const MTextRun&) const = default;
};

// The kind numbers are those of the paragraph code: '*' 0 (at least), 'e' 1 (exact), 'm' 2 (multiple).
enum class MTextLineSpacingKind : std::uint8_t { AtLeast = 0, Exact = 1, Multiple = 2, Unset = 255 };

struct MTextLineSpacing {
  MTextLineSpacingKind kind = MTextLineSpacingKind::Unset;
  double value = 0.0;

  bool operator==(const MTextLineSpacing&) const = default;
};

// kind 0 plain, 1 centred ('c'), 2 right ('r'), 3 decimal ('d').
struct MTextTabStop {
  std::uint8_t kind = 0;
  double position = 0.0;

  bool operator==(const MTextTabStop&) const = default;
};

struct MTextParagraph {
  std::optional<double> indent;
  std::optional<double> left_indent;
  std::optional<double> right_indent;
  std::optional<double> space_before;
  std::optional<double> space_after;
  MTextLineSpacing line_spacing;
  std::vector<MTextTabStop> tab_stops;
  // 255 unset; 1 left, 2 right, 3 centre, 4 justified, 5 distributed, 0 any other letter.
  std::uint8_t alignment = kMTextUnsetAlignment;
  std::vector<MTextRun> runs;
  bool column_break = false;

  bool operator==(const MTextParagraph&) const = default;
};

}  // namespace zaruziru
