/*
 * Turns formatted text into styled tokens and breaks them into measured lines.
 * build_layout_paragraphs gives paragraphs whose tokens are whole runs or stacks,
 * tokenize_paragraph splits the runs into words, spaces and tabs, and wrap_tokens needs that split
 * form, since it breaks between tokens but not inside one. Words, spaces and stacks are measured
 * through token_width, which finds the font with token_font_name and scales glyph units by the
 * text height. Nothing is kept between calls; within one build, spacing, alignment, indents and
 * tab stops pass from paragraph to paragraph.
 */
#include "scene/convert/text_support/mtext_paragraphs.hpp"

#include <algorithm>
#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/mtext_format/parser.hpp"
#include "scene/text/builtin_fonts.hpp"
#include "scene/text/font_source.hpp"
#include "scene/text/sysfont.hpp"

namespace vorn::text {

namespace {

// The codes are not the enum's values, so a cast would be wrong: code 3 is Centre, which the enum
// holds as 1. Codes outside 1 to 5 give None.
ParagraphAlignment alignment_of(std::uint8_t code) {
  switch (code) {
    case 1: return ParagraphAlignment::Left;
    case 2: return ParagraphAlignment::Right;
    case 3: return ParagraphAlignment::Centre;
    case 4: return ParagraphAlignment::Justify;
    case 5: return ParagraphAlignment::Distribute;
    default: return ParagraphAlignment::None;
  }
}

// The bare stem of a font name: after the last '/' or '\', before the first '.'.
std::string font_stem(std::string_view name) {
  // The folder goes first, so that a dot in it cannot cut the name: "a.b/romans.shx" becomes
  // "romans", not "a".
  if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string_view::npos) name.remove_prefix(slash + 1);
  if (const std::size_t dot = name.find('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

TokenStyle style_of(const zaruziru::MTextStyle& s, float base) {
  TokenStyle t;
  t.tracking = s.tracking ? static_cast<float>(*s.tracking) : 1.0f;
  t.width_factor = s.width_factor ? static_cast<float>(*s.width_factor) : 1.0f;
  // An angle given in the run wins over an italic font, even when it is 0. Without one, an italic
  // font slants the text by 15 degrees.
  if (s.oblique)
    t.oblique = static_cast<float>(*s.oblique) * 0.017453292f;
  else if (s.font && !s.font->name.empty() && s.font->italic)
    t.oblique = 0.2617994f;
  switch (s.height.kind) {
    case zaruziru::MTextHeightKind::Relative: t.height_factor = static_cast<float>(s.height.value); break;
    // Absolute heights become factors of the base, so later code only has to multiply: 5 over a
    // base of 2.5 gives 2.
    case zaruziru::MTextHeightKind::Absolute: t.height_factor = static_cast<float>(s.height.value) / base; break;
    default: t.height_factor = 1.0f; break;
  }
  if (s.font && !s.font->name.empty()) {
    t.font_name = font_stem(s.font->name);
    t.bold = s.font->bold ? 1 : 0;
  }
  if (s.true_color) {
    t.color_kind = 1;
    t.red = static_cast<float>((*s.true_color)[0]) / 255.0f;
    t.green = static_cast<float>((*s.true_color)[1]) / 255.0f;
    t.blue = static_cast<float>((*s.true_color)[2]) / 255.0f;
  } else if (s.color.kind == zaruziru::MTextColorKind::Index) {
    t.color_kind = 0;
    // Capped before narrowing to a byte, where 256 would wrap to 0.
    t.color_index = static_cast<std::uint8_t>(std::min<std::uint32_t>(s.color.value, 255));
  } else {
    t.color_kind = 2;
  }
  t.underline = (s.flags & zaruziru::kMTextUnderline) ? 1 : 0;
  t.strike = (s.flags & zaruziru::kMTextStrikeThrough) ? 1 : 0;
  t.overline = (s.flags & zaruziru::kMTextOverline) ? 1 : 0;
  t.run_alignment = s.alignment == zaruziru::kMTextUnsetAlignment ? 0 : s.alignment;
  return t;
}

// Appends at most one token. Empty runs, and stacks with both halves empty, add nothing, so a
// paragraph can end up with no tokens.
void convert_run(const zaruziru::MTextRun& run, float base, std::vector<LayoutToken>& out) {
  TokenStyle style = style_of(run.style, base);
  if (!run.stack) {
    if (!run.text.empty()) out.push_back({std::move(style), token_kind::Word{run.text}});
    return;
  }
  const auto& st = *run.stack;
  if (st.numerator.empty() && st.denominator.empty()) return;
  // Kind 1 is written inline as ordinary text: 1 over 2 becomes the word "1/2", and an empty
  // denominator leaves out the slash. Other kinds stay stacked, with a bar unless the kind is 2.
  if (st.kind == 1) {
    std::string text = st.numerator;
    if (!st.denominator.empty()) text += "/" + st.denominator;
    out.push_back({std::move(style), token_kind::Word{std::move(text)}});
  } else {
    out.push_back({std::move(style), token_kind::Stack{st.numerator, st.denominator, st.kind != 2}});
  }
}

// Meant for paragraphs not yet split, where white space still sits inside Words. A Stack counts as
// content; a paragraph without tokens is blank.
bool is_blank(const LayoutParagraph& p) {
  for (const auto& t : p.tokens) {
    const auto* w = std::get_if<token_kind::Word>(&t.kind);
    if (!w || !zaruziru::trim_unicode_whitespace(w->text).empty()) return false;
  }
  return true;
}

// True for a text the format code parser would give back as one run in the default style: printable
// ASCII and tabs, none of the characters that open a code.
bool holds_no_codes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\t') continue;
    // Bytes of multi-byte UTF-8 fail here whether char is signed (negative, so below 0x20) or
    // unsigned (above 0x7E). Line feeds fail too, so a text of several lines goes to the parser.
    if (c < 0x20 || c > 0x7E || c == '\\' || c == '{' || c == '}' || c == '^') return false;
    // A single percent sign is plain, as in "50%"; a doubled one may open a code.
    if (c == '%' && i + 1 < text.size() && text[i + 1] == '%') return false;
  }
  return true;
}

// Glyph units to drawing units, 9 units to the text height: height 18 gives 2, and a width factor
// of 0.5 brings that to 1. The sign of the width factor is dropped, as mirrored text is just as
// wide.
float measure_scale(const TokenStyle& style, float height, float width_factor) {
  return (height * style.height_factor / 9.0f) * (std::fabs(width_factor) * style.width_factor);
}

}  // namespace

std::vector<LayoutParagraph> build_layout_paragraphs(std::string_view text, float base_height, bool trim) {
  // style_of divides absolute heights by this, so a base of 0 or below is raised to 1e-6.
  const float base = std::max(base_height, 1e-6f);
  std::vector<LayoutParagraph> out;
  if (text.empty()) return out;
  if (holds_no_codes(text)) {
    LayoutParagraph plain;
    plain.tokens.push_back({TokenStyle{}, token_kind::Word{std::string(text)}});
    if (!trim || !is_blank(plain)) out.push_back(std::move(plain));
    return out;
  }
  const auto parsed = zaruziru::parse_mtext(text, true);

  // These outlive the loop step: a paragraph without spacing of its own takes the last one given
  // before it, even from a blank paragraph that trimming removes later.
  float space_before = 0.0f, space_after = 0.0f;
  LineSpacingKind spacing_kind = LineSpacingKind::Default;
  float spacing_value = 0.0f;
  bool first = true;
  out.reserve(parsed.size());
  for (const auto& p : parsed) {
    if (p.space_before) space_before = static_cast<float>(*p.space_before);
    if (p.space_after) space_after = static_cast<float>(*p.space_after);
    switch (p.line_spacing.kind) {
      case zaruziru::MTextLineSpacingKind::AtLeast: spacing_kind = LineSpacingKind::Default; break;
      case zaruziru::MTextLineSpacingKind::Exact:
        spacing_kind = LineSpacingKind::Exact;
        spacing_value = static_cast<float>(p.line_spacing.value);
        break;
      case zaruziru::MTextLineSpacingKind::Multiple:
        spacing_kind = LineSpacingKind::Multiple;
        spacing_value = static_cast<float>(p.line_spacing.value);
        break;
      default: break;
    }
    LayoutParagraph lp;
    lp.space_before = space_before;
    lp.space_after = space_after;
    lp.spacing_kind = spacing_kind;
    lp.spacing_value = spacing_value;
    // Alignment, indents and tab stops are inherited as a block or not at all. A paragraph that
    // sets just a left indent after a centred one gets alignment None and a first indent of 0.
    const bool gives_nothing = p.alignment == zaruziru::kMTextUnsetAlignment && !p.indent && !p.left_indent &&
                               !p.right_indent && p.tab_stops.empty();
    if (gives_nothing && !first && !out.empty()) {
      const LayoutParagraph& prev = out.back();
      lp.alignment = prev.alignment;
      lp.first_indent = prev.first_indent;
      lp.left_indent = prev.left_indent;
      lp.right_indent = prev.right_indent;
      lp.tab_stops = prev.tab_stops;
    } else {
      lp.alignment = alignment_of(p.alignment);
      lp.first_indent = static_cast<float>(p.indent.value_or(0.0));
      lp.left_indent = static_cast<float>(p.left_indent.value_or(0.0));
      lp.right_indent = static_cast<float>(p.right_indent.value_or(0.0));
      for (const auto& t : p.tab_stops) lp.tab_stops.push_back({static_cast<float>(t.position), t.kind});
    }
    lp.column_break = p.column_break;
    for (const auto& run : p.runs) convert_run(run, base, lp.tokens);
    out.push_back(std::move(lp));
    first = false;
  }
  // Blank paragraphs between others stay. The tail is cut before the head, because cutting the
  // head first would shift the position that end refers to.
  if (trim) {
    std::size_t begin = 0, end = out.size();
    while (begin < end && is_blank(out[begin])) ++begin;
    while (end > begin && is_blank(out[end - 1])) --end;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(end), out.end());
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(begin));
  }
  return out;
}

// Pieces keep the style of their run, and repeated spaces stay separate tokens: "a  b" gives Word,
// Space, Space, Word. Stacks pass through whole.
std::vector<LayoutToken> tokenize_paragraph(const std::vector<LayoutToken>& tokens, bool trim) {
  std::vector<LayoutToken> out;
  for (const auto& token : tokens) {
    const auto* word = std::get_if<token_kind::Word>(&token.kind);
    if (!word) {
      out.push_back(token);
      continue;
    }
    std::string current;
    auto flush = [&] {
      if (!current.empty()) out.push_back({token.style, token_kind::Word{std::move(current)}});
      current.clear();
    };
    std::string_view text = word->text;
    for (std::size_t pos = 0; pos < text.size();) {
      const std::size_t at = pos;
      const char32_t c = zaruziru::utf8_next(text, pos);
      if (c == U' ') {
        flush();
        out.push_back({token.style, token_kind::Space{}});
      } else if (c == U'\t') {
        flush();
        out.push_back({token.style, token_kind::Tab{}});
      } else if (c == 0x00A0) {
        // A no-break space becomes a plain blank inside the word, so it offers no place to break
        // and trimming does not see it.
        current.push_back(' ');
      } else {
        current.append(text.substr(at, pos - at));
      }
    }
    flush();
  }
  // Only Space tokens are dropped; a Tab at either end stays and stops the trimming there.
  if (trim) {
    auto is_space = [](const LayoutToken& t) { return std::holds_alternative<token_kind::Space>(t.kind); };
    std::size_t begin = 0, end = out.size();
    while (begin < end && is_space(out[begin])) ++begin;
    while (end > begin && is_space(out[end - 1])) --end;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(end), out.end());
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(begin));
  }
  return out;
}

// The run's own font counts only if it is built in or a system font is found for it; a blank or
// unknown name falls back to the default.
std::string token_font_name(const TokenStyle& style, std::string_view default_font_name) {
  if (style.font_name) {
    const std::string_view name = zaruziru::trim_unicode_whitespace(*style.font_name);
    if (!name.empty()) {
      if (is_builtin_font_name(name)) return std::string(name);
      if (auto family = resolve_system_font(name)) return *family;
    }
  }
  return std::string(default_font_name);
}

// Tracking stretches the letter spacing, not the glyph: with factors of 1 at height 9, two glyphs
// of advance 6, spacing 3 and tracking 1.5 measure 2 x (6 + 4.5) = 21. The spacing after the last
// glyph is counted, and a character without a glyph takes 6 units.
float word_width_tracked(std::string_view text, const TokenStyle& style, float tracking, float height,
                         float width_factor, std::string_view default_font_name) {
  if (text.empty()) return 0.0f;
  const FontSource source = resolve_font(token_font_name(style, default_font_name));
  const float scale = measure_scale(style, height, width_factor);
  const float letter_spacing = letter_spacing_of(source);
  float total = 0.0f;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::uint32_t c = zaruziru::utf8_next(text, pos);
    const GlyphRef g = font_glyph(source, c);
    total += scale * ((g ? g->advance : 6.0f) + letter_spacing * tracking);
  }
  return total;
}

float word_width(std::string_view text, const TokenStyle& style, float height, float width_factor,
                 std::string_view default_font_name) {
  return word_width_tracked(text, style, style.tracking, height, width_factor, default_font_name);
}

float space_width(const TokenStyle& style, float height, float width_factor, std::string_view default_font_name) {
  const FontSource source = resolve_font(token_font_name(style, default_font_name));
  return measure_scale(style, height, width_factor) * space_advance_of(source);
}

// A Tab measures 0 because its width depends on where it falls, which wrap_tokens works out. A
// Stack is as wide as its wider half, both set at 85 percent of the token's height.
float token_width(const LayoutToken& token, float height, float width_factor, std::string_view default_font_name) {
  if (const auto* w = std::get_if<token_kind::Word>(&token.kind))
    return word_width(w->text, token.style, height, width_factor, default_font_name);
  if (std::holds_alternative<token_kind::Space>(token.kind))
    return space_width(token.style, height, width_factor, default_font_name);
  if (std::holds_alternative<token_kind::Tab>(token.kind)) return 0.0f;
  const auto& st = std::get<token_kind::Stack>(token.kind);
  TokenStyle small = token.style;
  small.height_factor *= 0.85f;
  const float num = word_width(st.numerator, small, height, width_factor, default_font_name);
  const float den = word_width(st.denominator, small, height, width_factor, default_font_name);
  return den > num ? den : num;
}

std::vector<std::vector<LayoutToken>> wrap_tokens(const std::vector<LayoutToken>& tokens, float wrap_width,
                                                  float first_indent, float left_indent, float right_indent,
                                                  const std::vector<TabStop>& tab_stops, float height,
                                                  float width_factor, std::string_view default_font_name) {
  std::vector<std::vector<LayoutToken>> lines;
  // Written so that NaN also means no wrapping; the tokens then come back unchanged as one line.
  if (!(wrap_width > 0.0f)) {
    lines.push_back(tokens);
    return lines;
  }
  std::vector<LayoutToken> current;
  float l = 0.0f;
  bool no_break = false;
  auto close_line = [&] {
    lines.push_back(std::move(current));
    current.clear();
    l = 0.0f;
  };
  for (const auto& token : tokens) {
    // The first indent holds until a line has been closed. At width 100 with left indent 10 and
    // right indent 5, later lines have room for 85.
    const float indent = lines.empty() ? first_indent : left_indent;
    const float available = wrap_width - right_indent - indent;
    const float room = std::max(available, 0.0f);
    if (std::holds_alternative<token_kind::Space>(token.kind)) {
      // A line cannot start with a space, so further spaces after a break vanish. Inside a line a
      // space is kept even past the edge and causes no break itself.
      if (current.empty()) continue;
      current.push_back(token);
      l += token_width(token, height, width_factor, default_font_name);
      no_break = false;
    } else if (std::holds_alternative<token_kind::Tab>(token.kind)) {
      // Tab stops count from the left indent but l from the line's own indent, so positions are
      // converted here and back below. With left indent 2, first indent 5 and a stop at 10, m is 3
      // and p is 7: the pen lands at 5 + 7 = 12, which is 2 + 10.
      const float m = l + indent - left_indent;
      const TabStop* stop = nullptr;
      // The first match in list order wins, so the stops must be in ascending order. The small
      // margin keeps a pen already at a stop from choosing it again.
      for (const auto& t : tab_stops)
        if (t.position > m + 1e-4f) {
          stop = &t;
          break;
        }
      no_break = stop && stop->kind != 0;
      const float grid = 4.0f * height;
      // Without a stop ahead, the pen goes to the next multiple of four text heights: at height
      // 2.5 and m of 12, to 20.
      const float target = stop ? stop->position : (std::floor(m / grid) + 1.0f) * grid;
      const float p = target + left_indent - indent;
      // A tab that does not fit ends the line and is used up by the break. On an empty line it is
      // kept with the pen held at the edge, as closing there would only add an empty line.
      if (p > room && !current.empty()) {
        close_line();
      } else {
        current.push_back(token);
        l = std::min(p, room);
      }
    } else {
      const float w = token_width(token, height, width_factor, default_font_name);
      // A word too wide for any line still goes uncut on an empty one. Spaces before the break are
      // removed, so they do not count in the finished line.
      if (!current.empty() && !no_break && l + w > room) {
        while (!current.empty() && std::holds_alternative<token_kind::Space>(current.back().kind)) current.pop_back();
        close_line();
      }
      current.push_back(token);
      l += w;
      no_break = false;
    }
  }
  if (!current.empty()) close_line();
  // Reached when there are no tokens or only spaces; callers may rely on a first line.
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace vorn::text
