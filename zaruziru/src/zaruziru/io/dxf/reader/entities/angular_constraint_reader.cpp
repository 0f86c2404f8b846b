// BLOCKANGULARCONSTRAINTPARAMETERENTITY records: a chain of subclasses, each adding values; every
// code is read by the subclass marker it stands under.
#include "zaruziru/io/dxf/reader/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/reader/entities/solid_extended_readers.hpp"

namespace zaruziru::entity_reading {

namespace {

// Reads one record into an AngularConstraintParameterData and wraps it as a dynamic block entity.
// A pair with code 100 switches the current subclass, and the pairs after it go to the function of
// that subclass, which returns true for a code it has used. ConstraintState carries what spans
// several pairs, such as half-read points, and the points move into the data only after the whole
// record has been read.
enum class ConstraintSubclass : std::uint8_t {
  None, EvalExpr, BlockElement, BlockParameter, TwoPointParameter, ConstraintParameter, AngularConstraint,
};

struct SubclassRow {
  std::string_view name;
  ConstraintSubclass subclass;
};

// Names must match exactly. A new subclass needs a row here and a case in the switch of the
// reading function.
constexpr SubclassRow kSubclasses[] = {
    {"AcDbEvalExpr", ConstraintSubclass::EvalExpr},
    {"AcDbBlockElement", ConstraintSubclass::BlockElement},
    {"AcDbBlockParameter", ConstraintSubclass::BlockParameter},
    {"AcDbBlock2PtParameter", ConstraintSubclass::TwoPointParameter},
    {"AcDbBlockConstraintParameter", ConstraintSubclass::ConstraintParameter},
    {"AcDbBlockAngularConstraintParameterEntity", ConstraintSubclass::AngularConstraint},
};

ConstraintSubclass subclass_of(std::string_view marker) {
  for (const auto& row : kSubclasses)
    if (row.name == marker) return row.subclass;
  // An unknown marker also ends the subclass before it, so the pairs under it are not taken for
  // that one's values.
  return ConstraintSubclass::None;
}

struct ConstraintState {
  ConstraintSubclass subclass = ConstraintSubclass::None;
  // The X of code 10, held until code 20 completes the vector.
  double pending_x = 0.0;
  // How many location ids are stored so far, from 0 to 4; also the next index to write.
  int location_ids = 0;
  PointAccumulator base_point;
  PointAccumulator end_point;
  // Separate from end_point because 1011, 1021 and 1031 stand under two subclasses and mean a
  // different point in each.
  PointAccumulator point_1011;
  PointAccumulator point_1012;
};


bool take_eval_expr(ConstraintState& state, AngularConstraintParameterData& data, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 70: data.value_type = int16_or_zero(pair); return true;
    case 90:
      // The value type from 70 decides, so it has to come first. With 90 = 7, then 70 = 90, then
      // 90 = 5, the node id is 7 and the value is 5.
      if (data.value_type == 90) data.value = int32_or_zero(pair);
      else data.node_id = int32_or_zero(pair);
      return true;
    // Several codes write this one value, each with its own type, and the last one read wins.
    case 91: data.value = parse_handle_text(pair.value_text()); return true;
    case 98: data.eval_value_98 = int32_or_zero(pair); return true;
    case 99: data.eval_value_99 = int32_or_zero(pair); return true;
    case 1: data.value = std::string(pair.value_text()); return true;
    case 40: data.value = real_or(pair); return true;
    case 10: state.pending_x = real_or(pair); return true;
    // The value is set only when Y arrives: 10 = 3 and 20 = 4 give (3, 4). Without a 10 before it,
    // X is 0.
    case 20: data.value = Vector2{state.pending_x, real_or(pair)}; return true;
    default: return false;
  }
}

bool take_block_element(AngularConstraintParameterData& data, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 300: data.element_name.assign(pair.value_text()); return true;
    case 98: data.element_value_98 = int32_or_zero(pair); return true;
    case 99: data.element_value_99 = int32_or_zero(pair); return true;
    case 1071: data.element_value_1071 = int32_or_zero(pair); return true;
    default: return false;
  }
}

bool take_block_parameter(AngularConstraintParameterData& data, const DxfPair& pair) {
  switch (pair.raw_code) {
    case 280: data.show_properties = flag16_or_false(pair); return true;
    case 281: data.chain_actions = flag16_or_false(pair); return true;
    default: return false;
  }
}

bool take_two_point_parameter(ConstraintState& state, AngularConstraintParameterData& data, const DxfPair& pair) {
  const int code = pair.raw_code;
  switch (code) {
    case 1010: case 1020: case 1030: feed_coordinate_axis(state.base_point, pair); return true;
    case 1011: case 1021: case 1031: feed_coordinate_axis(state.end_point, pair); return true;
    case 91:
      // A fifth id is consumed but not stored, which keeps the index within the four places.
      if (state.location_ids < 4) data.location_ids[static_cast<std::size_t>(state.location_ids++)] = int32_or_zero(pair);
      return true;
    case 92: case 93: case 94: case 95:
      // The code picks the list, 92 for index 0 up to 95 for index 3, and the name stays empty
      // until its text arrives.
      data.connections[static_cast<std::size_t>(code - 92)].push_back(BlockConnection{int32_or_zero(pair), {}});
      return true;
    case 301: case 302: case 303: case 304: {
      auto& list = data.connections[static_cast<std::size_t>(code - 301)];
      // Names the newest connection of the matching list: 93 = 12 followed by 302 "End" gives {12,
      // "End"} in list 1. A name that comes before its connection is dropped.
      if (!list.empty()) list.back().name.assign(pair.value_text());
      return true;
    }
    case 177: data.value_177 = int16_or_zero(pair); return true;
    default: return false;
  }
}

bool take_angular_constraint(ConstraintState& state, AngularConstraintParameterData& data, const DxfPair& pair) {
  const int code = pair.raw_code;
  switch (code) {
    case 1011: case 1021: case 1031: feed_coordinate_axis(state.point_1011, pair); return true;
    case 1012: case 1022: case 1032: feed_coordinate_axis(state.point_1012, pair); return true;
    case 96: data.value_96 = int32_or_zero(pair); return true;
    // The code is the index: 128 fills place 0 and 130 place 2. A repeated code overwrites its
    // place, whereas 131 below adds an entry each time.
    case 128: case 129: case 130: data.values_128[static_cast<std::size_t>(code - 128)] = real_or(pair); return true;
    case 131: data.values_131.push_back(real_or(pair)); return true;
    case 140: data.value_140 = real_or(pair); return true;
    case 280: data.flag_280 = flag16_or_false(pair); return true;
    case 305: case 306: case 307: data.texts_305[static_cast<std::size_t>(code - 305)].assign(pair.value_text()); return true;
    default: return false;
  }
}

}  // namespace

CadResult<ExtendedEntity> read_angular_constraint_parameter_entity(DxfSectionReader& section) {
  CommonEntityData common;
  AngularConstraintParameterData data;
  ConstraintState state;
  auto read = read_extended_record(section, common, [&](const DxfPair& pair) {
    // Markers are handled before the switch so that they work under whatever subclass is current.
    if (pair.raw_code == 100) {
      state.subclass = subclass_of(pair.value_text());
      return true;
    }
    switch (state.subclass) {
      case ConstraintSubclass::EvalExpr: return take_eval_expr(state, data, pair);
      case ConstraintSubclass::BlockElement: return take_block_element(data, pair);
      case ConstraintSubclass::BlockParameter: return take_block_parameter(data, pair);
      case ConstraintSubclass::TwoPointParameter: return take_two_point_parameter(state, data, pair);
      case ConstraintSubclass::ConstraintParameter:
        // This subclass has a single code of its own; the rest are reported as not taken.
        if (pair.raw_code != 330) return false;
        data.dependency_handle = parse_handle_text(pair.value_text());
        return true;
      case ConstraintSubclass::AngularConstraint: return take_angular_constraint(state, data, pair);
      // The state before the first known marker and under unknown ones.
      case ConstraintSubclass::None: return false;
    }
    return false;
  });
  if (!read) return std::unexpected(std::move(read.error()));
  // Must come after the read, since the axes of a point arrive as separate pairs, and before the
  // data is moved into the block below.
  data.base_point = point_or_zero(state.base_point);
  data.end_point = point_or_zero(state.end_point);
  data.point_1011 = point_or_zero(state.point_1011);
  data.point_1012 = point_or_zero(state.point_1012);
  DynamicBlockEntityData block;
  block.kind = DynamicBlockKind::AngularConstraintParameter;
  block.angular_constraint.ensure() = std::move(data);
  ExtendedEntity entity{ExtendedEntityData{std::move(block)}};
  entity.common = std::move(common);
  return entity;
}

}  // namespace zaruziru::entity_reading
