#pragma once

#include <string>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// A complex linestyle of DGN origin: its name and the root of its component tree (0 when none).
struct DgnLinestyleDefinition {
  std::string name;
  Handle handle;
  Handle root;

  bool operator==(const DgnLinestyleDefinition&) const = default;
};

// One component of such a linestyle, by its record name ("LSSTROKEPATTERNCOMPONENT", ...).
struct DgnLinestyleComponent {
  Handle handle;
  std::string type_name;

  bool operator==(const DgnLinestyleComponent&) const = default;
};

}  // namespace zaruziru
