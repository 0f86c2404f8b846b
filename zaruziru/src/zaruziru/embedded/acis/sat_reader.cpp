/*
 * Parses SAT text into an AcisModel, with AcisModel::from_sat forwarding to parse_sat. The header
 * lines are read through SatLines; the remaining text is joined, cut at '#' and passed record by
 * record to parse_sat_record, which draws its values from SatRecordTokens. Records older than
 * version 7 are then given the null pointers of the newer layout, so users of the model see one
 * shape. A running counter supplies record indexes, so records have to be parsed in file order.
 */
#include <algorithm>

#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"
#include "zaruziru/embedded/mtext_format/number_syntax.hpp"

namespace zaruziru {

namespace {

bool is_unicode_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Splits at Unicode white space.
std::vector<std::string_view> split_whitespace(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  std::size_t start = std::string_view::npos;
  while (pos < text.size()) {
    // Remember where the character begins, because utf8_next moves pos past it.
    std::size_t at = pos;
    char32_t c = utf8_next(text, pos);
    if (is_unicode_space(c)) {
      if (start != std::string_view::npos) out.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) out.push_back(text.substr(start));
  return out;
}

std::string_view trim_start_unicode(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t at = pos;
    if (!is_unicode_space(utf8_next(text, pos))) return text.substr(at);
  }
  return {};
}

// The lines of a text: cut at LF, every CR at a line's end removed, no empty line after a final LF.
class SatLines {
 public:
  // Only a view is kept, so the text must outlive this object and the lines it returns.
  explicit SatLines(std::string_view text) : text_(text) {}

  bool done() const { return pos_ >= text_.size(); }
  // An empty result can mean a blank line or the end of the text; call done() to tell them apart.
  std::string_view peek() const {
    std::size_t end = text_.find('\n', pos_);
    std::string_view line = text_.substr(pos_, end == std::string_view::npos ? std::string_view::npos : end - pos_);
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }
  std::string_view next() {
    std::string_view line = peek();
    std::size_t end = text_.find('\n', pos_);
    // Without a final LF the position jumps to the end of the text, which makes done() true.
    pos_ = end == std::string_view::npos ? text_.size() : end + 1;
    return line;
  }
  std::string_view rest() const { return text_.substr(std::min(pos_, text_.size())); }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// Continuation bytes have the form 10xxxxxx. An index at or past the end counts as a boundary,
// which also stops the widening loop in SatRecordTokens::value.
bool is_char_boundary(std::string_view s, std::size_t i) {
  return i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
}

// One counted field of the product line; `at` selects the "@count text" form.
std::optional<std::string> read_counted_field_impl(std::string_view line, std::size_t& pos, bool at) {
  // Work on a copy: pos stays put whenever nothing is returned, and parse_sat relies on that to
  // take an uncounted date from the same place.
  std::size_t p = pos;
  while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
  if (at) {
    if (p >= line.size() || line[p] != '@') return std::nullopt;
    ++p;
  }
  std::size_t digits_start = p;
  while (p < line.size() && line[p] >= '0' && line[p] <= '9') ++p;
  if (p == digits_start) return std::nullopt;
  auto count = parse_u64(line.substr(digits_start, p - digits_start));
  // Just one separator is dropped; further spaces belong to the text. In "@5 Hello @3 abc" the
  // first call returns "Hello" and leaves pos on the space before the second '@'.
  if (p < line.size() && line[p] == ' ') ++p;
  std::size_t left = line.size() - p;
  // A count that does not parse or exceeds what is left takes the rest of the line. pos then sits
  // at the end, so the fields after it find no digits and return nothing.
  if (!count || *count > left) {
    pos = line.size();
    return std::string(trim_unicode_whitespace(line.substr(p)));
  }
  std::size_t end = p + static_cast<std::size_t>(*count);
  // A count that ends inside a character rejects the field, whereas SatRecordTokens::value extends
  // to the end of the character.
  if (!is_char_boundary(line, end)) return std::nullopt;
  pos = end;
  return std::string(line.substr(p, end - p));
}

std::optional<std::string> read_counted_field(std::string_view line, std::size_t& pos) {
  return read_counted_field_impl(line, pos, false);
}

std::optional<std::string> read_at_counted_field(std::string_view line, std::size_t& pos) {
  return read_counted_field_impl(line, pos, true);
}

// Both tolerances are reset first, so a missing or unreadable token leaves 1e-6. The third stays
// empty unless a third token parses, and the writers use that to decide whether to emit it.
void parse_units_line(std::string_view line, AcisModel& model) {
  auto tokens = split_whitespace(line);
  model.units = {1e-6, 1e-6};
  model.units_third.reset();
  if (tokens.size() > 0)
    if (auto v = parse_decimal(tokens[0])) model.units[0] = *v;
  if (tokens.size() > 1)
    if (auto v = parse_decimal(tokens[1])) model.units[1] = *v;
  if (tokens.size() > 2) model.units_third = parse_decimal(tokens[2]);
}

// Types whose records gain a null pointer at index 0. The list has to match kFirst in
// legacy_pointer_position of the SAT writer, or a record read and written again would gain or lose
// a pointer.
constexpr std::string_view kLegacyPointerFirst[] = {"body", "wire",  "face",   "loop",    "edge",     "point",    "curve",
                                                    "vertex", "coedge", "pcurve", "surface", "subshell", "transform"};

// Narrower than is_unicode_space: a no-break space separates header tokens but stays inside a
// token of a record.
bool is_sat_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A cursor over the text of one record. It holds a view, so the text must outlive it; modern_
// enables the "@count text" form, which in older versions is read as ordinary words.
class SatRecordTokens {
 public:
  SatRecordTokens(std::string_view text, bool modern) : text_(text), modern_(modern) {}

  void skip_space() {
    while (pos_ < text_.size() && is_sat_space(text_[pos_])) ++pos_;
  }
  bool at_end() {
    skip_space();
    return pos_ >= text_.size();
  }
  // Leading white space is consumed for good even though this only peeks. raw() depends on that
  // when it adds the token's length to pos_.
  std::string_view peek_raw() {
    skip_space();
    std::size_t end = pos_;
    while (end < text_.size() && !is_sat_space(text_[end])) ++end;
    return text_.substr(pos_, end - pos_);
  }
  std::string_view raw() {
    std::string_view t = peek_raw();
    pos_ += t.size();
    return t;
  }
  // The rest of the current token, without skipping white space first.
  std::string_view rest_of_token() {
    std::size_t start = pos_;
    while (pos_ < text_.size() && !is_sat_space(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Reads one value; nothing at the end of the text.
  std::optional<AcisValue> value() {
    if (at_end()) return std::nullopt;
    char c = text_[pos_];
    if (c == '@' && modern_) {
      ++pos_;
      skip_space();
      // The count covers bytes, so the text may hold spaces: "@5 a b c 7" yields "a b c" and then
      // the integer 7. An unreadable count is taken as 0 and gives an empty string.
      auto count = parse_u64(raw()).value_or(0);
      skip_space();
      std::size_t left = text_.size() - pos_;
      // A count larger than the remaining text takes all of it, trimmed, and ends the record.
      if (count > left) {
        std::string rest(trim_unicode_whitespace(text_.substr(pos_)));
        pos_ = text_.size();
        return AcisValue::counted_string(std::move(rest));
      }
      std::size_t end = pos_ + static_cast<std::size_t>(count);
      // A count that ends inside a character takes the whole character.
      while (!is_char_boundary(text_, end)) ++end;
      std::string s(text_.substr(pos_, end - pos_));
      pos_ = end;
      return AcisValue::counted_string(std::move(s));
    }
    if (c == '#') {
      ++pos_;
      return AcisValue::terminator();
    }
    if (c == '$') {
      ++pos_;
      // Only characters attached to the '$' form the index. An index that does not parse becomes
      // the null pointer -1, and in "$ 5" the 5 remains a separate value.
      std::string_view rest = rest_of_token();
      return AcisValue::pointer(parse_i32(rest).value_or(-1));
    }
    return word_value(raw());
  }

  // The order of the tests decides the kind: integers are tried before decimals, so "5" becomes an
  // Integer. The single letters count only in upper case, "true" and "false" in any case. Keywords
  // are stored in lower case, the spelling classify_sense_word expects, while other words keep
  // their own.
  static AcisValue word_value(std::string_view token) {
    if (auto i = parse_i64(token)) return AcisValue::integer(*i);
    if (auto d = parse_decimal(token)) return AcisValue::real(*d);
    if (token == "T") return AcisValue::logical(true);
    if (token == "F") return AcisValue::logical(false);
    std::string lower = ascii_lower(token);
    if (lower == "true") return AcisValue::logical(true);
    if (lower == "false") return AcisValue::logical(false);
    static constexpr std::string_view kKeywords[] = {"in", "out", "single", "double", "forward", "unknown", "reversed"};
    if (std::find(std::begin(kKeywords), std::end(kKeywords), lower) != std::end(kKeywords))
      return AcisValue::keyword(std::move(lower));
    return AcisValue::word(std::string(token));
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  bool modern_;
};

// An ASCII letter must come first, so a number or a brace cannot pass for an entity type.
bool is_type_token(std::string_view t) {
  if (t.empty()) return false;
  char f = t.front();
  if (!((f >= 'a' && f <= 'z') || (f >= 'A' && f <= 'Z'))) return false;
  return std::all_of(t.begin(), t.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Whether a piece of the record section (the text between two '#') begins a new record.
bool starts_record(std::string_view piece) {
  // A '#' may also occur inside a string, so a piece counts as a record only if it looks like one:
  // an optional index such as "-3", a type name, then a pointer or an integer. "-3 body $-1"
  // qualifies, but "2 of 3" does not, because "2" is no type name.
  std::string_view t = trim_start_unicode(piece);
  if (t.empty() || t.starts_with("End-of-")) return true;
  if (t.size() >= 2 && t[0] == '-' && t[1] >= '0' && t[1] <= '9') {
    std::size_t i = 1;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    t = trim_start_unicode(t.substr(i));
  }
  auto tokens = split_whitespace(t);
  if (tokens.size() < 2 || !is_type_token(tokens[0])) return false;
  return tokens[1].starts_with('$') || parse_i64(tokens[1]).has_value();
}

std::expected<AcisRecord, AcisParseError> parse_sat_record(std::string_view text, std::uint32_t major,
                                                           std::uint32_t& counter) {
  bool modern = major >= 7;
  SatRecordTokens tokens(text, modern);
  AcisRecord record;
  std::string_view first = tokens.peek_raw();
  // An explicit index overrides the running one: "-5 face" sets index 5 and the counter to 6. An
  // index that is unreadable or above 0x7FFFFFFF falls back to the counter.
  if (modern && !first.empty() && first[0] == '-' &&
      std::all_of(first.begin() + 1, first.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    tokens.raw();
    auto magnitude = parse_u64(first.substr(1));
    record.index = (magnitude && *magnitude <= 0x7FFFFFFFu) ? static_cast<std::uint32_t>(*magnitude) : counter;
    counter = record.index + 1;
  } else {
    record.index = counter++;
  }
  std::string_view type = tokens.raw();
  if (type.empty())
    return std::unexpected(AcisParseError{AcisParseErrorReason::BadRecord,
                                          "missing entity type in: " + std::string(text)});
  record.type_name = std::string(type);
  // The value after the type is consumed in any case, but sets the attribute only if it is a
  // pointer or an integer.
  if (auto attr = tokens.value()) {
    if (const auto* p = attr->get_if<AcisValue::Pointer>())
      record.attribute = p->index;
    else if (const auto* i = attr->get_if<AcisValue::Integer>())
      record.attribute = static_cast<std::int32_t>(i->value);
  }
  if (modern) {
    // Peek first, so that a token which is not a number stays as the first value. In "face $-1 -1
    // $4" the attribute is -1, the id is -1 and the first value is pointer 4.
    std::string_view next = tokens.peek_raw();
    if (!next.empty() && next[0] != '#' && next[0] != '$' && next[0] != '@')
      if (auto id = parse_i64(next)) {
        tokens.raw();
        record.record_id = static_cast<std::int32_t>(*id);
      }
  }
  while (auto v = tokens.value()) {
    if (v->is<AcisValue::Terminator>()) break;
    record.values.push_back(std::move(*v));
  }
  if (!modern) upgrade_legacy_record(record);
  record.source_text = std::string(text);
  return record;
}

}  // namespace

// Run this once per record: a second call would insert another pointer. Types not named here are
// left unchanged.
void upgrade_legacy_record(AcisRecord& record) {
  std::string_view base = record.base_type();
  auto& values = record.values;
  auto insert_at = [&](std::size_t at) {
    // Clamping appends the pointer when the record has fewer values than the position asks for.
    values.insert(values.begin() + static_cast<std::ptrdiff_t>(std::min(at, values.size())), AcisValue::pointer(-1));
  };
  if (base == "lump") {
    insert_at(1);
  } else if (base == "shell") {
    insert_at(2);
  } else if (std::find(std::begin(kLegacyPointerFirst), std::end(kLegacyPointerFirst), base) !=
             std::end(kLegacyPointerFirst)) {
    std::size_t before = values.size();
    insert_at(0);
    // The test on before guarantees that values[1] and values[2] exist after the insertion. An
    // edge with $1 $2 $3 first becomes $-1 $1 $2 $3, then $-1 $1 0 $2 0 $3. With only $1 $2 the
    // second zero is left out, since the list has just four values by then.
    if (base == "edge" && before >= 2 && values[1].is<AcisValue::Pointer>() && values[2].is<AcisValue::Pointer>()) {
      values.insert(values.begin() + 2, AcisValue::real(0.0));
      if (values.size() > 4) values.insert(values.begin() + 4, AcisValue::real(0.0));
    }
  }
}

std::expected<AcisModel, AcisParseError> parse_sat(std::string_view input) {
  // SAT is text: bytes that are not UTF-8 become U+FFFD, so every string of the model is UTF-8.
  std::string repaired;
  // repaired is declared outside this block because input, and the views cut from it later, point
  // into it until the function returns.
  if (!is_valid_utf8(input)) {
    repaired = decode_text(input, TextEncoding::Utf8);
    input = repaired;
  }
  std::string_view text = trim_unicode_whitespace(input);
  if (text.empty()) return std::unexpected(AcisParseError{AcisParseErrorReason::EmptyInput, {}});
  SatLines lines(text);
  AcisModel model;
  auto header = split_whitespace(lines.next());
  if (header.empty()) return std::unexpected(AcisParseError{AcisParseErrorReason::BadHeader, "empty header line"});
  auto version = parse_u32(header[0]);
  if (!version)
    return std::unexpected(AcisParseError{AcisParseErrorReason::BadHeader, "invalid version: " + std::string(header[0])});
  model.set_version(*version);
  // Only the version is mandatory; an unreadable count becomes 0 instead of an error.
  if (header.size() > 1) model.record_count = parse_u64(header[1]).value_or(0);
  if (header.size() > 2) model.body_count = parse_u64(header[2]).value_or(0);
  if (header.size() > 3) model.header_flag = parse_u32(header[3]).value_or(0) != 0;

  model.units = {1e-6, 1e-10};
  // A '$' on the second line means the records start there, so the product and units lines are
  // both taken as absent and the tolerances set above remain.
  if (!lines.done() && lines.peek().find('$') == std::string_view::npos) {
    std::string_view product = lines.next();
    std::size_t pos = 0;
    // The first visible character fixes the form for all three fields of the line.
    bool at_form = !trim_start_unicode(product).empty() && trim_start_unicode(product)[0] == '@';
    auto field = [&]() { return at_form ? read_at_counted_field(product, pos) : read_counted_field(product, pos); };
    model.product = field().value_or(std::string());
    model.modeler_version = field().value_or(std::string());
    if (auto date = field())
      model.date = std::move(*date);
    else
      model.date = std::string(trim_unicode_whitespace(product.substr(std::min(pos, product.size()))));
    if (lines.done()) return std::unexpected(AcisParseError{AcisParseErrorReason::MissingUnitsLine, "missing"});
    parse_units_line(lines.next(), model);
  }

  // The record section: line breaks deleted, cut at every '#'.
  std::string section;
  // Line breaks are deleted, not turned into spaces, so a token or counted string wrapped over two
  // lines comes back whole and its count still fits.
  section.reserve(lines.rest().size());
  for (char c : lines.rest())
    if (c != '\n' && c != '\r') section += c;
  std::vector<std::string> record_texts;
  std::size_t start = 0;
  while (true) {
    std::size_t hash = section.find('#', start);
    std::string_view piece = std::string_view(section).substr(start, hash == std::string::npos ? std::string::npos : hash - start);
    // The first piece always opens a record. A piece that does not look like a record is glued
    // back with its '#': "@7 part #2" is cut after "part ", and the "2" rejoins it to restore the
    // seven bytes.
    if (record_texts.empty() || starts_record(piece)) {
      record_texts.emplace_back(piece);
    } else {
      record_texts.back() += '#';
      record_texts.back() += piece;
    }
    if (hash == std::string::npos) break;
    start = hash + 1;
  }

  std::uint32_t counter = 0;
  for (const std::string& raw : record_texts) {
    std::string_view t = trim_unicode_whitespace(raw);
    if (t.empty()) continue;
    if (t.starts_with("End-of-ACIS-data") || t.starts_with("End-of-ASM-data")) break;
    // The last record may lack its closing '#', leaving the end marker in the same piece; whatever
    // stands before the marker is still parsed as a record.
    bool ends_here = t.find("End-of-ACIS-data") != std::string_view::npos ||
                     t.find("End-of-ASM-data") != std::string_view::npos;
    if (ends_here) {
      std::string_view before = trim_unicode_whitespace(t.substr(0, t.find("End-of-")));
      if (!before.empty())
        if (auto record = parse_sat_record(before, model.version_major, counter)) model.records.push_back(std::move(*record));
      break;
    }
    // A record that fails to parse is dropped without failing the model. The counter has already
    // moved by then, so later records keep the index of their place in the file.
    if (auto record = parse_sat_record(t, model.version_major, counter)) model.records.push_back(std::move(*record));
  }
  return model;
}

std::expected<AcisModel, AcisParseError> AcisModel::from_sat(std::string_view text) { return parse_sat(text); }

}  // namespace zaruziru
