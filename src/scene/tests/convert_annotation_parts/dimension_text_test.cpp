/*
 * Checks the text a dimension shows against a golden table of expected strings. Each row is turned
 * into a dimension whose points measure the row's value and into a style filled from the row; both
 * go through format_dimension_text, and the result is compared byte for byte. Rows state only what
 * differs from the defaults, so changing a default changes the meaning of many rows at once. The
 * same table is run again under other process locales, which are global state and are put back at
 * the end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "scene/convert/dimension/dimension_text.hpp"
#include "zaruziru/entities/records.hpp"

namespace vorn::entities {
namespace {

using namespace zaruziru;

constexpr std::string_view kInch = "\"";

// One row of the golden table: a measurement of a kind under a style, and the text it shows.
struct TextCase {
  // The rows use designated initializers, which must name the fields in declaration order, so
  // moving a field breaks the rows that set it.
  std::string_view name;
  double value;  // the length, or the angle in degrees
  enum Kind { Linear, Radius, Diameter, Angular } kind = Linear;
  // When false, a null style is passed and the style values of the row have no effect.
  bool styled = true;
  // The separator is a character code: 46 is a full stop, 44 a comma.
  std::int16_t lunit = 2, dec = 4, zin = 8, dsep = 46, frac = 0;
  std::int16_t aunit = 0, adec = 2, azin = 0;
  std::string post = "<>";
  bool tol = false, lim = false;
  double tp = 0.0, tm = 0.0;
  std::int16_t tdec = 2, tzin = 0;
  bool alt = false;
  double altf = 25.4;
  std::int16_t altd = 2, altz = 0;
  std::string apost;
  double lfac = 1.0;
  std::string override_text;
  // Unset and empty differ here: unset leaves the override or the measurement in charge, while an
  // empty string hides the text.
  std::optional<std::string> replacement;
  std::string expected;
  // When false, no text at all must come back and the expected string is not looked at.
  bool shown = true;
};

Dimension make_dimension(const TextCase& c) {
  switch (c.kind) {
    case TextCase::Radius: return Dimension(RadiusDimension({0, 0, 0}, {c.value, 0, 0}));
    // The second point lies half the value from the first, and the measurement is twice that
    // distance: 25 puts it at 12.5 and reads 25 again.
    case TextCase::Diameter: return Dimension(DiameterDimension({0, 0, 0}, {c.value / 2.0, 0, 0}));
    case TextCase::Angular: {
      Angular3PointDimension a;
      // The arms leave the origin at 0 and at the given angle, so 90 degrees puts the second point
      // at about (0, 1). The cosine and sine round, so the measured angle can differ from the
      // row's by a hair.
      const double r = c.value * 3.141592653589793 / 180.0;
      a.angle_vertex = {0, 0, 0};
      a.first_point = {1, 0, 0};
      a.second_point = {std::cos(r), std::sin(r), 0};
      return Dimension(a);
    }
    case TextCase::Linear: break;
  }
  return Dimension(AlignedDimension({0, 0, 0}, {c.value, 0, 0}));
}

// Copies the row's values over the style's own, so the defaults of these fields in DimStyle cannot
// affect a result.
DimStyle make_style(const TextCase& c) {
  DimStyle s;
  s.dimlunit = c.lunit;
  s.dimdec = c.dec;
  s.dimzin = c.zin;
  s.dimdsep = c.dsep;
  s.dimfrac = c.frac;
  s.dimaunit = c.aunit;
  s.dimadec = c.adec;
  s.dimazin = c.azin;
  s.dimpost = c.post;
  s.dimtol = c.tol;
  s.dimlim = c.lim;
  s.dimtp = c.tp;
  s.dimtm = c.tm;
  s.dimtdec = c.tdec;
  s.dimtzin = c.tzin;
  s.dimalt = c.alt;
  s.dimaltf = c.altf;
  s.dimaltd = c.altd;
  s.dimaltz = c.altz;
  s.dimapost = c.apost;
  s.dimlfac = c.lfac;
  return s;
}

std::vector<TextCase> golden_cases() {
  // A string literal cannot be joined to a string_view with +, hence the std::string copy.
  const std::string inch(kInch);
  std::vector<TextCase> cases;
  auto add = [&](TextCase c) { cases.push_back(std::move(c)); };
  add({.name = "decimal trailing zeros", .value = 12.5, .expected = "12.5"});
  add({.name = "decimal kept zeros", .value = 12.5, .zin = 0, .expected = "12.5000"});
  // 12 is 8 + 4: 8 drops trailing zeros and 4 the leading one, so 0.5000 becomes .5.
  add({.name = "leading zero", .value = 0.5, .zin = 12, .expected = ".5"});
  add({.name = "comma separator", .value = 12.5, .zin = 0, .dsep = 44, .expected = "12,5000"});
  add({.name = "decimals clamped", .value = 1.0, .dec = 40, .zin = 0, .expected = "1.0000000000000000"});
  add({.name = "architectural", .value = 18.5, .lunit = 4, .expected = "1'-6 1/2" + inch});
  add({.name = "architectural feet", .value = 24, .lunit = 4, .expected = "2'-0" + inch});
  // With 0 a zero inch part is left out, whereas the row above, with 8, keeps it as 2'-0.
  add({.name = "architectural feet no zin", .value = 24, .lunit = 4, .zin = 0, .expected = "2'"});
  add({.name = "architectural inches", .value = 6, .lunit = 4, .zin = 0, .expected = "6" + inch});
  add({.name = "architectural zin 1", .value = 6, .lunit = 4, .zin = 1, .expected = "0'-6" + inch});
  add({.name = "architectural zero", .value = 0, .lunit = 4, .zin = 0, .expected = "0" + inch});
  add({.name = "architectural tiny negative", .value = -0.001, .lunit = 4, .zin = 0, .expected = "0" + inch});
  add({.name = "fractional", .value = 2.75, .lunit = 5, .expected = "2 3/4"});
  add({.name = "fractional half", .value = 0.5, .lunit = 5, .expected = "1/2"});
  add({.name = "fractional whole", .value = 3, .lunit = 5, .expected = "3"});
  add({.name = "engineering", .value = 18.5, .lunit = 3, .dec = 2, .zin = 0, .expected = "1'-6.50" + inch});
  // Feet are split off before the inches are rounded: 23.999 is 1 foot and 11.999 inches, which
  // rounds to 12.00 and is not carried into a second foot.
  add({.name = "engineering no carry", .value = 23.999, .lunit = 3, .dec = 2, .zin = 0, .expected = "1'-12.00" + inch});
  add({.name = "scientific", .value = 1234.5, .lunit = 1, .dec = 2, .zin = 0, .expected = "1.23e3"});
  add({.name = "scientific small", .value = 0.00015, .lunit = 1, .dec = 2, .zin = 0, .expected = "1.50e-4"});
  add({.name = "angular no style", .value = 45, .kind = TextCase::Angular, .styled = false, .expected = "45.00\xC2\xB0"});
  add({.name = "grads", .value = 90, .kind = TextCase::Angular, .aunit = 2, .adec = 0, .expected = "100g"});
  add({.name = "radians", .value = 180, .kind = TextCase::Angular, .aunit = 3, .adec = 4, .expected = "3.1416r"});
  // 0.5125 degrees is 30.75 minutes, that is 30 minutes and 45 seconds. The literal is split after
  // the degree sign because a hex escape would otherwise swallow the digits that follow it.
  add({.name = "degrees minutes seconds", .value = 30.5125, .kind = TextCase::Angular, .aunit = 1, .adec = 2,
       .expected = "30\xC2\xB0" "30'45.00" + inch});
  // Seconds are rounded on their own, so they may show 60.
  add({.name = "seconds rounded up", .value = 10.9999999, .kind = TextCase::Angular, .aunit = 1, .adec = 2,
       .expected = "10\xC2\xB0" "59'60.00" + inch});
  add({.name = "radius", .value = 12.5, .kind = TextCase::Radius, .expected = "R12.5"});
  add({.name = "diameter", .value = 25, .kind = TextCase::Diameter, .expected = "\xC3\x98" "25"});
  add({.name = "radius with suffix", .value = 12.5, .kind = TextCase::Radius, .post = "<>mm", .expected = "R12.5mm"});
  add({.name = "suffix with space", .value = 12.5, .post = "<> mm", .expected = "12.5 mm"});
  add({.name = "suffix appended", .value = 12.5, .post = "mm", .expected = "12.5mm"});
  add({.name = "symmetric tolerance", .value = 12.5, .tol = true, .tp = 0.1, .tm = 0.1, .expected = "12.5 \xC2\xB1" "0.10"});
  add({.name = "deviation tolerance", .value = 12.5, .tol = true, .tp = 0.2, .tm = 0.1, .expected = "12.5 +0.20 / -0.10"});
  add({.name = "angular tolerance", .value = 30, .kind = TextCase::Angular, .tol = true, .tp = 0.5, .tm = 0.5,
       .expected = "30.00\xC2\xB0 \xC2\xB1" "0.50\xC2\xB0"});
  // Both tolerance values are zero here, so switching tolerances on adds nothing.
  add({.name = "no tolerance", .value = 12.5, .tol = true, .expected = "12.5"});
  // The limits follow the nominal value, upper first: 10 + 0.5 = 10.5 and 10 - 0.2 = 9.8.
  add({.name = "limits", .value = 10, .lim = true, .tp = 0.5, .tm = 0.2, .tdec = 1, .expected = "10 10.5/9.8"});
  add({.name = "alternate units", .value = 1, .alt = true, .expected = "1 [25.40]"});
  add({.name = "alternate suffix", .value = 1, .alt = true, .apost = "<> mm", .expected = "1 [25.40 mm]"});
  // The length factor applies to the primary number only: 1 x 2 = 2, while the alternate stays 1 x
  // 25.4.
  add({.name = "alternate with scale", .value = 1, .alt = true, .lfac = 2, .expected = "2 [25.40]"});
  add({.name = "override around", .value = 12.5, .override_text = "<> TYP", .expected = "12.5 TYP"});
  add({.name = "override whole", .value = 12.5, .override_text = "ABC", .expected = "ABC"});
  // A blank override counts as none, unlike a blank replacement, which hides the text.
  add({.name = "blank override", .value = 12.5, .override_text = "  ", .expected = "12.5"});
  add({.name = "replacement over override", .value = 12.5, .override_text = "ABC", .replacement = "<> TYP",
       .expected = "12.5 TYP"});
  add({.name = "replacement whole", .value = 12.5, .replacement = " DEF ", .expected = " DEF "});
  add({.name = "empty replacement", .value = 12.5, .override_text = "ABC", .replacement = "", .shown = false});
  add({.name = "blank replacement", .value = 12.5, .replacement = " \t ", .shown = false});
  // Each mark stands for the measurement with its suffix and alternate units, so both are
  // repeated. A tolerance is instead added once, after the whole text, as the next row shows.
  add({.name = "replacement around suffix and alternate", .value = 1, .post = "mm", .alt = true,
       .replacement = "<> / <>", .expected = "1mm [25.40] / 1mm [25.40]"});
  add({.name = "replacement then tolerance", .value = 12.5, .tol = true, .tp = 0.1, .tm = 0.1,
       .replacement = "<> TYP", .expected = "12.5 TYP \xC2\xB1" "0.10"});
  add({.name = "blank replacement hides tolerance", .value = 12.5, .tol = true, .tp = 0.1, .tm = 0.1,
       .replacement = "  ", .shown = false});
  add({.name = "replacement without style", .value = 12.5, .styled = false, .replacement = "<>", .expected = "12.5"});
  // A negative scale factor makes every number negative.
  add({.name = "fractional negative", .value = 2.75, .lunit = 5, .dec = 4, .zin = 8, .lfac = -1, .expected = "-2 3/4"});
  add({.name = "engineering negative", .value = 18.5, .lunit = 3, .dec = 2, .zin = 0, .lfac = -1,
       .expected = "-1'-6.50" + inch});
  // 1e21 does not fit a 64-bit integer, so the digits must not be formed through one.
  add({.name = "decimal beyond every integer", .value = 1e21, .dec = 0, .zin = 0, .expected = "1000000000000000000000"});
  add({.name = "separator code 0", .value = 1.5, .dsep = 0, .expected = "1.5"});
  add({.name = "negative separator code", .value = 1.5, .dsep = -3, .expected = "1.5"});
  // -0.0001 at three places is -0.000; the zeros and the point go, but the sign stays.
  add({.name = "trailing zeros of a negative zero", .value = 0.0001, .dec = 3, .lfac = -1, .expected = "-0"});
  // Zeros are dropped only behind a decimal point; otherwise 10 would turn into 1.
  add({.name = "no point, no trailing zeros dropped", .value = 10, .dec = 0, .expected = "10"});
  add({.name = "leading zero of a negative", .value = 0.25, .zin = 12, .lfac = -1, .expected = "-.25"});
  // Half a degree and a hair, so that the angle the points give is not a hair below it.
  add({.name = "minutes and seconds without degrees", .value = 0.50001, .kind = TextCase::Angular, .aunit = 1, .adec = 0,
       .azin = 4, .expected = "30'0" + inch});
  add({.name = "suffix with two marks", .value = 12.5, .post = "<> (<>)", .expected = "12.5 (12.5)"});
  // A separator of two bytes in every alternate number; the primary tolerance keeps its full stop.
  add({.name = "two-byte separator in alternate units", .value = 1, .dsep = 0xB7, .tol = true, .tp = 0.1, .tm = 0.1,
       .alt = true, .expected = "1 [25\xC2\xB7" "40\xC2\xB1" "2\xC2\xB7" "540] \xC2\xB1" "0.10"});
  add({.name = "degrees dropped before a suffix", .value = 0.5125, .kind = TextCase::Angular, .aunit = 1, .adec = 0,
       .azin = 4, .post = "<> X", .expected = "30'45" + inch + " X"});
  return cases;
}

void expect_golden_texts() {
  for (const auto& c : golden_cases()) {
    Dimension d = make_dimension(c);
    d.base().text = c.override_text;
    d.base().replacement_text = c.replacement;
    const DimStyle style = make_style(c);
    // The style is passed by address, and null stands for a dimension without one.
    const auto text = format_dimension_text(d, c.styled ? &style : nullptr);
    if (!c.shown) {
      EXPECT_FALSE(text) << c.name;
      continue;
    }
    // A missing text ends the run here, since the next line dereferences it; a wrong text is only
    // recorded and the remaining rows still run.
    ASSERT_TRUE(text) << c.name;
    EXPECT_EQ(*text, c.expected) << c.name;
  }
}

TEST(DimensionText, golden_texts) { expect_golden_texts(); }

TEST(DimensionText, golden_texts_do_not_follow_the_process_locale) {
  for (const char* locale : {"de_DE.UTF-8", "tr_TR.UTF-8"}) {
    const char* set = std::setlocale(LC_ALL, locale);
    // setlocale returns null and changes nothing when the system lacks the locale, so that round
    // is skipped.
    if (!set) continue;
    expect_golden_texts();
  }
  // Reached even after a failed assertion in the table, which returns from the helper only, so
  // later tests do not inherit a decimal comma.
  std::setlocale(LC_ALL, "C");
}

TEST(DimensionText, decimal_places_are_clamped) {
  // Out-of-range counts are pulled to the nearest end of 0 to 16, not rejected.
  EXPECT_EQ(decimal_places(-3), 0);
  EXPECT_EQ(decimal_places(400), 16);
}

}  // namespace
}  // namespace vorn::entities
