#include "previewer/circuit/xlsx_sheet_stream.hpp"

#include <array>
#include <cstdint>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::previewer::circuit {
namespace {

// Where an element stands in the worksheet; elements of no interest are skipped with their content.
enum class Context : std::uint8_t {
  Document,
  Worksheet,
  SheetData,
  Row,
  Cell,
  Value,
  InlineString,
  InlineText,
  Run,
  RunText,
  Skipped,
};

struct Level {
  std::string_view name;
  Context context;
};

// Character classes of the tag and text scanners.
enum : std::uint8_t {
  kNameStart = 1,      // letters, '_' and ':'
  kNameChar = 2,       // those, digits, '-' and '.'
  kSpace = 4,          // white space within tags
  kAttributeStop = 8,  // ends or spoils an attribute value: '<', '&', '\t', '\n', '\r', NUL
  kTextStop = 16,      // ends text or needs a look: '<', '&', '\r', NUL
};

constexpr std::array<std::uint8_t, 256> kCharClasses = [] {
  std::array<std::uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter || c == '_' || c == ':') classes[c] |= kNameStart | kNameChar;
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') classes[c] |= kNameChar;
  }
  for (unsigned char c : {' ', '\t', '\n', '\r'}) classes[c] |= kSpace;
  for (unsigned char c : {'<', '&', '\t', '\n', '\r', '\0'}) classes[c] |= kAttributeStop;
  for (unsigned char c : {'<', '&', '\r', '\0'}) classes[c] |= kTextStop;
  return classes;
}();

bool has_class(char c, std::uint8_t mask) { return (kCharClasses[static_cast<unsigned char>(c)] & mask) != 0; }

// The part of a name after its first colon, if any.
std::string_view local_part(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i)
    if (name[i] == ':') return name.substr(i + 1);
  return name;
}

struct Attribute {
  std::string_view local_name;
  std::string_view value;
};

// The character a reference such as "&#23380;" or "&#x41;" at the start of the text stands for, and
// the reference's length; none unless it is plainly written and names a character other than NUL
// or a surrogate (a parser writes those in ways of its own).
std::optional<std::pair<char32_t, std::size_t>> character_reference(std::string_view text) {
  if (!text.starts_with("&#")) return std::nullopt;
  const bool hex = text.size() > 2 && text[2] == 'x';
  const std::size_t digits_from = hex ? 3 : 2;
  const std::size_t most_digits = hex ? 6 : 7;
  std::uint32_t value = 0;
  std::size_t i = digits_from;
  for (; i < text.size() && i - digits_from < most_digits; ++i) {
    const char c = text[i];
    std::uint32_t digit = 0;
    if (c >= '0' && c <= '9')
      digit = static_cast<std::uint32_t>(c - '0');
    else if (hex && (c | 0x20) >= 'a' && (c | 0x20) <= 'f')
      digit = static_cast<std::uint32_t>((c | 0x20) - 'a' + 10);
    else
      break;
    value = value * (hex ? 16 : 10) + digit;
  }
  if (i == digits_from || i == text.size() || text[i] != ';') return std::nullopt;
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return std::pair{static_cast<char32_t>(value), i + 1};
}

// The text with the predefined entities and character references replaced; false for any other
// reference.
bool decode_entities(std::string_view text, std::string& out) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  out.clear();
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    out.append(text.substr(i, amp == std::string_view::npos ? std::string_view::npos : amp - i));
    if (amp == std::string_view::npos) break;
    const std::string_view rest = text.substr(amp);
    if (const auto reference = character_reference(rest)) {
      zaruziru::utf8_append(out, reference->first);
      i = amp + reference->second;
      continue;
    }
    bool known = false;
    for (const auto& [entity, c] : kEntities)
      if (rest.starts_with(entity)) {
        out.push_back(c);
        i = amp + entity.size();
        known = true;
        break;
      }
    if (!known) return false;
  }
  return true;
}

class SheetStream {
 public:
  explicit SheetStream(const std::vector<std::string>& shared) : shared_(shared) {}

  std::optional<SheetCells> read(const SheetText& source) {
    const char* p = source.begin;
    end_ = source.end;
    more_ = &source.more;
    // An XML declaration may open the part.
    if (starts_with(p, "<?xml") && !at_end(p + 5) && has_class(p[5], kSpace)) {
      p += 5;
      while (!at_end(p) && !(p[0] == '?' && !at_end(p + 1) && p[1] == '>')) {
        if (*p == '<' || *p == '\0') return std::nullopt;
        ++p;
      }
      if (at_end(p)) return std::nullopt;
      p += 2;
    }
    while (!at_end(p)) {
      if (*p != '<') {
        const char* from = p;
        bool escaped = false, line_end = false;
        while (true) {
          while (!at_end(p) && !has_class(*p, kTextStop)) ++p;
          if (at_end(p) || *p == '<') break;
          if (*p == '\0') return std::nullopt;
          (*p == '&' ? escaped : line_end) = true;
          ++p;
        }
        if (!text(std::string_view(from, static_cast<std::size_t>(p - from)), escaped, line_end)) return std::nullopt;
        continue;
      }
      if (at_end(++p)) return std::nullopt;
      if (*p == '/') {
        const char* from = ++p;
        while (!at_end(p) && has_class(*p, kNameChar)) ++p;
        if (at_end(p) || *p != '>' || levels_.empty() ||
            !same_name(levels_.back().name, std::string_view(from, static_cast<std::size_t>(p - from))))
          return std::nullopt;
        ++p;
        if (!close()) return std::nullopt;
        continue;
      }
      bool closed = false;
      std::string_view name;
      if (!read_start_tag(p, name, closed) || !open(name) || (closed && !close())) return std::nullopt;
    }
    if (!root_seen_ || !levels_.empty()) return std::nullopt;
    return std::move(sheet_);
  }

 private:
  Context context() const { return levels_.empty() ? Context::Document : levels_.back().context; }

  // Whether the text ends at p: all of it is there and p has reached its end. The text grows while
  // it is read; its bytes never move.
  [[gnu::always_inline]] bool at_end(const char* p) { return p >= end_ && !wait_past(p); }

  // Waits for the text to reach past p; false when it ends before.
  [[gnu::noinline]] bool wait_past(const char* p) {
    while (p >= end_)
      if (!*more_ || !(*more_)(end_)) return false;
    return true;
  }

  bool starts_with(const char* p, std::string_view word) {
    for (std::size_t i = 0; i < word.size(); ++i)
      if (at_end(p + i) || p[i] != word[i]) return false;
    return true;
  }

  // Reads the start tag whose name begins at `at` (just past its '<') and its attributes; false when
  // the tag is not plainly formed (name="value" pairs after white space) or an attribute value holds
  // anything a parser would convert.
  bool read_start_tag(const char*& at, std::string_view& name, bool& closed) {
    const char* p = at;
    if (at_end(p) || !has_class(*p, kNameStart)) return false;
    const char* name_from = p;
    while (!at_end(p) && has_class(*p, kNameChar)) ++p;
    name = std::string_view(name_from, static_cast<std::size_t>(p - name_from));
    attributes_.clear();
    while (true) {
      const char* space_from = p;
      while (!at_end(p) && has_class(*p, kSpace)) ++p;
      if (at_end(p)) return false;
      if (*p == '>' || *p == '/') {
        closed = *p == '/';
        if (closed && (at_end(p + 1) || p[1] != '>')) return false;
        at = p + (closed ? 2 : 1);
        return true;
      }
      if (p == space_from || !has_class(*p, kNameStart)) return false;
      const char* attribute_from = p;
      while (!at_end(p) && has_class(*p, kNameChar)) ++p;
      const std::string_view attribute_name(attribute_from, static_cast<std::size_t>(p - attribute_from));
      if (at_end(p) || *p != '=' || at_end(++p) || (*p != '"' && *p != '\'')) return false;
      const char quote = *p++;
      const char* value_from = p;
      while (!at_end(p) && *p != quote && !has_class(*p, kAttributeStop)) ++p;
      if (at_end(p) || *p != quote) return false;
      attributes_.push_back({local_part(attribute_name), std::string_view(value_from, static_cast<std::size_t>(p - value_from))});
      ++p;
    }
  }

  // The value of the current tag's first attribute of that local name.
  std::optional<std::string_view> attribute(std::string_view local_name) const {
    for (const Attribute& attribute : attributes_)
      if (same_name(attribute.local_name, local_name)) return attribute.value;
    return std::nullopt;
  }

  // Text between elements is passed over (white space alone outside the root, as after the
  // declaration of a sheet written with CR LF line ends); the text of a value or string is kept,
  // unless the parser would convert its line ends.
  bool text(std::string_view text, bool escaped, bool line_end) {
    const Context at = context();
    if (at == Context::Document) return text.find_first_not_of(" \t\n\r") == std::string_view::npos;
    if (at != Context::Value && at != Context::InlineText && at != Context::RunText) return true;
    if (line_end) return false;
    if (escaped) {
      if (!decode_entities(text, decoded_)) return false;
      text = decoded_;
    }
    if (at == Context::Value)
      value_.assign(text);
    else
      inline_text_.append(text);
    return true;
  }

  bool open(std::string_view name) {
    const std::string_view local = local_part(name);
    Context next = Context::Skipped;
    switch (context()) {
      case Context::Document:
        if (root_seen_ || !same_name(local, "worksheet")) return false;
        root_seen_ = true;
        next = Context::Worksheet;
        break;
      case Context::Worksheet:
        if (same_name(local, "sheetData")) {
          if (sheet_data_seen_) return false;
          sheet_data_seen_ = true;
          next = Context::SheetData;
        } else if (same_name(local, "dimension") && !dimension_seen_) {
          dimension_seen_ = true;
          const auto ref = attribute("ref");
          if (!ref || !check_range_reference(*ref)) return false;
        }
        break;
      case Context::SheetData: {
        if (!same_name(local, "row")) return false;
        ++sheet_.written_rows;
        const auto number = next_row_number(attribute("r"), row_);
        if (!number) return false;
        row_ = *number;
        column_ = 0;
        next = Context::Row;
        break;
      }
      case Context::Row:
        if (same_name(local, "c")) {
          const auto column = next_cell_column(attribute("r"), column_, row_);
          if (!column) return false;
          column_ = *column;
          type_ = attribute("t").value_or(std::string_view());
          has_value_ = has_inline_ = false;
          value_.clear();
          inline_text_.clear();
          next = Context::Cell;
        }
        break;
      case Context::Cell:
        if (!has_value_ && same_name(local, "v")) {
          has_value_ = true;
          next = Context::Value;
        } else if (!has_inline_ && same_name(local, "is")) {
          has_inline_ = true;
          next = Context::InlineString;
        }
        break;
      case Context::InlineString:
        if (same_name(local, "t")) {
          next = Context::InlineText;
        } else if (same_name(local, "r")) {
          run_text_seen_ = false;
          next = Context::Run;
        }
        break;
      case Context::Run:
        if (!run_text_seen_ && same_name(local, "t")) {
          run_text_seen_ = true;
          next = Context::RunText;
        }
        break;
      case Context::Value:
      case Context::InlineText:
      case Context::RunText:
        return false;  // their text alone is read this way
      case Context::Skipped:
        break;
    }
    levels_.push_back({name, next});
    return true;
  }

  bool close() {
    const Context closed = levels_.back().context;
    levels_.pop_back();
    if (closed != Context::Cell) return true;
    CellValue cell{type_, std::nullopt, has_inline_ ? &inline_text_ : nullptr};
    if (has_value_) cell.value = value_;
    std::string text;
    const auto holds = cell_display_text(cell, shared_, text);
    if (!holds) return false;
    if (*holds) sheet_.add(row_, column_, std::move(text));
    return true;
  }

  const std::vector<std::string>& shared_;
  const char* end_ = nullptr;
  const std::function<bool(const char*&)>* more_ = nullptr;
  std::vector<Level> levels_;
  std::vector<Attribute> attributes_;
  SheetCells sheet_;
  bool root_seen_ = false, sheet_data_seen_ = false, dimension_seen_ = false;
  std::uint64_t row_ = 0, column_ = 0;
  // The cell being read.
  std::string_view type_;
  bool has_value_ = false, has_inline_ = false, run_text_seen_ = false;
  std::string value_, inline_text_, decoded_;
};

}  // namespace

std::optional<SheetCells> stream_sheet_cells(const SheetText& text, const std::vector<std::string>& shared) {
  return SheetStream(shared).read(text);
}

std::optional<SheetCells> stream_sheet_cells(std::string_view xml, const std::vector<std::string>& shared) {
  return stream_sheet_cells(SheetText{xml.data(), xml.data() + xml.size(), {}}, shared);
}

}  // namespace vorn::previewer::circuit
