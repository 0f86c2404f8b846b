#include "zaruziru/embedded/mtext_format/parser.hpp"

#include <cmath>
#include <string>

#include "zaruziru/basic_types/hex_text.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/mtext_format/number_syntax.hpp"

namespace zaruziru {

namespace {

std::u32string to_code_points(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) out.push_back(utf8_next(text, pos));
  return out;
}

std::string to_utf8(std::u32string_view cps) {
  std::string out;
  out.reserve(cps.size());
  for (char32_t c : cps) utf8_append(out, c);
  return out;
}

std::string trimmed_utf8(std::u32string_view cps) { return std::string(trim_unicode_whitespace(to_utf8(cps))); }

bool is_ascii_digit(char32_t c) { return c >= U'0' && c <= U'9'; }

int hex_value_of(char32_t c) { return c < 0x80 ? hex_digit_value(static_cast<char>(c)) : -1; }

bool is_number_char(char32_t c) { return is_ascii_digit(c) || c == U'.' || c == U'-'; }

char32_t fold_upper(char32_t c) { return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c; }

// Colour slot of a \C number: 1-255 an index, negative numbers their absolute value up to 255.
MTextColor color_from_number(std::int32_t n) {
  if (n >= 1 && n <= 255) return MTextColor::index(static_cast<std::uint16_t>(n));
  if (n < 0) {
    std::int64_t magnitude = -static_cast<std::int64_t>(n);
    return MTextColor::index(static_cast<std::uint16_t>(magnitude > 255 ? 255 : magnitude));
  }
  return {};
}

class MTextParser {
 public:
  MTextParser(std::string_view text, bool merge_runs) : text_(to_code_points(text)), merge_runs_(merge_runs) {
    styles_.emplace_back();
  }

  std::vector<MTextParagraph> run() {
    while (pos_ < text_.size()) step();
    close_run(merge_runs_);
    if (!paragraph_.runs.empty()) finished_.push_back(std::move(paragraph_));
    return std::move(finished_);
  }

 private:
  std::u32string text_;
  std::size_t pos_ = 0;
  // The style of each open group. A group that has not changed the style yet is counted on the
  // group around it rather than copied, so that text nested in a great many groups costs nothing
  // per group.
  struct GroupStyle {
    MTextStyle style;
    std::size_t unchanged_groups = 0;
  };
  std::vector<GroupStyle> styles_;
  std::string buffer_;
  MTextParagraph paragraph_;
  std::vector<MTextParagraph> finished_;
  bool merge_runs_;

  const MTextStyle& style() const { return styles_.back().style; }
  MTextStyle& style_to_change() {
    if (styles_.back().unchanged_groups > 0) {
      --styles_.back().unchanged_groups;
      styles_.push_back(GroupStyle{styles_.back().style});
    }
    return styles_.back().style;
  }
  bool at(std::size_t i, char32_t c) const { return i < text_.size() && text_[i] == c; }
  void append(char32_t c) { utf8_append(buffer_, c); }
  void append_ascii(std::string_view s) { buffer_ += s; }

  void close_run(bool merge) {
    if (buffer_.empty()) return;
    MTextRun run{style(), std::move(buffer_), std::nullopt};
    buffer_.clear();
    if (merge && !paragraph_.runs.empty()) {
      MTextRun& last = paragraph_.runs.back();
      if (!last.stack && last.style == run.style) {
        last.text += run.text;
        return;
      }
    }
    paragraph_.runs.push_back(std::move(run));
  }

  void end_paragraph() {
    finished_.push_back(std::move(paragraph_));
    paragraph_ = MTextParagraph{};
  }

  std::u32string read_argument() {
    std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] != U';') ++pos_;
    std::u32string arg = text_.substr(start, pos_ - start);
    if (pos_ < text_.size()) ++pos_;
    return arg;
  }

  // Like read_argument, but an 'x' or 'X' also ends the argument and stays in it.
  std::u32string read_x_argument() {
    std::size_t start = pos_;
    while (pos_ < text_.size()) {
      char32_t c = text_[pos_];
      if (c == U';') {
        std::u32string arg = text_.substr(start, pos_ - start);
        ++pos_;
        return arg;
      }
      if (c == U'x' || c == U'X') {
        ++pos_;
        std::u32string arg = text_.substr(start, pos_ - start);
        if (at(pos_, U';')) ++pos_;
        return arg;
      }
      ++pos_;
    }
    return text_.substr(start);
  }

  std::optional<std::int32_t> read_optional_integer() {
    if (at(pos_, U';')) {
      ++pos_;
      return std::nullopt;
    }
    std::size_t before = pos_;
    auto value = parse_i32(to_utf8(read_argument()));
    if (!value) pos_ = before;
    return value;
  }

  // The value of an argument that may end in 'x': (value, had_x); nothing when it does not parse.
  std::optional<std::pair<double, bool>> x_value() {
    std::u32string arg = read_x_argument();
    bool has_x = !arg.empty() && (arg.back() == U'x' || arg.back() == U'X');
    if (has_x) arg.pop_back();
    auto v = parse_decimal(trimmed_utf8(arg));
    if (!v) return std::nullopt;
    return std::pair{*v, has_x};
  }

  void step() {
    char32_t c = text_[pos_];
    switch (c) {
      case U'\t':
        append(c);
        ++pos_;
        return;
      case U'\n':
        ++pos_;
        close_run(merge_runs_);
        end_paragraph();
        return;
      case U'%':
        if (at(pos_ + 1, U'%')) {
          percent_code();
        } else {
          append(c);
          ++pos_;
        }
        return;
      case U'^':
        caret_code();
        return;
      case U'{':
        // A run of opening braces at once: text nested in many groups opens them all here.
        do {
          ++styles_.back().unchanged_groups;
          ++pos_;
        } while (at(pos_, U'{'));
        return;
      case U'}':
        close_run(merge_runs_);
        if (styles_.back().unchanged_groups > 0)
          --styles_.back().unchanged_groups;
        else if (styles_.size() >= 2)
          styles_.pop_back();
        ++pos_;
        return;
      case U'\\':
        if (pos_ + 1 >= text_.size()) {
          append(c);
          ++pos_;
          return;
        }
        close_run(merge_runs_);
        ++pos_;
        backslash_code();
        return;
      default:
        append(c < 32 ? U' ' : c);
        ++pos_;
        return;
    }
  }

  void percent_code() {
    if (pos_ + 2 >= text_.size()) {
      append_ascii("%%");
      pos_ += 2;
      return;
    }
    char32_t code = text_[pos_ + 2];
    pos_ += 3;
    switch (fold_upper(code)) {
      case U'c':
        append(0x00D8);
        return;
      case U'd':
        append(0x00B0);
        return;
      case U'p':
        append(0x00B1);
        return;
      case U'%':
        append(U'%');
        if (at(pos_, U'%')) ++pos_;
        return;
      default:
        append_ascii("%%");
        append(code);
        return;
    }
  }

  void caret_code() {
    char32_t next = pos_ + 1 < text_.size() ? text_[pos_ + 1] : 0;
    if (next == U'I') {
      append(U'\t');
      pos_ += 2;
    } else if (next == U'J') {
      pos_ += 2;
      close_run(merge_runs_);
      end_paragraph();
    } else if (next == U'M') {
      pos_ += 2;
    } else {
      append(U'^');
      ++pos_;
    }
  }

  void backslash_code() {
    char32_t code = text_[pos_++];
    switch (code) {
      case U'\\':
      case U'{':
      case U'}':
      case U';':
        append(code);
        return;
      case U'~':
        append(0x00A0);
        return;
      case U'P':
        close_run(false);
        end_paragraph();
        return;
      case U'N':
        close_run(false);
        end_paragraph();
        paragraph_.column_break = true;
        return;
      case U'X':
        return;
      case U'L':
        style_to_change().flags |= kMTextUnderline;
        return;
      case U'l':
        style_to_change().flags &= static_cast<std::uint8_t>(~kMTextUnderline);
        return;
      case U'K':
        style_to_change().flags |= kMTextStrikeThrough;
        return;
      case U'k':
        style_to_change().flags &= static_cast<std::uint8_t>(~kMTextStrikeThrough);
        return;
      case U'O':
        style_to_change().flags |= kMTextOverline;
        return;
      case U'o':
        style_to_change().flags &= static_cast<std::uint8_t>(~kMTextOverline);
        return;
      case U'b': {
        auto v = parse_u8(trimmed_utf8(read_argument()));
        if (!v) return;
        if (*v == 1)
          style_to_change().flags |= kMTextStrikeThrough;
        else
          style_to_change().flags &= static_cast<std::uint8_t>(~kMTextStrikeThrough);
        return;
      }
      case U'A': {
        auto v = parse_u8(to_utf8(read_argument()));
        style_to_change().alignment = (v && (*v == 1 || *v == 2)) ? *v : 0;
        return;
      }
      case U'H': {
        auto v = x_value();
        if (!v) return;
        double magnitude = std::fabs(v->first);
        MTextHeight& h = style_to_change().height;
        if (!v->second) {
          h = MTextHeight::absolute(magnitude);
        } else if (h.kind == MTextHeightKind::Absolute) {
          h = MTextHeight::absolute(magnitude * h.value);
        } else {
          double factor = h.kind == MTextHeightKind::Relative ? h.value : 1.0;
          h = MTextHeight::relative(magnitude * factor);
        }
        return;
      }
      case U'W':
      case U'w': {
        auto v = x_value();
        if (!v) return;
        double magnitude = std::fabs(v->first);
        auto& w = style_to_change().width_factor;
        w = v->second ? magnitude * w.value_or(1.0) : magnitude;
        return;
      }
      case U'T': {
        auto v = x_value();
        if (!v) return;
        auto& t = style_to_change().tracking;
        t = v->second ? std::fabs(v->first) * t.value_or(1.0) : v->first;
        return;
      }
      case U'Q': {
        auto v = parse_decimal(trimmed_utf8(read_argument()));
        if (v) style_to_change().oblique = *v;
        return;
      }
      case U'C': {
        style_to_change().color = {};
        style_to_change().color_2 = {};
        style_to_change().true_color.reset();
        auto first = read_optional_integer();
        if (!first) return;
        style_to_change().color = color_from_number(*first);
        if (auto second = read_optional_integer()) style_to_change().color_2 = color_from_number(*second);
        return;
      }
      case U'c': {
        auto v = parse_u32(trimmed_utf8(read_argument()));
        if (!v) return;
        style_to_change().true_color = std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(*v & 0xFF),
                                                         static_cast<std::uint8_t>((*v >> 8) & 0xFF),
                                                         static_cast<std::uint8_t>((*v >> 16) & 0xFF)};
        style_to_change().color = {};
        return;
      }
      case U'F':
        if (at(pos_, U'N')) {
          ++pos_;
          std::string name = trimmed_utf8(read_argument());
          if (!name.empty()) style_to_change().font = MTextFont{std::move(name), {}, false, false};
          return;
        }
        font_code();
        return;
      case U'f':
        font_code();
        return;
      case U'S':
      case U's':
        stacked_run(read_argument());
        return;
      case U'p':
        paragraph_code();
        return;
      case U'U':
        if (at(pos_, U'+')) {
          ++pos_;
          unicode_code();
          return;
        }
        append(U'\\');
        append(code);
        return;
      case U'B':
      case U't':
        while (pos_ < text_.size() && text_[pos_] != U';') ++pos_;
        if (pos_ < text_.size()) ++pos_;
        return;
      default:
        append(U'\\');
        append(code);
        return;
    }
  }

  void font_code() {
    std::u32string arg = read_argument();
    std::vector<std::u32string> pieces(1);
    for (char32_t c : arg) {
      if (c == U',' || c == U'|')
        pieces.emplace_back();
      else
        pieces.back().push_back(c);
    }
    std::string name = trimmed_utf8(pieces[0]);
    if (name.empty()) return;
    MTextFont font{std::move(name), {}, false, false};
    for (std::size_t i = 1; i < pieces.size(); ++i) {
      std::string piece = trimmed_utf8(pieces[i]);
      if (piece == "b1") font.bold = true;
      if (piece == "i1") font.italic = true;
    }
    style_to_change().font = std::move(font);
  }

  // Exactly four hexadecimal digits: files write "\U+00fcbe" for "ü" followed by "be", so a longer
  // run of digits is text after the code. With fewer than four the code is not complete and
  // nothing is appended for it.
  void unicode_code() {
    constexpr std::size_t kDigits = 4;
    std::size_t end = pos_;
    while (end < text_.size() && end - pos_ < kDigits && hex_value_of(text_[end]) >= 0) ++end;
    const bool complete = end - pos_ == kDigits;
    char32_t value = 0;
    for (std::size_t i = pos_; i < end; ++i) value = value * 16 + static_cast<char32_t>(hex_value_of(text_[i]));
    pos_ = end;
    if (!complete || (value >= 0xD800 && value <= 0xDFFF)) return;
    append(value);
  }

  void stacked_run(const std::u32string& arg) {
    MTextStack stack;
    std::size_t split = arg.find_first_of(U"/#^");
    if (split == std::u32string::npos) {
      stack.numerator = to_utf8(arg);
    } else {
      char32_t sep = arg[split];
      stack.kind = sep == U'/' ? 0 : sep == U'#' ? 1 : 2;
      stack.numerator = to_utf8(std::u32string_view(arg).substr(0, split));
      std::size_t rest = split + 1;
      if (sep == U'^' && rest < arg.size() && arg[rest] == U' ') ++rest;
      stack.denominator = to_utf8(std::u32string_view(arg).substr(rest));
    }
    paragraph_.runs.push_back(MTextRun{style(), {}, std::move(stack)});
  }

  void paragraph_code() {
    std::size_t after_code = pos_;
    std::u32string arg = read_argument();
    if (trim_unicode_whitespace(to_utf8(arg)).empty()) {
      pos_ = after_code;
      close_run(false);
      end_paragraph();
      style_to_change() = MTextStyle{};
      return;
    }
    apply_paragraph_options(arg);
  }

  // The run of number characters from i; returns its end.
  static std::size_t number_run_end(const std::u32string& s, std::size_t i) {
    while (i < s.size() && is_number_char(s[i])) ++i;
    return i;
  }

  static std::optional<double> decimal_of(const std::u32string& s, std::size_t from, std::size_t to) {
    return parse_decimal(to_utf8(std::u32string_view(s).substr(from, to - from)));
  }

  void apply_paragraph_options(const std::u32string& arg) {
    MTextParagraph& p = paragraph_;
    std::size_t i = 0;
    auto skip_comma = [&](std::size_t at_index) {
      i = at_index;
      if (i < arg.size() && arg[i] == U',') ++i;
    };
    while (i < arg.size()) {
      char32_t c = arg[i];
      switch (c) {
        case U'i':
        case U'a':
        case U'b': {
          std::size_t end = number_run_end(arg, i + 1);
          if (auto v = decimal_of(arg, i + 1, end)) (c == U'i' ? p.indent : c == U'a' ? p.space_after : p.space_before) = *v;
          skip_comma(end);
          break;
        }
        case U'l':
        case U'r': {
          if (i + 1 < arg.size() && is_ascii_digit(arg[i + 1])) {
            std::size_t end = number_run_end(arg, i + 1);
            if (auto v = decimal_of(arg, i + 1, end)) (c == U'l' ? p.left_indent : p.right_indent) = *v;
            skip_comma(end);
          } else {
            ++i;
          }
          break;
        }
        case U'q': {
          if (i + 1 < arg.size()) {
            switch (fold_upper(arg[i + 1])) {
              case U'l': p.alignment = 1; break;
              case U'r': p.alignment = 2; break;
              case U'c': p.alignment = 3; break;
              case U'j':
              case U'*': p.alignment = 4; break;
              case U'd': p.alignment = 5; break;
              default: p.alignment = 0; break;
            }
            i += 2;
          } else {
            p.alignment = 0;
            ++i;
          }
          break;
        }
        case U's': {
          char32_t next = i + 1 < arg.size() ? arg[i + 1] : 0;
          if (next == U'*') {
            p.line_spacing.kind = MTextLineSpacingKind::AtLeast;
            skip_comma(i + 2);
          } else if (next == U'e' || next == U'm') {
            std::size_t end = number_run_end(arg, i + 2);
            if (auto v = decimal_of(arg, i + 2, end))
              p.line_spacing = {next == U'e' ? MTextLineSpacingKind::Exact : MTextLineSpacingKind::Multiple, *v};
            skip_comma(end);
          } else {
            ++i;
          }
          break;
        }
        case U't': {
          std::size_t end = i + 1;
          while (end < arg.size() && (is_number_char(arg[end]) || arg[end] == U',' || arg[end] == U'C' ||
                                      arg[end] == U'D' || arg[end] == U'R' || arg[end] == U'c' ||
                                      arg[end] == U'd' || arg[end] == U'r'))
            ++end;
          p.tab_stops = tab_stops(std::u32string_view(arg).substr(i + 1, end - i - 1));
          skip_comma(end);
          break;
        }
        default:
          ++i;
          break;
      }
    }
  }

  static std::vector<MTextTabStop> tab_stops(std::u32string_view run) {
    std::vector<MTextTabStop> stops;
    std::size_t start = 0;
    while (start <= run.size()) {
      std::size_t comma = run.find(U',', start);
      std::size_t end = comma == std::u32string_view::npos ? run.size() : comma;
      std::string piece = trimmed_utf8(run.substr(start, end - start));
      std::uint8_t kind = 0;
      std::string_view rest = piece;
      if (!rest.empty()) {
        char k = rest.front();
        if (k == 'c' || k == 'C') {
          kind = 1;
          rest.remove_prefix(1);
        } else if (k == 'r' || k == 'R') {
          kind = 2;
          rest.remove_prefix(1);
        } else if (k == 'd' || k == 'D') {
          kind = 3;
          rest.remove_prefix(1);
          if (!rest.empty() && (rest.front() == ',' || rest.front() == '.')) rest.remove_prefix(1);
        }
      }
      if (auto v = parse_decimal(trim_unicode_whitespace(rest))) stops.push_back({kind, *v});
      if (comma == std::u32string_view::npos) break;
      start = comma + 1;
    }
    return stops;
  }
};

}  // namespace

std::vector<MTextParagraph> parse_mtext(std::string_view text, bool merge_runs) {
  if (text.empty()) return {};
  return MTextParser(text, merge_runs).run();
}

}  // namespace zaruziru
