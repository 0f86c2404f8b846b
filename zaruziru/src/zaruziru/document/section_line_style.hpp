#pragma once

#include <cstdint>

#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// How section lines are drawn, taken from the drawing's last section view style.
struct SectionLineStyle {
  double arrow_size = 0.0;
  double arrow_extension = 0.0;
  double identifier_height = 0.0;
  double identifier_offset = 0.0;
  double end_length = 0.0;
  double end_overshoot = 0.0;
  Handle arrow_start_symbol;
  Handle arrow_end_symbol;
  std::int32_t identifier_placement = 0;
  std::int32_t arrow_placement = 0;
  bool flag_value_2 = false;
  bool flag_value_8 = false;
  bool flag_value_32 = false;
  bool no_arrow_symbols = false;

  bool operator==(const SectionLineStyle&) const = default;
};

}  // namespace zaruziru
