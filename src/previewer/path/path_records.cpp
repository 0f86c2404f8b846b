/*
 * Attaches and looks up the extended-data records that tell path entities and temporary markers
 * apart from the rest of a drawing, and builds the polylines that carry them. The builders set
 * geometry, colour and width, then tag the polyline before returning it. They use the document for
 * tagging and do not add the polyline to it, which is left to the caller. The tests for path
 * entities rest on the same records, so a change to an application name affects writing and
 * recognition together.
 */
#include "previewer/path/path_records.hpp"

#include <utility>

#include <charconv>
#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "scene/mod/marker_references.hpp"

namespace vorn::previewer::path {
namespace {

std::shared_ptr<zaruziru::LwPolyline> two_point_marker(zaruziru::Document& document, double ax, double ay, double bx,
                                                       double by, double start_width, double end_width) {
  auto line = std::make_shared<zaruziru::LwPolyline>();
  line->common.color = zaruziru::Color::index(2);
  zaruziru::LwVertex first{ax, ay};
  // Widths on a vertex apply to the segment that starts there, so setting them on the first vertex
  // tapers the whole marker.
  first.start_width = start_width;
  first.end_width = end_width;
  line->vertices.push_back(first);
  line->vertices.push_back(zaruziru::LwVertex{bx, by});
  mark_temp_entity(document, *line);
  return line;
}

}  // namespace

const zaruziru::ExtendedDataRecord* find_application_record(const zaruziru::AnyEntity& entity, std::string_view name) {
  return entity.common.extra().extended_data.find(name);
}

bool has_path_record(const zaruziru::AnyEntity& entity) {
  return find_application_record(entity, kPathApplication) != nullptr;
}

bool has_temp_record(const zaruziru::AnyEntity& entity) {
  // Application names are compared without regard to ASCII case, and one matching record is
  // enough; its value is not looked at.
  for (const auto& record : entity.common.extra().extended_data.records)
    if (zaruziru::ascii_iequals(record.application_name, kTempApplication)) return true;
  return false;
}

void tag_path_xdata(zaruziru::Document& document, zaruziru::AnyEntity& entity) {
  scene::append_xdata_string(document, entity, kPathApplication, kPathValue);
}

void mark_temp_entity(zaruziru::Document& document, zaruziru::AnyEntity& entity) {
  scene::append_xdata_string(document, entity, kTempApplication, kTempValue);
}

std::shared_ptr<zaruziru::LwPolyline> temp_path_polyline(zaruziru::Document& document, double x, double y) {
  // The mark comes in diagonally from the lower left and narrows from 3 to almost nothing at the
  // point itself: for (10,10) it runs from (5,5) to a tip at (10,10).
  return two_point_marker(document, x - 5.0, y - 5.0, x, y, 3.0, 0.0001);
}

std::shared_ptr<zaruziru::LwPolyline> temp_link_arrow(zaruziru::Document& document, double ax, double ay, double bx,
                                                    double by) {
  return two_point_marker(document, ax, ay, bx, by, 1.0, 0.001);
}

double path_line_weight(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number, so "0.5mm" gives 0. The finite test is needed because
  // std::from_chars also reads "inf" and "nan".
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value))
    return 0.0;
  // Negative weights become 0, so "-2" gives 0 while "+0.75" gives 0.75.
  return value < 0.0 ? 0.0 : value;
}

std::shared_ptr<zaruziru::LwPolyline> make_path_polyline(zaruziru::Document& document,
                                                         const std::vector<std::array<double, 3>>& points,
                                                         const std::vector<double>& bulges, double width) {
  auto line = std::make_shared<zaruziru::LwPolyline>();
  line->common.color = zaruziru::Color::rgb(255, 0, 0);
  line->constant_width = width;
  for (std::size_t i = 0; i < points.size(); ++i) {
    zaruziru::LwVertex vertex{points[i][0], points[i][1]};
    vertex.start_width = width;
    vertex.end_width = width;
    // A bulge shapes the segment leaving its vertex, and the last vertex has none. With three
    // points, a third bulge is ignored; with too few bulges, the remaining vertices keep their
    // default.
    if (i < bulges.size() && i + 1 < points.size()) vertex.bulge = bulges[i];
    line->vertices.push_back(vertex);
  }
  tag_path_xdata(document, *line);
  return line;
}

// Folding only ASCII letters keeps a tag's length: tags of another length are passed over at once.
const zaruziru::AttributeEntity* find_attribute(const zaruziru::Insert& insert, std::string_view tag) {
  for (const auto& attribute : insert.attributes)
    if (attribute.tag.size() == tag.size() && zaruziru::ascii_iequals(attribute.tag, tag)) return &attribute;
  return nullptr;
}

zaruziru::AttributeEntity* find_attribute(zaruziru::Insert& insert, std::string_view tag) {
  // std::as_const selects the const overload; without it this function would call itself forever.
  // Casting const away is valid because the insert was passed in as non-const.
  return const_cast<zaruziru::AttributeEntity*>(find_attribute(std::as_const(insert), tag));
}

// Accepts null and answers false. The path record is required in both cases: it suffices for a
// polyline, while a block insert must also carry the line-number and branch-handle attributes.
// Other kinds are refused even with the record.
bool is_path_entity(const zaruziru::AnyEntity* entity) {
  if (!entity || !has_path_record(*entity)) return false;
  if (entity->kind() == zaruziru::EntityKind::LwPolyline) return true;
  const auto* insert = entity->get_if<zaruziru::Insert>();
  return insert && find_attribute(*insert, kTagLineNumber) && find_attribute(*insert, kTagBranchHandle);
}

}  // namespace vorn::previewer::path
