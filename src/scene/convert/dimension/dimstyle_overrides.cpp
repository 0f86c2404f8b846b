/*
 * Turns the loosely typed items of an entity's extended data into (code, value) pairs and lets
 * them replace fields of a dimension style. One pass collects the pairs in stored order; a lookup
 * then takes the first pair of a code, and a small answer function yields its value if the kind
 * fits. The single-code queries and the whole-style update share these steps, so they agree on
 * duplicates and wrong kinds. Nothing is cached: a single-code query reads the items again.
 */
#include "scene/convert/dimension/dimstyle_overrides.hpp"

namespace vorn::entities {

using zaruziru::ExtendedDataKind;

namespace {

// Sets first to the index where the pairs begin: 1 behind the DSTYLE marker, 0 in a section of
// their own. An ACAD section that does not start with the marker does not end the search. The
// result points into xdata, and on null first is left as it was.
const std::vector<zaruziru::ExtendedDataValue>* override_items(const zaruziru::ExtendedData& xdata, std::size_t& first) {
  if (const auto* acad = xdata.find("ACAD")) {
    if (!acad->values.empty() && acad->values.front().kind == ExtendedDataKind::String) {
      const auto* text = acad->values.front().as_text();
      if (text && *text == "DSTYLE") {
        first = 1;
        return &acad->values;
      }
    }
  }
  if (const auto* dstyle = xdata.find("ACAD_DSTYLE")) {
    first = 0;
    return &dstyle->values;
  }
  return nullptr;
}

// Of duplicates the earliest wins, and later ones are not tried when its value has the wrong kind.
// The result points into pairs, so that list must outlive it.
const DimStyleOverride* first_pair(const DimStyleOverrides& pairs, std::int16_t code) {
  for (const auto& p : pairs) {
    if (p.code == code) return &p;
  }
  return nullptr;
}

// The answer of the first pair of a code, when its value has the asked kind.
std::optional<std::int16_t> int_answer(const DimStyleOverride* p) {
  if (!p || p->value.kind != ExtendedDataKind::Integer16) return std::nullopt;
  return *p->value.as_int16();
}

std::optional<double> real_answer(const DimStyleOverride* p) {
  if (!p) return std::nullopt;
  const auto kind = p->value.kind;
  // An integer item is not converted: code 40 with the 16-bit value 2 gives no answer.
  if (kind != ExtendedDataKind::Real && kind != ExtendedDataKind::Distance && kind != ExtendedDataKind::ScaleFactor) {
    return std::nullopt;
  }
  return *p->value.as_real();
}

std::optional<zaruziru::Handle> handle_answer(const DimStyleOverride* p) {
  if (!p || p->value.kind != ExtendedDataKind::Handle) return std::nullopt;
  return *p->value.as_handle();
}

// Gives a pointer into the pair, so the text must be copied while the pairs still exist.
const std::string* string_answer(const DimStyleOverride* p) {
  if (!p || p->value.kind != ExtendedDataKind::String) return nullptr;
  return p->value.as_text();
}

}  // namespace

DimStyleOverrides read_dimstyle_overrides(const zaruziru::ExtendedData& xdata) {
  DimStyleOverrides out;
  std::size_t i = 0;
  const auto* items = override_items(xdata, i);
  if (!items) return out;
  while (i < items->size()) {
    const auto& item = (*items)[i];
    // An integer here is a code and the next item its value, whatever its kind. Stepping over both
    // keeps an integer value from being read as a code: 271, 3, 40, 2.5 gives (271, 3) and (40,
    // 2.5), not (3, 40). Other items are skipped singly, and a code at the very end without a
    // value is dropped.
    if (item.kind == ExtendedDataKind::Integer16 && i + 1 < items->size()) {
      out.push_back({*item.as_int16(), (*items)[i + 1]});
      i += 2;
    } else {
      ++i;
    }
  }
  return out;
}

std::optional<std::int16_t> override_int(const zaruziru::ExtendedData& xdata, std::int16_t code) {
  // The temporary pair list lives until the end of this expression, long enough for the answer to
  // be copied out.
  return int_answer(first_pair(read_dimstyle_overrides(xdata), code));
}

std::optional<double> override_real(const zaruziru::ExtendedData& xdata, std::int16_t code) {
  return real_answer(first_pair(read_dimstyle_overrides(xdata), code));
}

std::optional<zaruziru::Handle> override_handle(const zaruziru::ExtendedData& xdata, std::int16_t code) {
  return handle_answer(first_pair(read_dimstyle_overrides(xdata), code));
}

void apply_dimstyle_overrides(const zaruziru::ExtendedData& xdata, const zaruziru::Document& document,
                              zaruziru::DimStyle& s) {
  // One read of the pairs answers every code exactly as a query per code would.
  const DimStyleOverrides pairs = read_dimstyle_overrides(xdata);
  if (pairs.empty()) return;
  auto find = [&](std::int16_t code) { return first_pair(pairs, code); };
  // Without an answer the field keeps the value the style came with; the other helpers work the
  // same way.
  auto real = [&](std::int16_t code, double& field) {
    if (const auto v = real_answer(find(code))) field = *v;
  };
  auto integer = [&](std::int16_t code, std::int16_t& field) {
    if (const auto v = int_answer(find(code))) field = *v;
  };
  auto flag = [&](std::int16_t code, bool& field) {
    if (const auto v = int_answer(find(code))) field = *v != 0;
  };
  auto handle = [&](std::int16_t code, zaruziru::Handle& field) {
    if (const auto v = handle_answer(find(code))) field = *v;
  };
  auto string = [&](std::int16_t code, std::string& field) {
    if (const std::string* v = string_answer(find(code))) field = *v;
  };
  real(40, s.dimscale);
  real(41, s.dimasz);
  real(42, s.dimexo);
  real(43, s.dimdli);
  real(44, s.dimexe);
  real(45, s.dimrnd);
  real(46, s.dimdle);
  real(47, s.dimtp);
  real(48, s.dimtm);
  real(49, s.dimfxl);
  real(50, s.dimjogang);
  real(140, s.dimtxt);
  real(141, s.dimcen);
  real(142, s.dimtsz);
  real(143, s.dimaltf);
  real(144, s.dimlfac);
  real(145, s.dimtvp);
  real(146, s.dimtfac);
  real(147, s.dimgap);
  real(148, s.dimaltrnd);
  flag(71, s.dimtol);
  flag(72, s.dimlim);
  flag(73, s.dimtih);
  flag(74, s.dimtoh);
  flag(75, s.dimse1);
  flag(76, s.dimse2);
  flag(170, s.dimalt);
  flag(172, s.dimtofl);
  flag(173, s.dimsah);
  flag(174, s.dimtix);
  flag(175, s.dimsoxd);
  flag(281, s.dimsd1);
  flag(282, s.dimsd2);
  flag(288, s.dimupt);
  flag(290, s.dimfxlon);
  flag(295, s.dimtxtdirection);
  integer(78, s.dimzin);
  integer(79, s.dimazin);
  integer(90, s.dimarcsym);
  integer(176, s.dimclrd);
  integer(177, s.dimclre);
  integer(178, s.dimclrt);
  integer(179, s.dimadec);
  integer(171, s.dimaltd);
  integer(271, s.dimdec);
  integer(272, s.dimtdec);
  integer(273, s.dimaltu);
  integer(274, s.dimalttd);
  integer(275, s.dimaunit);
  integer(276, s.dimfrac);
  integer(277, s.dimlunit);
  integer(278, s.dimdsep);
  integer(279, s.dimtmove);
  integer(280, s.dimjust);
  integer(283, s.dimtolj);
  integer(284, s.dimtzin);
  integer(285, s.dimaltz);
  integer(286, s.dimalttz);
  integer(289, s.dimatfit);
  integer(69, s.dimtfill);
  integer(70, s.dimtfillclr);
  integer(371, s.dimlwd);
  integer(372, s.dimlwe);
  handle(341, s.dimldrblk);
  handle(342, s.dimblk);
  handle(343, s.dimblk1);
  handle(344, s.dimblk2);
  handle(345, s.dimltype);
  handle(346, s.dimltex1);
  handle(347, s.dimltex2);
  string(3, s.dimpost);
  string(4, s.dimapost);
  // The handle is stored even when no text style has it; text_style_name then keeps its earlier
  // value.
  if (const auto text_style = handle_answer(find(340))) {
    s.dimtxsty = *text_style;
    for (const auto& style : document.text_styles.entries()) {
      if (style.handle == s.dimtxsty) {
        s.text_style_name = style.name;
        break;
      }
    }
  }
}

}  // namespace vorn::entities
