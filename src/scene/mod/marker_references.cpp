/*
 * Builds block references with their attributes filled in, and tags entities with strings kept as
 * extended data. Building a reference only reads the document and returns an insert that the
 * caller still has to add. Tagging changes both the entity and the document, since the application
 * name is registered before the record that uses it is appended.
 */
#include "scene/mod/marker_references.hpp"

#include <cmath>

#include "zaruziru/basic_types/unicode_text.hpp"

namespace vorn::scene {

zaruziru::Insert new_block_reference(const zaruziru::Document& document, std::string_view block_name,
                                     const zaruziru::Vector3& point, double scale,
                                     const std::unordered_map<std::string, std::string>& values) {
  zaruziru::Insert insert(block_name, point);
  const double s = scale > 1e-6 ? scale : 1e-6;  // a NaN scale fails the comparison too
  insert.x_scale = insert.y_scale = insert.z_scale = s;
  const zaruziru::BlockRecord* record = document.block_records.get(block_name);
  if (!record) return insert;
  // Taken after the point and scale are set, because each attribute is carried from block
  // coordinates to its place by this matrix.
  const zaruziru::Matrix4 transform = insert.block_transform();
  for (zaruziru::Handle h : record->entity_handles) {
    const auto* def = document.get_entity_as<zaruziru::AttributeDefinition>(h);
    if (!def) continue;
    std::string value = def->default_value;
    // Keys should differ by more than case: given both "No" and "NO", the first one met wins, in
    // the map's unspecified order.
    for (const auto& [tag, text] : values)
      if (zaruziru::ascii_iequals(tag, def->tag)) {
        value = text;
        break;
      }
    zaruziru::AttributeEntity attribute = zaruziru::AttributeEntity::from_definition(*def, value);
    attribute.apply_transform(transform);
    insert.attributes.push_back(std::move(attribute));
  }
  return insert;
}

std::string xdata_application_name(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t start = pos;
    // Moves pos past one whole character, so a multi-byte character is copied intact or becomes a
    // single "_". "A/B:1" turns into "A_B_1".
    const char32_t c = zaruziru::utf8_next(text, pos);
    const bool illegal = c < 0x20 || c == 0x7f || c == 0xfffd || std::u32string_view(U"<>/\\\":;?*|,=`'").find(c) != std::u32string_view::npos;
    if (illegal) {
      out.push_back('_');
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  if (out.empty()) out = "_";
  return out;
}

void register_application(zaruziru::Document& document, std::string_view name) {
  // Returning here keeps repeated tagging from using up a new handle each time.
  if (document.app_ids.get(name)) return;
  zaruziru::AppId app{std::string(name)};
  app.handle = document.allocate_handle();
  (void)document.app_ids.add(std::move(app));
}

void append_xdata_string(zaruziru::Document& document, zaruziru::AnyEntity& entity, std::string_view application,
                         std::string_view text) {
  // The table entry and the record must carry the same cleaned name. Texts such as "A/1" and "A:1"
  // therefore share the application "A_1".
  const std::string name = xdata_application_name(application);
  register_application(document, name);
  zaruziru::ExtendedDataRecord record;
  record.application_name = name;
  record.values.push_back(zaruziru::ExtendedDataValue::string(std::string(text)));
  entity.common.extra_mut().extended_data.records.push_back(std::move(record));
}

}  // namespace vorn::scene
