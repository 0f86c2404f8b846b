// Every record of the associative, dynamic-block and solid-history families in every DWG test
// drawing: framed, its common object data read, its body decoded, and the data stream must stop
// exactly where the record's data ends. A record that does not is named with its drawing, handle
// and class. Where the drawing has a DXF twin, the values it writes of constraint groups, edge
// parameters and geometry dependencies are compared with the decoded ones.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "../support/dwg_drawing_sections.hpp"
#include "dxf_twin_objects.hpp"
#include "zaruziru/classes/dxf_class.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/classes_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/handle_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/associative_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/dynamic_block_objects.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/solid_history_objects.hpp"

namespace zaruziru {
namespace {

using FamilyObject = std::variant<AssocObject, EvalGraphObject>;

// Decodes the record as the class-family chain would, the reader after the common object data;
// nothing when none of these families takes the class.
std::optional<FamilyObject> decode_family_record(DwgObjectReader& r, std::string_view class_name) {
  const std::uint8_t family = r.family();
  if (auto object = read_associative_object(r, class_name, family, r.version)) return *object;
  if (auto object = read_dynamic_block_object(r, class_name)) return *object;
  if (auto object = read_solid_history_object(r, ascii_upper(class_name), family, r.version)) return *object;
  return std::nullopt;
}

bool same_numbers(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::abs(a[i] - b[i]) > 1e-9 * std::max(1.0, std::abs(a[i]))) return false;
  return true;
}

std::string joined(const std::vector<double>& v) {
  std::string out;
  for (double d : v) out += " " + std::to_string(d);
  return out;
}

// An edge's curve as the DXF writer lists it: code, the part count of a composite, the points and
// values; parts in order.
void flatten(const dwg::EdgeCurve& curve, std::vector<double>& out) {
  out.push_back(curve.code);
  if (!curve.parts.empty()) out.push_back(static_cast<double>(curve.parts.size()));
  for (const Vector3& p : curve.points) out.insert(out.end(), {p.x, p.y, p.z});
  out.insert(out.end(), curve.values.begin(), curve.values.end());
  for (const dwg::EdgeCurve& part : curve.parts) flatten(part, out);
}

// What differs between the decoded record and its DXF twin, for the forms compared; empty when
// they agree or the form is not compared.
std::string twin_difference(const AssocObject& object, const testing_support::DxfObject& twin, CadVersion version) {
  using testing_support::trimmed;
  if (const auto* group = std::get_if<Assoc2dConstraintGroup>(&object.data)) {
    std::vector<std::string> names, twin_names;
    for (const auto& node : group->nodes)
      if (!node.class_name.empty()) names.push_back(node.class_name);
    for (const auto& pair : twin.pairs)
      if (pair.code == 1) twin_names.push_back(trimmed(pair.value));
    return names == twin_names ? "" : "node class names differ from the DXF twin";
  }
  if (const auto* edge = std::get_if<dwg::EdgeParamRest>(&object.rest)) {
    std::vector<double> decoded, written;
    flatten(edge->curve, decoded);
    bool after_flag = false;
    for (const auto& pair : testing_support::subclass_pairs(twin, "AcDbAssocEdgeActionParam")) {
      if (after_flag) written.push_back(pair.number());
      after_flag = after_flag || pair.code == 290;
    }
    return same_numbers(decoded, written) ? "" : "curve" + joined(decoded) + " against" + joined(written);
  }
  if (const auto* dependency = std::get_if<AssocGeomDependency>(&object.data)) {
    // From AC1027 a number stands for the class name, apart from the values.
    const std::vector<double> decoded(dependency->subent_values.begin(), dependency->subent_values.end());
    if (version >= CadVersion::AC1027 && !decoded.empty() && !dependency->subent_class_code)
      return "no number for the sub-entity class";
    std::vector<double> written;
    std::string name;
    for (const auto& pair : testing_support::subclass_pairs(twin, "AcDbAssocGeomDependency")) {
      if (pair.code == 1) name = trimmed(pair.value);
      else if (pair.code == 90 && !name.empty()) written.push_back(pair.number());
    }
    if (version < CadVersion::AC1027 && name != dependency->subent_text)
      return "sub-entity class " + dependency->subent_text;
    return same_numbers(decoded, written) ? "" : "sub-entity values" + joined(decoded) + " against" + joined(written);
  }
  return "";
}

struct Walk {
  int drawings = 0;
  int compared = 0;
  std::map<std::string, int> decoded;  // by class name
  std::vector<std::string> failures;   // "drawing handle class: why"
};

void walk_drawing(const std::filesystem::path& path, Walk& walk) {
  auto s = test_support::drawing_sections(path);
  if (!s) return;
  auto classes = read_classes_section(s->classes, s->version, s->maintenance_version, s->encoding());
  ASSERT_TRUE(classes.has_value()) << path;
  std::unordered_map<std::uint16_t, std::string> class_names;
  for (const DxfClass& c : classes->classes()) class_names[static_cast<std::uint16_t>(c.class_number)] = c.dxf_name;

  ObjectsSection section{s->objects, read_object_map(s->handles), s->encoding(), s->version};
  std::vector<std::pair<Handle, std::int64_t>> records(section.object_map.begin(), section.object_map.end());
  std::sort(records.begin(), records.end());
  ++walk.drawings;
  const std::string drawing = path.lexically_relative(test_support::testdata()).string();
  std::filesystem::path twin_path = path;
  twin_path.replace_extension(".dxf");
  const auto twins = std::filesystem::exists(twin_path) ? testing_support::dxf_objects(twin_path)
                                                        : std::map<std::uint64_t, testing_support::DxfObject>{};
  for (const auto& [handle, offset] : records) {
    auto type = peek_record_type(section, offset);
    if (!type || *type < 500) continue;
    const auto name = class_names.find(*type);
    if (name == class_names.end()) continue;
    auto frame = DwgObjectReader::read_record_frame(section, offset);
    if (!frame) continue;
    DwgObjectReader& r = frame->reader;
    r.read_common_object_data(section, *type);
    const std::optional<FamilyObject> object = decode_family_record(r, name->second);
    if (!object) continue;
    const std::string where = drawing + " " + handle.to_hex() + " " + name->second;
    const auto twin = twins.find(handle.value);
    // A twin of an older version may hold the record as a proxy object, whose data is not in groups.
    const bool comparable = twin != twins.end() && testing_support::trimmed(twin->second.type) != "ACAD_PROXY_OBJECT";
    if (comparable && std::holds_alternative<AssocObject>(*object)) {
      const std::string difference = twin_difference(std::get<AssocObject>(*object), twin->second, s->version);
      if (!difference.empty()) walk.failures.push_back(where + ": " + difference);
      ++walk.compared;
    }
    if (r.ran_over())
      walk.failures.push_back(where + ": ran over the record");
    else if (r.data.position() != r.data_end)
      walk.failures.push_back(where + ": data stops at bit " + std::to_string(r.data.position()) + ", ends at " +
                              std::to_string(r.data_end));
    else
      ++walk.decoded[name->second];
  }
}

TEST(TestDrawings, EveryAssociativeDynamicBlockAndSolidHistoryRecordDecodesExactly) {
  Walk walk;
  for (const auto& path : test_support::all_dwg_files()) walk_drawing(path, walk);
  EXPECT_GE(walk.drawings, 100);
  for (const auto& failure : walk.failures) ADD_FAILURE() << failure;
  int decoded = 0;
  std::string summary;
  for (const auto& [name, n] : walk.decoded) {
    decoded += n;
    summary += " " + name + ":" + std::to_string(n);
  }
  EXPECT_GT(decoded, 100);
  EXPECT_GT(walk.compared, 30);
  std::printf("decoded %d records of %d drawings, %d with a DXF twin; failed %zu;%s\n", decoded, walk.drawings,
              walk.compared, walk.failures.size(), summary.c_str());
}

}  // namespace
}  // namespace zaruziru
