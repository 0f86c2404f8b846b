#pragma once

// The base subclasses of dynamic-block records (parameters, grips, actions, constraint parameters),
// shared by the dynamic-block entities and objects: each writer first writes the chain of its
// bases, then its own marker and groups. The parts are views of what the record holds.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"
#include "zaruziru/objects/dynamic_block_records.hpp"

namespace zaruziru {

struct EvalExprPart {
  std::int32_t node_id = 0;
  std::int32_t value_98 = 0;
  std::int32_t value_99 = 0;
  std::uint16_t value_type = 0;
  EvalValue value;
};

struct BlockElementPart {
  EvalExprPart expression;
  std::string_view name;
  std::int32_t value_98 = 0;
  std::int32_t value_99 = 0;
  std::int32_t value_1071 = 0;
};

struct BlockParameterPart {
  BlockElementPart element;
  bool flag_280 = false;
  bool flag_281 = false;
};

struct Block2PtParameterPart {
  BlockParameterPart parameter;
  Vector3 first_point;
  Vector3 second_point;
  std::array<std::int32_t, 4> ids{};
  // The four connection lists (92/301 to 95/304), as the entity or the object keeps them.
  std::variant<std::span<const std::vector<BlockConnection>, 4>, std::array<std::span<const ConnectionEntry>, 4>>
      connections;
  std::int16_t value_177 = 0;
};

struct BlockConstraintParameterPart {
  Block2PtParameterPart two_point;
  Handle dependency;
};

struct BlockParamValueSetPart {
  std::string_view description;
  std::int32_t flags = 0;
  double minimum = 0.0;
  double maximum = 0.0;
  double increment = 0.0;
  std::span<const double> values;
};

// A counted connection list: the count (16-bit) under count_code, then per entry its id under
// id_code and its name under name_code.
template <class Connections>
void write_counted_connections(DxfStreamWriter& w, std::int32_t count_code, std::int32_t id_code,
                               std::int32_t name_code, const Connections& connections) {
  w.write_i16(count_code, static_cast<std::int16_t>(connections.size()));
  for (const auto& c : connections) {
    w.write_i32(id_code, c.id);
    w.write_string(name_code, c.name);
  }
}

void write_eval_expr(DxfStreamWriter& w, const EvalExprPart& part);
void write_block_element(DxfStreamWriter& w, const BlockElementPart& part);
void write_block_parameter(DxfStreamWriter& w, const BlockParameterPart& part);
void write_block_2pt_parameter(DxfStreamWriter& w, const Block2PtParameterPart& part);
void write_block_constraint_parameter(DxfStreamWriter& w, const BlockConstraintParameterPart& part);
// Description, flags, minimum, maximum, increment, count and the allowed values under the caller's
// codes (the angular constraint parameter entity uses 96, 128, 175 and 307).
void write_block_param_value_set(DxfStreamWriter& w, const BlockParamValueSetPart& set, std::int32_t flags_code,
                                 std::int32_t first_real_code, std::int32_t count_code, std::int32_t description_code);

// What follows the constraint-parameter chain of an angular constraint parameter, entity or object:
// 1011 and 1012 points, 305 and 306 texts, 140, the 280 flag and the value set under 96, 128, 175
// and 307.
struct BlockAngularConstraintPart {
  Vector3 point_1011;
  Vector3 point_1012;
  std::string_view text_305;
  std::string_view text_306;
  double value_140 = 0.0;
  bool flag_280 = false;
  BlockParamValueSetPart value_set;
};
void write_block_angular_constraint_values(DxfStreamWriter& w, const BlockAngularConstraintPart& part);

// The constraint-parameter chain of an angular constraint parameter entity.
BlockConstraintParameterPart constraint_parameter_part(const AngularConstraintParameterData& data);

}  // namespace zaruziru
