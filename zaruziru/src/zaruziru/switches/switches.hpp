#pragma once

// The program's switches: environment variables that pick a path of its own or turn on a trace.
// Each is named once, in this list, and read only through these functions; README.md says what each
// one does. A value is read from the environment at each call: the callers that read it once keep it.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace zaruziru {

enum class Switch : std::uint8_t {
  Perf,              // PERF
  Log,               // VQS_LOG
  GlStorageBuffers,  // VQS_GL_STORAGE_BUFFERS
  WireGpuPatch,      // VQS_WIRE_GPU_PATCH
  WireLod,           // VQS_WIRE_LOD
  PanReuse,          // VQS_PAN_REUSE
  HighlightReuse,    // VQS_HIGHLIGHT_REUSE
  ZoomInterim,       // VQS_ZOOM_INTERIM
  HatchLod,          // VQS_HATCH_LOD
  TextBox,           // VQS_TEXT_BOX
  NoResidentMemo,    // VQS_NO_RESIDENT_MEMO
  TessAngle,         // VQS_TESS_ANGLE
  ViewCube,          // VQS_VIEWCUBE
  RemotePictures,    // VORN_REMOTE_PICTURES
  DiagnosticTrace,   // CAD_DIAGNOSTIC_TRACE
  DiagnosticTraceOld,  // TVL_DIAGNOSTIC_TRACE, the older name of the same trace file
};

// The environment variable of the switch.
std::string_view switch_name(Switch s);
// Every switch, in the order above.
std::span<const Switch> all_switches();

// The switch's value; none when the variable is unset.
std::optional<std::string_view> switch_value(Switch s);
// Whether the variable is set, whatever its value (the empty one included).
bool switch_present(Switch s);

// The on/off rule of the switches that take one: "0", "no", "off" and "false" (exactly so) turn the
// switch off, any other value turns it on; an unset switch is `unset`.
bool switch_on_from(std::optional<std::string_view> value, bool unset);
bool switch_on(Switch s, bool unset);

}  // namespace zaruziru
