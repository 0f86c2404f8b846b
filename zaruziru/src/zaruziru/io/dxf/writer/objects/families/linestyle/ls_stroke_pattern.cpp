// The dash-and-gap sequence of stroke-pattern and internal components.
#include "zaruziru/io/dxf/writer/objects/families/linestyle/linestyle_writer.hpp"

namespace zaruziru {

// Writes the values of the pattern and then its strokes in order, with their number under 93 ahead
// of them. An empty pattern ends with 93 = 0.
void write_ls_stroke_pattern(DxfStreamWriter& w, const LSStrokePattern& p) {
  w.write_bool(290, p.flag_290);
  w.write_bool(291, p.flag_291);
  w.write_i32(92, p.int_92);
  w.write_double(41, p.real_41);
  w.write_double(42, p.real_42);
  w.write_byte(281, p.byte_281);
  w.write_i32(93, static_cast<std::int32_t>(p.strokes.size()));
  for (const LSStroke& s : p.strokes) {
    // Each stroke repeats the same run of groups from 292 to 95, so a group left out of one stroke
    // would blur where the next begins.
    w.write_bool(292, s.is_dash);
    w.write_bool(293, s.flag_293);
    w.write_bool(294, s.flag_294);
    w.write_bool(295, s.flag_295);
    w.write_bool(296, s.flag_296);
    w.write_double(43, s.length);
    w.write_double(44, s.real_44);
    w.write_double(45, s.real_45);
    w.write_i32(94, s.int_94);
    w.write_i32(95, s.int_95);
  }
}

}  // namespace zaruziru
