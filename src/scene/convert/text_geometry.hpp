#pragma once

// The text kinds as EntityGeometry: single-line TEXT and ATTDEF, MTEXT and ATTRIB.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/leaders.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "scene/convert/entity_geometry.hpp"
#include "scene/convert/font_services.hpp"

namespace vorn::convert {

EntityGeometry convert_text(const zaruziru::Text& text, const zaruziru::Document& document);
// A definition on its own shows its tag, drawn as an attribute of the same properties.
EntityGeometry convert_attribute_definition(const zaruziru::AttributeDefinition& definition,
                                            const zaruziru::Document& document);

// MTEXT through the multi-line layout, with its fields evaluated.
EntityGeometry convert_mtext(const zaruziru::MText& mtext, const zaruziru::Document& document);
MTextLayoutRequest mtext_layout_request(const zaruziru::MText& mtext, const zaruziru::Document& document);
MTextLayoutResult mtext_layout_with_fields(const zaruziru::MText& mtext, const zaruziru::Document& document);
// The MTEXT's column data: its own, or what files of the older versions keep in its extended data.
zaruziru::MTextColumns mtext_columns(const zaruziru::MText& mtext);
// Files of the older versions keep each further column of a static MTEXT as an MTEXT of its own,
// listed by handle in the first column's ACAD extended data (between ACAD_MTEXT_COLUMNS_BEGIN and
// ACAD_MTEXT_COLUMNS_END); its text wraps in its column whatever reference width it is given
// (some writers give it the width of all the columns). By handle value: each such MTEXT and the
// column width of the MTEXT that lists it.
std::unordered_map<std::uint64_t, double> linked_mtext_column_widths(const zaruziru::Document& document);

// ATTRIB text: multi-line attributes through the multi-line layout, single-line ones line by line.
EntityGeometry convert_attribute_text(const zaruziru::AttributeText& attribute, std::string_view value,
                                      const zaruziru::Document& document);

// The x factor (0, 0.5, 1) and vertical class (0 top, 1 middle, 2 bottom) of an MTEXT attachment.
float attachment_x_factor(int attachment);
std::uint8_t attachment_vertical_class(int attachment);

// The two grips of an MTEXT: the insertion point and the width grip.
struct MTextGrip {
  Vector3 position;
  std::uint8_t marker = 0;
};
std::vector<MTextGrip> mtext_grip_points(const zaruziru::MText& mtext);
void mtext_move_grip(zaruziru::MText& mtext, std::size_t grip, bool relative, const Vector3& point_or_delta);

struct MultileaderTextFrame {
  std::array<double, 2> direction{};
  std::array<double, 2> far_point{};
  double z = 0.0;
};
MultileaderTextFrame multileader_text_placement(const zaruziru::MultiLeader& leader);

// A uniform Catmull-Rom curve through the points, nine samples a segment.
std::vector<Vector3> catmull_rom_polyline(const std::vector<Vector3>& points);

}  // namespace vorn::convert
