// The detail and section view styles, the view representation and its companion records: their
// fields after the common head.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/view_rep_records.hpp"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

namespace zaruziru {

namespace {

// A section path's handle count is a BS that gives one handle less than the path holds.
constexpr std::size_t kMaxSectionPathHandles = 32'768;

// Pairs the object writer with the handle that text and section path notes name, so the overloads
// below need not pass both each time. It holds a reference to the writer and lives only for one
// call; the methods are const because they change the writer, not this struct.
struct Fields {
  DwgObjectWriter& w;
  Handle owner;

  BitWriter& d() const { return w.record().data; }
  // Handles collect in a stream apart from the data, so only their order among themselves matters.
  // Code 5 is a hard pointer, 4 a soft pointer, 3 a hard owner and 2 a soft owner.
  void handle(std::uint8_t code, Handle h) const { w.record().handles.write_handle(code, h); }
  void text(std::string_view s) const { w.write_text(s, owner); }
  // A list's count as its BL holds it.
  void count(std::size_t n) const {
    // The size is capped before the cast: 3,000,000,000 gives 2,147,483,647, where a plain cast
    // would give a negative count.
    d().write_bit_long(static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max())));
  }

  // Both style overloads call this first. The display name and base flags exist from AC1032 on, so
  // earlier versions go straight from the modified bit to the style's own fields.
  void style_head(const ModelDocViewStyle& b) const {
    d().write_bit_short(b.base_version);
    text(b.description);
    d().write_bit(b.modified);
    if (w.version() >= CadVersion::AC1032) {
      text(b.display_name);
      d().write_bit_long(b.base_flags);
    }
  }

  // A template because both style types use the same label member names; each overload calls it at
  // a different point of its record.
  template <class Style>
  void label(const Style& s) const {
    handle(5, s.label_style);
    d().write_cmc_color(s.label_color);
    d().write_bit_double(s.label_height);
    d().write_bit_long(s.label_attachment);
    d().write_bit_double(s.label_offset);
    d().write_bit_long(s.label_alignment);
    text(s.label_pattern);
  }

  // The first three parts are bit-coded and vary in length, so the GUID can't be replaced by a raw
  // block of 16 bytes.
  void guid(const Guid& g) const {
    d().write_bit_long(g.data1);
    d().write_bit_short(g.data2);
    d().write_bit_short(g.data3);
    for (std::uint8_t b : g.data4) d().write_byte(b);
  }

  // No count is written: N is fixed by the field's type, and a reader has to know it.
  template <std::size_t N>
  void doubles(const std::array<double, N>& values) const {
    for (double v : values) d().write_bit_double(v);
  }

  // The two extra values sit between the count and the entries and are written even for an empty
  // list, which gives 0 and then both extras. The callback chooses how an entry is encoded.
  template <class T, class Write>
  void counted(const CountedList<T>& list, Write write) const {
    count(list.entries.size());
    d().write_bit_long(list.first_extra);
    d().write_bit_long(list.second_extra);
    for (const T& v : list.entries) write(v);
  }

  // The sketch's geometry: its curve code, then the values that code gives (none for code 0).
  void geometry(const std::optional<SketchGeometry>& g) const {
    if (!g) {
      d().write_bit_long(0);
      return;
    }
    // The alternative held by the variant picks the layout, while the code is written as stored.
    // The two must agree, since a reader has only the code to tell which fields follow.
    if (const auto* three = std::get_if<SketchThreePoints>(&*g)) {
      d().write_bit_long(three->code);
      for (const Vector3& p : three->points) {
        d().write_bit_double(p.x);
        d().write_bit_double(p.y);
        d().write_bit_double(p.z);
      }
      doubles(three->values);
    } else if (const auto* two = std::get_if<SketchTwoPoints>(&*g)) {
      d().write_bit_long(two->code);
      for (const Vector3& p : {two->first, two->second}) {
        d().write_bit_double(p.x);
        d().write_bit_double(p.y);
        d().write_bit_double(p.z);
      }
    } else if (const auto* lists = std::get_if<SketchCountedLists>(&*g)) {
      d().write_bit_long(lists->code);
      d().write_bit(lists->flags[0]);
      d().write_bit(lists->flags[1]);
      d().write_bit_short(static_cast<std::int16_t>(lists->value));
      d().write_bit_double(lists->real_value);
      const auto real = [&](double v) { d().write_bit_double(v); };
      counted(lists->first_reals, real);
      counted(lists->second_reals, real);
      counted(lists->points, [&](const Vector3& p) { d().write_3bit_double(p); });
    }
  }

  void sketch(const ViewRepSketch& s) const {
    d().write_bit_long(s.leading_values[0]);
    d().write_bit_long(s.leading_values[1]);
    count(s.members.size());
    for (const SketchMember& m : s.members) {
      // The handle and the flag part ways here: three members give a count of 3 and three bits in
      // the data, and three soft pointers in the handle stream.
      handle(4, m.entity);
      d().write_bit(m.flag);
    }
    d().write_bit_long(s.middle_value);
    d().write_bit(s.first_flag);
    geometry(s.geometry);
    d().write_bit(s.last_flag);
  }

  void section_path(const SectionPath& p) const {
    text(p.name);
    // The count gives one handle less than follow, so a path always carries one (null if it has none).
    std::size_t n = p.handles.size();
    // The cap keeps the count within a signed 16-bit value: 32,768 handles are written as 32,767,
    // its largest. Handles past the cap are dropped with a note, and the loop below uses the same
    // reduced n.
    if (n > kMaxSectionPathHandles) {
      w.note(owner, fmt::format("a section path of {} handles was cut to the {} its count holds", n, kMaxSectionPathHandles));
      n = kMaxSectionPathHandles;
    }
    // Five handles give 4 and one gives 0. An empty path also gives 0, which is why the null
    // handle below is needed to fill the one place a reader expects.
    d().write_bit_short(static_cast<std::int16_t>(n == 0 ? 0 : n - 1));
    if (n == 0) handle(4, Handle{});
    for (std::size_t i = 0; i < n; ++i) handle(4, p.handles[i]);
  }
};

}  // namespace

// The overload is chosen by the record's type. The data stream reference is taken once, and the
// helper calls write to that same stream, so direct writes and helper calls must stay in this
// order.
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const DetailViewStyle& s) {
  const Fields f{w, owner};
  BitWriter& d = f.d();
  f.style_head(s.base);
  d.write_bit_short(s.version);
  d.write_bit_long(s.flags);
  f.handle(5, s.identifier_style);
  d.write_cmc_color(s.identifier_color);
  d.write_bit_double(s.identifier_height);
  f.text(s.identifier_excluded);
  d.write_bit_double(s.identifier_offset);
  d.write_byte(s.identifier_placement);
  f.handle(5, s.arrow_symbol);
  d.write_cmc_color(s.arrow_color);
  d.write_bit_double(s.arrow_size);
  f.handle(5, s.boundary_linetype);
  d.write_bit_long(s.boundary_line_weight);
  d.write_cmc_color(s.boundary_color);
  f.label(s);
  f.handle(5, s.connection_linetype);
  d.write_bit_long(s.connection_line_weight);
  d.write_cmc_color(s.connection_color);
  f.handle(5, s.border_linetype);
  d.write_bit_long(s.border_line_weight);
  d.write_cmc_color(s.border_color);
  d.write_byte(s.model_edge);
}

// The order differs from the detail style: the excluded characters come after the arrow fields,
// and the identifier placement and offset near the end. The placement is a bit long here but a
// single byte there.
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const SectionViewStyle& s) {
  const Fields f{w, owner};
  BitWriter& d = f.d();
  f.style_head(s.base);
  d.write_bit_short(s.version);
  d.write_bit_long(s.flags);
  f.handle(5, s.identifier_style);
  d.write_cmc_color(s.identifier_color);
  d.write_bit_double(s.identifier_height);
  f.handle(5, s.arrow_start_symbol);
  f.handle(5, s.arrow_end_symbol);
  d.write_cmc_color(s.arrow_color);
  d.write_bit_double(s.arrow_size);
  f.text(s.identifier_excluded);
  d.write_bit_double(s.arrow_extension);
  f.handle(5, s.plane_linetype);
  d.write_bit_long(s.plane_line_weight);
  d.write_cmc_color(s.plane_color);
  f.handle(5, s.bend_linetype);
  d.write_bit_long(s.bend_line_weight);
  d.write_cmc_color(s.bend_color);
  d.write_bit_double(s.bend_length);
  d.write_bit_double(s.end_length);
  f.label(s);
  d.write_cmc_color(s.hatch_color);
  d.write_cmc_color(s.hatch_background);
  f.text(s.hatch_pattern);
  d.write_bit_double(s.hatch_scale);
  d.write_bit_long(s.hatch_transparency);
  d.write_bit(s.first_flag);
  d.write_bit(s.second_flag);
  d.write_bit_long(s.identifier_placement);
  d.write_bit_double(s.identifier_offset);
  d.write_bit_long(s.arrow_placement);
  d.write_bit_double(s.end_overshoot);
  // The number of angles varies, so a count leads them; no angles gives just 0.
  f.count(s.hatch_angles.size());
  for (double a : s.hatch_angles) d.write_bit_double(a);
}

void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRep& v) {
  const Fields f{w, owner};
  BitWriter& d = f.d();
  for (std::int32_t value : v.header_values) d.write_bit_long(value);
  f.text(v.name);
  d.write_bit_long(v.scale);
  d.write_bit_long(v.status);
  f.text(v.description);
  // The 64-bit values go through the object writer with the owner's handle. The cast to unsigned
  // keeps the bit pattern, so -1 would go out as all ones.
  w.write_long_long(static_cast<std::uint64_t>(v.source_id), owner);
  d.write_bit(v.source_enabled);
  d.write_bit_long(v.source_version);
  w.write_long_long(static_cast<std::uint64_t>(v.source_model), owner);
  f.guid(v.source_guid);
  d.write_byte(v.geometry_marker);
  f.doubles(v.transform);
  d.write_bit_long(v.transform_version);
  w.write_long_long(static_cast<std::uint64_t>(v.database_id), owner);
  d.write_bit_long(v.geometry_version);
  d.write_bit_long(v.geometry_marker_id);
  f.count(v.sketches.size());
  for (const ViewRepSketch& s : v.sketches) f.sketch(s);
  // These handles have no count or flag, so an unset one must still be written to keep the later
  // ones in place.
  f.handle(4, v.related[0]);
  f.handle(4, v.related[1]);
  f.handle(5, v.source_manager);
  f.handle(3, v.owned[0]);
  f.handle(3, v.owned[1]);
  f.handle(4, v.optional[0]);
  f.handle(4, v.optional[1]);
  d.write_raw_point2(v.position.x, v.position.y);
  d.write_bit_double(v.rotation);
  f.handle(5, v.orientation);
  d.write_bit(v.active);
  d.write_bit_short(v.projection);
  f.handle(4, v.linked[0]);
  f.handle(4, v.linked[1]);
  f.count(v.section_paths.size());
  for (const SectionPath& p : v.section_paths) f.section_path(p);
  // The action's handle follows a mode other than 0 only.
  d.write_bit_long(v.mode);
  // A nonzero mode without an action writes a null handle, so the handle stream always matches the
  // mode a reader sees.
  if (v.mode != 0) f.handle(3, v.action.value_or(Handle{}));
  d.write_bit(v.has_parent);
  f.handle(4, v.parent);
  d.write_bit_long(v.tail_version);
  d.write_bit_long(v.tail_state);
  w.write_long_long(static_cast<std::uint64_t>(v.tail_id), owner);
  d.write_bit_long(v.path_count);
  d.write_bit_long(v.block_path_version);
  w.write_long_long(static_cast<std::uint64_t>(v.block_path_id), owner);
  // The block path follows its flag; a set flag without a path writes an empty one.
  const bool block_path = v.block_path_enabled || v.block_path.has_value();
  d.write_bit(block_path);
  if (block_path) {
    const BlockPath empty;
    // Both branches are const lvalues of one type, so p refers to the stored path or to the local
    // one without a copy.
    const BlockPath& p = v.block_path ? *v.block_path : empty;
    f.text(p.name);
    d.write_bit_long(p.value);
    f.count(p.entries.size());
    for (const BlockPathEntry& e : p.entries) {
      d.write_byte(e.first_byte);
      d.write_byte(e.second_byte);
      f.handle(4, e.target);
    }
  }
  // The style closes the handle stream, after the targets of any block path entries.
  f.handle(5, v.style);
}

void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepModelSpaceSource& s) {
  const Fields f{w, owner};
  BitWriter& d = f.d();
  d.write_bit(s.enabled);
  for (std::int32_t v : s.values) d.write_bit_long(v);
  f.doubles(s.transform);
  d.write_bit_long(s.source_version);
  d.write_bit_long(s.status);
  // The model goes into the data stream.
  d.write_handle(0, s.model);
  f.guid(s.guid);
  f.handle(4, s.references[0]);
  f.handle(4, s.references[1]);
  d.write_bit_long(s.tail[0]);
  d.write_bit_long(s.tail[1]);
  // A soft owner code here, whereas the view representation refers to its orientation with a hard
  // pointer.
  f.handle(2, s.orientation);
}

void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepSourceMgr& m) {
  const Fields f{w, owner};
  f.d().write_bit(m.has_source);
  // Written whatever the flag says, so the record has one handle in either case.
  f.handle(2, m.source);
  f.d().write_bit_long(m.status);
}

void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepStandard& s) {
  const Fields f{w, owner};
  // A plain run of bit longs with no count; the owner only completes the helper.
  for (std::int32_t v : s.values) f.d().write_bit_long(v);
}

void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepOrientation& o) {
  const Fields f{w, owner};
  // Three points of three bit doubles each, nine values in all, with no handles or texts.
  f.d().write_3bit_double(o.camera);
  f.d().write_3bit_double(o.target);
  f.d().write_3bit_double(o.normal);
}

void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepSectionDefinition& s) {
  const Fields f{w, owner};
  f.d().write_bit_long(s.version);
  f.d().write_bit_double(s.depth);
  f.d().write_bit_long(s.flags[0]);
  f.d().write_bit_long(s.flags[1]);
}

// The count is in the data and the entities are in the handle stream: two entities give a 2 and
// two soft pointers, an empty set gives 0 and no handles.
void write_view_rep_kind(DwgObjectWriter& w, Handle owner, const ViewRepModelSpaceViewSelSet& s) {
  const Fields f{w, owner};
  f.d().write_bit_long(s.version);
  f.count(s.entities.size());
  for (Handle h : s.entities) f.handle(4, h);
}

}  // namespace zaruziru
