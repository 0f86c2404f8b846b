#pragma once

// Short letter codes typed anywhere in the main window ("FL" places an SN marker, "RC" resets the
// counters): the characters collect in a buffer, a complete code is recognised, and a lone "E"
// arms the erase mode while it waits for a second "E".

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vorn::previewer::serial {

enum class TypedCommandCode : std::uint8_t {
  MoveToOrigin,    // "00"
  OriginReset,     // "OR"
  OpenDrawing,     // "OO"
  PathLine,        // "PL"
  PickTexts,       // "SW"
  ImportCircuits,  // "IN"
  BatchPick,       // "BAT"
  DeleteTemporary, // "EE"
  Circuit,         // "GG"
  BranchPick,      // "ST"
  PlaceMarker,     // "FL"
  PlaceCounter,    // "TOL"
  ResetCounter,    // "RC"
  CloseProgram,    // "CL"
  ExplodeText,     // "X"
};

struct TypedCodeEntry {
  std::string_view text;
  TypedCommandCode code;
  // The code starts a new pick: the side panel stays hidden.
  bool stays_hidden;
};

inline constexpr TypedCodeEntry kTypedCodes[] = {
    {"00", TypedCommandCode::MoveToOrigin, true},     {"OR", TypedCommandCode::OriginReset, false},
    {"OO", TypedCommandCode::OpenDrawing, false},     {"PL", TypedCommandCode::PathLine, true},
    {"SW", TypedCommandCode::PickTexts, true},        {"IN", TypedCommandCode::ImportCircuits, false},
    {"BAT", TypedCommandCode::BatchPick, true},       {"EE", TypedCommandCode::DeleteTemporary, false},
    {"GG", TypedCommandCode::Circuit, false},         {"ST", TypedCommandCode::BranchPick, true},
    {"FL", TypedCommandCode::PlaceMarker, true},      {"TOL", TypedCommandCode::PlaceCounter, true},
    {"RC", TypedCommandCode::ResetCounter, false},    {"CL", TypedCommandCode::CloseProgram, false},
    {"X", TypedCommandCode::ExplodeText, false},
};

struct TypedCodeBuffer {
  std::string text;
  std::optional<std::chrono::steady_clock::time_point> last_key;
};

namespace typed_outcome {
struct Nothing {};
// A path-drawing key (A, L or U) while a path line is drawn and no code is being typed.
struct PathKey {
  char key = 0;
};
// A lone "E": the erase mode.
struct Erase {};
struct Code {
  TypedCodeEntry entry;
};
}  // namespace typed_outcome

struct TypedOutcome {
  std::variant<typed_outcome::Nothing, typed_outcome::PathKey, typed_outcome::Erase, typed_outcome::Code> what;
};

// One typed character at `now`. More than 2 s after the last accepted key the buffer starts anew.
TypedOutcome read_typed_character(TypedCodeBuffer& buffer, char32_t character,
                                  std::chrono::steady_clock::time_point now, bool path_drawing);

}  // namespace vorn::previewer::serial
