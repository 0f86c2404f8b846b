/*
 * Interprets the pairs that many kinds of record share: handles, common entity properties,
 * application groups and extended data. The functions pull further pairs from the section reader's
 * stream when a code opens a group or a run of extended data. The pair that ends extended data
 * belongs to whoever reads next, so it is handed back through the stream's push_back. Stream
 * errors are passed up to the caller, while a handle or number that cannot be parsed mostly leaves
 * its target as it was. A group left open produces a note and reading goes on.
 */
#include "io/dxf/reader/record_readers.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "document/unicode_text.hpp"

namespace zaruziru {

namespace {

// Must stay constexpr: parse_handle_rule builds its lookup table from it at compile time. -1 marks
// a character that is no digit.
constexpr int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// 1004 text: pieces of two bytes (the last may have one); each an optional '+' and hex digits.
std::vector<std::uint8_t> extended_data_bytes(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2 + 1);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    std::string_view piece = text.substr(i, 2);
    // The sign takes up one of the piece's two characters, so "+A" gives 0x0A and a lone "+" gives
    // no byte.
    if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
    if (piece.empty()) continue;
    int value = 0;
    bool ok = true;
    for (char c : piece) {
      int d = hex_digit(c);
      if (d < 0) {
        ok = false;
        break;
      }
      value = value * 16 + d;
    }
    // A bad digit drops its own piece only: "4GFF" gives 0xFF. An odd last character still counts,
    // so "ABC" gives 0xAB, 0x0C.
    if (ok) out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

// The codes that stay inside extended data are 1000-1005, 1010-1013, 1020-1023, 1030-1033,
// 1040-1042, 1070 and 1071. Everything else ends it, including the group 0 pair of the next
// record.
bool ends_extended_data(std::int32_t code) {
  if (code < 1000 || code > 1071) return true;
  return (code >= 1006 && code <= 1009) || (code >= 1014 && code <= 1019) || (code >= 1024 && code <= 1029) ||
         (code >= 1034 && code <= 1039) || (code >= 1043 && code <= 1069);
}

// A point is stored when its z coordinate arrives, so the z code selects the kind: 1011, 1021,
// 1031 make a WorldPosition, and 1030 falls to the plain Point.
ExtendedDataKind point_kind_of_z_code(std::int32_t code) {
  switch (code) {
    case 1031: return ExtendedDataKind::WorldPosition;
    case 1032: return ExtendedDataKind::WorldDisplacement;
    case 1033: return ExtendedDataKind::WorldDirection;
    default: return ExtendedDataKind::Point;
  }
}

// Reads an application group of a record with `take`; a group that the next record ends leaves a
// note naming the record it belongs to.
template <class Closes, class Take>
CadResult<void> read_noted_group(DxfSectionReader& reader, Closes&& closes, Take&& take) {
  // The location still names this record: the group 0 pair that may end the group moves it on.
  DxfReadLocation record = reader.stream.location();
  auto closed = read_application_group_until(reader.stream, closes, take);
  if (!closed) return std::unexpected(std::move(closed.error()));
  // An unclosed group is no error: what `take` has gathered is kept and the caller carries on.
  if (!*closed)
    reader.note(NotificationType::Warning,
                unclosed_group_note(record.record_name.value_or(""), record.handle.value_or(Handle{})));
  return {};
}

// Accepts whatever pair is offered as the end of a group, where skip_application_group insists on
// "}".
bool any_group_end(const DxfPair&) { return true; }

// Skips an application-data group of another application up to its closing 102 "}".
CadResult<void> skip_application_group(DxfSectionReader& reader) {
  return read_noted_group(
      reader, [](const DxfPair& pair) { return pair.trimmed_text() == "}"; }, [](const DxfPair&) {});
}

struct ClassNameRow {
  std::string_view dxf_name;
  std::string_view class_name;
};

// The DXF names must be in upper case, because the lookup compares them with an upper-cased name.
constexpr ClassNameRow kClassNames[] = {
    {"WALL", "PtDbWall"},
    {"MCSDBOBJECT", "mcsDbObject"},
    {"NOTEPOSITION", "mcsDbObjectNotePosition"},
    {"SPDSLEVELMARK", "mcsDbObjectLevelMark"},
    {"SPDSRELATIONMARK", "mcsDbObjectRelationMark"},
    {"MCDBCONTAINER2", "McDbContainer2"},
    {"NPOCOLLECTION", "AcDbImpNonPersistentObjectsCollection"},
    {"XREFPANELOBJECT", "ExAcXREFPanelObject"},
    {"EXACXREFPANELOBJECT", "ExAcXREFPanelObject"},
    {"AEC_REFEDIT_STATUS_TRACKER", "AecDbRefEditStatusTracker"},
    {"ACAD_PROXY_ENTITY_WRAPPER", "AcDbProxyEntityWrapper"},
    {"ACAD_PROXY_OBJECT_WRAPPER", "AcDbProxyObjectWrapper"},
    {"LSDEFINITION", "AcDbLSDefinition"},
    {"LSPOINTCOMPONENT", "AcDbLSPointComponent"},
    {"LSSYMBOLCOMPONENT", "AcDbLSSymbolComponent"},
    {"LSSTROKEPATTERNCOMPONENT", "AcDbLSStrokePatternComponent"},
    {"LSINTERNALCOMPONENT", "AcDbLSInternalComponent"},
    {"LSCOMPOUNDCOMPONENT", "AcDbLSCompoundComponent"},
};

}  // namespace

// Expects the 102 pair that opens the group to have been read already, with the stream standing at
// the group's first member.
CadResult<void> read_common_application_group(DxfSectionReader& reader, const DxfPair& pair,
                                              CommonEntityData& common) {
  std::string_view text = pair.trimmed_text();
  if (text.empty()) return {};
  if (text == "{ACAD_REACTORS") {
    auto reactors = read_reactor_handles(reader);
    if (!reactors) return std::unexpected(std::move(reactors.error()));
    // An empty list is stored only when extras exist already; there it replaces reactors from an
    // earlier group. Otherwise extras are left alone.
    if (!reactors->empty() || common.extras) common.extra_mut().reactors = std::move(*reactors);
    return {};
  }
  if (text == "{ACAD_XDICTIONARY") {
    auto dictionary = read_xdictionary_handle(reader);
    if (!dictionary) return std::unexpected(std::move(dictionary.error()));
    if (dictionary->has_value() || common.extras) common.extra_mut().xdictionary_handle = *dictionary;
    return {};
  }
  // The whole group is consumed so that its codes are not mistaken for the entity's own. Text
  // without an opening brace, such as a stray "}", is ignored.
  if (text.front() == '{') return skip_application_group(reader);
  return {};
}

// Accepts an optional '+' and hexadecimal digits up to 64 bits, without trimming blanks. Anything
// else gives nullopt, which lets callers tell a bad handle from handle 0 and keep the value they
// had.
std::optional<Handle> parse_handle_rule(std::string_view text) {
  // Every record has one or two handles: the digits are looked up, not compared.
  static constexpr auto kHexDigits = [] {
    std::array<std::int8_t, 256> table{};
    for (auto& d : table) d = -1;
    for (int c = 0; c < 256; ++c) table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(hex_digit(static_cast<char>(c)));
    return table;
  }();
  // Without this test a lone "+" would pass the loop with no digits and come out as handle 0.
  if (text.empty() || text == "+" || text == "-") return std::nullopt;
  if (text.front() == '+') text.remove_prefix(1);
  std::uint64_t value = 0;
  for (char c : text) {
    // The index goes through unsigned char because a plain char of 0x80 or above may be negative.
    const int d = kHexDigits[static_cast<unsigned char>(c)];
    if (d < 0) return std::nullopt;
    // Tested before the shift, which would otherwise push the top digit out. Sixteen F digits
    // still fit, a seventeenth is refused, and leading zeros cost nothing.
    if (value > (UINT64_MAX >> 4)) return std::nullopt;
    value = (value << 4) | static_cast<std::uint64_t>(d);
  }
  return Handle{value};
}

// Trims first, and turns unreadable text into the default handle, so the result does not show
// whether parsing failed.
Handle parse_handle_text(std::string_view text) {
  return parse_handle_rule(trim_dxf_text(text)).value_or(Handle{});
}

std::uint8_t transparency_of_value(std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  // The mask ignores the lowest bit of the top byte, so 0x02 and 0x03 both mark an alpha value.
  // The low byte is then inverted: 0x020000FF gives 0 (opaque) and 0x0200007F gives 128. Any other
  // marker gives 0.
  if ((v & 0xFE000000u) == 0x02000000u) return static_cast<std::uint8_t>(255 - (v & 0xFF));
  return 0;
}

// Pairs keep their alignment when one is skipped, and an odd last character is dropped: "0A1"
// gives 0x0A. Blanks are not trimmed here, and a leading one would shift every pair.
std::vector<std::uint8_t> lenient_hex_bytes(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int hi = hex_digit(text[i]);
    int lo = hex_digit(text[i + 1]);
    if (hi >= 0 && lo >= 0) out.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
  }
  return out;
}

// True means the code is one of the shared ones, even when its value could not be used and the
// field kept its old content. False leaves the pair to the caller's own codes. Codes 102 and 1001
// also move the stream on, so the caller must not assume that only `pair` was consumed.
CadResult<bool> read_common_entity_code(DxfSectionReader& reader, const DxfPair& pair, CommonEntityData& common) {
  switch (pair.raw_code) {
    case 5:
      if (auto h = parse_handle_rule(pair.trimmed_text())) common.handle = *h;
      return true;
    case 6:
      common.linetype = pair.value_text();
      return true;
    case 48:
      if (auto d = pair.value.as_double()) common.linetype_scale = *d;
      return true;
    case 60:
      if (auto v = pair.value.as_i16()) common.invisible = *v != 0;
      return true;
    case 67:
      // Only the value 1 has an effect; other values leave the space as it was.
      if (pair.value.as_i64() == 1) common.space = 1;
      return true;
    case 102: {
      auto done = read_common_application_group(reader, pair, common);
      if (!done) return std::unexpected(std::move(done.error()));
      return true;
    }
    case 330:
      if (auto h = parse_handle_rule(pair.trimmed_text())) common.owner_handle = *h;
      return true;
    case 348: {
      auto h = parse_handle_rule(pair.trimmed_text());
      if (!h) return true;
      // Handles fill the free slots in order of arrival; once all slots are taken, further ones
      // are dropped.
      for (auto& slot : common.extra_mut().visual_style_handles) {
        if (!slot) {
          slot = *h;
          break;
        }
      }
      return true;
    }
    case 420:
      if (auto v = pair.value.as_i32()) common.color = Color::from_true_color(static_cast<std::uint32_t>(*v));
      return true;
    case 430:
      common.extra_mut().color_name = std::string(pair.value_text());
      return true;
    case 440:
      if (auto v = pair.value.as_i32()) common.transparency = transparency_of_value(*v);
      return true;
    case 1001: {
      // read_extended_data has to see the 1001 pair itself, since it discards values that come
      // before an application name.
      reader.stream.push_back(pair);
      auto xdata = read_extended_data(reader);
      if (!xdata) return std::unexpected(std::move(xdata.error()));
      if (!xdata->data.empty() || common.extras) common.extra_mut().extended_data = std::move(xdata->data);
      // This pair is often the start of the next record; if it were not pushed back, it would be
      // lost.
      if (xdata->ending) reader.stream.push_back(std::move(*xdata->ending));
      return true;
    }
    default:
      return false;
  }
}

// Collects one record for each 1001 pair, up to the first code that is not extended data. That
// pair is returned in `ending`; at the end of the data `ending` stays empty.
CadResult<ExtendedDataResult> read_extended_data(DxfSectionReader& reader) {
  ExtendedDataResult result;
  std::optional<ExtendedDataRecord> current;
  PointAccumulator point;
  // Closes the open record, if there is one. It has to run before a new application name and
  // before both normal exits, or the last record would be missing from the result.
  auto finish = [&] {
    if (current) result.data.records.push_back(std::move(*current));
    current.reset();
  };
  for (;;) {
    auto next = reader.stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) {
      finish();
      return result;
    }
    DxfPair& pair = **next;
    const std::int32_t code = pair.raw_code;
    if (ends_extended_data(code)) {
      finish();
      result.ending = std::move(pair);
      return result;
    }
    if (code == 1001) {
      finish();
      current.emplace();
      current->application_name = pair.text();
      continue;
    }
    // Values before the first application name have no record to go into.
    if (!current) continue;
    auto& values = current->values;
    switch (code) {
      case 1000: values.push_back(ExtendedDataValue::string(pair.text())); break;
      case 1002: values.push_back(ExtendedDataValue::control_string(pair.text())); break;
      case 1003: values.push_back(ExtendedDataValue::layer_name(pair.text())); break;
      case 1004: values.push_back(ExtendedDataValue::binary(extended_data_bytes(pair.value_text()))); break;
      case 1005:
        if (auto h = parse_handle_rule(pair.value_text())) values.push_back(ExtendedDataValue::handle(*h));
        break;
      case 1040:
      case 1041:
      case 1042:
        if (auto d = pair.value.as_double()) {
          auto kind = code == 1040 ? ExtendedDataKind::Real
                                   : (code == 1041 ? ExtendedDataKind::Distance : ExtendedDataKind::ScaleFactor);
          values.push_back(ExtendedDataValue::real(kind, *d));
        }
        break;
      case 1070:
        if (auto v = pair.value.as_i16()) values.push_back(ExtendedDataValue::int16(*v));
        break;
      case 1071:
        if (auto v = pair.value.as_i32()) values.push_back(ExtendedDataValue::int32(*v));
        break;
      default:
        if (code >= 1010 && code <= 1013) {
          // An x coordinate starts a new point, so leftovers of an incomplete one cannot mix with
          // it.
          point.reset();
          point_axis_of_code(point, pair);
        } else if (code >= 1020 && code <= 1023) {
          point_axis_of_code(point, pair);
        } else if (code >= 1030 && code <= 1033) {
          point_axis_of_code(point, pair);
          // Without both x and y the point is dropped, while a missing z counts as 0. For example,
          // 1010 = 1, 1020 = 2, 1030 = 3 stores Point (1, 2, 3).
          if (point.has_xy())
            values.push_back(
                ExtendedDataValue::point(point_kind_of_z_code(code), Vector3{*point.x, *point.y, point.z.value_or(0.0)}));
          // Keeps a second z code from storing another point with the same x and y.
          point.reset();
        }
        break;
    }
  }
}

std::string unclosed_group_note(std::string_view name, Handle handle) {
  return fmt::format("{} {}: application group not closed before the next object", name, handle.to_hex());
}

// Call after the opening 102 pair. Handles keep the file's order, duplicates included; unreadable
// ones are left out.
CadResult<std::vector<Handle>> read_reactor_handles(DxfSectionReader& reader) {
  std::vector<Handle> handles;
  auto read = read_noted_group(reader, any_group_end, [&](const DxfPair& pair) {
    if (pair.raw_code == 330)
      if (auto h = parse_handle_rule(pair.trimmed_text())) handles.push_back(*h);
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return handles;
}

CadResult<std::optional<Handle>> read_xdictionary_handle(DxfSectionReader& reader) {
  std::optional<Handle> result;
  auto read = read_noted_group(reader, any_group_end, [&](const DxfPair& pair) {
    // With several 360 pairs the last readable one wins.
    if (pair.raw_code == 360)
      if (auto h = parse_handle_rule(pair.trimmed_text())) result = *h;
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return result;
}

// Returns whether the entry is marked annotative; the rest of its extended data is read and
// dropped. `pair` should be a 1001 pair: one that is not extended data would end the run at once
// and be pushed back again, with no progress made.
CadResult<bool> read_table_entry_common(DxfSectionReader& reader, DxfPair pair) {
  reader.stream.push_back(std::move(pair));
  auto xdata = read_extended_data(reader);
  if (!xdata) return std::unexpected(std::move(xdata.error()));
  if (xdata->ending) reader.stream.push_back(std::move(*xdata->ending));
  const ExtendedDataRecord* app = xdata->data.find("AcadAnnotative");
  if (!app) return false;
  std::optional<std::int16_t> last;
  // The last 16-bit integer decides: values 1, 1 give true and 1, 0 give false. With none at all
  // the entry is not annotative.
  for (const auto& v : app->values)
    if (auto i = v.as_int16(); i && v.kind == ExtendedDataKind::Integer16) last = *i;
  return last.has_value() && *last != 0;
}

// The group code, not the text, decides which type the entry holds. A value that cannot be read
// becomes false, zero or the default handle of that type, so the pair is never dropped.
ClassPayloadEntry group_value_from_pair(std::string_view subclass, const DxfPair& pair) {
  ClassPayloadEntry entry;
  entry.text = std::string(subclass);
  entry.group_code = pair.raw_code;
  const auto integer = pair.value.as_i64().value_or(0);
  switch (value_kind_of_code(pair.raw_code)) {
    case DxfValueKind::Bool: entry.value = pair.value.as_bool().value_or(false); break;
    // The casts select the stored type and keep only the low bits: an integer of 300 would be
    // stored as 44 in a byte.
    case DxfValueKind::Byte: entry.value = static_cast<std::uint8_t>(integer); break;
    case DxfValueKind::Int16: entry.value = static_cast<std::int16_t>(integer); break;
    case DxfValueKind::Int32: entry.value = static_cast<std::int32_t>(integer); break;
    case DxfValueKind::Int64: entry.value = integer; break;
    case DxfValueKind::Double: entry.value = pair.value.as_double().value_or(0.0); break;
    case DxfValueKind::BinaryChunk: entry.value = lenient_hex_bytes(pair.trimmed_text()); break;
    case DxfValueKind::Handle: entry.value = parse_handle_text(pair.value_text()); break;
    default: entry.value = pair.text(); break;
  }
  return entry;
}

// Letter case does not matter: "wall" gives "PtDbWall". Unlisted names give the general
// "AcDbObject". The returned view refers to a string literal, so it stays valid after the call.
std::string_view class_name_for_dxf_name(std::string_view dxf_name) {
  // Every name of the table is ASCII, so only ASCII-only names can match.
  std::string upper = unicode_upper(dxf_name);
  for (const auto& row : kClassNames)
    if (row.dxf_name == upper) return row.class_name;
  return "AcDbObject";
}

}  // namespace zaruziru
