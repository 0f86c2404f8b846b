// Entity classes without a kind of their own, kept as ExtendedEntity: the class is chosen by the
// record name; this file holds the name table and the readers of the simple classes (camera,
// layout print configuration, FORMAT, the sequence steps and the dynamic-block parameter and grip
// entities).
#include <array>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"
#include "zaruziru/io/dxf/reader/records/common_entity_codes.hpp"

namespace zaruziru::entity_reading {

namespace {

// Turns a record whose name has a row in a fixed table into an ExtendedEntity. The upper-cased
// name selects an enum value, and a switch over that value calls the reader of the class. The
// readers defined here hand read_extended_record a callback that returns true for a pair it has
// used up and false for one that should go on to the common entity data. Each then joins its own
// data and the common data into one entity. Names may share an enum value, so the step and
// dynamic-block readers also get the name to tell their kinds apart. A name without a row is not
// an error: it comes back as an empty optional, then as a null pointer.
enum class ExtendedClass : std::uint8_t {
  Camera, SectionObject, ArcAlignedText, RText, PositionMarker, CoordinationModel, PointCloud, PointCloudEx,
  ProxyEntity, OleFrame, LayoutPrintConfig, Format, Step, DynamicBlock, AngularConstraintParameter,
};

// Names are compared exactly, so a row with a lower-case letter could not match an upper-cased
// record name.
struct ExtendedClassRow {
  std::string_view name;  // upper case
  ExtendedClass reader;
};

// The array length is deduced from the rows, so a new row needs no count changed. A new name
// mapped to Step also needs a branch in read_sequence_step, or it is read as a RepeatStep.
constexpr std::array kExtendedClasses{
    ExtendedClassRow{"CAMERA", ExtendedClass::Camera},
    ExtendedClassRow{"SECTIONOBJECT", ExtendedClass::SectionObject},
    ExtendedClassRow{"ARCALIGNEDTEXT", ExtendedClass::ArcAlignedText},
    ExtendedClassRow{"RTEXT", ExtendedClass::RText},
    ExtendedClassRow{"POSITIONMARKER", ExtendedClass::PositionMarker},
    ExtendedClassRow{"GEOPOSITIONMARKER", ExtendedClass::PositionMarker},
    ExtendedClassRow{"COORDINATION_MODEL", ExtendedClass::CoordinationModel},
    ExtendedClassRow{"NAVISWORKSMODEL", ExtendedClass::CoordinationModel},
    ExtendedClassRow{"ACDBPOINTCLOUD", ExtendedClass::PointCloud},
    ExtendedClassRow{"POINTCLOUD", ExtendedClass::PointCloud},
    ExtendedClassRow{"ACDBPOINTCLOUDEX", ExtendedClass::PointCloudEx},
    ExtendedClassRow{"POINTCLOUDEX", ExtendedClass::PointCloudEx},
    ExtendedClassRow{"ACAD_PROXY_ENTITY", ExtendedClass::ProxyEntity},
    ExtendedClassRow{"OLEFRAME", ExtendedClass::OleFrame},
    ExtendedClassRow{"LAYOUTPRINTCONFIG", ExtendedClass::LayoutPrintConfig},
    ExtendedClassRow{"FORMAT", ExtendedClass::Format},
    ExtendedClassRow{"REPEAT", ExtendedClass::Step},
    ExtendedClassRow{"ENDREP", ExtendedClass::Step},
    ExtendedClassRow{"LOAD", ExtendedClass::Step},
    ExtendedClassRow{"JUMP", ExtendedClass::Step},
    ExtendedClassRow{"ALIGNMENTPARAMETERENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"BASEPOINTPARAMETERENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"FLIPPARAMETERENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"LINEARPARAMETERENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"POINTPARAMETERENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"ROTATIONPARAMETERENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"VISIBILITYPARAMETERENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"XYPARAMETERENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"BLOCKANGULARCONSTRAINTPARAMETERENTITY", ExtendedClass::AngularConstraintParameter},
    ExtendedClassRow{"FLIPGRIPENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"LINEARGRIPENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"POLARGRIPENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"ROTATIONGRIPENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"VISIBILITYGRIPENTITY", ExtendedClass::DynamicBlock},
    ExtendedClassRow{"XYGRIPENTITY", ExtendedClass::DynamicBlock},
};

// Scans the rows in order and returns the first match. The argument must already be upper case:
// "CAMERA" is found in the first row, "Camera" is not found at all.
std::optional<ExtendedClass> extended_class_of(std::string_view upper_name) {
  for (const auto& row : kExtendedClasses)
    if (row.name == upper_name) return row.reader;
  return std::nullopt;
}

}  // namespace

CadResult<void> read_extended_common_pair(DxfSectionReader& section, const DxfPair& pair, CommonEntityData& common) {
  // Layer, color and line weight get the first look; a pair taken here must not reach the general
  // reader below as well.
  if (take_layer_color_weight(pair, common)) return {};
  auto taken = read_common_entity_code(section, pair, common);
  // Only the failure is passed on; what the common reader returns on success is dropped.
  if (!taken) return std::unexpected(std::move(taken.error()));
  return {};
}

// Keeps one value of its own, the handle in code 340; if the code comes twice, the later one wins.
CadResult<ExtendedEntity> read_camera(DxfSectionReader& section) {
  CommonEntityData common;
  CameraData data;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    if (pair.raw_code != 340) return false;
    data.view_handle = parse_handle_text(pair.value_text());
    return true;
  });
  if (!read) return std::unexpected(std::move(read.error()));
  return with_common(ExtendedEntityData{std::move(data)}, std::move(common));
}

// Takes code 93 and the subclass markers for itself and leaves the other codes to the common data.
CadResult<ExtendedEntity> read_layout_print_config(DxfSectionReader& section) {
  CommonEntityData common;
  LayoutPrintConfigData data;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 93: data.value_93 = int16_or_zero(pair); return true;
      // Reporting the marker as taken keeps it out of the common data.
      case 100: return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // No pair feeds this field; it is 0 for any record.
  data.value = 0;
  return with_common(ExtendedEntityData{std::move(data)}, std::move(common));
}

// Keeps the whole record as a list of code and text in file order. A layer pair, for instance, is
// stored in the list and is also offered to the common data, because the callback returns false
// for it.
CadResult<ExtendedEntity> read_format(DxfSectionReader& section) {
  CommonEntityData common;
  FormatData data;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    data.pairs.push_back(FormatPair{pair.raw_code, pair.text()});
    // Every pair but the subclass markers also reaches the common data.
    return pair.raw_code == 100;
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // These three fields are constants, not file data: all 64 bits set, 0 and 255.
  data.all_bits = ~std::uint64_t{0};
  data.zero = 0;
  data.byte_255 = 255;
  return with_common(ExtendedEntityData{std::move(data)}, std::move(common));
}

// Gathers the codes of all step kinds into locals during one pass and picks the kind from the name
// afterwards. Values that the chosen kind has no use for are dropped, and a code missing from the
// record leaves its local at zero or empty.
CadResult<ExtendedEntity> read_sequence_step(DxfSectionReader& section, std::string_view name) {
  CommonEntityData common;
  std::string text;
  double value_40 = 0.0;
  double value_41 = 0.0;
  std::int16_t value_70 = 0;
  std::int16_t value_71 = 0;
  std::int32_t value_90 = 0;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    switch (pair.raw_code) {
      case 1: text.assign(pair.value_text()); return true;
      case 40: value_40 = real_or(pair); return true;
      case 41: value_41 = real_or(pair); return true;
      case 70: value_70 = int16_or_zero(pair); return true;
      case 71: value_71 = int16_or_zero(pair); return true;
      // A negative number is raised to 0, so -3 gives 0 and 5 stays 5.
      case 90: value_90 = std::max(int32_or_zero(pair), 0); return true;
      case 100: return true;
      default: return false;
    }
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // The dispatcher below already passes an upper-case name; converting again lets a direct call
  // with a mixed-case name choose the same kind.
  std::string upper = ascii_upper(name);
  SequenceStep step;
  if (upper == "ENDREP") {
    // The members are filled by position: codes 70 and 71 first, then 40 and 41.
    step = EndRepeatStep{value_70, value_71, value_40, value_41};
  } else if (upper == "LOAD") {
    // The first member is a fixed 0; only the text of code 1 comes from the record.
    step = LoadStep{0, std::move(text)};
  } else if (upper == "JUMP") {
    step = JumpStep{value_90};
  } else {
    // REPEAT ends up here, as would any name not tested above, and none of the values read are
    // kept.
    step = RepeatStep{};
  }
  return with_common(ExtendedEntityData{std::move(step)}, std::move(common));
}

// Reads the record for its common data only; what tells one such entity from another is the kind
// worked out from the name.
CadResult<ExtendedEntity> read_dynamic_block_entity(DxfSectionReader& section, std::string_view name) {
  CommonEntityData common;
  // The parameter's own codes are not kept.
  auto read = read_extended_record(section, common, [](const DxfPair& pair) { return pair.raw_code == 100; });
  if (!read) return std::unexpected(std::move(read.error()));
  DynamicBlockEntityData data;
  // A name the lookup does not know gives Generic instead of failing the read.
  data.kind = dynamic_block_kind_from_name(name).value_or(DynamicBlockKind::Generic);
  return with_common(ExtendedEntityData{std::move(data)}, std::move(common));
}

// Has three results: an error, an empty optional for a name without a row, or the entity. The
// empty result is returned before any pair is read, so the section still stands where the caller
// left it.
CadResult<std::optional<ExtendedEntity>> read_extended_entity(DxfSectionReader& section, std::string_view name) {
  std::string upper = ascii_upper(name);
  auto which = extended_class_of(upper);
  if (!which) return std::optional<ExtendedEntity>{};
  // The lambda is called at once, so each case can return its reader's result directly and a
  // single check below handles every failure.
  CadResult<ExtendedEntity> entity = [&]() -> CadResult<ExtendedEntity> {
    // There is no default case, so a compiler that warns about unhandled enum values can point out
    // a newly added class.
    switch (*which) {
      case ExtendedClass::Camera: return read_camera(section);
      case ExtendedClass::SectionObject: return read_section_object(section);
      case ExtendedClass::ArcAlignedText: return read_arc_aligned_text(section);
      case ExtendedClass::RText: return read_rtext(section);
      case ExtendedClass::PositionMarker: return read_position_marker(section);
      case ExtendedClass::CoordinationModel: return read_coordination_model(section);
      case ExtendedClass::PointCloud: return read_point_cloud(section);
      case ExtendedClass::PointCloudEx: return read_point_cloud_ex(section);
      case ExtendedClass::ProxyEntity: return read_dxf_proxy_entity(section);
      case ExtendedClass::OleFrame: return read_ole_frame(section);
      case ExtendedClass::LayoutPrintConfig: return read_layout_print_config(section);
      case ExtendedClass::Format: return read_format(section);
      case ExtendedClass::Step: return read_sequence_step(section, upper);
      case ExtendedClass::DynamicBlock: return read_dynamic_block_entity(section, upper);
      case ExtendedClass::AngularConstraintParameter: return read_angular_constraint_parameter_entity(section);
    }
    // Every enumerator has a case above; this return gives the lambda a value on the remaining
    // path.
    return read_camera(section);
  }();
  if (!entity) return std::unexpected(std::move(entity.error()));
  return std::optional<ExtendedEntity>{std::move(*entity)};
}

// Success can still mean a null pointer, when the name has no row, so a caller has to test for
// that as well as for an error.
CadResult<EntityPtr> read_extended_entity_record(EntityReadContext& context) {
  auto entity = read_extended_entity(context.section, context.name);
  if (!entity) return std::unexpected(std::move(entity.error()));
  if (!*entity) return EntityPtr{};
  // The first dereference opens the expected, the second the optional; both were checked above.
  return share_entity(std::move(**entity));
}

}  // namespace zaruziru::entity_reading
