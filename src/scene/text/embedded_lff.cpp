// The two stroke fonts that no installed package has: the named shapes of complex linetypes and
// the geometric-tolerance symbols, drawn in the usual geometry of these shapes. A circle is two
// half arcs of bulge 1 between the ends of a horizontal diameter.

#include "scene/text/builtin_fonts.hpp"

namespace vorn::text {

std::string_view embedded_ltypeshp_lff() {
  return "# Name: ltypeshp\r\n"
         "# LetterSpacing: 3\r\n"
         "# WordSpacing: 6.75\r\n"
         "# LineSpacingFactor: 1\r\n"
         "\r\n"
         "[E000] BAT\r\n"
         "0,-1;0,0.5;1,0.5,A-1;1,-1\r\n"
         "\r\n"
         "[E001] BOX\r\n"
         "0,-1;2,-1;2,1;0,1;0,-1\r\n"
         "\r\n"
         "[E002] CIRC1\r\n"
         "0,0;2,0,A1;0,0,A1\r\n"
         "\r\n"
         "[E003] TRACK1\r\n"
         "0,-1;0,1\r\n"
         "\r\n"
         "[E004] ZIG\r\n"
         "0,0;0.5,1;1.5,-1;2,0\r\n"
         "\r\n"
         "[E005] PT1\r\n"
         "-0.25,0;0.25,0,A1;-0.25,0,A1\r\n"
         "\r\n"
         "[E006] PT2\r\n"
         "-0.25,-0.25;0.25,-0.25;0.25,0.25;-0.25,0.25;-0.25,-0.25\r\n"
         "\r\n"
         "[E007] PLANT1\r\n"
         "0,0;-0.5,1\r\n"
         "0,0;0,1.2\r\n"
         "0,0;0.5,1\r\n"
         "\r\n"
         "[E008] PLANT2\r\n"
         "-1,1;1,1,A1;-1,1,A1\r\n"
         "0,0;0,1\r\n"
         "\r\n"
         "[E009] PLANT3\r\n"
         "0,0;0,0.8\r\n"
         "-0.8,0.8;0,2;0.8,0.8;-0.8,0.8\r\n"
         "\r\n"
         "[E00A] PLANT4\r\n"
         "0,0;0,1.5\r\n"
         "0,0;-0.6,1.2\r\n"
         "0,0;0.6,1.2\r\n"
         "-0.8,0;0.8,0\r\n"
         "\r\n"
         "[E00B] PLANT5\r\n"
         "-1,0;1,0\r\n"
         "-0.6,0;-0.6,0.6\r\n"
         "0,0;0,0.9\r\n"
         "0.6,0;0.6,0.6\r\n"
         "\r\n"
         "[E00C] PLANT6\r\n"
         "0,0;0,1\r\n"
         "-0.3,1.3;0.3,1.3,A1;-0.3,1.3,A1\r\n";
}

std::string_view embedded_gdt_lff() {
  return "# Name: gdt\r\n"
         "# LetterSpacing: 3\r\n"
         "# WordSpacing: 6.75\r\n"
         "# LineSpacingFactor: 1\r\n"
         "\r\n"
         "[0061] a\r\n"  // angularity
         "8,0;0,0;7,5\r\n"
         "\r\n"
         "[0062] b\r\n"  // perpendicularity
         "0,0;8,0\r\n"
         "4,0;4,9\r\n"
         "\r\n"
         "[0063] c\r\n"  // flatness
         "0,0;6,0;8,5;2,5;0,0\r\n"
         "\r\n"
         "[0064] d\r\n"  // profile of a surface
         "0,2;8,2;0,2,A1\r\n"
         "\r\n"
         "[0065] e\r\n"  // circularity
         "0,4.5;9,4.5,A1;0,4.5,A1\r\n"
         "\r\n"
         "[0066] f\r\n"  // parallelism
         "0,0;4,9\r\n"
         "4,0;8,9\r\n"
         "\r\n"
         "[0067] g\r\n"  // cylindricity
         "1.5,4.5;7.5,4.5,A1;1.5,4.5,A1\r\n"
         "0,0;3,9\r\n"
         "6,0;9,9\r\n"
         "\r\n"
         "[0068] h\r\n"  // circular runout
         "0,0;7,7\r\n"
         "4,7;7,7;7,4\r\n"
         "\r\n"
         "[0069] i\r\n"  // symmetry
         "2,2;7,2\r\n"
         "0,4.5;9,4.5\r\n"
         "2,7;7,7\r\n"
         "\r\n"
         "[006A] j\r\n"  // position
         "1,4.5;8,4.5,A1;1,4.5,A1\r\n"
         "0,4.5;9,4.5\r\n"
         "4.5,0;4.5,9\r\n"
         "\r\n"
         "[006B] k\r\n"  // profile of a line
         "0,2;8,2,A-1\r\n"
         "\r\n"
         "[006C] l\r\n"  // least material condition
         "0,4.5;9,4.5,A1;0,4.5,A1\r\n"
         "3,7;3,2;6.5,2\r\n"
         "\r\n"
         "[006D] m\r\n"  // maximum material condition
         "0,4.5;9,4.5,A1;0,4.5,A1\r\n"
         "2.5,2;2.5,7;4.5,4;6.5,7;6.5,2\r\n"
         "\r\n"
         "[006E] n\r\n"  // diameter
         "1,4.5;8,4.5,A1;1,4.5,A1\r\n"
         "0,0;9,9\r\n"
         "\r\n"
         "[006F] o\r\n"  // square
         "0,0;8,0;8,8;0,8;0,0\r\n"
         "\r\n"
         "[0070] p\r\n"  // projected tolerance zone
         "0,4.5;9,4.5,A1;0,4.5,A1\r\n"
         "3,2;3,7;6,7;6,4.5;3,4.5\r\n"
         "\r\n"
         "[0071] q\r\n"  // centre line
         "7,7;2,7;2,2;7,2\r\n"
         "4.5,0;4.5,9\r\n"
         "\r\n"
         "[0072] r\r\n"  // concentricity
         "0,4.5;9,4.5,A1;0,4.5,A1\r\n"
         "2,4.5;7,4.5,A1;2,4.5,A1\r\n"
         "\r\n"
         "[0073] s\r\n"  // regardless of feature size
         "0,4.5;9,4.5,A1;0,4.5,A1\r\n"
         "6,6.5;3,6.5;3,4.5;6,4.5;6,2.5;3,2.5\r\n"
         "\r\n"
         "[0074] t\r\n"  // total runout
         "0,0;6,6\r\n"
         "3,0;9,6\r\n"
         "3,6;6,6;6,3\r\n"
         "6,6;9,6;9,3\r\n"
         "\r\n"
         "[0075] u\r\n"  // straightness
         "0,4.5;9,4.5\r\n"
         "\r\n"
         "[0076] v\r\n"  // counterbore
         "0,7;0,2;8,2;8,7\r\n"
         "\r\n"
         "[0077] w\r\n"  // countersink
         "0,7;4,1;8,7\r\n"
         "\r\n"
         "[0078] x\r\n"  // depth
         "4,9;4,1\r\n"
         "2,3;4,1;6,3\r\n"
         "0,0;8,0\r\n"
         "\r\n"
         "[0079] y\r\n"  // conical taper
         "0,1;9,4.5;0,8\r\n"
         "\r\n"
         "[007A] z\r\n"  // slope
         "0,0;9,0;9,5;0,0\r\n";
}

}  // namespace vorn::text
