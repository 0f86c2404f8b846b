// The VISUALSTYLE record: from AC1024 a list of typed properties each with its flags, before it the
// older fixed layout.
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/visual_style_record.hpp"
#include "zaruziru/objects/visual_style.hpp"

namespace zaruziru {

namespace {

// The encodings a property value can take. The tables below fix one for each position, and
// write_value turns it into the matching write.
enum class Code : std::uint8_t { Bl, Bd, Cmc, B, T, Bs, Rc };
using enum Code;

// The codes of the 28 properties from AC1024 and of the 30 that AC1027 adds.
constexpr auto kCodes = std::to_array<Code>({
    Bl, Bl, Bl, Bl, Bd, Bd, Cmc, Bl, Bl, Cmc, Cmc, Bl, Bl, Bd, Bl, Cmc, Bd, Bl, Bl, Bl, Cmc, Bl, Bl, Bl, B, Bl, Bd, Bl,
});
// These follow the first 28 directly, so from AC1027 on a record carries 58 pairs of value and
// flags.
constexpr auto kLaterCodes = std::to_array<Code>({
    B, B, B, B, B, B, B, B, B, Bl, Bd, Bd, Bl, Cmc, Bl, Bl, Cmc, B, Bl, Bl, Bl, B, Bl, Cmc, Bd, Bl, T, B, Bd, Bd,
});
// The codes of the older layout's 24 properties, in their order.
constexpr auto kOlderCodes = std::to_array<Code>({
    Bd, Bd, Cmc, Cmc, Cmc, Bl, Bd, Bl, Cmc, Bd, Bs, Bs, Bl, Cmc, Bs, Rc, Bs, B, Bs, Bs, Bl, Bl, Bl, Bd,
});

// Flags and whole numbers widen to a real; a value that is no number, such as a color or a text,
// gives 0.
double as_real(const VisualStylePropertyValue& v) {
  return std::visit(
      [](const auto& x) -> double {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_arithmetic_v<X>) return static_cast<double>(x);
        else return 0.0;
      },
      v.value);
}

// A whole number of the range of `Int` from a property value. A real is truncated toward zero; one
// beyond the range (or NaN) has no such number and is written as the nearest end of it (0 for NaN),
// with a note.
template <class Int>
Int as_integer(DwgObjectWriter& w, const VisualStylePropertyValue& v, Handle owner) {
  // The integer types used here have at most 32 bits, so their limits, and the limits moved by
  // one, are exact in a double.
  constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double kHigh = static_cast<double>(std::numeric_limits<Int>::max());
  if (const double* real = std::get_if<double>(&v.value)) {
    // The bounds are open and one unit outside the range because truncation comes after the test:
    // for an 8-bit field 255.9 gives 255 and -0.5 gives 0, while 256.0 fails and is written as 255
    // with a note. NaN fails both comparisons and so reaches the note as well.
    if (*real > kLow - 1.0 && *real < kHigh + 1.0) return static_cast<Int>(*real);
    const Int held = std::isnan(*real) ? Int{0} : *real > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
    w.note(owner, fmt::format("a visual style property value of {} is beyond its whole-number field and was written as {}",
                              *real, static_cast<std::int64_t>(held)));
    return held;
  }
  // Reals have returned by now. What is left is cast without a note when it is a number or a flag,
  // and gives 0 otherwise.
  return std::visit(
      [](const auto& x) -> Int {
        using X = std::decay_t<decltype(x)>;
        if constexpr (std::is_arithmetic_v<X>) return static_cast<Int>(x);
        else return 0;
      },
      v.value);
}

void write_value(DwgObjectWriter& w, Code code, const VisualStylePropertyValue& v, Handle owner) {
  BitWriter& d = w.record().data;
  switch (code) {
    case Bl: d.write_bit_long(as_integer<std::int32_t>(w, v, owner)); break;
    case Bd: d.write_bit_double(as_real(v)); break;
    case Bs: d.write_bit_short(as_integer<std::int16_t>(w, v, owner)); break;
    case Rc: d.write_byte(as_integer<std::uint8_t>(w, v, owner)); break;
    case B: {
      const double r = as_real(v);
      // The bit follows the truncated number, so 0.7 writes false and -1.0 true. NaN needs its own
      // test because it compares unequal to 0.
      d.write_bit(!std::isnan(r) && std::trunc(r) != 0.0);
      break;
    }
    case Cmc: {
      const Color* c = std::get_if<Color>(&v.value);
      // The position must be filled whatever the value holds, so one that is no color goes out as
      // ByLayer; the text case likewise falls back to an empty string.
      d.write_cmc_color(c ? *c : Color::by_layer());
      break;
    }
    case T: {
      const std::string* t = std::get_if<std::string>(&v.value);
      w.write_text(t ? *t : std::string(), owner);
      break;
    }
  }
}

// Writes exactly N pairs whatever the length of the list, since no count goes before them. A short
// list is filled up with default properties and entries past N are dropped: with 28 codes and 25
// properties, indexes 25 to 27 are defaults.
template <std::size_t N>
void write_properties(DwgObjectWriter& w, const std::array<Code, N>& codes, const std::vector<VisualStyleProperty>& list,
                      Handle owner) {
  for (std::size_t i = 0; i < N; ++i) {
    static const VisualStyleProperty kNone;
    const VisualStyleProperty& p = i < list.size() ? list[i] : kNone;
    write_value(w, codes[i], p.value, owner);
    w.record().data.write_bit_short(p.flags);
  }
}

}  // namespace

void write_visual_style_body(DwgObjectWriter& w, const VisualStyle& s) {
  BitWriter& d = w.record().data;
  w.write_text(s.description, s.handle);
  d.write_bit_long(s.style_type);
  if (since(w.family(), R2010)) {
    d.write_bit_short(s.extended_lighting_model);
    d.write_bit(s.internal_use_only != 0);
    write_properties(w, kCodes, build_visual_style_properties(s), s.handle);
    if (w.version() >= CadVersion::AC1027) write_properties(w, kLaterCodes, further_visual_style_properties(s), s.handle);
    return;
  }
  // The older layout has no flags, so only the values of this list are used, mixed with fields
  // taken straight from the style. An index past its end gives a default value.
  const std::vector<VisualStyleProperty> older = older_visual_style_properties(s);
  const auto value = [&](std::size_t i) {
    static const VisualStylePropertyValue kNone;
    return i < older.size() ? older[i].value : kNone;
  };
  d.write_bit_long(s.face_lighting_model);
  d.write_bit_long(s.face_lighting_quality);
  d.write_bit_long(s.face_color_mode);
  // The first three values stand between the face fields and the modifiers; the loop further down
  // resumes at index 3.
  for (std::size_t i = 0; i < 3; ++i) write_value(w, kOlderCodes[i], value(i), s.handle);
  d.write_bit_long(s.face_modifiers);
  d.write_bit_long(s.edge_style_model);
  d.write_bit_long(s.edge_style);
  // Before R2007 the last of the 24 values is left out, so the loop stops after index 22 instead
  // of 23.
  const std::size_t last = since(w.family(), R2007) ? kOlderCodes.size() : kOlderCodes.size() - 1;
  for (std::size_t i = 3; i < last; ++i) write_value(w, kOlderCodes[i], value(i), s.handle);
  // Here this bit closes the body, while the newer layout has it before the properties.
  d.write_bit(s.internal_use_only != 0);
}

}  // namespace zaruziru
