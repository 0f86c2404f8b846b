/*
 * Opens an xlsx file as a zip archive held in memory and reads one worksheet by name into rows of
 * display texts. Reading follows the package's relationships from the root to the workbook part,
 * and from there to the sheet and the shared strings, which must be loaded before the sheet
 * because its cells refer to them by index. The sheet is first scanned while a second thread
 * inflates it; if the scan yields no cells object, the inflated text goes through the XML tree
 * instead. Both ways end in used_range_rows. Each part is inflated under one cap fixed when the
 * archive is opened.
 */
#include "previewer/circuit/xlsx_reader.hpp"

#include <zip.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <system_error>
#include <thread>
#include <utility>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "platform/bounded_file.hpp"
#include "previewer/circuit/xlsx_cells.hpp"
#include "previewer/circuit/xlsx_sheet_stream.hpp"
#include "previewer/circuit/xlsx_tree.hpp"

namespace vorn::previewer::circuit {
namespace {

// Joins a relationship target to the folder of the part that names it; "/" starts at the root.
std::string resolve_target(std::string_view base_folder, std::string_view target) {
  // The path is rebuilt segment by segment, so the result has no leading slash and can be looked
  // up as an archive name. From folder "xl", "worksheets/sheet1.xml" gives
  // "xl/worksheets/sheet1.xml" and "../media/a.png" gives "media/a.png".
  std::vector<std::string> parts;
  const auto push_path = [&](std::string_view path) {
    std::size_t start = 0;
    while (start <= path.size()) {
      const std::size_t slash = path.find('/', start);
      const std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
      if (part == "..") {
        // A ".." at the root has nothing to remove and is ignored, so the path stays within the
        // archive.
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

// A part's relationships lie in a "_rels" folder beside it: "xl/workbook.xml" gives
// "xl/_rels/workbook.xml.rels". The empty name gives "_rels/.rels", the relationships of the
// package itself.
std::string rels_of(std::string_view part) {
  const std::string folder = folder_of(part);
  const std::string_view file = part.substr(part.rfind('/') == std::string_view::npos ? 0 : part.rfind('/') + 1);
  return (folder.empty() ? std::string() : folder + "/") + "_rels/" + std::string(file) + ".rels";
}

struct Relationship {
  std::string type;
  std::string target;
};

// Relationship types are long URIs; comparing only their ending accepts the same type under
// different namespaces.
bool type_ends_with(std::string_view type, std::string_view suffix) {
  return type.size() >= suffix.size() && type.substr(type.size() - suffix.size()) == suffix;
}

}  // namespace

// Owns the file's bytes and the zip handle that reads from them. The bytes are lent to libzip, not
// copied, so they must stay unchanged for as long as the handle is open.
struct XlsxWorkbook::Archive {
  std::vector<std::uint8_t> bytes;
  zip_t* zip = nullptr;
  std::uint64_t inflation_cap = 0;

  // Runs before the members are destroyed, so the handle is closed while the bytes still exist.
  // Discarding closes it without writing anything back.
  ~Archive() {
    if (zip) zip_discard(zip);
  }

  bool has(const std::string& name) const { return zip_name_locate(zip, name.c_str(), 0) >= 0; }

  // The inflated part. The text grows only as far as the inflated bytes reach (the size the archive
  // declares is taken as a first guess within the cap, never trusted further).
  XlsxResult<std::string> read(const std::string& name) const {
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    if (index < 0) return std::unexpected("missing part " + name);
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) return std::unexpected("cannot open part " + name + ": " + zip_strerror(zip));
    // One byte past the cap tells a part that inflates beyond it.
    const std::uint64_t limit = inflation_cap + 1;
    std::uint64_t guess = 65536;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The extra byte lets the end be noticed without growing the buffer: with 100,000 declared
    // bytes the buffer holds 100,001, and after the last data the next read has room to return 0.
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE))
      guess = std::max<std::uint64_t>(guess, stat.size + 1);
    std::string out;
    std::size_t used = 0;
    while (true) {
      if (used == out.size()) {
        if (used >= limit) {
          zip_fclose(file);
          return std::unexpected("part " + name + " inflates beyond " + std::to_string(inflation_cap) + " bytes");
        }
        const std::uint64_t grown = out.empty() ? guess : static_cast<std::uint64_t>(out.size()) * 2;
        // Skips zeroing bytes that zip_fread is about to fill. What lies past `used` is therefore
        // unset until the final resize cuts it off. Growth stops at `limit`, so a part of exactly
        // the cap still passes and one byte more is refused.
        out.resize_and_overwrite(static_cast<std::size_t>(std::min(limit, grown)), [](char*, std::size_t n) { return n; });
      }
      const zip_int64_t got = zip_fread(file, out.data() + used, out.size() - used);
      if (got < 0) {
        // The message is built before the file is closed, because the error text belongs to the
        // file handle.
        std::string message = "cannot inflate part " + name + ": " + zip_file_strerror(file);
        zip_fclose(file);
        return std::unexpected(std::move(message));
      }
      if (got == 0) break;
      used += static_cast<std::size_t>(got);
    }
    zip_fclose(file);
    out.resize(used);
    return out;
  }

  // The cells of a worksheet part read straight from its text while a second thread is still
  // inflating it, or, when the text is not plain, the whole inflated text for the tree parser.
  // Without a declared size, or when the part inflates past it, the part is read as a whole first.
  struct StreamedPart {
    std::optional<SheetCells> cells;
    std::string text;
  };

  // One thread writes into a buffer of fixed size and publishes its length, while this one parses
  // the bytes published so far. On success the result has either `cells` or `text` filled in.
  // Until the thread is joined, nothing else here touches the zip handle.
  XlsxResult<StreamedPart> stream(const std::string& name, const std::vector<std::string>& shared) const {
    const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (index < 0 || zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
      return read_then_stream(name, shared);
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) return std::unexpected("cannot open part " + name + ": " + zip_strerror(zip));
    // One byte past the cap tells a part that inflates beyond it; one past the declared size, a
    // size that was not true.
    const std::uint64_t limit = inflation_cap + 1;
    const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(limit, stat.size + 1));
    StreamedPart part;
    // Allocated once at its full size: the parser holds pointers into the buffer while it is being
    // filled, so it must not be regrown.
    part.text.resize_and_overwrite(room, [](char*, std::size_t n) { return n; });

    // The inflated length so far, with the top bit set once the inflating thread has ended.
    constexpr std::uint64_t kEnded = 1ull << 63;
    std::atomic<std::uint64_t> progress{0};
    enum class Outcome : std::uint8_t { Whole, Failed, Beyond, Untrue };
    // These two are plain variables written by the inflating thread; they may be read only after
    // the join.
    Outcome outcome = Outcome::Whole;
    std::string failure;
    char* const bytes = part.text.data();
    const auto inflate = [&] {
      constexpr std::size_t kChunk = 256 << 10;
      std::size_t used = 0;
      while (true) {
        // The buffer is full. At the cap this already means too much. Otherwise one more byte is
        // tried: with 100 declared bytes there is room for 101, so a part of 101 bytes ends here
        // and stays whole, while one of 102 is marked untrue and read again.
        if (used == room) {
          char probe = 0;
          const zip_int64_t got = room == limit ? 1 : zip_fread(file, &probe, 1);
          if (got < 0) {
            outcome = Outcome::Failed;
            failure = zip_file_strerror(file);
          } else if (got > 0) {
            outcome = room == limit ? Outcome::Beyond : Outcome::Untrue;
          }
          break;
        }
        const zip_int64_t got = zip_fread(file, bytes + used, std::min(kChunk, room - used));
        if (got < 0) {
          outcome = Outcome::Failed;
          failure = zip_file_strerror(file);
          break;
        }
        if (got == 0) break;
        used += static_cast<std::size_t>(got);
        // The release store pairs with the acquire load in the reader: whoever sees the new length
        // also sees the bytes below it. Publishing after every read, of at most 256 KiB, lets
        // parsing start early.
        progress.store(used, std::memory_order_release);
        progress.notify_one();
      }
      // Set on failure as well as at the end; without it the reader would wait forever for bytes
      // that never come.
      progress.store(used | kEnded, std::memory_order_release);
      progress.notify_one();
    };
    // Joined on every way out, before the part's file is closed.
    std::jthread inflating;
    try {
      inflating = std::jthread(inflate);
    } catch (const std::system_error&) {
      // When no thread can be started, the part is inflated here in full; the reader then finds
      // the end mark set and does not wait.
      inflate();
    }
    // The text starts out empty, with both pointers at the first byte. The callback blocks until
    // the published length differs from what was seen or the end is marked, then moves `end`
    // forward and reports whether it moved. If the last bytes and the end mark arrive together, it
    // returns true once and false on the next call.
    SheetText text{bytes, bytes, [&](const char*& end) {
                     std::uint64_t now = progress.load(std::memory_order_acquire);
                     const auto seen = static_cast<std::uint64_t>(end - bytes);
                     while ((now & ~kEnded) == seen && !(now & kEnded)) {
                       progress.wait(now, std::memory_order_acquire);
                       now = progress.load(std::memory_order_acquire);
                     }
                     end = bytes + (now & ~kEnded);
                     return (now & ~kEnded) != seen;
                   }};
    // Only a whole text counts: a failed or cut inflation leaves what was read unused.
    std::optional<SheetCells> cells = stream_sheet_cells(text, shared);
    // Needed even when the parser stopped early: the tree parser wants the whole text, and
    // `outcome` is settled only when the thread has ended.
    if (inflating.joinable()) inflating.join();
    zip_fclose(file);
    switch (outcome) {
      case Outcome::Failed: return std::unexpected("cannot inflate part " + name + ": " + failure);
      case Outcome::Beyond:
        return std::unexpected("part " + name + " inflates beyond " + std::to_string(inflation_cap) + " bytes");
      case Outcome::Untrue: return read_then_stream(name, shared);
      case Outcome::Whole: break;
    }
    // The declared size may also be too large, so the text is cut to the bytes that were really
    // inflated.
    part.text.resize(static_cast<std::size_t>(progress.load() & ~kEnded));
    if (cells) {
      part.cells = std::move(cells);
      // The cells own their strings, so the inflated text is no longer needed.
      part.text.clear();
    }
    return part;
  }

  XlsxResult<StreamedPart> read_then_stream(const std::string& name, const std::vector<std::string>& shared) const {
    auto text = read(name);
    if (!text) return std::unexpected(text.error());
    StreamedPart part;
    // If parsing yields no cells, the text is handed on so the caller can try the tree parser
    // without inflating the part again.
    part.cells = stream_sheet_cells(*text, shared);
    if (!part.cells) part.text = std::move(*text);
    return part;
  }

  // A parsed part; the document's texts point into the part's own inflated bytes.
  struct XmlPart {
    std::string bytes;
    pugi::xml_document document;
  };

  // Returned by pointer because the document refers to `bytes` by address; moving the struct could
  // move a short string's characters and leave the document pointing at the old place.
  XlsxResult<std::unique_ptr<XmlPart>> xml(const std::string& name) const {
    auto text = read(name);
    if (!text) return std::unexpected(text.error());
    return parse(name, std::move(*text));
  }

  static XlsxResult<std::unique_ptr<XmlPart>> parse(const std::string& name, std::string text) {
    auto part = std::make_unique<XmlPart>();
    part->bytes = std::move(text);
    // Parsing in place rewrites the buffer, so the text must already be in its final home.
    // Whitespace-only text is kept, since a string of nothing but spaces is a value too.
    const pugi::xml_parse_result parsed = part->document.load_buffer_inplace(
        part->bytes.data(), part->bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed)
      return std::unexpected("broken XML in " + name + " at byte " + std::to_string(parsed.offset) + ": " +
                             parsed.description());
    return part;
  }

  // Maps relationship ids to types and resolved part names. A part without a relationships file
  // has none, which is not an error. Targets are relative to the folder of the part itself, not to
  // its "_rels" folder, and external ones are left out as they name nothing in the archive. If an
  // id occurs twice, the first entry stays.
  XlsxResult<std::map<std::string, Relationship>> relationships(const std::string& part) const {
    std::map<std::string, Relationship> out;
    const std::string name = rels_of(part);
    if (!has(name)) return out;
    auto document = xml(name);
    if (!document) return std::unexpected(document.error());
    const std::string folder = folder_of(part);
    for (pugi::xml_node node : xml_child_named((*document)->document, "Relationships").children()) {
      if (!local_name_is(node.name(), "Relationship")) continue;
      const std::string_view mode = xml_attribute_named(node, "TargetMode").value();
      if (mode == "External") continue;
      out.emplace(xml_attribute_named(node, "Id").value(),
                  Relationship{xml_attribute_named(node, "Type").value(),
                               resolve_target(folder, xml_attribute_named(node, "Target").value())});
    }
    return out;
  }
};

XlsxWorkbook::XlsxWorkbook(std::unique_ptr<Archive> archive) : archive_(std::move(archive)) {}
// Defined here, where Archive is a complete type, as the unique pointer to it must be able to
// delete it.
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
  // The cap grows with the file but stays between the floor and the part limit, which wins if they
  // conflict. With a floor of 1,000, a ratio of 10 and a part limit of 5,000, archives of 50, 300
  // and 900 bytes get caps of 1,000, 3,000 and 5,000.
  const std::uint64_t by_ratio = std::max(limits.inflation_floor, archive->bytes.size() * limits.inflation_ratio);
  archive->inflation_cap = std::min(limits.part_bytes, by_ratio);
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays with the archive object.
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
    // Only a successful open takes over the source; after a failure it is still ours to free.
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
  const pugi::xml_node sheets = xml_child_named(xml_child_named((*workbook)->document, "workbook"), "sheets");
  for (pugi::xml_node sheet : sheets.children()) {
    // The name must match byte for byte, including case. The first sheet that matches decides, and
    // its id leads through the workbook's relationships to the part.
    if (!local_name_is(sheet.name(), "sheet") || std::string_view(xml_attribute_named(sheet, "name").value()) != sheet_name)
      continue;
    const auto it = relationships->find(xml_attribute_named(sheet, "id").value());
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
    // A workbook need not have shared strings. With neither a relationship nor a part at the usual
    // place the list stays empty, and a cell that refers to it fails as a bad index.
    if (!shared_part && archive.has("xl/sharedStrings.xml")) shared_part = "xl/sharedStrings.xml";
    if (shared_part) {
      auto strings = archive.xml(*shared_part);
      if (!strings) return std::unexpected(strings.error());
      // Empty items are added too, since cells refer to strings by position and a skipped item
      // would shift all later ones.
      for (pugi::xml_node item : xml_child_named((*strings)->document, "sst").children())
        if (local_name_is(item.name(), "si")) shared.push_back(decoded_xlsx_escapes(string_item_raw_text(item)));
    }
  }

  auto streamed = archive.stream(*sheet_part, shared);
  if (!streamed) return std::unexpected(streamed.error());
  // A present but empty collection is a valid empty sheet and gives no rows; only a missing one
  // leads to the tree parser.
  if (streamed->cells) return used_range_rows(std::move(*streamed->cells));
  auto sheet = Archive::parse(*sheet_part, std::move(streamed->text));
  if (!sheet) return std::unexpected(sheet.error());
  auto cells = tree_sheet_cells((*sheet)->document, shared);
  if (!cells) return std::unexpected(cells.error());
  return used_range_rows(std::move(*cells));
}

std::string xlsx_number_text(double value) {
  // Fixed notation writes out every place, so 1e21 becomes a 1 with 21 zeros. The shortest exact
  // form of a double needs at most some 330 characters this way, for the tiniest values, so the
  // buffer suffices and the result is not tested.
  std::array<char, 400> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  return std::string(buffer.data(), result.ptr);
}

std::string decode_xlsx_escapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto escape_at = [&](std::size_t i) -> std::optional<char32_t> {
    // An escape takes exactly seven bytes, and all four middle ones must be hex digits; anything
    // else stays in the text as it is.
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
      // Characters beyond U+FFFF are written as two escapes: "_xD83D__xDE00_" gives 0x10000 +
      // (0x3D << 10) + 0x200 = U+1F600. A half without its partner becomes U+FFFD, and an escape
      // after it that does not fit is left to be decoded by itself.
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
