#include "previewer/circuit/xlsx_reader.hpp"

#include <zip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <pugixml.hpp>

#include "document/unicode_text.hpp"
#include "platform/bounded_file.hpp"

namespace vorn::previewer::circuit {
namespace {

constexpr std::uint64_t kMaxColumn = 16384;   // XFD
constexpr std::uint64_t kMaxRow = 1048576;
// Rows of the used range allowed beyond the rows the sheet actually writes: a range spanning a
// million empty rows would otherwise cost far more memory than the bytes that describe it.
constexpr std::uint64_t kSpareRangeRows = 65536;

template <class T>
using Result = std::expected<T, std::string>;

std::string_view local_name(const char* qualified) {
  std::string_view name(qualified);
  const std::size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child_named(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node child : node.children())
    if (local_name(child.name()) == name) return child;
  return {};
}

// The attribute by local name, whatever prefix its namespace got.
pugi::xml_attribute attribute_named(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_attribute attribute : node.attributes())
    if (local_name(attribute.name()) == name) return attribute;
  return {};
}

// The text of a string item: its own t, or its runs' t in order; phonetic runs are not part of it.
std::string string_item_text(pugi::xml_node item) {
  std::string text;
  for (pugi::xml_node child : item.children()) {
    const std::string_view name = local_name(child.name());
    if (name == "t") {
      text += child.text().get();
    } else if (name == "r") {
      if (pugi::xml_node t = child_named(child, "t")) text += t.text().get();
    }
  }
  return decode_xlsx_escapes(text);
}

// "A1"-style reference: column and row from 1; an error beyond XFD1048576 or when malformed.
Result<std::pair<std::uint64_t, std::uint64_t>> parse_cell_reference(std::string_view ref) {
  std::size_t i = 0;
  std::uint64_t column = 0;
  if (!ref.empty() && ref[0] == '$') ++i;
  const std::size_t letters_from = i;
  while (i < ref.size() && ((ref[i] >= 'A' && ref[i] <= 'Z') || (ref[i] >= 'a' && ref[i] <= 'z'))) {
    const char upper = static_cast<char>(ref[i] & ~0x20);
    column = column * 26 + static_cast<std::uint64_t>(upper - 'A' + 1);
    ++i;
    if (column > kMaxColumn) return std::unexpected("cell " + std::string(ref) + " lies beyond XFD1048576");
  }
  if (i == letters_from) return std::unexpected("bad cell reference '" + std::string(ref) + "'");
  if (i < ref.size() && ref[i] == '$') ++i;
  std::uint64_t row = 0;
  const auto result = std::from_chars(ref.data() + i, ref.data() + ref.size(), row);
  if (result.ec == std::errc::result_out_of_range)
    return std::unexpected("cell " + std::string(ref) + " lies beyond XFD1048576");
  if (result.ec != std::errc{} || result.ptr != ref.data() + ref.size() || row == 0)
    return std::unexpected("bad cell reference '" + std::string(ref) + "'");
  if (row > kMaxRow) return std::unexpected("cell " + std::string(ref) + " lies beyond XFD1048576");
  return std::pair{column, row};
}

Result<void> check_range_reference(std::string_view ref) {
  std::size_t start = 0;
  while (start <= ref.size()) {
    const std::size_t colon = ref.find(':', start);
    const std::string_view part = ref.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    if (auto cell = parse_cell_reference(part); !cell) return std::unexpected("range " + std::string(ref) + ": " + cell.error());
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return {};
}

// Joins a relationship target to the folder of the part that names it; "/" starts at the root.
std::string resolve_target(std::string_view base_folder, std::string_view target) {
  std::vector<std::string> parts;
  const auto push_path = [&](std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
      const std::size_t slash = path.find('/', start);
      const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      if (part == "..") {
        if (!parts.empty()) parts.pop_back();
      } else if (!part.empty() && part != ".") {
        parts.emplace_back(part);
      }
      if (slash == std::string_view::npos) break;
      start = slash + 1;
    }
  };
  if (target.empty() || target.front() != '/') push_path(base_folder);
  push_path(target);
  std::string out;
  for (const std::string& part : parts) {
    if (!out.empty()) out += '/';
    out += part;
  }
  return out;
}

std::string folder_of(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash));
}

std::string rels_of(std::string_view part) {
  const std::string folder = folder_of(part);
  const std::string_view file = part.substr(part.rfind('/') == std::string_view::npos ? 0 : part.rfind('/') + 1);
  return (folder.empty() ? std::string() : folder + "/") + "_rels/" + std::string(file) + ".rels";
}

struct Relationship {
  std::string type;
  std::string target;
};

bool type_ends_with(std::string_view type, std::string_view suffix) {
  return type.size() >= suffix.size() && type.substr(type.size() - suffix.size()) == suffix;
}

}  // namespace

struct XlsxWorkbook::Archive {
  std::vector<std::uint8_t> bytes;
  zip_t* zip = nullptr;
  std::uint64_t inflation_cap = 0;

  ~Archive() {
    if (zip) zip_discard(zip);
  }

  bool has(const std::string& name) const { return zip_name_locate(zip, name.c_str(), 0) >= 0; }

  Result<std::string> read(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index < 0) return std::unexpected("missing part " + name);
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) return std::unexpected("cannot open part " + name + ": " + zip_strerror(zip));
    std::string out;
    std::array<char, 65536> buffer{};
    while (true) {
      const zip_int64_t got = zip_fread(file, buffer.data(), buffer.size());
      if (got < 0) {
        std::string message = "cannot inflate part " + name + ": " + zip_file_strerror(file);
        zip_fclose(file);
        return std::unexpected(std::move(message));
      }
      if (got == 0) break;
      if (out.size() + static_cast<std::uint64_t>(got) > inflation_cap) {
        zip_fclose(file);
        return std::unexpected("part " + name + " inflates beyond " + std::to_string(inflation_cap) + " bytes");
      }
      out.append(buffer.data(), static_cast<std::size_t>(got));
    }
    zip_fclose(file);
    return out;
  }

  Result<std::unique_ptr<pugi::xml_document>> xml(const std::string& name) const {
    auto text = read(name);
    if (!text) return std::unexpected(text.error());
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed =
        document->load_buffer(text->data(), text->size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed)
      return std::unexpected("broken XML in " + name + " at byte " + std::to_string(parsed.offset) + ": " +
                             parsed.description());
    return document;
  }

  Result<std::map<std::string, Relationship>> relationships(const std::string& part) const {
    std::map<std::string, Relationship> out;
    const std::string name = rels_of(part);
    if (!has(name)) return out;
    auto document = xml(name);
    if (!document) return std::unexpected(document.error());
    const std::string folder = folder_of(part);
    for (pugi::xml_node node : child_named(**document, "Relationships").children()) {
      if (local_name(node.name()) != "Relationship") continue;
      const std::string_view mode = attribute_named(node, "TargetMode").value();
      if (mode == "External") continue;
      out.emplace(attribute_named(node, "Id").value(),
                  Relationship{attribute_named(node, "Type").value(),
                               resolve_target(folder, attribute_named(node, "Target").value())});
    }
    return out;
  }
};

XlsxWorkbook::XlsxWorkbook(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}
XlsxWorkbook::~XlsxWorkbook() = default;
XlsxWorkbook::XlsxWorkbook(XlsxWorkbook&&) noexcept = default;
XlsxWorkbook& XlsxWorkbook::operator=(XlsxWorkbook&&) noexcept = default;

std::expected<XlsxWorkbook, std::string> XlsxWorkbook::open(const std::filesystem::path& path, const XlsxLimits& limits) {
  auto bytes = platform::read_bounded_file(path, static_cast<std::size_t>(limits.file_bytes));
  if (!bytes) return std::unexpected(platform::bounded_read_error_text(bytes.error(), limits.file_bytes));
  return open_bytes(std::move(*bytes), limits);
}

std::expected<XlsxWorkbook, std::string> XlsxWorkbook::open_bytes(std::vector<std::uint8_t> bytes,
                                                                  const XlsxLimits& limits) {
  auto archive = std::make_unique<Archive>();
  archive->bytes = std::move(bytes);
  const std::uint64_t by_ratio = std::max(limits.inflation_floor, archive->bytes.size() * limits.inflation_ratio);
  archive->inflation_cap = std::min(limits.part_bytes, by_ratio);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(archive->bytes.data(), archive->bytes.size(), 0, &error);
  if (!source) {
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::unexpected(message);
  }
  archive->zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive->zip) {
    std::string message = zip_error_strerror(&error);
    zip_error_fini(&error);
    zip_source_free(source);
    return std::unexpected(message);
  }
  zip_error_fini(&error);
  return XlsxWorkbook(std::move(archive));
}

std::expected<SheetRows, std::string> XlsxWorkbook::read_sheet(std::string_view sheet_name) const {
  const Archive& archive = *archive_;
  // The workbook part: the office document the package names, else the usual place.
  std::string workbook_part = "xl/workbook.xml";
  {
    auto package = archive.relationships("");
    if (!package) return std::unexpected(package.error());
    for (const auto& [id, relationship] : *package)
      if (type_ends_with(relationship.type, "/officeDocument")) workbook_part = relationship.target;
  }
  auto workbook = archive.xml(workbook_part);
  if (!workbook) return std::unexpected(workbook.error());
  auto relationships = archive.relationships(workbook_part);
  if (!relationships) return std::unexpected(relationships.error());

  std::optional<std::string> sheet_part;
  const pugi::xml_node sheets = child_named(child_named(**workbook, "workbook"), "sheets");
  for (pugi::xml_node sheet : sheets.children()) {
    if (local_name(sheet.name()) != "sheet" || std::string_view(attribute_named(sheet, "name").value()) != sheet_name)
      continue;
    const auto it = relationships->find(attribute_named(sheet, "id").value());
    if (it == relationships->end()) return std::unexpected("the workbook names no part for this sheet");
    sheet_part = it->second.target;
    break;
  }
  if (!sheet_part) return std::unexpected("no worksheet of that name");

  std::vector<std::string> shared;
  {
    std::optional<std::string> shared_part;
    for (const auto& [id, relationship] : *relationships)
      if (type_ends_with(relationship.type, "/sharedStrings")) shared_part = relationship.target;
    if (!shared_part && archive.has("xl/sharedStrings.xml")) shared_part = "xl/sharedStrings.xml";
    if (shared_part) {
      auto strings = archive.xml(*shared_part);
      if (!strings) return std::unexpected(strings.error());
      for (pugi::xml_node item : child_named(**strings, "sst").children())
        if (local_name(item.name()) == "si") shared.push_back(string_item_text(item));
    }
  }

  auto sheet = archive.xml(*sheet_part);
  if (!sheet) return std::unexpected(sheet.error());
  const pugi::xml_node worksheet = child_named(**sheet, "worksheet");
  if (pugi::xml_node dimension = child_named(worksheet, "dimension"))
    if (auto checked = check_range_reference(attribute_named(dimension, "ref").value()); !checked)
      return std::unexpected(checked.error());

  // The cells holding a value, by row and column (both from 1).
  std::map<std::uint64_t, std::map<std::uint64_t, std::string>> cells;
  std::uint64_t written_rows = 0;
  std::uint64_t row_number = 0;
  for (pugi::xml_node row : child_named(worksheet, "sheetData").children()) {
    if (local_name(row.name()) != "row") continue;
    ++written_rows;
    if (pugi::xml_attribute r = attribute_named(row, "r")) {
      const std::string_view text = r.value();
      std::uint64_t value = 0;
      const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
      if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || value == 0)
        return std::unexpected("bad row number '" + std::string(text) + "'");
      if (value > kMaxRow) return std::unexpected("row " + std::string(text) + " lies beyond XFD1048576");
      row_number = value;
    } else {
      ++row_number;
      if (row_number > kMaxRow) return std::unexpected("rows run beyond XFD1048576");
    }
    std::uint64_t column = 0;
    for (pugi::xml_node cell : row.children()) {
      if (local_name(cell.name()) != "c") continue;
      if (pugi::xml_attribute r = attribute_named(cell, "r")) {
        auto reference = parse_cell_reference(r.value());
        if (!reference) return std::unexpected(reference.error());
        column = reference->first;
        if (reference->second != row_number)
          return std::unexpected("cell " + std::string(r.value()) + " lies outside its row");
      } else {
        ++column;
        if (column > kMaxColumn) return std::unexpected("cells run beyond XFD1048576");
      }
      const std::string_view type = attribute_named(cell, "t").value();
      const pugi::xml_node value = child_named(cell, "v");
      std::string text;
      if (type == "inlineStr") {
        const pugi::xml_node inline_string = child_named(cell, "is");
        if (!inline_string && !value) continue;
        text = inline_string ? string_item_text(inline_string) : decode_xlsx_escapes(value.text().get());
      } else {
        if (!value) continue;
        const std::string_view raw = value.text().get();
        if (type == "s") {
          std::uint64_t index = 0;
          const auto result = std::from_chars(raw.data(), raw.data() + raw.size(), index);
          if (result.ec != std::errc{} || result.ptr != raw.data() + raw.size() || index >= shared.size())
            return std::unexpected("bad shared string index '" + std::string(raw) + "'");
          text = shared[index];
        } else if (type == "b") {
          text = raw == "1" || raw == "true" ? "true" : "false";
        } else if (type == "str" || type == "e" || type == "d") {
          text = decode_xlsx_escapes(raw);
        } else {
          if (raw.empty()) continue;
          double number = 0.0;
          const std::string_view digits = !raw.empty() && raw.front() == '+' ? raw.substr(1) : raw;
          const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), number);
          if (result.ec != std::errc{} || result.ptr != digits.data() + digits.size())
            return std::unexpected("bad number '" + std::string(raw) + "'");
          text = xlsx_number_text(number);
        }
      }
      cells[row_number][column] = std::move(text);
    }
  }

  SheetRows rows;
  if (cells.empty()) return rows;
  const std::uint64_t first_row = cells.begin()->first;
  const std::uint64_t last_row = cells.rbegin()->first;
  std::uint64_t first_column = std::numeric_limits<std::uint64_t>::max();
  for (const auto& [r, row] : cells) first_column = std::min(first_column, row.begin()->first);
  const std::uint64_t height = last_row - first_row + 1;
  if (height > written_rows + kSpareRangeRows)
    return std::unexpected("the used range spans " + std::to_string(height) + " rows of which only " +
                           std::to_string(written_rows) + " are written");
  rows.resize(static_cast<std::size_t>(height));
  for (auto& [r, row] : cells) {
    std::vector<std::string>& out = rows[static_cast<std::size_t>(r - first_row)];
    out.resize(static_cast<std::size_t>(row.rbegin()->first - first_column + 1));
    for (auto& [c, text] : row) out[static_cast<std::size_t>(c - first_column)] = std::move(text);
  }
  return rows;
}

std::string xlsx_number_text(double value) {
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return std::string(buffer.data(), result.ptr);
}

std::string decode_xlsx_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape_at = [&](std::size_t i) -> std::optional<char32_t> {
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return std::nullopt;
    std::uint32_t value = 0;
    const auto result = std::from_chars(text.data() + i + 2, text.data() + i + 6, value, 16);
    if (result.ec != std::errc{} || result.ptr != text.data() + i + 6) return std::nullopt;
    return static_cast<char32_t>(value);
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const auto unit = escape_at(i);
    if (!unit) {
      out.push_back(text[i]);
      ++i;
      continue;
    }
    char32_t c = *unit;
    i += 7;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (const auto low = escape_at(i); low && *low >= 0xDC00 && *low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
        i += 7;
      } else {
        c = 0xFFFD;
      }
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    zaruziru::utf8_append(out, c);
  }
  return out;
}

}  // namespace vorn::previewer::circuit
