// The non-graphical object records: the type code of each kind (fixed, or its class number), the
// common head and the kind's own fields.
#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"
#include "io/dwg/dwg_stream_writers/object_writer/record_writers.hpp"
#include "io/dwg/dwg_stream_writers/object_writer/style_records.hpp"

namespace zaruziru {

namespace {

// These four kinds have fixed type codes and can be written without a class entry. The other kinds
// handled below take their number from the class list through class_head.
constexpr std::uint16_t kDictionaryType = 42;
constexpr std::uint16_t kPlaceHolderType = 80;
constexpr std::uint16_t kLayoutType = 82;
constexpr std::uint16_t kMLineStyleType = 73;

// Shared by layouts and stand-alone plot settings. For a layout it is the first part of the body,
// so its handles come before the layout's own.
template <class Values>
void write_plot_settings(DwgObjectWriter& w, const Values& p) {
  BitWriter& d = w.record().data;
  // The settings are written without a handle of their own, so their texts go out with a null
  // owner.
  const Handle owner = Handle{};
  w.write_text(p.page_setup_name, owner);
  w.write_text(p.printer_name, owner);
  d.write_bit_short(static_cast<std::int16_t>(p.plot_flags.to_value()));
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
  // The plot view is given by name up to family 1 and by handle from family 2 on, so a record has
  // one or the other.
  if (w.family() <= 1) w.write_text(p.plot_view_name, owner);
  d.write_bit_double(p.scale_numerator);
  d.write_bit_double(p.scale_denominator);
  w.write_text(p.style_sheet, owner);
  d.write_bit_short(static_cast<std::int16_t>(p.standard_scale_type));
  d.write_bit_double(p.standard_scale_factor);
  d.write_2bit_double(p.paper_image_origin.x, p.paper_image_origin.y);
  if (w.family() >= 2) {
    d.write_bit_short(static_cast<std::int16_t>(p.shade_plot_mode));
    d.write_bit_short(static_cast<std::int16_t>(p.shade_plot_resolution));
    d.write_bit_short(p.shade_plot_dpi);
    w.record().handles.write_handle(5, p.plot_view);
  }
  // A reference to an object that gets no record is replaced by a null handle. The slot itself
  // stays, so the handles after it keep their positions.
  if (w.family() >= 3) w.record().handles.write_handle(4, w.object_is_writable(p.shade_plot) ? p.shade_plot : Handle{});
}

void write_layout(DwgObjectWriter& w, const Layout& l) {
  BitWriter& d = w.record().data;
  BitWriter& h = w.record().handles;
  write_plot_settings(w, l.plot);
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
  // The count stands in the data stream and the handles themselves close the handle stream, so
  // both tests of the family must stay alike. Three viewports give a 3 here and three handles
  // after the named UCS.
  if (w.family() >= 2) d.write_bit_long(static_cast<std::int32_t>(l.viewport_handles.size()));
  // These four handles are written in every family and in this order; the viewport list of
  // variable length can therefore only follow them.
  h.write_handle(4, l.block_record);
  h.write_handle(4, l.last_active_viewport);
  h.write_handle(5, l.base_ucs);
  h.write_handle(5, l.named_ucs);
  if (w.family() >= 2)
    for (Handle v : l.viewport_handles) h.write_handle(4, v);
}

// The entries a dictionary record carries: those naming a written object; a drawing of another
// version saved as AC1012 or AC1014 leaves out the dictionaries those versions do not know.
template <class D>
std::vector<const NamedHandle*> selected_entries(const DwgObjectWriter& w, const D& dict) {
  // The names are compared exactly, including case.
  static constexpr std::string_view kLaterDictionaries[] = {"ACAD_COLOR",        "ACAD_LAYOUT",
                                                            "ACAD_MATERIAL",     "ACAD_VISUALSTYLE",
                                                            "ACAD_PLOTSETTINGS", "ACAD_PLOTSTYLENAME"};
  // An AC1015 drawing saved as AC1014 loses its ACAD_LAYOUT entry, while an AC1014 drawing saved
  // as AC1014 keeps an entry of that name.
  const bool filter = w.family() == 0 && w.document().source_version != w.version();
  // The pointers refer into the dictionary's own entries and keep their order, so the dictionary
  // must not change while the result is in use.
  std::vector<const NamedHandle*> out;
  for (const NamedHandle& e : dict.entries) {
    if (filter && std::find(std::begin(kLaterDictionaries), std::end(kLaterDictionaries), e.name) !=
                      std::end(kLaterDictionaries))
      continue;
    // Entries are dropped here, before anything is counted, so that no name is left pointing at an
    // object without a record.
    if (e.handle.value == 0 || !w.object_is_writable(e.handle)) continue;
    out.push_back(&e);
  }
  return out;
}

void write_dictionary(DwgObjectWriter& w, const Dictionary& dict) {
  BitWriter& d = w.record().data;
  const auto entries = selected_entries(w, dict);
  // The count is that of the selected entries, not of the stored ones: five entries of which two
  // have no written object give a 3 and three pairs.
  d.write_bit_long(static_cast<std::int32_t>(entries.size()));
  // The test is for the exact version because AC1012, also in family 0, does not have this extra
  // byte.
  if (w.version() == CadVersion::AC1014) d.write_byte(0);
  // Family 0 records carry neither the cloning flag nor the ownership byte and go on directly with
  // the entries.
  if (w.family() >= 1) {
    d.write_bit_short(dict.cloning_flag);
    d.write_byte(dict.hard_owner ? 1 : 0);
  }
  for (const NamedHandle* e : entries) {
    w.write_text(e->name, dict.handle);
    w.write_queued_handle(2, e->handle);
  }
}

}  // namespace

// Each supported kind opens its record with a head, adds its fields and leaves the switch for the
// common finish_record. The cases that return have opened no record, so there is nothing to
// finish.
void DwgObjectWriter::write_object_body(const CadObject& object) {
  const auto head = [&](std::uint16_t type) {
    write_common_object_data(type, object.handle, object.owner_handle, object.reactors, object.xdictionary_handle);
  };
  // The class is looked up before the head is written. On false a note has been made and no record
  // begun, so the caller has to return at once.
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
      head(kDictionaryType);
      write_dictionary(*this, *object.get_if<Dictionary>());
      break;
    case ObjectKind::DictionaryWithDefault: {
      const auto& dict = *object.get_if<DictionaryWithDefault>();
      if (!class_head("ACDBDICTIONARYWDFLT")) return;
      BitWriter& d = record_.data;
      // The same selection as for a plain dictionary, so the count and the name and handle pairs
      // agree here too.
      const auto entries = selected_entries(*this, dict);
      d.write_bit_long(static_cast<std::int32_t>(entries.size()));
      d.write_bit_short(dict.cloning_flag);
      d.write_byte(dict.hard_owner ? 1 : 0);
      for (const NamedHandle* e : entries) {
        write_text(e->name, dict.handle);
        write_queued_handle(2, e->handle);
      }
      // The default entry is a reference of its own, written after the listed entries and not
      // included in their count.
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
    // A placeholder has no fields; the head is its whole record.
    case ObjectKind::PlaceHolder: head(kPlaceHolderType); break;
    case ObjectKind::Layout:
      head(kLayoutType);
      write_layout(*this, *object.get_if<Layout>());
      break;
    case ObjectKind::PlotSettings:
      if (!class_head("PLOTSETTINGS")) return;
      write_plot_settings(*this, object.get_if<PlotSettings>()->plot);
      break;
    case ObjectKind::MLineStyle:
      head(kMLineStyleType);
      write_mline_style_body(*this, *object.get_if<MLineStyle>());
      break;
    case ObjectKind::MultiLeaderStyle:
      if (!class_head("MLEADERSTYLE")) return;
      write_mleader_style_body(*this, *object.get_if<MultiLeaderStyle>());
      break;
    case ObjectKind::TableStyle:
      // The order of the tests matters: a table style that is not to be written leaves quietly,
      // without the note that class_head makes about a missing class.
      if (!object_is_writable(object.handle) || !class_head("TABLESTYLE")) return;
      write_table_style_body(*this, *object.get_if<TableStyle>());
      break;
    // A kind without a case gets a note with its name and no record.
    default:
      note(object.handle, fmt::format("{} objects are not written to DWG yet", object_kind_name(object.kind())));
      return;
  }
  finish_record(object.handle);
}

// Gives every class a number of at least 500 and keeps the numbers that already are. Classes
// numbered 0, 503 and 0 come out as 504, 503 and 505, in the same order.
DxfClassList complete_class_list(const Document& document) {
  DxfClassList classes;
  // Starting at 499 makes 500 the first number handed out when no class has a valid one.
  std::int16_t highest = 499;
  // The highest number has to be known before any is assigned, or a new number could equal one
  // that a later class already has.
  for (const DxfClass& c : document.classes) highest = std::max(highest, c.class_number);
  // Each class is taken by value, so the numbering leaves the document's own list as it was.
  for (DxfClass c : document.classes) {
    if (c.class_number < 500) c.class_number = ++highest;
    classes.push(std::move(c));
  }
  return classes;
}

}  // namespace zaruziru
