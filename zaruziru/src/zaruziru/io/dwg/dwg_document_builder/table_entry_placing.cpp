/*
 * Turns the decoded table records of a DWG file into entries of the document's symbol tables.
 * place_table_entries first prepares the ground: it makes block names unique, removes entries a
 * new document brings along and finds the application that marks layer transparency. It then
 * visits the records in file order, and the type of each record's body selects the place overload
 * that fills and stores the entry. The overloads for layers and dimension styles look up names by
 * handle in state.names, so those maps must be filled beforehand. Most tables let a later entry
 * replace an earlier one of the same name, which is why the renaming of blocks has to come first.
 */
#include "zaruziru/io/dwg/dwg_document_builder/table_entry_placing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/tables/line_type_dashes.hpp"

namespace zaruziru {

// An RGB colour loses its exact value here, so a caller that needs it must keep the colour itself,
// as the dimension style conversion does in true_colors.
std::int16_t dimension_color_number(const Color& color) {
  switch (color.tag) {
    case Color::Tag::ByLayer: return 256;
    case Color::Tag::ByBlock: return 0;
    case Color::Tag::Index: return color.index_value();
    case Color::Tag::Rgb: return nearest_aci(color.r(), color.g(), color.b());
    default: return 257;
  }
}

namespace {

// Removing first makes the later of two entries of one name win and places it after the entries
// placed before it.
template <class T>
void remove_then_add(SymbolTable<T>& table, T entry) {
  // The name is read here while the entry is still whole; the next statement moves the entry away.
  table.remove(entry.name);
  (void)table.add(std::move(entry));
}

// 1. Duplicate block names: the entry to keep of each group of equal names (case-sensitive); the
// others get the name followed by a counter from 0.
void rename_duplicate_blocks(DwgBuildState& state, const HeaderVariables& header) {
  // The groups hold pointers into state.table_records, so that container must not grow or be
  // reordered while they are in use. Members stay in record order, which decides who is kept and
  // how the counters run.
  std::map<std::string, std::vector<DwgBlockHeader*>> groups;
  // The handle belongs to the table record and not to the block body, so it is remembered here by
  // the body's address for the steps below.
  std::map<const DwgBlockHeader*, Handle> handles;
  for (TableRecord& record : state.table_records) {
    if (auto* block = std::get_if<DwgBlockHeader>(&record.body)) {
      groups[block->name].push_back(block);
      handles[block] = record.handle;
    }
  }
  for (auto& [name, members] : groups) {
    if (members.size() < 2) continue;
    // For the two space blocks the header's handle decides which duplicate keeps the plain name.
    // This comparison ignores case although the grouping does not, so "*MODEL_SPACE" and
    // "*Model_Space" form two groups that consult the same handle.
    Handle preferred;
    if (ascii_iequals(name, "*Model_Space")) preferred = header.model_space_block_handle;
    if (ascii_iequals(name, "*Paper_Space")) preferred = header.paper_space_block_handle;
    // The first member is kept unless the preferred handle matches another one. It also stays the
    // choice when the header's handle belongs to no member of the group.
    std::size_t keep = 0;
    if (!preferred.is_null()) {
      for (std::size_t i = 0; i < members.size(); ++i)
        if (handles[members[i]] == preferred) {
          keep = i;
          break;
        }
    }
    // The counter counts renamed members, not positions. Three blocks named "A" with the first
    // kept become "A", "A0" and "A1"; if the second is kept, the first becomes "A0" and the third
    // "A1".
    std::uint64_t counter = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (i == keep) continue;
      members[i]->name = name + std::to_string(counter++);
      // The lookup map must follow the new name, or a reference resolved by this block's handle
      // would still get the shared one.
      state.names.block_names[handles[members[i]]] = members[i]->name;
    }
  }
}

// Modes 0 to 6 pass; a missing mode or one of 7 and above becomes 0.
std::uint8_t render_mode_of(std::optional<std::uint8_t> mode) { return mode && *mode < 7 ? *mode : 0; }

// 5. Layer transparency from the first AcCmTransparency item of the layer's extended data.
std::uint8_t layer_transparency(const DwgBuildState& state, const Document& d, Handle layer) {
  // The application handle is set by place_table_entries before any layer is placed. Without it no
  // item can be recognised, and the layer gets 0.
  if (!state.transparency_appid) return 0;
  const auto items = d.object_eed.find(layer);
  if (items == d.object_eed.end()) return 0;
  // The first item of the application settles the result. If its bytes do not have the expected
  // form the answer is 0, and later items of the same application are not tried.
  for (const RawExtendedDataBlock& item : items->second) {
    if (item.application != *state.transparency_appid) continue;
    const auto& b = item.bytes;
    // The size test comes first because b[4] is read after it. The stored byte runs the opposite
    // way to the document's value: 255 gives 0 and 127 gives 128.
    if (b.size() > 4 && b[0] == 71 && (b[4] == 2 || b[4] == 3)) return static_cast<std::uint8_t>(255 - b[1]);
    return 0;
  }
  return 0;
}

void place(DwgBuildState& state, Document& d, Handle h, const DwgLayerEntry& e) {
  Layer layer((e.name));
  layer.handle = h;
  layer.color = e.color;
  // Records of the versions before AC1015 hold neither a line weight nor a plot flag: such a layer
  // draws with the default weight and plots, as the DXF form of the same drawing reads.
  const bool weight_and_plot_held = since(state.version_family, R2000);
  layer.line_weight = weight_and_plot_held ? LineWeight::from_number(e.line_weight) : LineWeight::default_weight();
  layer.frozen = e.frozen;
  layer.off = e.off;
  layer.frozen_in_new_viewports = e.frozen_in_new_viewports;
  layer.locked = e.locked;
  layer.xref_dependent = e.xref_dependent;
  layer.plot = weight_and_plot_held ? e.plot : true;
  layer.plot_style_handle = e.plot_style.value_or(Handle{});
  layer.material_handle = e.material.value_or(Handle{});
  layer.further_handle = e.further_handle.value_or(Handle{});
  layer.linetype_handle = e.linetype;
  // The handle is kept even when no linetype of that handle is known; just the name falls back to
  // "Continuous". The map is used instead of the document's linetype table, so it does not matter
  // whether the linetype record comes before or after the layer.
  const auto linetype = state.names.linetype_names.find(e.linetype);
  layer.linetype = linetype != state.names.linetype_names.end() ? linetype->second : "Continuous";
  // Reads the layer's extended data by handle, so document.object_eed must be filled before the
  // table entries are placed.
  layer.transparency = layer_transparency(state, d, h);
  remove_then_add(d.layers, std::move(layer));
}

void place(DwgBuildState&, Document& d, Handle h, const DwgBlockHeader& e) {
  BlockRecord record((e.name));
  record.handle = h;
  record.anonymous = e.anonymous;
  record.has_attribute_definitions = e.has_attributes;
  record.is_xref = e.is_xref;
  record.is_xref_overlay = e.xref_overlaid;
  record.base_point = e.base_point;
  record.xref_path = (e.xref_path);
  record.description = (e.description);
  record.preview_data = (e.preview_data);
  record.insertion_units = e.insert_units.value_or(0);
  // One flag covers both fields. When the record lacks them, the block counts as explodable and
  // its scaling value is 0, whatever the unread fields contain.
  record.explodable = e.explodable_and_scaling_present ? e.explodable : true;
  record.scalable = e.explodable_and_scaling_present ? e.block_scaling : 0;
  record.block_entity_handle = e.block_entity;
  record.end_block_handle = e.endblk_entity;
  record.entity_handles = e.owned_entities;
  record.insert_handles = (e.inserts);
  record.insert_count_bytes = e.insert_count_bytes;
  record.layout_handle = e.layout.value_or(Handle{});
  // The header is pointed at the record actually placed, which may differ from the handle it had.
  // rename_duplicate_blocks reads the old handles, so it has to run before this. If two names
  // differ in case alone, the record placed last sets the handle.
  if (ascii_iequals(record.name, "*Model_Space")) d.header.model_space_block_handle = h;
  if (ascii_iequals(record.name, "*Paper_Space")) d.header.paper_space_block_handle = h;
  remove_then_add(d.block_records, std::move(record));
}

void place(DwgBuildState&, Document& d, Handle h, const DwgTextStyleEntry& e) {
  TextStyle style((e.name));
  style.handle = h;
  style.font_file = (e.font_file);
  style.big_font_file = (e.big_font_file);
  style.height = e.fixed_height;
  style.width_factor = e.width_factor;
  // The file keeps radians; the document keeps the style's angle in degrees, as DXF does.
  style.oblique_angle = e.oblique_angle * (180.0 / std::numbers::pi);
  style.last_height = e.last_height;
  style.generation_flags = e.generation_flags;
  // Bits 2 and 4 are also spread into two switches beside the raw number, so generation flags of 6
  // set both backward and upside down.
  style.backward = (e.generation_flags & 2) != 0;
  style.upside_down = (e.generation_flags & 4) != 0;
  style.is_shape_file = e.shape_file;
  style.is_vertical = e.vertical;
  style.xref_dependent = e.xref_dependent;
  // An empty name cannot tell one style from another, so unnamed styles go in through
  // insert_unique and do not compete for one place by name.
  if (style.name.empty())
    d.text_styles.insert_unique(std::move(style));
  else
    d.text_styles.insert(std::move(style));
}

// The dash record as the linetype conversion takes it.
DwgDashRecord dash_record(const DwgLinetypeDash& dash) {
  DwgDashRecord out;
  out.text = dash.text;
  out.dash_length = dash.length;
  out.offset_x = dash.x_offset;
  out.offset_y = dash.y_offset;
  out.scale = dash.scale;
  out.rotation = dash.rotation;
  // The shape code is narrowed to 16 bits, the width the shared dash conversion expects.
  out.shape_number = static_cast<std::int16_t>(dash.shape_code);
  out.flags = dash.shape_flags;
  return out;
}

void place(DwgBuildState&, Document& d, Handle h, const DwgLinetypeEntry& e) {
  LineType linetype((e.name));
  linetype.handle = h;
  linetype.description = (e.description);
  linetype.pattern_length = e.pattern_length;
  linetype.alignment = 'A';
  linetype.xref_dependent = e.xref_dependent;
  std::vector<DwgDashRecord> dashes;
  dashes.reserve(e.dashes.size());
  for (const DwgLinetypeDash& dash : e.dashes) dashes.push_back(dash_record(dash));
  // The dashes are handed over in record order, with the record's shape styles beside them. That
  // order is the pattern itself, so it must not change on the way.
  linetype.elements = line_type_elements_from_dwg_dashes(dashes, e.shape_styles);
  remove_then_add(d.linetypes, std::move(linetype));
}

// Fields the record's version does not hold, and references that are null or absent, are skipped,
// not copied, so the values DimStyle starts with remain. A new field that came with a later
// version needs the same kind of guard.
void place(DwgBuildState& state, Document& d, Handle h, const DwgDimStyleEntry& e) {
  DimStyle s((e.name));
  s.handle = h;
  s.xref_dependent = e.xref_dependent;
  s.xref_resolved = e.xref_resolved;
  s.referenced = e.referenced;
  s.dimpost = (e.dimpost);
  s.dimapost = (e.dimapost);
  s.dimblk_name = (e.dimblk);
  s.dimblk1_name = (e.dimblk1);
  s.dimblk2_name = (e.dimblk2);
  s.dimscale = e.dimscale;
  s.dimasz = e.dimasz;
  s.dimexo = e.dimexo;
  s.dimdli = e.dimdli;
  s.dimexe = e.dimexe;
  s.dimrnd = e.dimrnd;
  s.dimdle = e.dimdle;
  s.dimtp = e.dimtp;
  s.dimtm = e.dimtm;
  // Records before AC1021 hold no fixed extension length and no jog angle: the standard values stay.
  if (since(state.version_family, R2007)) {
    s.dimfxl = e.dimfxl;
    s.dimjogang = e.dimjogang;
  }
  s.dimtxt = e.dimtxt;
  s.dimcen = e.dimcen;
  s.dimtsz = e.dimtsz;
  s.dimaltf = e.dimaltf;
  s.dimlfac = e.dimlfac;
  s.dimtvp = e.dimtvp;
  s.dimtfac = e.dimtfac;
  s.dimgap = e.dimgap;
  s.dimaltrnd = e.dimaltrnd;
  s.dimtol = e.dimtol;
  s.dimlim = e.dimlim;
  s.dimtih = e.dimtih;
  s.dimtoh = e.dimtoh;
  s.dimse1 = e.dimse1;
  s.dimse2 = e.dimse2;
  s.dimalt = e.dimalt;
  s.dimtofl = e.dimtofl;
  s.dimsah = e.dimsah;
  s.dimtix = e.dimtix;
  s.dimsoxd = e.dimsoxd;
  s.dimsd1 = e.dimsd1;
  s.dimsd2 = e.dimsd2;
  s.dimupt = e.dimupt;
  s.dimfxlon = e.dimfxlon;
  s.dimtxtdirection = e.dimtxtdirection;
  // Records before AC1024 have no sub-units: the style keeps the values that stand for none.
  if (since(state.version_family, R2010)) {
    s.dimmzf = e.sub_unit_factor;
    s.dimmzs = e.sub_unit_suffix;
    s.dimaltmzf = e.alt_sub_unit_factor;
    s.dimaltmzs = e.alt_sub_unit_suffix;
  }
  s.dimtad = e.dimtad;
  s.dimzin = e.dimzin;
  s.dimazin = e.dimazin;
  s.dimarcsym = e.dimarcsym;
  s.dimaltd = e.dimaltd;
  s.dimadec = e.dimadec;
  s.dimdec = e.dimdec;
  s.dimtdec = e.dimtdec;
  s.dimaltu = e.dimaltu;
  s.dimalttd = e.dimalttd;
  s.dimaunit = e.dimaunit;
  s.dimfrac = e.dimfrac;
  s.dimlunit = e.dimlunit;
  s.dimdsep = e.dimdsep;
  s.dimtmove = e.dimtmove;
  s.dimjust = e.dimjust;
  s.dimtolj = e.dimtolj;
  s.dimtzin = e.dimtzin;
  s.dimaltz = e.dimaltz;
  s.dimalttz = e.dimalttz;
  s.dimatfit = e.dimatfit;
  s.dimfit = e.dimfit;
  s.dimunit = e.dimunit;
  s.dimlwd = e.dimlwd;
  s.dimlwe = e.dimlwe;
  s.dimtfill = e.dimtfill;

  // 7. Colours as index numbers, RGB values kept beside them.
  const Color* colors[4] = {&e.dimclrd, &e.dimclre, &e.dimclrt, &e.dimtfillclr};
  std::int16_t* numbers[4] = {&s.dimclrd, &s.dimclre, &s.dimclrt, &s.dimtfillclr};
  for (std::size_t i = 0; i < 4; ++i) {
    *numbers[i] = dimension_color_number(*colors[i]);
    // Any colour that is not RGB clears its slot, so a filled slot means that the index number
    // beside it is just the nearest match.
    s.true_colors[i] = colors[i]->is_rgb() ? std::optional<Color>(*colors[i]) : std::nullopt;
  }
  // A null text style leaves both the handle and the name as DimStyle set them. A handle that is
  // not null but unknown is kept, with "Standard" as the name.
  if (!e.dimtxsty.is_null()) {
    s.dimtxsty = e.dimtxsty;
    const auto name = state.names.text_style_names.find(e.dimtxsty);
    s.text_style_name = name != state.names.text_style_names.end() ? name->second : "Standard";
  }
  // The arrow block handles are optional and overwrite the style's values just when present; the
  // linetype handles further down use null for the same purpose.
  if (e.dimldrblk) s.dimldrblk = *e.dimldrblk;
  if (e.dimblk_handle) s.dimblk = *e.dimblk_handle;
  if (e.dimblk1_handle) s.dimblk1 = *e.dimblk1_handle;
  if (e.dimblk2_handle) s.dimblk2 = *e.dimblk2_handle;
  if (!e.dimltype.is_null()) s.dimltype = e.dimltype;
  if (!e.dimltex1.is_null()) s.dimltex1 = e.dimltex1;
  if (!e.dimltex2.is_null()) s.dimltex2 = e.dimltex2;
  remove_then_add(d.dim_styles, std::move(s));
}

// The view geometry VIEW and VPORT share, into the fields of either.
template <class Entry>
void take_view_lighting(Entry& out, const DwgViewGeometry& v) {
  // Works for View and VPort because both name these fields alike; renaming one of them in either
  // type breaks the build here.
  out.render_mode = render_mode_of(v.render_mode);
  out.default_lighting = v.use_default_lights;
  out.default_lighting_type = v.default_lighting_type;
  out.brightness = v.brightness;
  out.contrast = v.contrast;
  out.ambient_color = v.ambient_color;
}

void place(DwgBuildState&, Document& d, Handle h, const DwgViewEntry& e) {
  View view((e.name));
  view.handle = h;
  const DwgViewGeometry& v = e.view;
  view.height = v.view_height;
  view.width = v.view_width;
  view.center = v.view_center;
  view.target = v.view_target;
  view.direction = v.view_direction;
  view.twist = v.twist_angle;
  view.lens_length = v.lens_length;
  view.front_clip = v.front_clip;
  view.back_clip = v.back_clip;
  // The four flags have a fixed order: perspective, front clipping, back clipping, front clip not
  // at eye. The VPORT conversion reads the same array but packs it into bits.
  view.perspective = v.view_mode_flags[0];
  view.front_clipping = v.view_mode_flags[1];
  view.back_clipping = v.view_mode_flags[2];
  view.front_clip_not_at_eye = v.view_mode_flags[3];
  take_view_lighting(view, v);
  view.paper_space = e.paper_space;
  view.has_ucs = e.associated_ucs;
  view.ucs_origin = e.ucs_origin;
  view.ucs_x_axis = e.ucs_x_axis;
  view.ucs_y_axis = e.ucs_y_axis;
  view.ucs_elevation = e.ucs_elevation;
  view.ucs_ortho_type = e.orthographic_view_type;
  view.background_handle = e.background;
  view.visual_style_handle = e.visual_style;
  view.sun_handle = e.sun;
  view.base_ucs_handle = e.base_ucs;
  view.named_ucs_handle = e.named_ucs;
  view.live_section_handle = e.live_section;
  view.xref_block_handle = e.xref_block;
  view.camera_plottable = e.camera_plottable;
  view.xref_dependent = e.xref_dependent;
  view.xref_resolved = e.xref_resolved;
  view.referenced = e.referenced;
  remove_then_add(d.views, std::move(view));
}

void place(DwgBuildState&, Document& d, Handle h, const DwgUcsEntry& e) {
  Ucs ucs((e.name));
  ucs.handle = h;
  ucs.origin = e.origin;
  ucs.x_axis = e.x_axis;
  ucs.y_axis = e.y_axis;
  // These three fields may be absent from the record; zero then stands for no elevation and no
  // orthographic type.
  ucs.elevation = e.elevation.value_or(0.0);
  ucs.ortho_type = e.orthographic_view_type.value_or(0);
  ucs.ortho_origin_type = e.orthographic_type.value_or(0);
  ucs.base_ucs_handle = e.base_ucs;
  ucs.xref_block_handle = e.xref_block;
  ucs.second_ucs_handle = e.named_ucs;
  ucs.xref_dependent = e.xref_dependent;
  ucs.xref_resolved = e.xref_resolved;
  ucs.referenced = e.referenced;
  remove_then_add(d.ucss, std::move(ucs));
}

void place(DwgBuildState&, Document& d, Handle h, const DwgVportEntry& e) {
  VPort vport((e.name));
  vport.handle = h;
  const DwgViewGeometry& v = e.view;
  vport.height = v.view_height;
  // The record holds a width, the document a ratio: a view 20 wide and 10 high gives 2.0. A height
  // of practically zero gives 1.0 instead of a division that would yield infinity or no number.
  vport.aspect_ratio = std::abs(v.view_height) > 1e-10 ? v.view_width / v.view_height : 1.0;
  vport.center = v.view_center;
  vport.target = v.view_target;
  vport.direction = v.view_direction;
  vport.twist = v.twist_angle;
  vport.lens_length = v.lens_length;
  vport.front_clip = v.front_clip;
  vport.back_clip = v.back_clip;
  // The record's four view-mode bits are perspective, front and back clipping and front clip not at
  // eye (bit values 1, 2, 4 and 16); UCS follow (bit value 8) is a field of its own.
  constexpr std::array<std::int16_t, 4> kViewModeBits{1, 2, 4, 16};
  // UCS follow sets the starting value and the four flags are added to it. With UCS follow,
  // perspective and front clip not at eye the mode is 8 + 1 + 16 = 25.
  vport.view_mode = e.ucs_follow ? std::int16_t{8} : std::int16_t{0};
  for (std::size_t i = 0; i < v.view_mode_flags.size(); ++i)
    if (v.view_mode_flags[i]) vport.view_mode = static_cast<std::int16_t>(vport.view_mode | kViewModeBits[i]);
  take_view_lighting(vport, v);
  vport.lower_left = e.lower_left;
  vport.upper_right = e.upper_right;
  vport.circle_sides = e.circle_zoom;
  vport.fast_zoom = e.fast_zoom;
  vport.ucs_icon_on = e.ucs_icon_flags[0];
  vport.ucs_icon_at_origin = e.ucs_icon_flags[1];
  vport.grid_on = e.grid_on;
  vport.grid_spacing = e.grid_spacing;
  vport.snap_on = e.snap_on;
  vport.snap_style = e.snap_style;
  vport.snap_isopair = e.snap_isopair;
  vport.snap_rotation = e.snap_rotation;
  vport.snap_base = e.snap_base;
  vport.snap_spacing = e.snap_spacing;
  vport.unnamed_flag = e.unnamed_flag;
  vport.ucs_per_viewport = e.ucs_per_viewport;
  vport.ucs_origin = e.ucs_origin;
  vport.ucs_x_axis = e.ucs_x_axis;
  vport.ucs_y_axis = e.ucs_y_axis;
  vport.elevation = e.ucs_elevation;
  vport.ortho_type = e.ucs_orthographic_type;
  vport.grid_flags = e.grid_flags;
  vport.grid_major = e.grid_major_count;
  vport.background_handle = e.background;
  vport.visual_style_handle = e.visual_style;
  vport.sun_handle = e.sun;
  vport.xref_block_handle = e.xref_block;
  vport.named_ucs_handle = e.named_ucs;
  vport.base_ucs_handle = e.base_ucs;
  vport.xref_dependent = e.xref_dependent;
  vport.xref_resolved = e.xref_resolved;
  vport.referenced = e.referenced;
  // Several VPORT entries can share one name, as the tiles of a split model view are all called
  // "*Active". Removing by name first, as most other tables do, would leave just the last tile.
  d.vports.insert(std::move(vport));
}

void place(DwgBuildState&, Document& d, Handle h, const DwgAppIdEntry& e) {
  AppId app((e.name));
  app.handle = h;
  remove_then_add(d.app_ids, std::move(app));
}

void place(DwgBuildState&, Document& d, Handle h, const DwgViewportEntityHeader& e) {
  ViewportEntityHeader header((e.name));
  header.handle = h;
  header.flag = e.flag_1;
  // The positions in the record's handle list are fixed: 0 is the xref block, 1 the viewport
  // entity and 2 the previous header.
  header.viewport_entity_handle = e.handles[1];
  header.previous_header_handle = e.handles[2];
  header.xref_block_handle = e.handles[0];
  header.xref_dependent = e.xref_dependent;
  header.xref_resolved = e.xref_resolved;
  header.referenced = e.referenced;
  // Uses the same call as unnamed text styles, so an earlier header of the same name is not
  // removed first.
  d.viewport_entity_headers.insert_unique(std::move(header));
}

}  // namespace

void place_table_entries(DwgBuildState& state, Document& document) {
  // Must come before the placing loop. There, of several blocks with one name just the last would
  // survive, and the header handles used to choose the kept block would already be overwritten.
  rename_duplicate_blocks(state, document.header);
  document.block_records.remove("*Model_Space");
  document.block_records.remove("*Paper_Space");
  // A pass of its own, because a layer record may come before the application record, and its
  // transparency could then not be read in the main loop. The first entry with exactly this
  // spelling is taken.
  for (const TableRecord& record : state.table_records) {
    if (const auto* app = std::get_if<DwgAppIdEntry>(&record.body); app && app->name == "AcCmTransparency") {
      state.transparency_appid = record.handle;
      break;
    }
  }
  // Files of older programs have no "AcadAnnotative" or "AcCmTransparency" application; a new
  // document's standard ones would be saved into the file as entries it never had.
  for (const std::string_view standard : {"AcadAnnotative", "AcCmTransparency"}) {
    // Here case is ignored, so an entry spelled "ACADANNOTATIVE" counts as held and the document's
    // standard one is not removed at this point.
    const bool held = std::ranges::any_of(state.table_records, [standard](const TableRecord& record) {
      const auto* app = std::get_if<DwgAppIdEntry>(&record.body);
      return app && ascii_iequals(app->name, standard);
    });
    if (!held) document.app_ids.remove(standard);
  }
  // The default viewports go when the first VPORT record turns up, so a file without any keeps
  // them. The switch makes this happen once; clearing at every record would throw away the tiles
  // already placed.
  bool vports_cleared = false;
  for (const TableRecord& record : state.table_records) {
    if (std::holds_alternative<DwgVportEntry>(record.body) && !vports_cleared) {
      document.vports.clear();
      vports_cleared = true;
    }
    // The body's type picks the place overload at compile time, so a new kind of table record
    // needs an overload of its own before this line builds.
    std::visit([&](const auto& entry) { place(state, document, record.handle, entry); }, record.body);
  }
}


}  // namespace zaruziru
