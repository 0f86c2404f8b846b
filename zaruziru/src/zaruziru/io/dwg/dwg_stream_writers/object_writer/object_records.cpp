// The non-graphical object records: the type code of each kind (fixed, or its class number), the
// common head and the kind's own fields.
#include <algorithm>
#include <array>
#include <iterator>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/code_page/legacy_text_encoder.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/entity_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/record_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/style_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/xrecord_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/visual_style_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/material_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/kept_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/field_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/context_data_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/database_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/geo_data_record.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/table_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/linestyle_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/dynamic_block_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/named_class_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/associative_records.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// The layout named "Model" (exactly) is the model-space layout whatever its stored flag says.
constexpr std::uint16_t kModelTypePlotFlag = 0x400;

// Serves a layout's own plot fields and a stand-alone PlotSettings object alike. The record
// carries no field names, so a reader finds a value by its place: the order of the writes and the
// version tests are the format. Data and handles go to two separate writers, so a handle may be
// written between data fields, but the order among the handles counts, and those written here come
// before a layout's own.
template <class Values>
void write_plot_settings(DwgObjectWriter& w, const Values& p, bool model_layout = false) {
  BitWriter& d = w.record().data;
  const Handle owner = Handle{};
  w.write_text(p.page_setup_name, owner);
  w.write_text(p.printer_name, owner);
  // The model bit is added but not cleared: stored flags of 0x2B0 become 0x6B0 for the layout
  // named "Model", while a layout of another name keeps a stored 0x400. The PlotSettings object
  // leaves model_layout at false, so its flags go out as they are.
  const std::uint16_t flags = p.plot_flags.to_value() | (model_layout ? kModelTypePlotFlag : 0);
  d.write_bit_short(static_cast<std::int16_t>(flags));
  d.write_bit_double(p.margin_left);
  d.write_bit_double(p.margin_bottom);
  d.write_bit_double(p.margin_right);
  d.write_bit_double(p.margin_top);
  d.write_bit_double(p.paper_width);
  d.write_bit_double(p.paper_height);
  w.write_text(p.paper_size, owner);
  d.write_2bit_double(p.plot_origin.x, p.plot_origin.y);
  d.write_bit_short(static_cast<std::int16_t>(p.plot_paper_units));
  d.write_bit_short(static_cast<std::int16_t>(p.plot_rotation));
  d.write_bit_short(static_cast<std::int16_t>(p.plot_type));
  d.write_2bit_double(p.window_min.x, p.window_min.y);
  d.write_2bit_double(p.window_max.x, p.window_max.y);
  // Before R2004 the view is held by name in the data. From R2004 this text is absent and a handle
  // takes its place, so the two version tests must stay complementary.
  if (before(w.family(), R2004)) w.write_text(p.plot_view_name, owner);
  d.write_bit_double(p.scale_numerator);
  d.write_bit_double(p.scale_denominator);
  w.write_text(p.style_sheet, owner);
  d.write_bit_short(static_cast<std::int16_t>(p.standard_scale_type));
  d.write_bit_double(p.standard_scale_factor);
  d.write_2bit_double(p.paper_image_origin.x, p.paper_image_origin.y);
  if (since(w.family(), R2004)) {
    d.write_bit_short(static_cast<std::int16_t>(p.shade_plot_mode));
    d.write_bit_short(static_cast<std::int16_t>(p.shade_plot_resolution));
    d.write_bit_short(p.shade_plot_dpi);
    // The plot view: the stored handle, else the VIEW entry of the stored name.
    Handle plot_view = p.plot_view;
    // A stored handle wins over the name. A name that finds no VIEW entry leaves the handle null,
    // and the null is still written: a reader expects a handle in this place, and skipping it
    // would shift the ones after it.
    if (plot_view.is_null() && !p.plot_view_name.empty())
      if (const View* view = w.document().views.get(p.plot_view_name)) plot_view = view->handle;
    // A hard pointer, as other programs' files hold it.
    w.record().handles.write_handle(5, plot_view);
  }
  // An object that gets no record is replaced by the null handle here, not skipped, so the layout
  // handles that follow keep their places.
  if (since(w.family(), R2007))
    w.record().handles.write_handle(4, w.object_is_writable(p.shade_plot) ? p.shade_plot : Handle{});
}

// The plot settings come first in both streams, then the layout's own fields. The viewports are
// split over the streams: their number goes into the data, their handles to the end of the handle
// stream.
void write_layout(DwgObjectWriter& w, const Layout& l) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  // The comparison is exact and case-sensitive: a layout named "MODEL" is passed as false and
  // keeps its stored flags, although repair_layout_links matches that name without regard to case.
  write_plot_settings(w, l.plot, l.name == "Model");
  w.write_text(l.name, l.handle);
  d.write_bit_long(l.tab_order);
  d.write_bit_short(l.layout_flags);
  d.write_3bit_double(l.ucs_origin);
  d.write_raw_point2(l.limits_min.x, l.limits_min.y);
  d.write_raw_point2(l.limits_max.x, l.limits_max.y);
  d.write_3bit_double(l.insertion_base);
  d.write_3bit_double(l.ucs_x_axis);
  d.write_3bit_double(l.ucs_y_axis);
  d.write_bit_double(l.elevation);
  d.write_bit_short(l.ucs_ortho_type);
  d.write_3bit_double(l.extents_min);
  d.write_3bit_double(l.extents_max);
  // A reader takes as many viewport handles from the end of the handle stream as this count says,
  // so the count and the loop below must share the same list and the same version test.
  if (since(w.family(), R2004)) d.write_bit_long(static_cast<std::int32_t>(l.viewport_handles.size()));
  // Asks the writer for the link and does not read block_record directly: a layout that names no
  // block record may have been given one by repair_layout_links, and the layout and the block
  // record must name each other.
  h.write_handle(4, w.layout_block_record(l));
  h.write_handle(4, l.last_active_viewport);
  h.write_handle(5, l.base_ucs);
  h.write_handle(5, l.named_ucs);
  if (since(w.family(), R2004))
    for (Handle v : l.viewport_handles) h.write_handle(4, v);
}

// The entries a dictionary record carries: those naming a written object, and the null entries a
// file keeps of deleted records; a drawing of another version saved as AC1012 or AC1014 leaves out
// the dictionaries those versions do not know.
template <class D>
std::vector<const NamedHandle*> selected_entries(const DwgObjectWriter& w, const D& dict) {
  static constexpr std::string_view kLaterDictionaries[] = {"ACAD_COLOR",        "ACAD_LAYOUT",
                                                            "ACAD_MATERIAL",     "ACAD_VISUALSTYLE",
                                                            "ACAD_PLOTSETTINGS", "ACAD_PLOTSTYLENAME"};
  // An empty source_version compares unequal to the version written, so a drawing that was not
  // read from a file is filtered too. A file read and saved in the same early version keeps
  // whatever dictionaries it had.
  const bool filter = w.family() == R13 && w.document().source_version != w.version();
  // The pointers refer into dict.entries, so the result is valid only while the dictionary lives
  // and its entries are not changed. Callers take the record's count from this list, not from the
  // dictionary, so that dropped entries are not counted.
  std::vector<const NamedHandle*> out;
  for (const NamedHandle& e : dict.entries) {
    if (filter && std::find(std::begin(kLaterDictionaries), std::end(kLaterDictionaries), e.name) !=
                      std::end(kLaterDictionaries))
      continue;
    // The zero test comes first so that a null entry passes without being looked up. With handles
    // 0, an object that can be written and one that cannot, two entries remain: the null one and
    // the first object.
    if (e.handle.value != 0 && !w.object_is_writable(e.handle)) continue;
    out.push_back(&e);
  }
  return out;
}

// An entry name as a dictionary record holds it. Names of AC1012 and AC1014 are plain ASCII (their
// readers cut a name at its first character above 126), so every character beyond ASCII is written
// as the code page's escape "\U+XXXX", which is ASCII, whether or not the code page has the character:
// the text encoder of a drawing without a code page writes them so.
std::string stored_entry_name(const DwgObjectWriter& w, const std::string& name) {
  if (w.family() != R13) return name;
  // The limit is the largest size_t, so no name is cut for length, and the whole flag that the
  // encoder fills in is not read. For example, a name with "é" in it comes out with \U+00E9 in its
  // place.
  LegacyTextEncoder ascii(TextEncoding::Utf8);
  bool whole = true;
  return ascii.encode_up_to(name, std::numeric_limits<std::size_t>::max(), whole);
}

void write_dictionary(DwgObjectWriter& w, const Dictionary& dict) {
  BitWriter& d = w.record().data;
  const auto entries = selected_entries(w, dict);
  // The count is that of the selected entries, and the loop below writes one name and one handle
  // for each of them. A count taken before the selection would make a reader run past the last
  // entry.
  d.write_bit_long(static_cast<std::int32_t>(entries.size()));
  // AC1014 has the hard-owner byte without the cloning flag before it.
  if (w.version() == CadVersion::AC1014) d.write_byte(dict.hard_owner ? 1 : 0);
  // AC1012 meets neither this test nor the one above, so its record goes straight from the count
  // to the entries, with no flag between them.
  if (since(w.family(), R2000)) {
    d.write_bit_short(dict.cloning_flag);
    d.write_byte(dict.hard_owner ? 1 : 0);
  }
  for (const NamedHandle* e : entries) {
    w.write_text(stored_entry_name(w, e->name), dict.handle);
    // The reference code stays 2 whether or not the dictionary is a hard owner: that property
    // travels in its own byte. The named objects are reached through the writer's queue, which
    // starts from the root dictionary and is drained after the block records.
    w.write_queued_handle(2, e->handle);
  }
}

void write_group(DwgObjectWriter& w, const Group& g) {
  BitWriter& d = w.record().data;
  w.write_text(g.description, g.handle);
  d.write_bit_short(g.unnamed ? 1 : 0);
  d.write_bit_short(g.selectable ? 1 : 0);
  d.write_bit_long(static_cast<std::int32_t>(g.entities.size()));
  // Members are not tested for a record of their own, since the count is already in the data. If
  // one turns out to have none, the section is written a second time with that reference as null,
  // so the number of handles still matches the count.
  for (Handle h : g.entities) w.record().handles.write_handle(5, h);
}

void write_scale(DwgObjectWriter& w, const Scale& s) {
  BitWriter& d = w.record().data;
  d.write_bit_short(0);
  w.write_text(s.name, s.handle);
  d.write_bit_double(s.paper_units);
  d.write_bit_double(s.drawing_units);
  d.write_bit(s.is_unit_scale);
}

// Sort handles and entity handles are paired by position across two streams, so both loops must
// run over the entries in the same order and skip none.
void write_sort_entities_table(DwgObjectWriter& w, const SortEntitiesTable& t) {
  BitWriter& d = w.record().data;
  d.write_bit_long(static_cast<std::int32_t>(t.entries.size()));
  // These handles go into the data with code 0, not into the handle stream. The reference check is
  // attached to the handle stream alone, so a sort handle that matches no record is kept as a
  // plain value and does not cause a second write.
  for (const SortEntitiesTable::Entry& e : t.entries) d.write_handle(0, e.sort);
  w.record().handles.write_handle(4, t.block_owner);
  for (const SortEntitiesTable::Entry& e : t.entries) w.record().handles.write_handle(4, e.entity);
}

void write_book_color(DwgObjectWriter& w, const BookColor& c) {
  BitWriter& d = w.record().data;
  // Before R2004 the record is a single colour index: the colour name, the book name and an exact
  // RGB value have no place in it, so the function ends here.
  if (before(w.family(), R2004)) {
    d.write_bit_short(c.color.to_aci());
    return;
  }
  // A book colour is always stored as its red, green and blue.
  Color rgb = Color::rgb(0, 0, 0);
  if (c.color.is_rgb()) {
    rgb = c.color;
  } else if (c.color.is_index()) {
    const RgbTriple& p = aci_palette()[c.color.index_value()];
    rgb = Color::rgb(p[0], p[1], p[2]);
  }
  w.write_named_cmc_color(rgb, c.color_name, c.book_name, c.handle);
}

void write_image_definition(DwgObjectWriter& w, const ImageDefinition& i) {
  BitWriter& d = w.record().data;
  d.write_bit_long(i.class_version);
  d.write_raw_double(static_cast<double>(i.size_pixels[0]));
  d.write_raw_double(static_cast<double>(i.size_pixels[1]));
  w.write_text(i.file_name, i.handle);
  d.write_bit(i.image_loaded);
  d.write_byte(i.resolution_unit);
  d.write_raw_double(i.pixel_size.x);
  d.write_raw_double(i.pixel_size.y);
}

void write_spatial_filter(DwgObjectWriter& w, const SpatialFilter& f) {
  BitWriter& d = w.record().data;
  d.write_bit_short(static_cast<std::int16_t>(f.boundary.size()));
  for (const Vector2& p : f.boundary) d.write_raw_point2(p.x, p.y);
  d.write_3bit_double(f.normal);
  d.write_3bit_double(f.origin);
  d.write_bit_short(f.display_boundary ? 1 : 0);
  // Front comes before back, each led by its own flag. The distance follows only a flag of 1: a
  // front clip of 2.5 without a back clip gives 1, 2.5, 0, and a reader uses the flags to know how
  // many doubles to take.
  for (const std::optional<double>* clip : {&f.front_clip, &f.back_clip}) {
    d.write_bit_short(clip->has_value() ? 1 : 0);
    if (*clip) d.write_bit_double(**clip);
  }
  // The inverse block transform comes first, then the clip transform, row by row. Only the upper
  // three rows of four are stored, which makes 12 doubles for a matrix and 24 in all; the bottom
  // row is not part of the record.
  for (const Matrix4* m : {&f.inverse_block_transform, &f.clip_transform})
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col) d.write_bit_double(m->m[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]);
}

}  // namespace

// Writes one object as one record: a case starts it with a common head, adds the kind's fields and
// breaks to the shared finish_record. A case that gives no record returns instead, and must do so
// before the head is written, or a half-begun record would be left behind.
void DwgObjectWriter::write_object_body(const CadObject& object) {
  // Assigned on every call, to empty when the object keeps its handle, so a rename meant for one
  // object cannot carry over to the next.
  state_.pending_rename = renamed_handle(&object);
  if (state_.pending_rename)
    note(object.handle, fmt::format("another record has this handle: the {} object was written as 0x{:X}",
                                    object.dxf_name(), state_.pending_rename->value));
  const auto head = [&](std::uint16_t type) {
    write_common_object_data(type, object.handle, object.owner_handle, object.reactors, object.xdictionary_handle);
  };
  // For kinds numbered by their class. On false nothing of the record has been written and the
  // note is already made, so a caller only has to return.
  const auto class_head = [&](std::string_view name) {
    const auto number = class_number(name);
    if (!number) {
      note(object.handle, fmt::format("a {} object without its class was left out", name));
      return false;
    }
    head(*number);
    return true;
  };
  switch (object.kind()) {
    case ObjectKind::Dictionary:
      head(dwg::object_kind::kDictionary);
      write_dictionary(*this, *object.get_if<Dictionary>());
      break;
    case ObjectKind::DictionaryWithDefault: {
      const auto& dict = *object.get_if<DictionaryWithDefault>();
      if (!class_head("ACDBDICTIONARYWDFLT")) return;
      BitWriter& d = record_.data;
      const auto entries = selected_entries(*this, dict);
      // Unlike the plain dictionary, this record has the cloning flag and the hard-owner byte in
      // every version, so the two bodies cannot simply share write_dictionary. The default entry
      // follows the entries as a code 5 reference.
      d.write_bit_long(static_cast<std::int32_t>(entries.size()));
      d.write_bit_short(dict.cloning_flag);
      d.write_byte(dict.hard_owner ? 1 : 0);
      for (const NamedHandle* e : entries) {
        write_text(stored_entry_name(*this, e->name), dict.handle);
        write_queued_handle(2, e->handle);
      }
      record_.handles.write_handle(5, dict.default_entry);
      break;
    }
    case ObjectKind::DictionaryVar: {
      const auto& var = *object.get_if<DictionaryVar>();
      if (!class_head("DICTIONARYVAR")) return;
      record_.data.write_byte(static_cast<std::uint8_t>(var.schema));
      write_text(var.value, var.handle);
      break;
    }
    // Before AC1018 a placeholder and a layout take the number of their class, as other programs
    // write them.
    case ObjectKind::PlaceHolder:
      // complete_class_list adds no class for a placeholder, so before R2004 the number exists
      // only if the drawing itself lists the class; otherwise the fixed code is used.
      head(before(family_, R2004) ? class_number("ACDBPLACEHOLDER").value_or(dwg::object_kind::kAcDbPlaceholder) : dwg::object_kind::kAcDbPlaceholder);
      break;
    case ObjectKind::Layout:
      head(before(family_, R2004) ? class_number("LAYOUT").value_or(dwg::object_kind::kLayout) : dwg::object_kind::kLayout);
      write_layout(*this, *object.get_if<Layout>());
      break;
    case ObjectKind::PlotSettings:
      if (!class_head("PLOTSETTINGS")) return;
      write_plot_settings(*this, object.get_if<PlotSettings>()->plot);
      break;
    case ObjectKind::MLineStyle:
      head(dwg::object_kind::kMLineStyle);
      write_mline_style_body(*this, *object.get_if<MLineStyle>());
      break;
    case ObjectKind::MultiLeaderStyle:
      if (!class_head("MLEADERSTYLE")) return;
      write_mleader_style_body(*this, *object.get_if<MultiLeaderStyle>());
      break;
    case ObjectKind::TableStyle:
      // The order of the two tests matters: a table style that is not writable returns before the
      // class lookup, so no note about a missing class is made for it.
      if (!object_is_writable(object.handle) || !class_head("TABLESTYLE")) return;
      write_table_style_body(*this, *object.get_if<TableStyle>());
      break;
    case ObjectKind::XRecord:
      // The reverse of the fixed code is needed only before R2000, where the record is numbered by
      // class. The class list follows the same rule: it asks for XRECORD up to AC1014 and not
      // after.
      head(since(family_, R2000) ? dwg::object_kind::kXRecord : class_number("XRECORD").value_or(dwg::object_kind::kXRecord));
      write_xrecord_body(*this, *object.get_if<XRecord>());
      break;
    case ObjectKind::Group:
      head(dwg::object_kind::kGroup);
      write_group(*this, *object.get_if<Group>());
      break;
    case ObjectKind::Scale:
      if (!class_head("SCALE")) return;
      write_scale(*this, *object.get_if<Scale>());
      break;
    case ObjectKind::SortEntitiesTable:
      if (!class_head("SORTENTSTABLE")) return;
      write_sort_entities_table(*this, *object.get_if<SortEntitiesTable>());
      break;
    case ObjectKind::BookColor:
      if (!class_head("DBCOLOR")) return;
      write_book_color(*this, *object.get_if<BookColor>());
      break;
    case ObjectKind::ImageDefinition:
      if (!class_head("IMAGEDEF")) return;
      write_image_definition(*this, *object.get_if<ImageDefinition>());
      break;
    case ObjectKind::ImageDefinitionReactor:
      if (!class_head("IMAGEDEF_REACTOR")) return;
      // The class version as read: real files hold 2 here.
      record_.data.write_bit_long(object.get_if<ImageDefinitionReactor>()->class_version);
      break;
    case ObjectKind::RasterVariables: {
      const auto& v = *object.get_if<RasterVariables>();
      if (!class_head("RASTERVARIABLES")) return;
      record_.data.write_bit_long(v.class_version);
      record_.data.write_bit_short(v.display_frame);
      record_.data.write_bit_short(v.display_quality);
      record_.data.write_bit_short(v.units);
      break;
    }
    case ObjectKind::WipeoutVariables:
      if (!class_head("WIPEOUTVARIABLES")) return;
      record_.data.write_bit_short(object.get_if<WipeoutVariables>()->display_frame);
      break;
    case ObjectKind::UnderlayDefinition: {
      const auto& u = *object.get_if<UnderlayDefinition>();
      // The class is taken from the object's own name and not from a fixed string, so the lookup
      // follows the underlay at hand.
      if (!class_head(u.dxf_name())) return;
      write_text(u.file_path, u.handle);
      write_text(u.name, u.handle);
      break;
    }
    case ObjectKind::SpatialFilter:
      if (!class_head("SPATIAL_FILTER")) return;
      write_spatial_filter(*this, *object.get_if<SpatialFilter>());
      break;
    case ObjectKind::VisualStyle:
      if (!object_is_writable(object.handle) || !class_head("VISUALSTYLE")) return;
      write_visual_style_body(*this, *object.get_if<VisualStyle>());
      break;
    case ObjectKind::Material:
      if (!object_is_writable(object.handle) || !class_head("MATERIAL")) return;
      write_material_body(*this, *object.get_if<Material>());
      break;
    case ObjectKind::ObjectContextData: {
      const auto& context = *object.get_if<ObjectContextData>();
      if (!context_data_writable(context)) {
        note(object.handle, "ObjectContextData objects without the values of their kind are not written to DWG");
        return;
      }
      head(class_number(context.dxf_name()).value_or(0));
      write_context_data_body(*this, context);
      break;
    }
    case ObjectKind::DatabaseRecord: {
      const auto& record = *object.get_if<DatabaseRecord>();
      if (!database_record_writable(record)) {
        note(object.handle, fmt::format("DatabaseRecord objects of class {} are not written to DWG yet", record.dxf_name()));
        return;
      }
      // These two kinds have fixed type codes and need no class. object_class_name makes the same
      // distinction, so a kind added to one place must be added to the other, or a class is listed
      // without use or missing when its number is asked for.
      if (record.record_kind == DatabaseRecordKind::Dummy) head(dwg::object_kind::kDummy);
      else if (record.record_kind == DatabaseRecordKind::LongTransaction) head(dwg::object_kind::kLongTransaction);
      else if (!class_head(record.dxf_name())) return;
      write_database_record_body(*this, record);
      break;
    }
    case ObjectKind::TableContent:
      head(class_number("TABLECONTENT").value_or(dwg::object_kind::kTableContent));
      write_table_content(*this, object.get_if<TableContent>()->table);
      break;
    case ObjectKind::BlockVisibilityParameter:
      // Does not go through head, because the reactors and the extension dictionary are passed as
      // empty for this kind.
      write_common_object_data(class_number("BLOCKVISIBILITYPARAMETER").value_or(dwg::object_kind::kBlockVisibilityParameter),
                               object.handle, object.owner_handle, {}, std::nullopt);
      write_visibility_parameter_body(*this, object.get_if<BlockVisibilityParameter>()->data);
      break;
    case ObjectKind::DynamicBlockObject: {
      const auto& member = *object.get_if<DynamicBlockObject>();
      if (!dynamic_block_object_gives_record(member)) {
        note(object.handle, fmt::format("DynamicBlockObject objects of class {} are not written to DWG", member.dxf_type_name));
        return;
      }
      head(class_number(member.dxf_type_name).value_or(500));
      write_dynamic_block_object_body(*this, member);
      break;
    }
    case ObjectKind::AssociativeObject: {
      const auto& assoc = *object.get_if<AssociativeObject>();
      // The class depends on the object and on the drawing's class list. The list was completed
      // with the same call, so both sides arrive at the same name.
      write_common_object_data(class_number(associative_record_class(assoc, document_->classes)).value_or(500),
                               object.handle, object.owner_handle, object.reactors, object.xdictionary_handle);
      write_associative_body(*this, assoc);
      break;
    }
    case ObjectKind::MiscObject: {
      const auto& named = *object.get_if<MiscObjectRecord>();
      if (!named_class_object_writable(named, version_)) {
        if (named.dxf_name().empty())
          note(object.handle, "a MiscObject object without any class name was left out");
        else
          note(object.handle, fmt::format("MiscObject objects of class {} are not written to DWG in {}", named.dxf_name(),
                                          code_text(version_)));
        return;
      }
      // A VBA project has a fixed type code.
      const bool vba = named.value.kind == MiscObjectKind::VbaProject;
      write_common_object_data(vba ? dwg::object_kind::kVbaProject : class_number(named.dxf_name()).value_or(500), object.handle,
                               object.owner_handle, object.reactors, object.xdictionary_handle);
      write_named_class_body(*this, named);
      break;
    }
    case ObjectKind::LineStyleObject: {
      const auto& linestyle = *object.get_if<LineStyleObject>();
      // A record of an unknown kind can be written only from its raw data; without that there is
      // nothing to give it a body, so it is noted and left out before a head is begun.
      if (!linestyle.is_known_kind() && !linestyle.raw_data) {
        note(object.handle, fmt::format("LineStyleObject objects of class {} are not written to DWG", linestyle.class_name));
        return;
      }
      head(class_number(linestyle_record_class_name(linestyle)).value_or(0));
      write_linestyle_body(*this, linestyle);
      break;
    }
    case ObjectKind::GeoData:
      if (!object_is_writable(object.handle)) {
        note(object.handle, "GeoData objects have no record in AC1015 and AC1018 files and are left out");
        return;
      }
      head(class_number("GEODATA").value_or(dwg::object_kind::kGeoData));
      write_geo_data_body(*this, *object.get_if<GeoData>());
      break;
    case ObjectKind::Field:
      head(class_number("FIELD").value_or(500));
      write_field_body(*this, *object.get_if<Field>());
      break;
    case ObjectKind::FieldList:
      head(class_number("FIELDLIST").value_or(500));
      write_field_list_body(*this, *object.get_if<FieldList>());
      break;
    case ObjectKind::ProxyObject:
      head(dwg::object_kind::kProxyObject);
      write_proxy_object_body(*this, *object.get_if<ProxyObject>());
      break;
    // Returns past the shared finish_record, so the helper has to end any record it begins.
    case ObjectKind::UnknownObject: write_unknown_object(*this, *object.get_if<UnknownObject>()); return;
    default:
      note(object.handle, fmt::format("{} objects are not written to DWG yet", object_kind_name(object.kind())));
      return;
  }
  finish_record(object.handle);
}

namespace {

// The class a record of the object is numbered by; empty for the kinds of fixed type codes.
std::string_view object_class_name(const CadObject& object, const Document& document) {
  const CadVersion version = document.version;
  // An empty name tells the class list to add nothing. The answers must agree with the type codes
  // chosen in write_object_body: a kind that takes a class number there has to name its class
  // here.
  switch (object.kind()) {
    case ObjectKind::Dictionary:
    case ObjectKind::Group:
    case ObjectKind::MLineStyle:
    case ObjectKind::PlaceHolder:
    case ObjectKind::ProxyObject:
    case ObjectKind::UnknownObject: return {};
    case ObjectKind::XRecord: return version <= CadVersion::AC1014 ? "XRECORD" : std::string_view{};
    case ObjectKind::Layout: return version < CadVersion::AC1018 ? "LAYOUT" : std::string_view{};
    case ObjectKind::LineStyleObject: {
      // A record kept as its raw data takes a number only from a class the drawing lists.
      const auto& linestyle = *object.get_if<LineStyleObject>();
      return linestyle.is_known_kind() ? linestyle_record_class_name(linestyle) : std::string_view{};
    }
    case ObjectKind::DatabaseRecord: {
      const DatabaseRecordKind kind = object.get_if<DatabaseRecord>()->record_kind;
      const bool fixed_code = kind == DatabaseRecordKind::Dummy || kind == DatabaseRecordKind::LongTransaction;
      return fixed_code ? std::string_view{} : object.dxf_name();
    }
    case ObjectKind::AssociativeObject:
      return associative_record_class(*object.get_if<AssociativeObject>(), document.classes);
    default: return object.dxf_name();
  }
}

}  // namespace

namespace {

// The default classes listed and indexed once: a drawing without a class its records use takes it
// from them on every write.
const DxfClassList& default_class_list() {
  // Built on first use and initialised once even when several threads save at the same time. The
  // list is shared by reference, so callers copy a class before changing its number or count.
  static const DxfClassList defaults = [] {
    DxfClassList list;
    list.add_default_classes();
    return list;
  }();
  return defaults;
}

}  // namespace

namespace {

// A class a record uses: its name as the record gives it, and whether the record is an entity.
struct ClassUse {
  std::string name;
  bool entity = false;

  // Compares spelling and order as well as content, since both go into the finished list. A
  // difference in letter case alone makes two uses unequal, which costs a rebuild but gives no
  // wrong list.
  bool operator==(const ClassUse&) const = default;
};

// The classes the records use, each once in the order of first use. Names are told apart as the
// class list tells them, upper-cased.
std::vector<ClassUse> classes_in_use(const Document& document) {
  // A transparent hash lets the set be searched with a string_view, so the many records of a class
  // already seen need no new string. Together with the reused key buffer this keeps the loop over
  // all records cheap.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  std::vector<ClassUse> uses;
  std::unordered_set<std::string, KeyHash, std::equal_to<>> seen;
  thread_local std::string key;
  const auto use = [&](std::string_view name, bool entity) {
    if (name.empty()) return;
    if (is_ascii(name)) {
      key.assign(name);
      ascii_upper_in_place(key);
    } else {
      key = unicode_upper(name);
    }
    // The first spelling met is the one kept: "Scale" followed by "SCALE" gives one use named
    // "Scale", since both have the key "SCALE". The entity flag is likewise that of the first use.
    if (seen.contains(std::string_view(key))) return;
    seen.emplace(key);
    uses.push_back({std::string(name), entity});
  };
  // Objects come before entities, and this order becomes the numbering of a new list, so classes
  // of objects receive the lower numbers.
  for (const auto& [handle, object] : document.objects) use(object_class_name(*object, document), false);
  for (const EntityPtr& e : document.entities) use(entity_class_name(*e), true);
  return uses;
}

// The list last completed on this thread for a version, with what it was made from. Drawings made
// here start from the same classes and their records use the same few, so most writes complete
// the same list: it is shared, not made again from the 260 classes.
struct LastCompletedClasses {
  // This list and the uses are the key of the stored result; completed is the answer for them.
  DxfClassList drawing_classes;
  std::vector<ClassUse> uses;
  DxfClassList completed;
};

}  // namespace

DxfClassList complete_class_list(const Document& document) {
  DxfClassList classes;
  // Looks in the drawing's own classes first, then in the defaults, and makes a new class last.
  // The drawing's own entry is returned untouched, while the instance count of the other two is
  // set to 0. The number is left to the caller.
  const auto known_class = [&](std::string_view name, bool entity) {
    if (const DxfClass* own = document.classes.get(name)) return *own;
    DxfClass c;
    if (const DxfClass* known = default_class_list().get(name)) {
      c = *known;
    } else {
      // A layout print configuration is known by its C++ class name when it is read back.
      c = DxfClass::new_named(name, name == "LAYOUTPRINTCONFIG" ? std::string_view("CAcLayoutPrintConfig") : name);
      c.item_class_id = entity ? kEntityItemClassId : kObjectItemClassId;
      c.is_an_entity = entity;
    }
    c.instance_count = 0;
    return c;
  };
  if (document.source_version) {
    // A drawing read from a DWG file keeps its class numbers: records kept as bytes carry them. Its
    // list is shared until a class takes a number or one is added.
    classes = document.classes;
    // Starting at 499 makes 500 the first number given when the list has none. If the highest
    // stands at 512 after the unnumbered classes are served, the first missing class gets 513 and
    // no existing number is taken twice.
    std::int16_t highest = 499;
    for (const DxfClass& c : classes) highest = std::max(highest, c.class_number);
    highest = classes.number_unnumbered(highest);
    const auto ensure = [&](std::string_view name, bool entity) {
      // The test runs against the growing list, so a thousand records of one missing class add it
      // once.
      if (name.empty() || classes.contains(name)) return;
      DxfClass c = known_class(name, entity);
      c.class_number = ++highest;
      classes.push(std::move(c));
    };
    for (const auto& [handle, object] : document.objects) ensure(object_class_name(*object, document), false);
    for (const EntityPtr& e : document.entities) ensure(entity_class_name(*e), true);
    return classes;
  }
  // Otherwise the classes are numbered from 500 as DWG files number them: first those the records
  // use, in the order of first use, then the drawing's other classes. Other readers take some
  // numbers far above those of the classes in use for types of their own (a record of class number
  // 744 was taken for a LOAD entity).
  std::vector<ClassUse> uses = classes_in_use(document);
  thread_local std::array<LastCompletedClasses, kCadVersionCount> recent;
  // There is one slot for each version, because the classes in use depend on it. The remainder
  // keeps the index inside the array whatever value the version has.
  LastCompletedClasses& last = recent[static_cast<std::size_t>(document.version) % kCadVersionCount];
  // An unused slot has an empty completed list. Beyond the fixed defaults, the result depends only
  // on the uses and the drawing's classes, so equal inputs for the same version mean the stored
  // list can be returned as it is.
  if (!last.completed.empty() && last.uses == uses && last.drawing_classes == document.classes) return last.completed;
  std::int16_t number = 500;
  // Overwrites any number the class had. With three classes in use they become 500, 501 and 502,
  // and the drawing's remaining classes go on from 503.
  const auto add = [&](DxfClass c) {
    c.class_number = number++;
    classes.push(std::move(c));
  };
  for (const ClassUse& use : uses) add(known_class(use.name, use.entity));
  for (const DxfClass& c : document.classes)
    if (!classes.contains(c.dxf_name)) add(c);
  // Stored after the list is built, because the uses are moved away here and the loop above still
  // needs them.
  last.drawing_classes = document.classes;
  last.uses = std::move(uses);
  last.completed = classes;
  return classes;
}

}  // namespace zaruziru
