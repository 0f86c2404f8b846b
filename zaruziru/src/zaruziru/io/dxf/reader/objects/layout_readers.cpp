// LAYOUT and PLOTSETTINGS.
#include "zaruziru/io/dxf/reader/objects/object_reader.hpp"
#include "zaruziru/io/dxf/reader/records/application_groups.hpp"

namespace zaruziru::object_reading {

namespace {

// The plot texts of codes 1, 2, 4, 6 and 7; nothing for other codes.
template <class Values>
std::string* plot_text(Values& plot, std::int32_t code) {
  // The result points into the caller's plot object, so writing through it sets the field. The
  // helper is a template because a LAYOUT passes PlotValues and a PLOTSETTINGS object
  // PlotSettingsValues, which share these member names.
  switch (code) {
    case 1: return &plot.page_setup_name;
    case 2: return &plot.printer_name;
    case 4: return &plot.paper_size;
    case 6: return &plot.plot_view_name;
    case 7: return &plot.style_sheet;
    default: return nullptr;
  }
}

// The plot reals of codes 40 to 49, 140 to 143 and 147 to 149.
template <class Values>
double* plot_real(Values& plot, std::int32_t code) {
  // Null tells the caller's else-if chain to try the next kind. The codes here, in the other two
  // helpers and in the callers' own tests for 70, 78 and 333 do not overlap, so a code matches one
  // branch at most; a new code must keep that.
  switch (code) {
    case 40: return &plot.margin_left;
    case 41: return &plot.margin_bottom;
    case 42: return &plot.margin_right;
    case 43: return &plot.margin_top;
    case 44: return &plot.paper_width;
    case 45: return &plot.paper_height;
    case 46: return &plot.plot_origin.x;
    case 47: return &plot.plot_origin.y;
    case 48: return &plot.window_min.x;
    case 49: return &plot.window_min.y;
    case 140: return &plot.window_max.x;
    case 141: return &plot.window_max.y;
    case 142: return &plot.scale_numerator;
    case 143: return &plot.scale_denominator;
    case 147: return &plot.standard_scale_factor;
    case 148: return &plot.paper_image_origin.x;
    case 149: return &plot.paper_image_origin.y;
    default: return nullptr;
  }
}

// The enumerations of codes 72 to 77.
template <class Values>
auto* plot_enumeration(Values& plot, std::int32_t code) {
  using Enumeration = decltype(plot.plot_type);
  // The pointer type follows the field type: the LAYOUT path gets std::int16_t*, the PLOTSETTINGS
  // path std::uint8_t*. All six fields must therefore share one type within a Values class, and
  // the null needs its cast because a bare nullptr would break the deduction of the return type.
  switch (code) {
    case 72: return &plot.plot_paper_units;
    case 73: return &plot.plot_rotation;
    case 74: return &plot.plot_type;
    case 75: return &plot.standard_scale_type;
    case 76: return &plot.shade_plot_mode;
    case 77: return &plot.shade_plot_resolution;
    default: return static_cast<Enumeration*>(nullptr);
  }
}

// The cast keeps the bit pattern, so a negative number in the file turns into the flags with the
// same bits: -1 sets all 32.
PlotFlags plot_flags_of(std::int32_t value) { return PlotFlags::from_value(static_cast<std::uint32_t>(value)); }

// A LAYOUT keeps its plot pairs as read and takes them in at the end, numbers from their texts.
void apply_layout_plot_pairs(PlotValues& plot, const std::vector<RawGroupPair>& pairs) {
  // Pairs are applied in file order, so the last readable one of a repeated code wins. A number
  // that does not parse leaves its field as it was, and a code without a branch is passed over
  // here but stays in the raw pairs the layout keeps.
  for (const RawGroupPair& pair : pairs) {
    // Just the numbers are parsed from the trimmed text; text fields and the handle of code 333
    // use pair.text as it stands.
    const std::string_view text = trim_dxf_text(pair.text);
    if (std::string* field = plot_text(plot, pair.code)) {
      *field = pair.text;
    } else if (double* real = plot_real(plot, pair.code)) {
      if (auto v = parse_dxf_double(text)) *real = *v;
    } else if (std::int16_t* enumeration = plot_enumeration(plot, pair.code)) {
      // The number is stored without a range check, unlike in a PLOTSETTINGS object: 9 under code
      // 74 stays 9 here, while folded_enumeration would make it 4.
      if (auto v = parse_int16_text(text)) *enumeration = *v;
    } else if (pair.code == 78) {
      if (auto v = parse_int16_text(text)) plot.shade_plot_dpi = *v;
    } else if (pair.code == 70) {
      if (auto v = parse_int32_text(text)) plot.plot_flags = plot_flags_of(*v);
    } else if (pair.code == 333) {
      if (auto h = Handle::from_hex_digits(pair.text)) plot.shade_plot = *h;
    }
  }
}

// The layout part of a LAYOUT record (after the marker "AcDbLayout").
void take_layout_code(Layout& layout, const DxfPair& pair) {
  // The tens digit of a point code picks the axis: 12, 22 and 32 are x, y and z of insertion_base.
  // The limits have no z, hence no 30 or 31. Codes 1, 70 and 76 also occur among the plot codes
  // with other meanings, so this may run only for pairs after the layout marker.
  switch (pair.raw_code) {
    case 1: layout.name = pair.value_text(); break;
    case 10: set_real(layout.limits_min.x, pair); break;
    case 20: set_real(layout.limits_min.y, pair); break;
    case 11: set_real(layout.limits_max.x, pair); break;
    case 21: set_real(layout.limits_max.y, pair); break;
    case 12: set_real(layout.insertion_base.x, pair); break;
    case 22: set_real(layout.insertion_base.y, pair); break;
    case 32: set_real(layout.insertion_base.z, pair); break;
    case 13: set_real(layout.ucs_origin.x, pair); break;
    case 23: set_real(layout.ucs_origin.y, pair); break;
    case 33: set_real(layout.ucs_origin.z, pair); break;
    case 14: set_real(layout.extents_min.x, pair); break;
    case 24: set_real(layout.extents_min.y, pair); break;
    case 34: set_real(layout.extents_min.z, pair); break;
    case 15: set_real(layout.extents_max.x, pair); break;
    case 25: set_real(layout.extents_max.y, pair); break;
    case 35: set_real(layout.extents_max.z, pair); break;
    case 16: set_real(layout.ucs_x_axis.x, pair); break;
    case 26: set_real(layout.ucs_x_axis.y, pair); break;
    case 36: set_real(layout.ucs_x_axis.z, pair); break;
    case 17: set_real(layout.ucs_y_axis.x, pair); break;
    case 27: set_real(layout.ucs_y_axis.y, pair); break;
    case 37: set_real(layout.ucs_y_axis.z, pair); break;
    case 146: set_real(layout.elevation, pair); break;
    case 70: set_int16(layout.layout_flags, pair); break;
    case 71: set_int16(layout.tab_order, pair); break;
    case 76: set_int16(layout.ucs_ortho_type, pair); break;
    // Before the first marker 330 is the owner instead; the part switch in read_layout_object
    // keeps the two apart.
    case 330: set_handle(layout.block_record, pair); break;
    case 331: set_handle(layout.last_active_viewport, pair); break;
    case 345: set_handle(layout.named_ucs, pair); break;
    case 346: set_handle(layout.base_ucs, pair); break;
    default: break;
  }
}

// A PLOTSETTINGS object folds its enumerations of codes 72 to 77 into their ranges.
std::uint8_t folded_enumeration(std::int32_t code, std::int16_t v) {
  // Both bounds are inclusive. The range test comes before the narrowing, so a large value cannot
  // wrap into a valid one: 258 under code 73 gives 0, where a plain cast to eight bits would give
  // 2.
  auto within = [v](int low, int high, int otherwise) {
    return static_cast<std::uint8_t>(v >= low && v <= high ? v : otherwise);
  };
  switch (code) {
    case 72: return v == 1 || v == 2 ? static_cast<std::uint8_t>(v) : 0;
    case 73: return within(0, 3, 0);
    case 74: return within(0, 5, 4);
    case 75:
      // Zero needs its own test because the accepted values have a gap: 0 and 16 to 31 are kept
      // and the rest become 1. So 20 stays 20, while 5 becomes 1.
      if (v == 0) return 0;
      return within(16, 31, 1);
    case 76: return within(0, 3, 0);
    default: return within(0, 5, 2);  // 77
  }
}

}  // namespace

CadResult<Layout> read_layout_object(DxfStreamReader& stream, RecordFlaws& flaws) {
  // The part is the last known subclass marker seen, and it decides what a code means: 1 is the
  // page setup name after one marker and the layout name after the other.
  enum class Part : std::uint8_t { None, PlotSettings, Layout };
  Layout layout;
  Part part = Part::None;
  bool owner_seen = false;
  std::vector<RawGroupPair> plot_pairs;
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) -> CadResult<RecordStep> {
    // Markers are consumed here and so do not enter plot_pairs. A marker with another name leaves
    // the current part in force.
    if (pair.raw_code == 100) {
      if (pair.value_text() == "AcDbPlotSettings") part = Part::PlotSettings;
      if (pair.value_text() == "AcDbLayout") part = Part::Layout;
      return RecordStep::Next;
    }
    // Groups are handled ahead of the part switch so that a reactor's 330 is not taken for the
    // owner or the block record. For a 102 with any other text only that pair is skipped, and what
    // follows goes through the switch as usual.
    if (pair.raw_code == 102) {
      const std::string_view group = pair.value_text();
      CadResult<bool> closed = true;
      if (group == "{ACAD_REACTORS") {
        closed = read_application_group(stream, [&](const DxfPair& p) {
          if (p.raw_code == 330)
            if (auto h = handle_of(p)) layout.reactors.push_back(*h);
        });
      } else if (group == "{ACAD_XDICTIONARY") {
        closed = read_application_group(stream, [&](const DxfPair& p) {
          if (p.raw_code == 360)
            if (auto h = handle_of(p)) layout.xdictionary_handle = *h;
        });
      }
      // An error from the stream fails the whole read. A plain false means the group was not
      // closed: the flaw is recorded and the loop ends, but the layout read so far is still
      // returned.
      if (!closed) return std::unexpected(std::move(closed.error()));
      if (!*closed) {
        flaws.unclosed_group = true;
        return RecordStep::End;
      }
      return RecordStep::Next;
    }
    switch (part) {
      case Part::None:
        if (pair.raw_code == 5) set_handle(layout.handle, pair);
        if (pair.raw_code == 330 && !owner_seen) {
          // The flag is set before the handle is read, so only the first 330 counts, even if its
          // text gives no handle.
          owner_seen = true;
          set_handle(layout.owner_handle, pair);
        }
        break;
      case Part::PlotSettings: plot_pairs.push_back(RawGroupPair{pair.raw_code, pair.text()}); break;
      case Part::Layout: take_layout_code(layout, pair); break;
    }
    return RecordStep::Next;
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // The fields are filled before the pairs are moved into the layout, since the move empties the
  // vector. Without plot pairs both members keep their defaults.
  if (!plot_pairs.empty()) {
    apply_layout_plot_pairs(layout.plot, plot_pairs);
    layout.raw_plot_settings = std::move(plot_pairs);
  }
  return layout;
}

CadResult<PlotSettings> read_plot_settings_object(DxfStreamReader& stream) {
  PlotSettings settings;
  PlotSettingsValues& plot = settings.plot;
  // Unlike the LAYOUT reader, this one has no nested group reader: group members pass through the
  // same callback, and this name tells them from the object's own pairs. It is empty outside a
  // group, "}" clears it, and any other 102 text replaces it. Subclass markers match no branch and
  // are ignored.
  std::optional<std::string> group;
  bool owner_seen = false;
  auto read = read_record_pairs(stream, [&](const DxfPair& pair) {
    const std::int32_t code = pair.raw_code;
    if (code == 102) {
      if (pair.value_text() == "}")
        group.reset();
      else
        group = pair.text();
      return;
    }
    if (code == 5) return set_handle(settings.handle, pair);
    if (code == 330) {
      // Inside a group, 330 counts only among the reactors and is dropped elsewhere. Outside, the
      // first one is the owner and later ones are ignored.
      if (group) {
        if (*group == "{ACAD_REACTORS")
          if (auto h = handle_of(pair)) settings.reactors.push_back(*h);
      } else if (!owner_seen) {
        owner_seen = true;
        set_handle(settings.owner_handle, pair);
      }
      return;
    }
    if (code == 360) {
      if (group && *group == "{ACAD_XDICTIONARY")
        if (auto h = handle_of(pair)) settings.xdictionary_handle = *h;
      return;
    }
    if (code == 333) return set_handle(plot.shade_plot, pair);
    if (std::string* text = plot_text(plot, code)) {
      *text = pair.value_text();
    } else if (double* real = plot_real(plot, code)) {
      set_real(*real, pair);
    } else if (code == 70) {
      if (auto v = pair.value.as_i32()) plot.plot_flags = plot_flags_of(*v);
    } else if (std::uint8_t* enumeration = plot_enumeration(plot, code)) {
      // The fields are eight bits wide, so the number is folded before it is stored; one that does
      // not read as 16 bits leaves the default.
      if (auto v = pair.value.as_i16()) *enumeration = folded_enumeration(code, *v);
    } else if (code == 78) {
      if (auto v = pair.value.as_i16()) plot.shade_plot_dpi = *v;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return settings;
}

CadResult<ObjectPtr> read_layout_record(ObjectReadContext& context) {
  RecordFlaws flaws;
  auto layout = read_layout_object(context.stream(), flaws);
  if (!layout) return std::unexpected(std::move(layout.error()));
  // The flaws must be noted before the next line moves the layout away, because the note uses its
  // handle.
  note_flaws(context, flaws, layout->handle);
  return share_object(std::move(*layout));
}

CadResult<ObjectPtr> read_plot_settings_record(ObjectReadContext& context) {
  return share_result(read_plot_settings_object(context.stream()));
}

}  // namespace zaruziru::object_reading
