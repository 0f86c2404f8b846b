/*
 * Flattens an entity into an ordered list of name=value strings, so that two reads can be compared
 * as plain lists of text. values_of writes the common data first, then goes down a chain of kind
 * checks and adds what the matching branch picks, handing dimensions on to add_dimension. The
 * small helpers before them bring names and text into a form that does not depend on how a file
 * spelled them. The order of the add calls is part of the result, and a kind without a branch
 * yields the common items alone.
 */
#pragma once

// The values of an entity that two reads of one drawing must agree on: its common data and the
// values of its kind, as text with numbers rounded to 1e-6. The twin tests compare a DWG drawing
// with its DXF twin by them, and the DWG round trip compares a drawing with what its save reads
// back as.

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"

namespace zaruziru::test_support {

// The values compared for one entity, as text with numbers rounded to 1e-6.
struct Values {
  // Kept in the order added. Names may repeat, as "corner" or "vertex" do, so position is what
  // tells such items apart.
  std::vector<std::string> items;
  // Anything that would round to zero is replaced by 0.0 first, as a tiny negative would otherwise
  // print with a sign: -2e-7 gives "0.000000" and not "-0.000000", which would differ as text from
  // a true zero.
  void add(std::string_view name, double v) { items.push_back(fmt::format("{}={:.6f}", name, std::abs(v) < 5e-7 ? 0.0 : v)); }
  void add(std::string_view name, const Vector3& p) {
    add(std::string(name) + ".x", p.x);
    add(std::string(name) + ".y", p.y);
    add(std::string(name) + ".z", p.z);
  }
  void add(std::string_view name, const Vector2& p) {
    add(std::string(name) + ".x", p.x);
    add(std::string(name) + ".y", p.y);
  }
  void add(std::string_view name, std::string_view text) { items.push_back(fmt::format("{}='{}'", name, text)); }
  // Has a name of its own because an integer passed to add would be taken as a double: 3 would
  // come out as "3.000000".
  void add_int(std::string_view name, long long v) { items.push_back(fmt::format("{}={}", name, v)); }
};

// Anonymous block names are numbered by the program that saves them (see the twin test).
inline std::string block_stem(std::string name) {
  // Trailing digits go only from names with a leading star: "*D12" and "*D7" both become "*D",
  // while "DOOR12" keeps its number. The star is no digit, so the loop stops there at the latest.
  if (name.starts_with("*"))
    while (!name.empty() && name.back() >= '0' && name.back() <= '9') name.pop_back();
  return ascii_upper(name);
}

// DXF files of the older versions write characters outside their code page as \U+XXXX escapes,
// which the DXF reader keeps; DWG files give the characters. Both become '?' here.
inline std::string ascii_picture(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // An escape takes seven bytes, the three matched here and four more that are not checked to be
    // hex digits. One cut short by the end of the text is copied as ordinary characters.
    if (text.substr(i, 3) == "\\U+" && i + 7 <= text.size()) {
      out += '?';
      // Six, as the loop's own step adds the seventh: "A\U+00E9B" gives "A?B".
      i += 6;
    } else if (c >= 0x80) {
      // UTF-8 continuation bytes (10xxxxxx) add nothing, so a character gives one '?' however many
      // bytes it has: C3 A9 becomes a single '?'.
      if ((c & 0xC0) != 0x80) out += '?';
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

inline std::string linetype_of(const CommonEntityData& c) {
  // ByLayer, in any letter case, counts the same as an empty linetype name.
  return ascii_iequals(c.linetype, "ByLayer") ? std::string() : std::string(c.linetype);
}

inline void add_dimension(Values& v, const Dimension& d) {
  const DimensionBase& b = d.base();
  v.add("definition", b.definition_point);
  v.add("text_middle", b.text_middle_point);
  v.add("normal", b.normal);
  // A text of exactly one space is compared as if it were empty; other text goes in unchanged.
  v.add("text", b.text == " " ? std::string() : b.text);
  v.add("style", ascii_upper(std::string(b.style)));
  v.add("block", block_stem(b.block_name));
  v.add_int("attachment", b.attachment_point);
  v.add_int("type", b.dimension_type);
  v.add_int("user_text_position", b.user_text_position);
  v.add("text_rotation", b.text_rotation);
  // The kind is not written by name. Linear and aligned dimensions share "first" and "second" and
  // differ here by the rotation item; radius and diameter both write just "chord".
  if (const auto* l = d.get_kind<LinearDimension>()) {
    v.add("first", l->first_point);
    v.add("second", l->second_point);
    v.add("rotation", l->rotation);
  } else if (const auto* a = d.get_kind<AlignedDimension>()) {
    v.add("first", a->first_point);
    v.add("second", a->second_point);
  } else if (const auto* r = d.get_kind<RadiusDimension>()) {
    v.add("chord", r->chord_point);
  } else if (const auto* r2 = d.get_kind<DiameterDimension>()) {
    v.add("chord", r2->chord_point);
  } else if (const auto* g = d.get_kind<Angular2LineDimension>()) {
    v.add("13", g->first_line_start);
    v.add("14", g->first_line_end);
    v.add("15", g->second_line_point);
    v.add("16", g->arc_point);
  } else if (const auto* g3 = d.get_kind<Angular3PointDimension>()) {
    v.add("13", g3->first_point);
    v.add("14", g3->second_point);
    v.add("15", g3->angle_vertex);
  } else if (const auto* o = d.get_kind<OrdinateDimension>()) {
    v.add("13", o->feature_location);
    v.add("14", o->leader_endpoint);
    v.add_int("x", o->ordinate_type_x);
  }
}

inline Values values_of(const AnyEntity& e) {
  Values v;
  const CommonEntityData& c = e.common;
  v.add("layer", std::string(c.layer));
  v.add("linetype", linetype_of(c));
  // Tag and first payload element in one number: tag 1 with payload 7 gives 1007. Further payload
  // elements are not compared.
  v.add_int("color", static_cast<int>(c.color.tag) * 1000 + c.color.payload[0]);
  v.add_int("weight", c.line_weight.to_number());
  v.add("owner", c.owner_handle.to_hex());
  if (const auto* l = e.get_if<Line>()) {
    v.add("start", l->start);
    v.add("end", l->end);
  } else if (const auto* ci = e.get_if<Circle>()) {
    v.add("center", ci->center);
    v.add("radius", ci->radius);
  } else if (const auto* a = e.get_if<Arc>()) {
    v.add("center", a->center);
    v.add("radius", a->radius);
    v.add("start", a->start_angle);
    v.add("end", a->end_angle);
  } else if (const auto* t = e.get_if<Text>()) {
    v.add("value", ascii_picture(t->value));
    v.add("insertion", t->insertion_point);
    v.add("height", t->height);
    v.add("rotation", t->rotation);
    v.add("style", ascii_upper(std::string(t->style)));
    v.add_int("halign", t->horizontal_alignment);
    v.add_int("valign", t->vertical_alignment);
    // With both alignments 0 the point is left out, so a read that stores one still agrees with a
    // read that has none.
    if (t->alignment_point && (t->horizontal_alignment != 0 || t->vertical_alignment != 0)) v.add("align", *t->alignment_point);
  } else if (const auto* m = e.get_if<MText>()) {
    v.add("value", ascii_picture(m->value));
    v.add("insertion", m->insertion_point);
    v.add("height", m->height);
    v.add("width", m->rectangle_width);
    v.add_int("attachment", m->attachment_point);
    v.add("style", ascii_upper(std::string(m->style)));
    v.add("rotation", m->rotation);
  } else if (const auto* in = e.get_if<Insert>()) {
    v.add("block", block_stem(in->block_name.str()));
    v.add("insertion", in->insertion_point);
    // Passed as a vector to get the three items scale.x, scale.y and scale.z.
    v.add("scale", Vector3{in->x_scale, in->y_scale, in->z_scale});
    v.add("rotation", in->rotation);
    // The count goes in before the attributes, whose tags and values are added as read, without
    // ascii_picture.
    v.add_int("attributes", static_cast<long long>(in->attributes.size()));
    for (const auto& att : in->attributes) {
      v.add("tag", att.tag);
      v.add("value", att.value);
      v.add("at", att.insertion_point);
    }
  } else if (const auto* p = e.get_if<LwPolyline>()) {
    v.add_int("vertices", static_cast<long long>(p->vertices.size()));
    v.add_int("closed", p->closed);
    // The bulge travels in the z slot, so "vertex.z" in a mismatch means the bulge and not a
    // height.
    for (const auto& vertex : p->vertices) v.add("vertex", Vector3{vertex.x, vertex.y, vertex.bulge});
  } else if (const auto* d = e.get_if<Dimension>()) {
    add_dimension(v, *d);
  } else if (const auto* h = e.get_if<Hatch>()) {
    v.add("pattern", h->pattern_name);
    v.add_int("solid", h->solid_fill);
    v.add_int("paths", static_cast<long long>(h->boundary_paths.size()));
    v.add_int("pattern_type", h->pattern_type);
    v.add_int("style", h->style);
    v.add_int("lines", static_cast<long long>(h->pattern_lines.size()));
    // One count per boundary path; the handles themselves are not compared.
    for (const auto& path : h->boundary_paths) v.add_int("sources", static_cast<long long>(path.source_handles.size()));
  } else if (const auto* vp = e.get_if<Viewport>()) {
    v.add("center", vp->center);
    v.add("width", vp->width);
    v.add("height", vp->height);
    v.add("view_center", vp->view_center);
    v.add("view_height", vp->view_height);
    v.add_int("frozen", static_cast<long long>(vp->frozen_layers.size()));
  } else if (const auto* s = e.get_if<Spline>()) {
    v.add_int("degree", s->degree);
    // For a spline with fit points, the number of control points is left out and may differ
    // between the reads.
    if (s->fit_points.empty()) v.add_int("control", static_cast<long long>(s->control_points.size()));
    v.add_int("fit", static_cast<long long>(s->fit_points.size()));
    v.add_int("closed", s->closed);
  } else if (const auto* le = e.get_if<Leader>()) {
    // front() needs a non-empty list; a leader without vertices simply has no "first" items.
    if (!le->vertices.empty()) v.add("first", le->vertices.front());
    v.add("style", ascii_upper(std::string(le->dimension_style)));
    v.add("annotation", le->annotation_handle.to_hex());
  } else if (const auto* so = e.get_if<Solid>()) {
    for (const auto& corner : so->corners) v.add("corner", corner);
  } else if (const auto* el = e.get_if<Ellipse>()) {
    v.add("center", el->center);
    v.add("major", el->major_axis);
    v.add("ratio", el->minor_axis_ratio);
  } else if (const auto* pt = e.get_if<Point>()) {
    v.add("at", pt->location);
  } else if (const auto* ad = e.get_if<AttributeDefinition>()) {
    v.add("tag", ad->tag);
    v.add("prompt", ad->prompt);
    v.add("default", ad->default_value);
    // One bit per flag, given that each is 0 or 1: invisible and verify together make 1 + 4 = 5.
    v.add_int("flags", ad->invisible + 2 * ad->constant + 4 * ad->verify + 8 * ad->preset);
    v.add("insertion", ad->insertion_point);
  } else if (const auto* img = e.get_if<RasterImage>()) {
    v.add("insertion", img->insertion_point);
    v.add("u", img->u_vector);
    v.add_int("display", img->display_flags);
  } else if (const auto* ml = e.get_if<MLine>()) {
    v.add_int("vertices", static_cast<long long>(ml->vertices.size()));
    v.add_int("justification", ml->justification);
  } else if (const auto* p3 = e.get_if<Polyline3D>()) {
    v.add_int("vertices", static_cast<long long>(p3->vertices.size()));
    v.add_int("closed", p3->closed);
  } else if (const auto* p2 = e.get_if<Polyline2D>()) {
    v.add_int("vertices", static_cast<long long>(p2->vertices.size()));
    for (const auto& vertex : p2->vertices) v.add("vertex", vertex.location);
  } else if (const auto* face = e.get_if<Face3D>()) {
    for (const auto& corner : face->corners) v.add("corner", corner);
  } else if (const auto* pm = e.get_if<PolyfaceMesh>()) {
    // Meshes are compared by their counts alone, so moved vertices do not show.
    v.add_int("vertices", static_cast<long long>(pm->vertices.size()));
    v.add_int("faces", static_cast<long long>(pm->faces.size()));
  }
  return v;
}

}  // namespace zaruziru::test_support
