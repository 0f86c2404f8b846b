/*
 * Reads Fluent source into messages and terms by recursive descent over one shared position, pos_.
 * Parser::parse takes one entry after another; a syntax error below it throws a Failure, which it
 * records before moving on to the next likely entry, so one bad entry does not lose the rest. A
 * pattern is first gathered as pieces, because the indent its lines share is known only at its
 * end, and dedent then joins them. Placeables, variants and call arguments pass a depth down,
 * which bounds the recursion.
 */
#include "i18n/fluent/fluent_parser.hpp"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::i18n::fluent {

namespace {

// Placeables nest through select variants and inner placeables; a resource cannot nest deeper.
constexpr int max_nesting = 32;

// Thrown by fail() and caught in Parser::parse, so it does not leave the parser.
struct Failure {
  std::string text;
};

bool is_id_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_id_char(char c) { return is_id_start(c) || (c >= '0' && c <= '9') || c == '_' || c == '-'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_callee_char(char c) { return (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '-'; }

// A piece of a pattern before dedenting: text, a placeable, or the line break and indent that
// continue a multi-line pattern.
struct Piece {
  enum class Kind { Text, Indent, Placeable } kind = Kind::Text;
  std::string text;
  std::size_t indent = 0;
  std::unique_ptr<Expression> placeable;
};

// Serves one parse. The source is only viewed and must outlive the parser; the texts put into the
// result are copies.
class Parser {
 public:
  explicit Parser(std::string_view source) : s_(source) {}

  Resource parse() {
    Resource resource;
    while (true) {
      skip_blank_block();
      if (at_end()) break;
      std::size_t entry_start = pos_;
      try {
        parse_entry(resource);
      } catch (const Failure& failure) {
        // The line given is the one where the entry starts, not the one where parsing stopped.
        resource.errors.push_back({line_of(entry_start), failure.text});
        skip_to_next_entry_start(entry_start);
      }
    }
    return resource;
  }

 private:
  bool at_end() const { return pos_ >= s_.size(); }
  char cur() const { return pos_ < s_.size() ? s_[pos_] : '\0'; }
  // Past the end this gives '\0', which matches no syntax character, so loops that look ahead stop
  // there without a bounds check of their own.
  char at(std::size_t i) const { return i < s_.size() ? s_[i] : '\0'; }
  bool at_line_end(std::size_t i) const { return i >= s_.size() || s_[i] == '\n'; }

  [[noreturn]] static void fail(std::string text) { throw Failure{std::move(text)}; }

  void expect(char c) {
    if (cur() != c) fail(std::string("expected \"") + c + "\"");
    ++pos_;
  }

  // Entries come in order, so the line count moves forward from the last one asked for: a resource
  // full of errors costs one pass, not one pass per error.
  std::size_t line_of(std::size_t position) {
    if (position < counted_to_) {
      counted_to_ = 0;
      counted_lines_ = 1;
    }
    counted_lines_ += static_cast<std::size_t>(std::count(s_.begin() + static_cast<std::ptrdiff_t>(counted_to_),
                                                          s_.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
    counted_to_ = position;
    return counted_lines_;
  }

  std::size_t skip_blank_inline() {
    std::size_t start = pos_;
    while (cur() == ' ') ++pos_;
    return pos_ - start;
  }

  // Spaces and line breaks.
  void skip_blank() {
    while (cur() == ' ' || cur() == '\n') ++pos_;
  }

  // Whole lines of nothing but spaces; stops at the start of the first line with content.
  void skip_blank_block() {
    while (!at_end()) {
      std::size_t p = pos_;
      while (at(p) == ' ') ++p;
      if (p >= s_.size()) {
        pos_ = p;
        return;
      }
      // The line's leading spaces are not consumed, so an indented line where an entry should
      // start is an error.
      if (s_[p] != '\n') return;
      pos_ = p + 1;
    }
  }

  // Parsing may have run into the next entry before it failed. In "a = {" followed by a line "b =
  // x", b is read as the placeable's expression and the failure comes at its "=". Going back to
  // the last line break after the entry's start lets b be parsed as an entry. The search stops
  // only after such a break, so parse() gets past the failed entry.
  void skip_to_next_entry_start(std::size_t entry_start) {
    std::size_t last_newline = s_.rfind('\n', pos_);
    if (last_newline != std::string_view::npos && last_newline > entry_start) pos_ = last_newline;
    if (pos_ == entry_start && !at_end()) ++pos_;
    while (!at_end()) {
      if (cur() != '\n') {
        ++pos_;
        continue;
      }
      // A letter, "-" or "#" in the first column counts as an entry start; indented lines and lone
      // closing braces are passed over.
      ++pos_;
      char first = cur();
      if (is_id_start(first) || first == '-' || first == '#') return;
    }
  }

  std::string identifier() {
    if (!is_id_start(cur())) fail("expected an identifier");
    std::size_t start = pos_;
    while (is_id_char(cur())) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  void parse_entry(Resource& resource) {
    char c = cur();
    if (c == '#') return parse_comment();
    if (c == '-') {
      // The id is stored without its dash; the formatter puts the dash back when it names a term.
      ++pos_;
      // The entry is added only once it has parsed completely, so a failure leaves no half-read
      // term in the resource.
      Entry term = parse_entry_body(true);
      resource.terms.push_back(std::move(term));
      return;
    }
    if (is_id_start(c)) {
      Entry message = parse_entry_body(false);
      resource.messages.push_back(std::move(message));
      return;
    }
    fail("expected a message, a term or a comment");
  }

  void parse_comment() {
    // "#", "##" or "###", then a space and the text, or the line end.
    while (true) {
      std::size_t level = 0;
      while (cur() == '#' && level < 3) {
        ++pos_;
        ++level;
      }
      // A fourth "#" is caught here too, since the level stops at three and the next character is
      // then not a space.
      if (!at_line_end(pos_) && cur() != ' ') fail("expected a space after the comment sign");
      while (!at_line_end(pos_)) ++pos_;
      if (at_end()) return;
      // Comment lines that follow directly are taken in the same call. Their text is dropped.
      if (at(pos_ + 1) != '#') {
        ++pos_;
        return;
      }
      ++pos_;
    }
  }

  Entry parse_entry_body(bool term) {
    Entry entry;
    entry.id = identifier();
    skip_blank_inline();
    expect('=');
    entry.value = maybe_pattern(0);
    parse_attributes(entry);
    // Checked after the attributes because a message may consist of attributes alone, while a term
    // may not.
    if (term && !entry.value) fail("a term needs a value");
    if (!entry.value && entry.attributes.empty()) fail("a message needs a value or an attribute");
    if (!at_line_end(pos_)) fail("expected the end of the line");
    return entry;
  }

  void parse_attributes(Entry& entry) {
    while (true) {
      // Looking for "." crosses line breaks, so without one the position goes back and the line
      // end is left for the caller.
      std::size_t before = pos_;
      skip_blank();
      if (cur() != '.') {
        pos_ = before;
        return;
      }
      ++pos_;
      std::string id = identifier();
      skip_blank_inline();
      expect('=');
      std::optional<Pattern> value = maybe_pattern(0);
      if (!value) fail("an attribute needs a value");
      entry.attributes.emplace(std::move(id), std::move(*value));
    }
  }

  // Whether the line break at `p` continues the pattern: blank lines, then a line indented by at
  // least one space whose first character cannot start a variant, an attribute or end a placeable.
  struct Continuation {
    std::size_t blank_lines = 0;  // line breaks before the continued line, counting the one at p
    std::size_t indent = 0;
    std::size_t next = 0;  // position after the indent
  };

  // Only looks ahead; the caller moves to `next`. For a line break, an empty line and then "
  // y", it gives two line breaks, an indent of 4 and the position of "y".
  std::optional<Continuation> value_continuation(std::size_t p) const {
    Continuation c;
    while (at(p) == '\n') {
      ++p;
      ++c.blank_lines;
      std::size_t spaces = 0;
      while (at(p + spaces) == ' ') ++spaces;
      // A line of spaces counts as blank; its spaces reach neither the text nor the indent.
      if (at(p + spaces) == '\n') {
        p += spaces;
        continue;
      }
      // A line starting in the first column ends the pattern, because the next entry may begin
      // there.
      if (p + spaces >= s_.size() || spaces == 0) return std::nullopt;
      char first = s_[p + spaces];
      if (first == '}' || first == '.' || first == '[' || first == '*') return std::nullopt;
      c.indent = spaces;
      c.next = p + spaces;
      return c;
    }
    return std::nullopt;
  }

  // Gives none, without moving, when neither this line nor a continuation holds text. An empty
  // value is thus told apart from a present one, and the callers decide whether that is an error.
  std::optional<Pattern> maybe_pattern(int depth) {
    std::size_t p = pos_;
    while (at(p) == ' ') ++p;
    if (!at_line_end(p)) {
      pos_ = p;
      return pattern(false, 0, depth);
    }
    if (std::optional<Continuation> c = value_continuation(p)) {
      pos_ = c->next;
      return pattern(true, c->indent, depth);
    }
    return std::nullopt;
  }

  Pattern pattern(bool block, std::size_t first_indent, int depth) {
    std::vector<Piece> pieces;
    // A pattern that starts on the line of its "=" or "]" has no indent there to measure, so the
    // first continued line sets the common indent.
    std::size_t common_indent = block ? first_indent : std::numeric_limits<std::size_t>::max();
    // The first line's indent takes part in dedenting: what it has beyond the common indent stays.
    if (block) pieces.push_back({Piece::Kind::Indent, std::string(first_indent, ' '), first_indent, nullptr});
    while (!at_end()) {
      char c = cur();
      if (c == '\n') {
        std::optional<Continuation> next = value_continuation(pos_);
        // Stays on the line break, which the attribute and variant loops skip themselves.
        if (!next) break;
        common_indent = std::min(common_indent, next->indent);
        // With lines indented by 4 and 6, the common indent is 4: the second piece, a line break
        // and 6 spaces, is later cut to a line break and 2 spaces.
        Piece indent{Piece::Kind::Indent, std::string(next->blank_lines, '\n') + std::string(next->indent, ' '),
                     next->indent, nullptr};
        pieces.push_back(std::move(indent));
        pos_ = next->next;
        continue;
      }
      if (c == '{') {
        // The pattern passes its depth plus one, so each placeable within a variant's text counts
        // as one level deeper.
        Piece placeable{Piece::Kind::Placeable, {}, 0, placeable_expression(depth + 1)};
        pieces.push_back(std::move(placeable));
        continue;
      }
      // A brace meant as text has to stand in a string literal. For the same reason the brace that
      // closes a select expression cannot follow a variant's text on its line.
      if (c == '}') fail("unbalanced closing brace");
      std::size_t start = pos_;
      while (!at_end() && cur() != '{' && cur() != '}' && cur() != '\n') ++pos_;
      pieces.push_back({Piece::Kind::Text, std::string(s_.substr(start, pos_ - start)), 0, nullptr});
    }
    return dedent(std::move(pieces), common_indent);
  }

  static Pattern dedent(std::vector<Piece> pieces, std::size_t common_indent) {
    Pattern pattern;
    for (Piece& piece : pieces) {
      if (piece.kind == Piece::Kind::Placeable) {
        pattern.elements.push_back({{}, std::move(piece.placeable)});
        continue;
      }
      if (piece.kind == Piece::Kind::Indent) {
        // The line breaks come first in the piece and the spaces last, so shortening it removes
        // indent only.
        piece.text.resize(piece.text.size() - std::min(common_indent, piece.indent));
        if (piece.text.empty()) continue;
      }
      // Neighbouring texts are joined, so a pattern without placeables ends up as a single
      // element, which FluentBundle::format_pattern returns directly.
      if (!pattern.elements.empty() && !pattern.elements.back().placeable) {
        pattern.elements.back().text += piece.text;
        continue;
      }
      pattern.elements.push_back({std::move(piece.text), nullptr});
    }
    // Blanks and line breaks at the end of a pattern are layout, not text.
    if (!pattern.elements.empty() && !pattern.elements.back().placeable) {
      std::string& last = pattern.elements.back().text;
      std::size_t keep = last.find_last_not_of(" \n\r");
      last.resize(keep == std::string::npos ? 0 : keep + 1);
      // Blanks after a last placeable would otherwise stay behind as an empty text element.
      if (last.empty()) pattern.elements.pop_back();
    }
    return pattern;
  }

  std::unique_ptr<Expression> placeable_expression(int depth) {
    // Checked before anything is read, so deeply nested braces fail as a syntax error instead of
    // using up the stack.
    if (depth > max_nesting) fail("placeables nested too deeply");
    expect('{');
    skip_blank();
    std::unique_ptr<Expression> expression = expression_in_placeable(depth);
    skip_blank();
    expect('}');
    return expression;
  }

  std::unique_ptr<Expression> expression_in_placeable(int depth) {
    std::unique_ptr<Expression> selector = inline_expression(depth);
    skip_blank();
    if (cur() == '-' && at(pos_ + 1) == '>') {
      // What remains as a selector: literals, variables, function calls and attributes of terms.
      if (selector->kind == Expression::Kind::MessageReference) fail("a message cannot be a selector");
      if (selector->kind == Expression::Kind::TermReference && selector->attribute.empty())
        fail("a term's value cannot be a selector");
      if (selector->kind == Expression::Kind::Placeable) fail("a placeable cannot be a selector");
      pos_ += 2;
      skip_blank_inline();
      if (cur() != '\n') fail("expected the variants on the next lines");
      auto select = std::make_unique<Expression>();
      select->kind = Expression::Kind::Select;
      // The selector shares the `inner` field with nested placeables; the kind tells which of the
      // two it is.
      select->inner = std::move(selector);
      select->variants = variants(depth);
      return select;
    }
    // A term's attribute is therefore never shown as text: the formatter meets it only as a
    // selector.
    if (selector->kind == Expression::Kind::TermReference && !selector->attribute.empty())
      fail("a term's attribute can only be a selector");
    return selector;
  }

  std::vector<Variant> variants(int depth) {
    std::vector<Variant> list;
    int defaults = 0;
    while (true) {
      skip_blank();
      bool is_default = cur() == '*';
      if (!is_default && cur() != '[') break;
      if (is_default) ++pos_;
      expect('[');
      skip_blank();
      Variant variant;
      variant.is_default = is_default;
      // An identifier starts with a letter, so a digit or "-" is enough to tell a numeric key.
      if (is_digit(cur()) || cur() == '-') {
        variant.key = number_text();
        variant.numeric_key = true;
      } else {
        variant.key = identifier();
      }
      skip_blank();
      expect(']');
      std::optional<Pattern> value = maybe_pattern(depth);
      if (!value) fail("a variant needs a value");
      variant.value = std::move(*value);
      defaults += is_default ? 1 : 0;
      list.push_back(std::move(variant));
    }
    if (list.empty()) fail("a select expression needs variants");
    // The formatter relies on this: when no key matches, the default is what it shows.
    if (defaults != 1) fail("a select expression needs exactly one default variant");
    return list;
  }

  // Returns the digits as written, so "1.50" keeps its last zero. A point needs a digit on both
  // sides.
  std::string number_text() {
    std::size_t start = pos_;
    if (cur() == '-') ++pos_;
    if (!is_digit(cur())) fail("expected a number");
    while (is_digit(cur())) ++pos_;
    if (cur() == '.') {
      ++pos_;
      if (!is_digit(cur())) fail("expected a digit after the decimal point");
      while (is_digit(cur())) ++pos_;
    }
    return std::string(s_.substr(start, pos_ - start));
  }

  std::string string_literal() {
    expect('"');
    std::string value;
    while (true) {
      // A literal has to close on its own line. The check also keeps the read below within the
      // source.
      if (at_line_end(pos_)) fail("unterminated string literal");
      char c = s_[pos_++];
      if (c == '"') return value;
      if (c != '\\') {
        value += c;
        continue;
      }
      char escaped = cur();
      if (escaped == '\\' || escaped == '"') {
        value += escaped;
        ++pos_;
      } else if (escaped == 'u' || escaped == 'U') {
        std::size_t digits = escaped == 'u' ? 4 : 6;
        ++pos_;
        char32_t code = 0;
        for (std::size_t i = 0; i < digits; ++i) {
          char h = cur();
          int v = is_digit(h) ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
          if (v < 0) fail("bad unicode escape");
          code = code * 16 + static_cast<char32_t>(v);
          ++pos_;
        }
        zaruziru::utf8_append(value, code);
      } else {
        fail("unknown escape sequence");
      }
    }
  }

  // Arguments are checked for syntax and then dropped, as the formatter has no functions to give
  // them to. A comma before the closing bracket is accepted. At the end of the source
  // inline_expression fails, which ends the loop.
  void call_arguments(int depth) {
    expect('(');
    skip_blank();
    while (cur() != ')') {
      std::unique_ptr<Expression> argument = inline_expression(depth + 1);
      skip_blank();
      if (cur() == ':') {
        // A name looks like a message reference until its colon is seen, so it is read as one
        // first and checked here.
        if (argument->kind != Expression::Kind::MessageReference || !argument->attribute.empty())
          fail("a named argument needs a plain name");
        ++pos_;
        skip_blank();
        if (cur() == '"')
          string_literal();
        else
          number_text();
        skip_blank();
      }
      if (cur() == ',') {
        ++pos_;
        skip_blank();
      } else if (cur() != ')') {
        fail("expected \",\" or \")\" in the arguments");
      }
    }
    ++pos_;
  }

  std::unique_ptr<Expression> inline_expression(int depth) {
    if (depth > max_nesting) fail("expressions nested too deeply");
    auto expression = std::make_unique<Expression>();
    // The first character settles the kind, except for "-", which starts a number if a digit
    // follows and a term reference otherwise: "-5" against "-brand".
    char c = cur();
    if (c == '"') {
      expression->kind = Expression::Kind::StringLiteral;
      expression->text = string_literal();
    } else if (is_digit(c) || (c == '-' && is_digit(at(pos_ + 1)))) {
      expression->kind = Expression::Kind::NumberLiteral;
      expression->text = number_text();
    } else if (c == '-') {
      ++pos_;
      expression->kind = Expression::Kind::TermReference;
      expression->text = identifier();
      if (cur() == '.') {
        ++pos_;
        expression->attribute = identifier();
      }
      if (cur() == '(') call_arguments(depth);
    } else if (c == '$') {
      ++pos_;
      expression->kind = Expression::Kind::VariableReference;
      expression->text = identifier();
    } else if (c == '{') {
      expression->kind = Expression::Kind::Placeable;
      // Goes through the full placeable rule, so a select expression may stand inside inner
      // braces.
      expression->inner = placeable_expression(depth + 1);
    } else if (is_id_start(c)) {
      expression->text = identifier();
      if (cur() == '.') {
        ++pos_;
        expression->kind = Expression::Kind::MessageReference;
        expression->attribute = identifier();
      } else if (cur() == '(') {
        // "NUMBER(" passes, "Number(" fails.
        if (!std::all_of(expression->text.begin(), expression->text.end(), is_callee_char))
          fail("a function name is written in upper case");
        expression->kind = Expression::Kind::FunctionReference;
        call_arguments(depth);
      } else {
        expression->kind = Expression::Kind::MessageReference;
      }
    } else {
      fail("expected an expression");
    }
    return expression;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  // counted_lines_ is the line number, from 1, of the position counted_to_; line_of changes the
  // two together.
  std::size_t counted_to_ = 0;
  std::size_t counted_lines_ = 1;
};

}  // namespace

// Syntax errors are returned in the resource's `errors`, next to the entries that could be read.
Resource parse_resource(std::string_view source) { return Parser(source).parse(); }

}  // namespace vorn::i18n::fluent
