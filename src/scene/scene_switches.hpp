#pragma once

// The environment switches of the scene (read through zaruziru's switch reader), each read once on
// first use and kept for the life of the process. The rules are also given as functions of a value
// (none when the variable is unset), which the tests use.

#include <optional>
#include <string_view>

namespace vorn::scene {

// VQS_HATCH_LOD and VQS_TEXT_BOX: on when the variable exists, whatever its value. PERF is the timing
// lines' switch: zaruziru::perf_enabled.
bool hatch_lod_enabled();
bool text_box_enabled();

// VQS_WIRE_GPU_PATCH is the wire arenas' switch: pipeline::wire_gpu_patch_enabled.

// VQS_NO_RESIDENT_MEMO: the memo path is allowed unless the variable holds valid UTF-8 (any value,
// the empty one included).
bool resident_memo_switch_allows();
bool resident_memo_allowed_from(std::optional<std::string_view> value);

// VQS_TESS_ANGLE: the largest angle step of curve sampling in radians: the value read as degrees
// when it parses whole (no blanks), is above 0, finite and at most 90; pi/16 otherwise.
inline constexpr double kDefaultTessAngle = 0.19634954084936207;
double tess_angle();
double tess_angle_from(std::optional<std::string_view> value);

}  // namespace vorn::scene
