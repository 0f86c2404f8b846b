/*
 * Reads the TABLES section into the document and, once the last section is read, settles the
 * handles and names that the tables left open. read_dxf_tables finds each TABLE, read_table reads
 * its head and picks a reader by the table's name, and that reader gives read_entries the small
 * functions that make, fill and store one entry. An entry starts from a default, is filled pair by
 * pair in whatever order the file has them, and goes into the document only when its last pair is
 * read. The later passes work on the whole document and share its handle counter, the header's two
 * space handles and the layouts that name those spaces. move_own_objects_off_file_handles has to
 * run before give_block_records_handles, as it clears the places that the second one fills.
 */
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_set>

#include "zaruziru/document/document.hpp"
#include "zaruziru/document/entity_handles.hpp"
#include "zaruziru/document/reference_rewrite.hpp"
#include "zaruziru/document/table_record_handles.hpp"
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"
#include "zaruziru/io/dxf/reader/records/extended_data_reader.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/sections/read_sections.hpp"
#include "zaruziru/io/dxf/reader/sections/table_entry_loop.hpp"
#include "zaruziru/io/dxf/reader/sections/view_vport_dimstyle_entries.hpp"

namespace zaruziru {

using table_reading::no_between;
using table_reading::radians_from_degrees;
using table_reading::read_entries;

namespace {

// The nine tables the document keeps, with the header field that records each table's handle.
enum class TableKind : std::uint8_t { Layer, LineType, Style, BlockRecord, DimStyle, AppId, Ucs, View, VPort, Other };

// Ties a table's DXF name to its kind and to the header field that repeats its handle. The field
// is a pointer to member, so set_table_handle can write to whichever header variable the row names
// without a switch of its own.
struct SymbolTableRow {
  std::string_view name;
  TableKind kind;
  Handle HeaderVariables::*header_handle;
};

// TableKind::Other has no row here: a name that is not in this list gives no row at all, and
// read_table skips such a table's entries.
constexpr SymbolTableRow kTables[] = {
    {"LAYER", TableKind::Layer, &HeaderVariables::layer_table_handle},
    {"LTYPE", TableKind::LineType, &HeaderVariables::linetype_table_handle},
    {"STYLE", TableKind::Style, &HeaderVariables::text_style_table_handle},
    {"BLOCK_RECORD", TableKind::BlockRecord, &HeaderVariables::block_record_table_handle},
    {"DIMSTYLE", TableKind::DimStyle, &HeaderVariables::dim_style_table_handle},
    {"APPID", TableKind::AppId, &HeaderVariables::app_id_table_handle},
    {"UCS", TableKind::Ucs, &HeaderVariables::ucs_table_handle},
    {"VIEW", TableKind::View, &HeaderVariables::view_table_handle},
    {"VPORT", TableKind::VPort, &HeaderVariables::vport_table_handle},
};

// The comparison is exact, case included, so "Layer" finds nothing. The result points into the
// constant array and stays valid for the whole run; null means a table the document does not
// model.
const SymbolTableRow* find_table(std::string_view name) {
  for (const auto& row : kTables)
    if (row.name == name) return &row;
  return nullptr;
}

// The default case stands for VPort, and Other would land there too. Callers pass the kind of a
// kTables row, which is never Other; a new kind needs its own case here, or its handle would
// overwrite that of the VPORT table.
Handle& table_own_handle(Document& d, TableKind kind) {
  switch (kind) {
    case TableKind::Layer: return d.layers.handle;
    case TableKind::LineType: return d.linetypes.handle;
    case TableKind::Style: return d.text_styles.handle;
    case TableKind::BlockRecord: return d.block_records.handle;
    case TableKind::DimStyle: return d.dim_styles.handle;
    case TableKind::AppId: return d.app_ids.handle;
    case TableKind::Ucs: return d.ucss.handle;
    case TableKind::View: return d.views.handle;
    default: return d.vports.handle;
  }
}

// Called when a table's head is met, so the file's entries replace what the document held, the
// defaults of a new document included. A second table of the same name in one file likewise starts
// from empty.
void clear_table(Document& d, TableKind kind) {
  switch (kind) {
    case TableKind::Layer: d.layers.clear(); break;
    case TableKind::LineType: d.linetypes.clear(); break;
    case TableKind::Style: d.text_styles.clear(); break;
    case TableKind::BlockRecord: d.block_records.clear(); break;
    case TableKind::DimStyle: d.dim_styles.clear(); break;
    case TableKind::AppId: d.app_ids.clear(); break;
    case TableKind::Ucs: d.ucss.clear(); break;
    case TableKind::View: d.views.clear(); break;
    case TableKind::VPort: d.vports.clear(); break;
    case TableKind::Other: break;
  }
}

// The handle is kept in two places, the table and the header. Both are written here together so
// that they cannot drift apart.
void set_table_handle(Document& d, const SymbolTableRow& row, Handle h) {
  table_own_handle(d, row.kind) = h;
  d.header.*row.header_handle = h;
}

// Text that does not parse as a handle leaves the target as it was, so a bad pair keeps the
// default or the value of an earlier pair and does not fail the read.
void set_handle(Handle& target, const DxfPair& pair) {
  if (auto h = Handle::from_hex_digits(pair.value_text())) target = *h;
}

// ---- APPID --------------------------------------------------------------------------------------

CadResult<void> read_app_id_table(DxfSectionReader& reader, Document& document) {
  // The entry starts under the name "ACAD", so one that carries no group 2 is stored under that
  // name.
  return read_entries(
      reader, document, "APPID", [] { return AppId("ACAD"); },
      [](DxfSectionReader&, AppId& e, const DxfPair& p) -> CadResult<void> {
        if (p.raw_code == 2) e.name.assign(p.value_text());
        else if (p.raw_code == 5) set_handle(e.handle, p);
        return {};
      },
      [&](DxfSectionReader&, AppId& e) { document.app_ids.insert(std::move(e)); }, no_between());
}

// ---- UCS ----------------------------------------------------------------------------------------

struct UcsEntry {
  Ucs ucs{"World"};
  // The coordinates of a point arrive as separate pairs, so they are gathered here and turned into
  // vectors only when the entry is stored.
  std::array<PointAccumulator, 3> points;  // origin, X axis, Y axis
};

// A point counts only when both X and Y came. A missing Z is taken as 0, and a point without X or
// Y leaves the target at its default.
void finish_point(const PointAccumulator& acc, Vector3& target) {
  if (acc.has_xy()) target = Vector3{*acc.x, *acc.y, acc.z.value_or(0.0)};
}

CadResult<void> read_ucs_table(DxfSectionReader& reader, Document& document) {
  return read_entries(
      reader, document, "UCS", [] { return UcsEntry{}; },
      [](DxfSectionReader&, UcsEntry& e, const DxfPair& p) -> CadResult<void> {
        const std::int32_t c = p.raw_code;
        // The tens digit of the code tells the axis and the units digit the point: 11, 21 and 31
        // are X, Y and Z of points[1], the X axis direction. The range test keeps the index c % 10
        // within 0 to 2.
        if ((c >= 10 && c <= 12) || (c >= 20 && c <= 22) || (c >= 30 && c <= 32)) {
          point_axis_of_code(e.points[static_cast<std::size_t>(c % 10)], p);
          return {};
        }
        switch (c) {
          case 2: e.ucs.name.assign(p.value_text()); break;
          case 5: set_handle(e.ucs.handle, p); break;
          case 70:
            if (auto v = p.value.as_i16()) {
              // The flags are independent bits: a value of 48 (16 + 32) marks the entry as xref
              // dependent and resolved but not as referenced.
              e.ucs.xref_dependent = (*v & 16) != 0;
              e.ucs.xref_resolved = (*v & 32) != 0;
              e.ucs.referenced = (*v & 64) != 0;
            }
            break;
          case 71:
            if (auto v = p.value.as_i16()) e.ucs.ortho_origin_type = *v;
            break;
          case 79:
            if (auto v = p.value.as_i16()) e.ucs.ortho_type = *v;
            break;
          case 146:
            if (auto d = p.value.as_double()) e.ucs.elevation = *d;
            break;
          case 345: set_handle(e.ucs.second_ucs_handle, p); break;
          case 346: set_handle(e.ucs.base_ucs_handle, p); break;
          default: break;
        }
        return {};
      },
      [&](DxfSectionReader&, UcsEntry& e) {
        finish_point(e.points[0], e.ucs.origin);
        finish_point(e.points[1], e.ucs.x_axis);
        finish_point(e.points[2], e.ucs.y_axis);
        document.ucss.insert(std::move(e.ucs));
      },
      no_between());
}

// ---- LTYPE --------------------------------------------------------------------------------------

void start_complex_part(LineTypeElement& el) {
  // Turns a plain dash into one that carries a shape or text. The kind starts as shape 0 and the
  // other values get neutral defaults, so pairs the file leaves out have a defined meaning.
  el.complex = LineTypeShape{0};
  el.style_handle = Handle{};
  el.scale = 1.0;
  el.rotation = 0.0;
  el.offset_x = 0.0;
  el.offset_y = 0.0;
  el.absolute_rotation = false;
}

// The pairs after a group 49 belong to the element it opened, which is the last one in the list.
// The order matters: groups 75, 340, 46, 50, 44, 45 and 9 take effect only after a nonzero group
// 74 has made that element complex, and are dropped before it.
CadResult<void> apply_line_type_pair(DxfSectionReader& reader, LineType& lt, const DxfPair& p) {
  LineTypeElement* current = lt.elements.empty() ? nullptr : &lt.elements.back();
  LineTypeElement* complex = current && !current->is_plain() ? current : nullptr;
  switch (p.raw_code) {
    case 2: lt.name.assign(p.value_text()); break;
    case 3: lt.description.assign(p.value_text()); break;
    case 5: set_handle(lt.handle, p); break;
    case 40:
      if (auto d = p.value.as_double()) lt.pattern_length = *d;
      break;
    case 49:
      if (auto d = p.value.as_double()) {
        LineTypeElement el;
        el.dash_length = *d;
        lt.elements.push_back(std::move(el));
      }
      break;
    case 70:
      if (auto v = p.value.as_i16()) lt.xref_dependent = (*v & 16) != 0;
      break;
    case 73:
      if (auto v = p.value.as_i16()) {
        // A negative count fails the whole table. Any other count only reserves room: the elements
        // come from the group 49 pairs, so a count that disagrees with them changes nothing in the
        // result.
        if (*v < 0) return std::unexpected(CadError::parse("Negative LTYPE element count"));
        lt.elements.reserve(bounded_reserve(*v, reader.stream));
      }
      break;
    case 74:
      // Zero leaves the element plain. For a plain element the value 2 first makes it shape 0 and
      // then, by bit 2, an empty text; the value 4 leaves it shape 0; the value 3 makes an empty
      // text with absolute rotation. On an element that is already complex the bits only switch
      // the kind, and its scale, rotation and offsets stay.
      if (auto v = p.value.as_i16(); v && *v != 0 && current) {
        if (current->is_plain()) start_complex_part(*current);
        current->absolute_rotation = (*v & 1) != 0;
        if ((*v & 4) && current->text()) current->complex = LineTypeShape{0};
        else if ((*v & 2) && current->shape()) current->complex = LineTypeText{};
      }
      break;
    case 75:
      // This makes the element a shape whatever it was before. A text element written with groups
      // 74 = 2, 75 = 0 and then 9 therefore goes from text to shape 0 and back to text, so group 9
      // has to come after group 75 for the text to stay.
      if (complex) complex->complex = LineTypeShape{p.value.as_i16().value_or(0)};
      break;
    case 340:
      if (complex) set_handle(complex->style_handle, p);
      break;
    case 46:
      // An unreadable number gives scale 1.0 here and rotation 0 for group 50, while the offsets
      // of groups 44 and 45 keep their earlier value instead.
      if (complex) complex->scale = parse_dxf_double(p.value_text()).value_or(1.0);
      break;
    case 50:
      // Stored in radians: a file value of 90 becomes about 1.5708.
      if (complex) complex->rotation = radians_from_degrees(parse_dxf_double(p.value_text()).value_or(0.0));
      break;
    case 44:
      if (complex)
        if (auto d = p.value.as_double()) complex->offset_x = *d;
      break;
    case 45:
      if (complex)
        if (auto d = p.value.as_double()) complex->offset_y = *d;
      break;
    case 9:
      if (complex) complex->complex = LineTypeText{p.text()};
      break;
    default: break;
  }
  return {};
}

// An LTYPE entry without group 2 is stored as "Continuous", the name it starts with.
CadResult<void> read_line_type_table(DxfSectionReader& reader, Document& document) {
  return read_entries(
      reader, document, "LTYPE", [] { return LineType("Continuous"); }, apply_line_type_pair,
      [&](DxfSectionReader&, LineType& e) { document.linetypes.insert(std::move(e)); }, no_between());
}

// ---- LAYER --------------------------------------------------------------------------------------

struct LayerEntry {
  Layer layer{"0"};
  // Held back until the entry is complete, because the document files the dictionary under the
  // layer's handle, and group 5 may come after the dictionary group.
  std::optional<Handle> xdictionary;
};

CadResult<void> apply_layer_pair(DxfSectionReader& reader, LayerEntry& e, const DxfPair& p) {
  Layer& l = e.layer;
  switch (p.raw_code) {
    case 2: l.name.assign(p.value_text()); break;
    case 5: set_handle(l.handle, p); break;
    case 6: l.linetype.assign(p.value_text()); break;
    case 347: set_handle(l.material_handle, p); break;
    case 348: set_handle(l.further_handle, p); break;
    case 62:
      if (auto v = p.value.as_i16()) {
        // The color number is the magnitude of the value. That of -32768 is 32768, which does not
        // fit in 16 bits, so the value is refused before the cast below.
        if (*v == INT16_MIN) return std::unexpected(CadError::parse("Invalid LAYER color index -32768"));
        // The sign carries the on/off state: -7 gives a layer that is off with color 7, and 7
        // gives the same color with the layer on.
        l.off = *v < 0;
        auto number = static_cast<std::int16_t>(*v < 0 ? -*v : *v);
        // A true color from group 420 wins in either order: group 420 overwrites an index set
        // earlier, and an index that comes after it is not applied.
        if (!l.color.is_rgb()) l.color = Color::from_aci(number);
      }
      break;
    case 70:
      if (auto v = p.value.as_i16()) {
        l.frozen = (*v & 1) != 0;
        l.frozen_in_new_viewports = (*v & 2) != 0;
        l.locked = (*v & 4) != 0;
        l.xref_dependent = (*v & 16) != 0;
      }
      break;
    case 102:
      // Other application groups under code 102 are not opened here; their pairs come through this
      // function one by one like any others.
      if (p.trimmed_text() == "{ACAD_XDICTIONARY") {
        auto dictionary = read_xdictionary_handle(reader);
        if (!dictionary) return std::unexpected(std::move(dictionary.error()));
        e.xdictionary = *dictionary;
      }
      break;
    case 290:
      if (auto b = p.value.as_bool()) l.plot = *b;
      break;
    case 370:
      if (auto v = p.value.as_i16()) l.line_weight = LineWeight::from_number(*v);
      break;
    case 420:
      if (auto v = p.value.as_i32()) l.color = Color::from_true_color(static_cast<std::uint32_t>(*v));
      break;
    case 1001: {
      // The pair goes back first because read_extended_data has to see the application name that
      // opens the data. The pair that ended the data is put back as well: it is usually the group
      // 0 of the next entry, and without it the entry loop would run on into that entry.
      reader.stream.push_back(p);
      auto xdata = read_extended_data(reader);
      if (!xdata) return std::unexpected(std::move(xdata.error()));
      if (xdata->ending) reader.stream.push_back(std::move(*xdata->ending));
      if (const auto* app = xdata->data.find("AcCmTransparency")) {
        for (const auto& item : app->values) {
          // Only the first 32-bit integer of this application's data counts; values of other kinds
          // before it are passed over.
          if (const auto* value = item.as_int32(); value && item.kind == ExtendedDataKind::Integer32) {
            l.transparency = transparency_from_dxf(*value);
            break;
          }
        }
      }
      break;
    }
    default: break;
  }
  return {};
}

// The dictionary of the table itself is handed back through table_dictionary and not stored here,
// since a group 5 pair between later entries can still change the table's handle, which is its
// key.
CadResult<void> read_layer_table(DxfSectionReader& reader, Document& document, const SymbolTableRow& row,
                                 std::optional<Handle>& table_dictionary) {
  return read_entries(
      reader, document, "LAYER", [] { return LayerEntry{}; }, apply_layer_pair,
      [&](DxfSectionReader&, LayerEntry& e) {
        if (e.xdictionary) document.xdictionary_owners[e.layer.handle] = *e.xdictionary;
        document.layers.insert(std::move(e.layer));
      },
      // Pairs of the table object itself that a writer put between the entries.
      [&](DxfSectionReader& r, const DxfPair& p) -> CadResult<void> {
        // Between entries a group 5 is the handle of the table, not of a layer; the pairs inside
        // an entry never reach this function. It replaces the handle read from the table's head.
        if (p.raw_code == 5) {
          if (auto h = Handle::from_hex_digits(p.trimmed_text())) set_table_handle(document, row, *h);
        } else if (p.raw_code == 102 && p.trimmed_text() == "{ACAD_XDICTIONARY") {
          auto dictionary = read_xdictionary_handle(r);
          if (!dictionary) return std::unexpected(std::move(dictionary.error()));
          table_dictionary = *dictionary;
        }
        return {};
      });
}

// ---- BLOCK_RECORD -------------------------------------------------------------------------------

struct BlockRecordEntry {
  BlockRecord record{"*Model_Space"};
  // Set once a group 2 with text has come. The record already starts with the name "*Model_Space",
  // so the name alone cannot tell an entry for that space from one that has no name.
  bool named = false;
};

// Null handles in the later record do not erase those already known, so two entries that each
// carry one of the two handles end up as one record with both. The other values listed here are
// taken as they are, even when the later entry left them at their defaults.
void take_other_record_data(BlockRecord& existing, const BlockRecord& later) {
  if (!later.handle.is_null()) existing.handle = later.handle;
  if (!later.layout_handle.is_null()) existing.layout_handle = later.layout_handle;
  existing.insertion_units = later.insertion_units;
  existing.anonymous = later.anonymous;
  existing.has_attribute_definitions = later.has_attribute_definitions;
  existing.is_xref = later.is_xref;
  existing.is_xref_overlay = later.is_xref_overlay;
  existing.xref_dependent = later.xref_dependent;
}

// The layout handles are gathered first, so that the walk over document.objects is over before an
// object is fetched for change. The else matters when the two spaces trade handles: with the model
// going from 1F to 1B and the paper from 1B to 1F, a layout just moved to 1B would otherwise match
// the old paper handle and go straight back.
void repoint_layouts(Document& document, Handle old_model, Handle new_model, Handle old_paper, Handle new_paper) {
  std::vector<Handle> layouts;
  for (const auto& [handle, object] : document.objects)
    if (object && object->is<Layout>()) layouts.push_back(handle);
  for (Handle h : layouts) {
    Layout* layout = document.get_object_as_mut<Layout>(h);
    if (!layout) continue;
    if (layout->block_record == old_model) layout->block_record = new_model;
    else if (layout->block_record == old_paper) layout->block_record = new_paper;
  }
}

// Brings the header and the layouts in line with the records that now hold the two space names.
// The old handles are read before the header changes, because the layouts still name those. A
// space with no record, or whose record has no handle yet, leaves its header handle alone, so this
// can run again once handles are given.
void finish_block_record_table(Document& document) {
  HeaderVariables& header = document.header;
  const Handle old_model = header.model_space_block_handle;
  const Handle old_paper = header.paper_space_block_handle;
  if (const auto* ms = document.block_records.get("*Model_Space"); ms && !ms->handle.is_null())
    header.model_space_block_handle = ms->handle;
  if (const auto* ps = document.block_records.get("*Paper_Space"); ps && !ps->handle.is_null())
    header.paper_space_block_handle = ps->handle;
  if (header.model_space_block_handle != old_model || header.paper_space_block_handle != old_paper)
    repoint_layouts(document, old_model, header.model_space_block_handle, old_paper, header.paper_space_block_handle);
}

// The handles of the tables, their entries and the block records' BLOCK and ENDBLK markers,
// gathered once: the handle fix-ups after a read ask for one record after another whether its
// handle is taken, and a walk of every table for each of them made a drawing of 100,000 blocks
// without block records open in minutes.
class TableHandles {
 public:
  // The gathered list is sorted once because contains searches it by halves. It is a snapshot: a
  // handle given to a record later is unknown here until it goes through add.
  explicit TableHandles(const Document& document) {
    for_each_table_record_handle(document, [this](Handle h) { gathered_.push_back(h); });
    std::sort(gathered_.begin(), gathered_.end());
  }

  // A handle given to a table entry or a marker after the gathering.
  void add(Handle h) { added_.insert(h); }
  bool contains(Handle h) const {
    return std::binary_search(gathered_.begin(), gathered_.end(), h) || added_.contains(h);
  }

 private:
  // Stays as sorted in the constructor. Later handles go into the set instead, which saves sorting
  // the list again for each one.
  std::vector<Handle> gathered_;
  std::unordered_set<Handle> added_;
};

// Whether a handle already names a table, a table entry, a block record or marker, or an entity.
bool handle_in_use_apart_from_objects(const Document& document, const TableHandles& tables, Handle h) {
  // Null counts as taken, so callers can offer a handle that may be missing and need no test of
  // their own.
  return h.is_null() || document.entity_index.contains(h) || tables.contains(h);
}

// Whether a handle already names a table, a table entry, a block marker, an entity or an object.
bool handle_in_use(const Document& document, const TableHandles& tables, Handle h) {
  return handle_in_use_apart_from_objects(document, tables, h) || document.objects.contains(h);
}

// Where a block record without a handle goes: right below its BLOCK entity when that comes before
// the block's entities (the layout of files whose blocks carry handles, the record left out), else
// right below its first entity. DWG files lay a block out from its record on, and their readers walk
// a block's records in handle order from there. Null when neither place exists.
Handle record_place(const BlockRecord& record) {
  Handle first{};
  if (!record.entity_handles.empty())
    first = *std::min_element(record.entity_handles.begin(), record.entity_handles.end());
  const Handle block = record.block_entity_handle;
  // With its BLOCK at 20 and its first entity at 25 (hex) a record goes to 1F; with the BLOCK at
  // 30, after that entity, it goes to 24. The tests for a value above 1 keep the result from being
  // 0, the null handle. A block without entities depends on its BLOCK handle alone.
  if (block.value > 1 && (first.is_null() || block < first)) return Handle{block.value - 1};
  if (first.value > 1) return Handle{first.value - 1};
  return Handle{};
}

// The handles of the records inside entities (attributes, vertices, faces, SEQENDs), which the entity
// index does not hold, sorted.
std::vector<Handle> sorted_inner_handles(const Document& document) {
  // The result is sorted because callers look handles up in it by binary search.
  std::vector<Handle> inner;
  for (const EntityPtr& e : document.entities)
    if (e) collect_inner_entity_handles(*e, inner);
  std::sort(inner.begin(), inner.end());
  return inner;
}

}  // namespace

void move_own_objects_off_file_handles(Document& document, OwnObjects own) {
  std::vector<Handle> untouched;
  // An object is untouched when its handle still leads to the very same object, compared by
  // pointer. One that the file replaced or removed no longer passes, even if its contents are
  // equal.
  for (const auto& [h, object] : own)
    if (auto it = document.objects.find(h); it != document.objects.end() && it->second == object) untouched.push_back(h);
  // Lets go of the pointers held by this list. They would otherwise count as further holders in
  // the use_count test below and force a clone of objects that nobody else shares.
  own.clear();
  if (untouched.empty()) return;
  const std::vector<Handle> inner = sorted_inner_handles(document);
  std::vector<Handle> places;
  for (const BlockRecord& record : document.block_records)
    if (record.handle.is_null())
      if (const Handle place = record_place(record); !place.is_null()) places.push_back(place);
  std::sort(places.begin(), places.end());
  const TableHandles tables(document);
  std::vector<std::pair<Handle, Handle>> moves;
  // The objects are left out of this test on purpose: h is itself the handle of an object in the
  // document, so handle_in_use would call every one of them taken and move them all.
  for (Handle h : untouched)
    if (handle_in_use_apart_from_objects(document, tables, h) || std::binary_search(inner.begin(), inner.end(), h) ||
        std::binary_search(places.begin(), places.end(), h))
      moves.emplace_back(h, Handle{});
  if (moves.empty()) return;
  // The counter is set past the handles now in the document before any is allocated, since the
  // file has brought in handles of its own since the document was made.
  document.next_handle = document.next_handle_seed();
  for (auto& m : moves) m.second = document.allocate_handle();
  for (const auto& [from, to] : moves) {
    auto node = document.objects.extract(from);
    // An object that something else still holds is copied before its handle changes, so the other
    // holder does not see the new one.
    if (node.mapped().use_count() > 1) node.mapped() = node.mapped()->clone();
    node.mapped()->handle = to;
    // The map key and the handle inside the object have to change together. Taking the node out
    // and putting it back moves the entry without building a new one.
    node.key() = to;
    document.objects.insert(std::move(node));
  }
  // Runs once, after the last move, with the full list of old and new handles.
  rewrite_moved_references(document, moves);
}

void give_block_records_handles(Document& document) {
  // When each record has a handle the function ends here, with no change to the handle counter and
  // no note.
  auto& records = document.block_records.entries_mut();
  if (std::none_of(records.begin(), records.end(), [](const BlockRecord& r) { return r.handle.is_null(); })) return;
  document.next_handle = document.next_handle_seed();
  const HeaderVariables& header = document.header;
  const std::vector<Handle> inner = sorted_inner_handles(document);
  TableHandles tables(document);
  // The test for a place that was only worked out by counting down from a neighbor also covers the
  // records inside entities, which neither the entity index nor the tables hold.
  const auto free_handle = [&](Handle h) {
    return !h.is_null() && !handle_in_use(document, tables, h) && !std::binary_search(inner.begin(), inner.end(), h);
  };
  std::size_t given = 0;
  for (BlockRecord& record : records) {
    if (!record.handle.is_null()) continue;
    // The handle the record's layout names for its block (the file's own link, written from the other
    // side), else for a space the handle the document keeps for it, else its place before its block
    // (record_place) when free, else a new one.
    Handle chosen{};
    if (const auto* layout = document.get_object_as<Layout>(record.layout_handle);
        layout && !handle_in_use(document, tables, layout->block_record))
      chosen = layout->block_record;
    if (chosen.is_null()) {
      const Handle space = ascii_iequals(record.name, "*Model_Space")   ? header.model_space_block_handle
                           : ascii_iequals(record.name, "*Paper_Space") ? header.paper_space_block_handle
                                                                        : Handle{};
      // For a block that is not one of the two spaces the handle is null, which counts as taken,
      // so the choice stays open for the steps below.
      if (!handle_in_use(document, tables, space)) chosen = space;
    }
    if (chosen.is_null())
      if (const Handle place = record_place(record); free_handle(place)) chosen = place;
    if (chosen.is_null()) {
      chosen = document.allocate_handle();
      // Its BLOCK entity comes right after it, as in a DWG file.
      if (record.block_entity_handle.is_null()) {
        record.block_entity_handle = document.allocate_handle();
        tables.add(record.block_entity_handle);
      }
    }
    record.handle = chosen;
    // Makes the handle count as taken for the records still to come in this loop; two records
    // could otherwise be given the same one.
    tables.add(chosen);
    ++given;
  }
  // The handles were written straight into the entries, so the table's index by handle has to be
  // rebuilt before anything looks a record up that way.
  document.block_records.reindex_handles();
  document.next_handle = document.next_handle_seed();
  // Runs last because the space records may have received their handles only in the loop above,
  // and the header and the layouts have to name those.
  finish_block_record_table(document);
  // Files of R12 and older (of no version the document knows) have no block records at all: each of
  // their blocks is given one, which is no news.
  if (document.version != CadVersion::Unknown)
    document.notifications.push(NotificationType::Warning,
                                fmt::format("{} block records had no handle and were given one", given));
}

namespace {

// The style of the drawing that stands in the place of a new document's standard text style: its
// "Standard", else its current style (the header's $TEXTSTYLE), else its first style of text. Never
// a shape file.
TextStyle* style_in_place_of_the_standard(Document& document) {
  for (std::string_view name : {std::string_view("Standard"), std::string_view(document.header.textstyle)})
    if (TextStyle* style = document.text_styles.get_mut(name); style && !style->is_shape_file) return style;
  for (TextStyle& style : document.text_styles.entries_mut())
    if (!style.is_shape_file) return &style;
  return nullptr;
}

}  // namespace

void keep_a_standard_text_style(Document& document, Handle standard) {
  // A style that still answers to the old handle means the references to it are good, and nothing
  // has to change.
  if (standard.is_null() || document.text_styles.get_by_handle(standard)) return;
  TextStyle* style = style_in_place_of_the_standard(document);
  if (!style) {
    document.text_styles.insert(TextStyle("Standard"));
    // Fetched again from the table, so that the handle below is given to the stored style and not
    // to the temporary one.
    style = document.text_styles.get_mut("Standard");
  }
  if (style->handle.is_null()) {
    document.next_handle = document.next_handle_seed();
    style->handle = document.allocate_handle();
    document.text_styles.reindex_handles();
  }
  // By now the style has a handle in either case, so no reference is pointed at null.
  repoint_text_style_references(document, standard, style->handle);
}

namespace {

// The space a block record's extended data names as its true name, if any.
std::string_view true_space_name(const Document& document, Handle record) {
  // Looks in the data that read_entries filed under the entry's handle. The result is one of two
  // fixed spellings, whatever the case of the text in the file, so the caller can compare it
  // directly; it does not point into the data and outlives it. Empty means that no space is named.
  const auto kept = document.extended_data_by_handle.find(record);
  if (kept == document.extended_data_by_handle.end()) return {};
  for (const ExtendedDataRecord& data : kept->second) {
    if (data.application_name != "ACDBDYNAMICBLOCKTRUENAME" && data.application_name != "ACDBDYNAMICBLOCKTRUENAME2")
      continue;
    for (const ExtendedDataValue& value : data.values)
      if (const std::string* text = value.as_text()) {
        if (ascii_iequals(*text, "*MODEL_SPACE")) return "*Model_Space";
        if (ascii_iequals(*text, "*PAPER_SPACE")) return "*Paper_Space";
      }
  }
  return {};
}

}  // namespace

void name_spaces_by_their_true_names(Document& document) {
  bool renamed = false;
  for (const std::string_view space : {std::string_view("*Model_Space"), std::string_view("*Paper_Space")}) {
    // A space that already has a record is left alone, even if another record's extended data
    // claims the same name.
    if (document.block_records.contains(space)) continue;
    for (const BlockRecord& record : document.block_records) {
      if (record.handle.is_null() || true_space_name(document, record.handle) != space) continue;
      // Copied before the rename, because the note needs the old name after the record has taken
      // the new one.
      const std::string old_name = record.name;
      if (!document.block_records.rename(old_name, std::string(space))) break;
      document.notifications.push(NotificationType::Warning,
                                  fmt::format("block record '{}' (handle {}) is the drawing's {}, as its extended "
                                              "data names it",
                                              old_name, document.block_records.get(space)->handle.to_display(), space));
      renamed = true;
      // The first matching record wins. Leaving the loop here also means that it does not go on
      // walking the table after the rename has changed it.
      break;
    }
  }
  // The header and the layouts are updated once, after both spaces were looked at.
  if (renamed) finish_block_record_table(document);
}

namespace {

CadResult<void> read_block_record_table(DxfSectionReader& reader, Document& document) {
  auto done = read_entries(
      reader, document, "BLOCK_RECORD", [] { return BlockRecordEntry{}; },
      [](DxfSectionReader&, BlockRecordEntry& e, const DxfPair& p) -> CadResult<void> {
        BlockRecord& b = e.record;
        switch (p.raw_code) {
          case 2:
            b.name.assign(p.value_text());
            // A group 2 with empty text counts as no name, and the entry is then skipped with a
            // note when it would be stored.
            e.named = !b.name.empty();
            break;
          case 5: set_handle(b.handle, p); break;
          case 70:
            if (auto v = p.value.as_i16()) b.insertion_units = *v;
            break;
          case 280:
            if (auto v = p.value.as_i16()) b.explodable = *v != 0;
            break;
          case 281:
            if (auto v = p.value.as_i16()) b.scalable = *v != 0 ? 1 : 0;
            break;
          case 340: set_handle(b.layout_handle, p); break;
          default: break;
        }
        return {};
      },
      [&](DxfSectionReader&, BlockRecordEntry& e) {
        // An entry without a name would otherwise merge into the model-space record and take over
        // its handle.
        if (!e.named) {
          document.notifications.push(NotificationType::Warning,
                                      fmt::format("BLOCK_RECORD entry without a name skipped (handle {})",
                                                  e.record.handle.to_display()));
          return;
        }
        std::string name = e.record.name;
        // When add refuses the record because the name exists, e.record is read again below. This
        // relies on add leaving its argument whole in that case.
        if (document.block_records.add(std::move(e.record))) return;
        // The first record of a name stays and takes the later one's handles.
        if (BlockRecord* existing = document.block_records.get_mut(name))
          take_other_record_data(*existing, e.record);
      },
      no_between());
  // Runs even when the read failed, so that the header matches the records stored up to that
  // point; the error is returned after it.
  finish_block_record_table(document);
  return done;
}

// ---- Unknown tables -----------------------------------------------------------------------------

CadResult<void> skip_to_endtab(DxfStreamReader& stream) {
  // The end of the stream counts as the end of the table, as it does in read_entries; only a
  // failed read is an error.
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    if ((*next)->raw_code == 0 && (*next)->value_text() == "ENDTAB") return {};
  }
}

// ---- The table head and the section --------------------------------------------------------------

CadResult<void> read_table(DxfSectionReader& reader, Document& document, const std::string& name) {
  // Reads the pairs of the head up to the first group 0, which is put back because it is already
  // the first entry or the ENDTAB that the entry reader expects. The head is read through a tap,
  // so that extended data of the table itself is kept too.
  DxfStreamReader& stream = reader.stream;
  const SymbolTableRow* row = find_table(name);
  // Cleared before the head is read, since the handle found there is then set on the emptied
  // table.
  if (row) clear_table(document, row->kind);

  std::optional<Handle> table_handle;
  std::optional<Handle> dictionary;
  // The DIMSTYLE head's count (71) and the styles it names again (340).
  Document::DimStyleTableCount listed_count{false, 0};
  std::vector<Handle> listed;
  ExtendedDataTap tap(stream);
  DxfSectionReader head_reader(tap, reader.notes);
  for (;;) {
    auto next = tap.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) break;
    DxfPair& p = **next;
    if (p.raw_code == 0) {
      tap.push_back(std::move(p));
      break;
    }
    if (p.raw_code == 5) {
      table_handle = parse_handle_text(p.value_text());
    } else if (p.raw_code == 71) {
      if (auto v = p.value.as_i16()) listed_count = {true, *v};
    } else if (p.raw_code == 340) {
      if (auto h = Handle::from_hex_digits(p.value_text())) listed.push_back(*h);
    } else if (p.raw_code == 102 && p.trimmed_text() == "{ACAD_XDICTIONARY") {
      auto found = read_xdictionary_handle(head_reader);
      if (!found) return std::unexpected(std::move(found.error()));
      dictionary = *found;
    }
  }
  // The dictionary and the extended data are filed under the table's handle, so a head without one
  // leaves nothing to file them under and both are dropped. This part also runs for a table that
  // has no row.
  if (table_handle) {
    if (row) set_table_handle(document, *row, *table_handle);
    if (dictionary) document.xdictionary_owners[*table_handle] = *dictionary;
    table_reading::keep_extended_data(document, tap);
  }

  if (!row) return skip_to_endtab(stream);
  // Groups 71 and 340 are gathered from any head, but only the DIMSTYLE table gives them this
  // meaning; for the others they are dropped here.
  if (row->kind == TableKind::DimStyle) {
    document.dxf_dim_style_count = listed_count;
    document.dim_style_control_handles = std::move(listed);
  }
  switch (row->kind) {
    case TableKind::AppId: return read_app_id_table(reader, document);
    case TableKind::Ucs: return read_ucs_table(reader, document);
    case TableKind::LineType: return read_line_type_table(reader, document);
    case TableKind::Style: return read_style_table(reader, document);
    case TableKind::BlockRecord: return read_block_record_table(reader, document);
    case TableKind::View: return table_reading::read_view_table(reader, document);
    case TableKind::VPort: return read_vport_table(reader, document);
    case TableKind::DimStyle: return table_reading::read_dim_style_table(reader, document);
    case TableKind::Layer: {
      std::optional<Handle> between_dictionary;
      auto done = read_layer_table(reader, document, *row, between_dictionary);
      // Done after the entries, when the layer table's handle is final: a group 5 between entries
      // may have replaced the one from the head.
      if (between_dictionary) document.xdictionary_owners[document.layers.handle] = *between_dictionary;
      return done;
    }
    case TableKind::Other: break;
  }
  return {};
}

}  // namespace

CadResult<void> read_style_table(DxfSectionReader& reader, Document& document) {
  // An entry without group 2 keeps the name "Standard"; one whose group 2 is empty has no name and
  // takes the other path when it is stored.
  return read_entries(
      reader, document, "STYLE", [] { return TextStyle("Standard"); },
      [](DxfSectionReader& r, TextStyle& s, const DxfPair& p) -> CadResult<void> {
        switch (p.raw_code) {
          case 2: s.name.assign(p.value_text()); break;
          case 3: s.font_file.assign(p.value_text()); break;
          case 4: s.big_font_file.assign(p.value_text()); break;
          case 5: set_handle(s.handle, p); break;
          case 40:
            if (auto d = p.value.as_double()) s.height = *d;
            break;
          case 41:
            if (auto d = p.value.as_double()) s.width_factor = *d;
            break;
          case 42:
            if (auto d = p.value.as_double()) s.last_height = *d;
            break;
          case 50:
            if (auto d = p.value.as_double()) s.oblique_angle = *d;
            break;
          case 70:
            if (auto v = p.value.as_i16()) {
              // A value of 5 (1 + 4) means a shape file that is also vertical. The first flag
              // matters later: a shape file is never picked to stand in for the standard style.
              s.is_shape_file = (*v & 1) != 0;
              s.is_vertical = (*v & 4) != 0;
              s.xref_dependent = (*v & 16) != 0;
            }
            break;
          case 71:
            if (auto v = p.value.as_i16()) {
              // The whole number is kept next to the two flags read from it, so bits other than 2
              // and 4 are not lost. A value of 6 sets both flags.
              s.generation_flags = *v;
              s.backward = (*v & 2) != 0;
              s.upside_down = (*v & 4) != 0;
            }
            break;
          case 1001:
            // The data of other applications is not read for the style here; the entry's tap still
            // gathers it for the document.
            if (p.value_text() == "AcadAnnotative") {
              auto annotative = read_table_entry_common(r, p);
              if (!annotative) return std::unexpected(std::move(annotative.error()));
              s.annotative = *annotative;
            }
            break;
          default: break;
        }
        return {};
      },
      [&](DxfSectionReader&, TextStyle& s) {
        // The styles of shape files carry no name: each is kept, not one in place of another.
        if (s.name.empty())
          document.text_styles.insert_unique(std::move(s));
        else
          document.text_styles.insert(std::move(s));
      },
      no_between());
}

CadResult<void> read_dxf_tables(DxfSectionReader& reader, Document& document) {
  DxfStreamReader& stream = reader.stream;
  for (;;) {
    auto next = stream.read_pair();
    if (!next) return std::unexpected(std::move(next.error()));
    if (!*next) return {};
    DxfPair& p = **next;
    // Pairs outside a table that are not group 0 are passed over.
    if (p.raw_code != 0) continue;
    if (p.value_text() == "ENDSEC") return {};
    // Has to come before the test for TABLE: a group 0 pair may show that the section is over
    // although no ENDSEC was written, and the loop would otherwise read on past the section.
    auto ends = ends_without_endsec(stream, p);
    if (!ends) return std::unexpected(std::move(ends.error()));
    if (*ends) return {};
    if (p.value_text() != "TABLE") continue;
    auto name_pair = stream.read_pair();
    if (!name_pair) return std::unexpected(std::move(name_pair.error()));
    // The stream ended right after TABLE. The next turn of the loop meets the end again and
    // returns success.
    if (!*name_pair) continue;
    if ((*name_pair)->raw_code != 2) {
      // A TABLE without its name is ignored; a group 0 pair in its place starts the next record.
      if ((*name_pair)->raw_code == 0) stream.push_back(std::move(**name_pair));
      continue;
    }
    auto done = read_table(reader, document, (*name_pair)->text());
    // A failed table ends the whole section with its error. The tables stored before it stay in
    // the document.
    if (!done) return done;
  }
}

}  // namespace zaruziru
