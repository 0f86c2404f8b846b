// The objects of the extended families (associative, dynamic-block and solid-history, line-style,
// rendering and view-representation) of each DWG drawing that has a DXF twin: the DWG read gives
// the same object kinds as often as the DXF read, and the same typed records where both files
// hold the same values.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <concepts>
#include <cmath>
#include <filesystem>
#include <optional>
#include <map>
#include <utility>
#include <string>
#include <string_view>

#include "../support/test_drawings.hpp"
#include "../support/twin_drawing_counts.hpp"
#include "twin_reads.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/class_record_values.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/objects/object_names.hpp"
#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {
namespace {

namespace fs = std::filesystem;
using test_support::testdata;

// The family key of an object ("Associative ASSOCNETWORK", ...); empty outside the families.
std::string twin_family_key(const CadObject& object) {
  if (const auto* a = object.get_if<AssociativeObject>())
    return fmt::format("Associative {}", canonical_object_name(a->dxf_type_name));
  if (const auto* l = object.get_if<LineStyleObject>()) return fmt::format("LineStyle {}", l->class_name);
  if (const auto* m = object.get_if<MiscObjectRecord>()) return fmt::format("Render {}", m->dxf_name());
  // A DWG record of the family that keeps its bytes counts as its kind, so that it is compared (and
  // fails to agree) rather than left out.
  if (const auto* u = object.get_if<UnknownObject>(); u && u->dwg_values)
    if (const auto* named = std::get_if<NamedClassObject>(&u->dwg_values->value))
      return fmt::format("Render {}", named->dxf_name());
  if (const auto* b = object.get_if<DynamicBlockObject>()) return fmt::format("DynamicBlock {}", b->dxf_type_name);
  if (object.get_if<BlockVisibilityParameter>()) return "DynamicBlock BLOCKVISIBILITYPARAMETER";
  return {};
}

using TwinFamilyCounts = std::map<std::string, std::size_t>;

// Family objects that one file of a pair holds and the other does not, and the rule that says why.
struct TwinFamilyCountDifference {
  std::string_view file;
  std::string_view key;
  int dwg_extra = 0;  // objects of the DWG file beyond the twin's (negative: fewer)
  std::string_view rule;
};

constexpr std::string_view kNoSunBeforeAc1018Rule =
    "an AC1015 DXF file leaves out the SUN object that the DWG file of the drawing holds";
constexpr std::string_view kNoSolidHistoryBeforeAc1018Rule =
    "an AC1015 DXF file leaves out a solid's history, its nodes and its evaluation graph, which the DWG file holds";
constexpr std::string_view kSavedStylesRule =
    "the program added the view styles when it saved the DXF twin; the DWG file has no records of them";
constexpr std::string_view kR14ViewStylesRule =
    "an AC1014 DXF file has no view styles; the DWG file holds the records of both";

constexpr TwinFamilyCountDifference kTwinFamilyCountDifferences[] = {
    {"2000/PolyLine2D.dxf", "Render SUN", 1, kNoSunBeforeAc1018Rule},
    {"example_2000.dxf", "Render SUN", 1, kNoSunBeforeAc1018Rule},
    {"2000/TS1.dxf", "Render ACDBSECTIONVIEWSTYLE", -1, kSavedStylesRule},
    {"2000/TS1.dxf", "Render ACDBDETAILVIEWSTYLE", -1, kSavedStylesRule},
    {"2000/TS1.dxf", "DynamicBlock ACAD_EVALUATION_GRAPH", 1, kNoSolidHistoryBeforeAc1018Rule},
    {"2000/TS1.dxf", "DynamicBlock ACSH_HISTORY_CLASS", 1, kNoSolidHistoryBeforeAc1018Rule},
    {"2000/TS1.dxf", "DynamicBlock ACSH_BOX_CLASS", 1, kNoSolidHistoryBeforeAc1018Rule},
    {"example_2000.dxf", "DynamicBlock ACAD_EVALUATION_GRAPH", 1, kNoSolidHistoryBeforeAc1018Rule},
    {"example_2000.dxf", "DynamicBlock ACSH_HISTORY_CLASS", 1, kNoSolidHistoryBeforeAc1018Rule},
    {"example_2000.dxf", "DynamicBlock ACSH_SWEEP_CLASS", 1, kNoSolidHistoryBeforeAc1018Rule},
    {"r14/Leader.dxf", "Render ACDBSECTIONVIEWSTYLE", 1, kR14ViewStylesRule},
    {"r14/Leader.dxf", "Render ACDBDETAILVIEWSTYLE", 1, kR14ViewStylesRule},
};

// Family records that the twin holds under another handle, and the rule that says why.
struct TwinFamilyMovedRecord {
  std::string_view file;
  std::string_view key;
  std::string_view rule;
};

constexpr std::string_view kRoundTripTableRule =
    "the program gave the table's round-trip data table a new handle when it saved the AC1015 DXF twin";

constexpr TwinFamilyMovedRecord kTwinFamilyMovedRecords[] = {
    {"2000/TS1.dxf", "Render DATATABLE", kRoundTripTableRule},
    {"example_2000.dxf", "Render DATATABLE", kRoundTripTableRule},
};

bool moved_by_rule(std::string_view file, std::string_view key) {
  for (const auto& m : kTwinFamilyMovedRecords)
    if (m.file == file && m.key == key) return true;
  return false;
}

TwinFamilyCounts twin_family_counts(const Document& d) {
  TwinFamilyCounts counts;
  for (const auto& [handle, object] : d.objects)
    if (std::string key = twin_family_key(*object); !key.empty()) ++counts[key];
  return counts;
}

// Up to AC1024 every node of a constraint group leads with its class name; the DXF reader lays the
// nodes out by the later form with a list of class names, so its nodes of those files are not the
// file's nodes.
constexpr std::string_view kOldConstraintGroupRule =
    "up to AC1024 a constraint group's nodes each lead with their class name, which the DXF reader reads by the "
    "AC1027 layout of a name list";

constexpr std::string_view kSubentityClassRule =
    "from AC1027 a geometry dependency's DWG record gives the class of its subentity id by a number, where the DXF "
    "file names the class";

constexpr std::string_view kOldViewStyleColourRule =
    "an AC1015 DXF file writes no colours for a view style, so the DXF reader keeps its by-block defaults where "
    "the DWG record stores by-layer";

// Typed records of one twin pair that differ, and the rule that says why.
struct TwinFamilyDifference {
  std::string_view file;  // below peer-a/; a folder ("2000/") stands for every file in it
  std::string_view key;   // twin_family_key of the object
  std::string_view rule;
};

constexpr TwinFamilyDifference kTwinFamilyDifferences[] = {
    {"2000/Constraints.dxf", "Associative ASSOC2DCONSTRAINTGROUP", kOldConstraintGroupRule},
    {"2004/Constraints.dxf", "Associative ASSOC2DCONSTRAINTGROUP", kOldConstraintGroupRule},
    {"2007/Constraints.dxf", "Associative ASSOC2DCONSTRAINTGROUP", kOldConstraintGroupRule},
    {"2010/Constraints.dxf", "Associative ASSOC2DCONSTRAINTGROUP", kOldConstraintGroupRule},
    {"2013/Constraints.dxf", "Associative ASSOCGEOMDEPENDENCY", kSubentityClassRule},
    {"example_2018.dxf", "Associative ASSOCGEOMDEPENDENCY", kSubentityClassRule},
    {"2000/PolyLine2D.dxf", "Render CSACDOCUMENTOPTIONS",
     "a DWG record keeps the document options as stored bytes, which a DXF file does not hold"},
    {"example_2018.dxf", "Render SUN",
     "the sun's colour: the DXF reader keeps the index colour of group 63 where the DWG record holds the true "
     "colour that group 421 repeats"},
    {"2000/", "Render ACDBSECTIONVIEWSTYLE", kOldViewStyleColourRule},
    {"2000/", "Render ACDBDETAILVIEWSTYLE", kOldViewStyleColourRule},
    {"example_2000.dxf", "Render ACDBSECTIONVIEWSTYLE", kOldViewStyleColourRule},
    {"example_2000.dxf", "Render ACDBDETAILVIEWSTYLE", kOldViewStyleColourRule},
    {"example_2000.dxf", "Associative ASSOCALIGNEDDIMACTIONBODY",
     "before AC1024 an annotation action body stores its parameter-based part, which the DXF reader does not "
     "keep; the DWG record names the body's object where the DXF file lists it under that part"},
};

const TwinFamilyDifference* twin_family_difference(std::string_view file, std::string_view key) {
  for (const auto& d : kTwinFamilyDifferences)
    if (file.starts_with(d.file) && d.key == key) return &d;
  return nullptr;
}

bool dwg_extra_by_rule(std::string_view file, std::string_view key) {
  for (const auto& d : kTwinFamilyCountDifferences)
    if (d.file == file && d.key == key && d.dwg_extra > 0) return true;
  return false;
}

// A DXF file keeps a real with 16 significant digits, so a real of the DWG record agrees with its
// twin's when it is that close: it then takes the twin's value before the records are compared.
void snap_real(double& dwg, double dxf) {
  if (std::abs(dwg - dxf) <= 1e-12 * std::max(1.0, std::abs(dxf))) dwg = dxf;
}
void snap_real(Vector3& dwg, const Vector3& dxf) {
  snap_real(dwg.x, dxf.x);
  snap_real(dwg.y, dxf.y);
  snap_real(dwg.z, dxf.z);
}
void snap_real(std::optional<Vector3>& dwg, const std::optional<Vector3>& dxf) {
  if (dwg && dxf) snap_real(*dwg, *dxf);
}

void snap_reals(ConstraintNodeData& dwg, const ConstraintNodeData& dxf) {
  if (dwg.index() != dxf.index()) return;
  std::visit(
      [&dxf](auto& a) {
        using T = std::decay_t<decltype(a)>;
        const T& b = std::get<T>(dxf);
        if constexpr (requires { a.point_1; }) snap_real(a.point_1, b.point_1);
        if constexpr (requires { a.point_2; }) snap_real(a.point_2, b.point_2);
        if constexpr (requires { a.point_3; }) snap_real(a.point_3, b.point_3);
        if constexpr (requires { a.point_4; }) snap_real(a.point_4, b.point_4);
        if constexpr (requires { a.point_5; }) snap_real(a.point_5, b.point_5);
        if constexpr (requires { a.real_1; }) snap_real(a.real_1, b.real_1);
        if constexpr (requires { a.real_2; }) snap_real(a.real_2, b.real_2);
        if constexpr (requires { a.real_3; }) snap_real(a.real_3, b.real_3);
        if constexpr (requires { a.real_4; }) snap_real(a.real_4, b.real_4);
      },
      dwg);
}

void snap_reals(std::vector<AssocValueParam>& dwg, const std::vector<AssocValueParam>& dxf) {
  for (std::size_t i = 0; i < dwg.size() && i < dxf.size(); ++i)
    for (std::size_t j = 0; j < dwg[i].values.size() && j < dxf[i].values.size(); ++j) {
      auto* a = std::get_if<double>(&dwg[i].values[j].value.value);
      const auto* b = std::get_if<double>(&dxf[i].values[j].value.value);
      if (a && b) snap_real(*a, *b);
    }
}

void snap_reals(AssocData& dwg, const AssocData& dxf) {
  if (auto* s = std::get_if<AssocPathBasedSurfaceActionBody>(&dwg)) {
    snap_reals(s->param_based.value_params, std::get<AssocPathBasedSurfaceActionBody>(dxf).param_based.value_params);
  } else if (auto* a = std::get_if<Assoc2dConstraintGroup>(&dwg)) {
    const auto& b = std::get<Assoc2dConstraintGroup>(dxf);
    for (std::size_t i = 0; i < a->nodes.size() && i < b.nodes.size(); ++i)
      snap_reals(a->nodes[i].node_data, b.nodes[i].node_data);
  } else if (auto* v = std::get_if<AssocVertexActionParam>(&dwg)) {
    snap_real(v->vertex_point, std::get<AssocVertexActionParam>(dxf).vertex_point);
  } else if (auto* d = std::get_if<DimAssoc>(&dwg)) {
    const auto& b = std::get<DimAssoc>(dxf);
    for (std::size_t slot = 0; slot < d->point_refs.size(); ++slot)
      for (std::size_t i = 0; i < d->point_refs[slot].size() && i < b.point_refs[slot].size(); ++i) {
        snap_real(d->point_refs[slot][i].near_param, b.point_refs[slot][i].near_param);
        snap_real(d->point_refs[slot][i].osnap_point, b.point_refs[slot][i].osnap_point);
      }
  }
}

// An embedded entity of a solid-history node: the same type code, bit count and kept bytes, and a
// decoded entity in both or in neither.
bool same_embedded(const std::optional<ShEmbeddedEntity>& a, const std::optional<ShEmbeddedEntity>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->object_type == b->object_type && a->bit_count == b->bit_count && a->bytes == b->bytes &&
                static_cast<bool>(a->entity) == static_cast<bool>(b->entity));
}

// What a solid-history node of a DWG file holds and its DXF twin does not say, each with the rule
// that says why; the node is compared after the DWG value is replaced by the twin's.
constexpr std::string_view kNoValueCodeRule =
    "an expression without a value stores the value code -9999 in the DWG record; the DXF file leaves the code "
    "out, and the DXF reader gives 0";
constexpr std::string_view kNodeMatrixRule =
    "the DXF file writes a node's matrix under codes 40 to 55 (those of 50 to 55 in degrees); the DXF reader "
    "reads code 40 only, so its matrix holds the first value alone";
constexpr std::string_view kSweepFlag296Rule =
    "the program sets a sweep's flag 296 when it writes the DXF file; the DWG record stores it clear";

void take_twin_node_values(ShHistoryNode& dwg, const ShHistoryNode& dxf) {
  if (dwg.expr.value_type == -9999 && dxf.expr.value_type == 0) dwg.expr.value_type = 0;  // kNoValueCodeRule
  const bool first_value_alone = std::all_of(dxf.matrix.begin() + 1, dxf.matrix.end(), [](double v) { return v == 0.0; });
  if (first_value_alone && dwg.matrix[0] == dxf.matrix[0]) dwg.matrix = dxf.matrix;  // kNodeMatrixRule
}

bool same_sweep(ShSweepBase a, const ShSweepBase& b) {
  take_twin_node_values(a.node, b.node);
  if (!a.flag_296 && b.flag_296) a.flag_296 = true;  // kSweepFlag296Rule
  for (std::size_t i = 0; i < a.node.matrix.size(); ++i) snap_real(a.node.matrix[i], b.node.matrix[i]);
  for (std::size_t i = 0; i < a.matrix_46.size(); ++i) snap_real(a.matrix_46[i], b.matrix_46[i]);
  for (std::size_t i = 0; i < a.matrix_47.size(); ++i) snap_real(a.matrix_47[i], b.matrix_47[i]);
  snap_real(a.point_10, b.point_10);
  snap_real(a.point_11, b.point_11);
  for (auto [x, y] : {std::pair{&a.value_42, b.value_42}, {&a.value_43, b.value_43}, {&a.value_44, b.value_44},
                      {&a.value_45, b.value_45}, {&a.value_48, b.value_48}, {&a.value_49, b.value_49}})
    snap_real(*x, y);
  return a.node == b.node && a.value_90 == b.value_90 && a.value_91 == b.value_91 && a.point_10 == b.point_10 &&
         same_embedded(a.entity_92, b.entity_92) && same_embedded(a.entity_93, b.entity_93) &&
         a.value_42 == b.value_42 && a.value_43 == b.value_43 && a.value_44 == b.value_44 &&
         a.value_45 == b.value_45 && a.value_48 == b.value_48 && a.value_49 == b.value_49 &&
         a.matrix_46 == b.matrix_46 && a.matrix_47 == b.matrix_47 && a.value_70 == b.value_70 &&
         a.value_71 == b.value_71 && a.flag_290 == b.flag_290 && a.flag_292 == b.flag_292 &&
         a.flag_293 == b.flag_293 && a.flag_294 == b.flag_294 && a.flag_295 == b.flag_295 &&
         a.flag_296 == b.flag_296 && a.point_11 == b.point_11;
}

// Whether the typed records of two objects of the same family agree.
bool twin_family_records_agree(const CadObject& a, const CadObject& b) {
  if (const auto* x = a.get_if<AssociativeObject>()) {
    const auto* y = b.get_if<AssociativeObject>();
    if (!y || x->data.index() != y->data.index()) return false;
    AssocData data = x->data;
    snap_reals(data, y->data);
    // An edge parameter's curve geometry and a body parameter's wireframe and handle are parts of
    // the DWG record only.
    if (auto* edge = std::get_if<AssocEdgeActionParam>(&data)) edge->geometry.reset();
    if (auto* body = std::get_if<AssocAsmbodyActionParam>(&data)) {
      body->wireframe.reset();
      body->body_handle = Handle{};
    }
    return data == y->data;
  }
  if (const auto* x = a.get_if<MiscObjectRecord>()) {
    const auto* y = b.get_if<MiscObjectRecord>();
    if (!y || x->value.kind != y->value.kind || !x->value.data.get() || !y->value.data.get()) return false;
    RenderViewRepData data = *x->value.data.get();
    const RenderViewRepData& other = *y->value.data.get();
    if (auto* style = data.get_if<SectionViewStyle>()) {
      const auto& angles = other.get_if<SectionViewStyle>()->hatch_angles;
      for (std::size_t i = 0; i < style->hatch_angles.size() && i < angles.size(); ++i)
        snap_real(style->hatch_angles[i], angles[i]);
    }
    return data == other;
  }
  if (const auto* x = a.get_if<DynamicBlockObject>()) {
    const auto* y = b.get_if<DynamicBlockObject>();
    if (!y || x->data.index() != y->data.index()) return false;
    // Kinds that hold embedded entities have no equality: sweeps are compared field by field, with
    // their entities by type code, bit count and kept bytes; of the others the kind is compared.
    return std::visit(
        [&y](const auto& kind) {
          using T = std::decay_t<decltype(kind)>;
          if constexpr (std::equality_comparable<T>) return kind == std::get<T>(y->data);
          else if constexpr (requires { kind.base.node; }) return same_sweep(kind.base, std::get<T>(y->data).base);
          else return true;
        },
        x->data);
  }
  if (const auto* x = a.get_if<LineStyleObject>()) {
    const auto* y = b.get_if<LineStyleObject>();
    return y && x->data == y->data;
  }
  // A family record kept as its bytes holds no typed record to agree.
  if (a.get_if<UnknownObject>()) return false;
  return true;
}

TEST(DwgTwinFamilyObjects, FamilyObjectsComeAsOftenAsInTheTwin) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  for (const auto& twin : test_support::kTwinDrawings) {
    const auto& [dwg, dxf] = test_support::twin_reads(twin);
    ASSERT_TRUE(dwg && dxf) << twin.file;
    TwinFamilyCounts expected = twin_family_counts(dxf->document);
    std::string rules;
    for (const auto& d : kTwinFamilyCountDifferences) {
      if (d.file != twin.file) continue;
      std::size_t& count = expected[std::string(d.key)];
      count = static_cast<std::size_t>(static_cast<int>(count) + d.dwg_extra);
      if (count == 0) expected.erase(std::string(d.key));
      rules += fmt::format(" [{}]", d.rule);
    }
    EXPECT_EQ(twin_family_counts(dwg->document), expected) << twin.file << rules;
  }
}

TEST(DwgTwinFamilyObjects, FamilyRecordsAgreeWithTheTwin) {
  if (!fs::exists(testdata())) GTEST_SKIP() << "no test drawings";
  std::size_t compared = 0;
  for (const auto& twin : test_support::kTwinDrawings) {
    const auto& [dwg, dxf] = test_support::twin_reads(twin);
    ASSERT_TRUE(dwg && dxf) << twin.file;
    for (const auto& [handle, object] : dwg->document.objects) {
      const std::string key = twin_family_key(*object);
      if (key.empty()) continue;
      const auto other = dxf->document.objects.find(handle);
      const bool twin_lacks_it = other == dxf->document.objects.end() || twin_family_key(*other->second).empty();
      if (twin_lacks_it && (dwg_extra_by_rule(twin.file, key) || moved_by_rule(twin.file, key))) continue;
      ASSERT_NE(other, dxf->document.objects.end()) << twin.file << " " << key << " 0x" << std::hex << handle.value;
      EXPECT_EQ(twin_family_key(*other->second), key) << twin.file;
      if (twin_family_difference(twin.file, key)) continue;
      ++compared;
      EXPECT_TRUE(twin_family_records_agree(*object, *other->second))
          << twin.file << " " << key << " 0x" << std::hex << handle.value;
    }
  }
  EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace zaruziru
