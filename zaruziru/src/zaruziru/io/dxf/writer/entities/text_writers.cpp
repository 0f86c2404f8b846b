// TEXT, MTEXT and SHAPE records.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_writer.hpp"
#include "zaruziru/io/dxf/writer/text_value.hpp"

namespace zaruziru {

namespace {

// MTEXT values go out in pieces of at most this many bytes: 3 for each but the last, 1 for that.
constexpr std::size_t kMTextPiece = 250;

// CR LF, CR and LF as the MTEXT paragraph code "\P".
std::string with_paragraph_codes(std::string_view text) {
  std::string out;
  // A lone CR or LF grows from one byte to two, so the spare 8 bytes cover eight such breaks
  // before the string must grow again.
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      out += c;
      continue;
    }
    out += "\\P";
    // The LF of a CR LF pair is skipped, so the pair makes one break: "a", CR, LF, "b" becomes
    // "a\Pb". LF followed by CR makes two.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

void write_mtext_value(DxfStreamWriter& w, std::string_view value) {
  // value may come to view this string, so it must live until the last piece is written and cannot
  // move into the block below.
  std::string rewritten;
  if (value.find_first_of("\r\n") != std::string_view::npos) {
    rewritten = with_paragraph_codes(value);
    value = rewritten;
  }
  std::size_t start = 0;
  // The test is strict, so a rest of exactly 250 bytes goes out as the last piece. 600 ASCII bytes
  // give 250 and 250 under group 3 and 100 under group 1. The loop ends only because each cut lies
  // beyond start.
  while (value.size() - start > kMTextPiece) {
    const std::size_t end = utf8_piece_end(value, start, kMTextPiece);
    w.write_string(3, value.substr(start, end - start));
    start = end;
  }
  // Group 1 goes out for an empty text too, and it closes the value.
  w.write_string(1, value.substr(start));
}

void write_background_color(DxfStreamWriter& w, Color color) {
  // A true colour and an indexed colour use different groups, and exactly one of them is written.
  if (color.is_rgb()) {
    w.write_i32(421, static_cast<std::int32_t>(color.true_color_value()));
  } else {
    w.write_color(63, color);
  }
}


// SHAPE leaves out the groups whose value is within this of its default.
constexpr double kShapeDefaultTolerance = 1e-10;

// The comparison is strict, and it is false for a NaN, so a NaN counts as the default and its
// group is left out.
bool beyond_default(double value, double fallback) { return std::abs(value - fallback) > kShapeDefaultTolerance; }

// The column block AC1032 files close an MTEXT with: the text's frame, then its columns.
void write_mtext_column_block(DxfStreamWriter& w, const MText& e) {
  const MTextColumns& c = e.columns;
  w.write_string(101, "Embedded Object");
  w.write_i16(70, 1);
  // Without a kept direction the unit vector of the rotation stands in: a rotation of 0 gives (1,
  // 0, 0).
  w.write_point3(10, e.x_direction.value_or(Vector3{std::cos(e.rotation), std::sin(e.rotation), 0.0}));
  w.write_point3(11, e.insertion_point);
  w.write_double(40, e.rectangle_width);
  // The block always has its group 41: an MTEXT without a defined height writes 0 here, while the
  // main part leaves its group 46 out.
  w.write_double(41, e.defined_height.value_or(0.0));
  w.write_double(42, e.horizontal_width);
  w.write_double(43, e.vertical_height);
  w.write_i16(71, c.type);
  w.write_i16(72, static_cast<std::int16_t>(c.count));
  w.write_double(44, c.width);
  w.write_double(45, c.gutter);
  w.write_i16(73, c.auto_height ? 1 : 0);
  w.write_i16(74, c.flow_reversed ? 1 : 0);
  // One group 46 goes out for each height; an empty list writes none.
  for (double height : c.heights) w.write_double(46, height);
}

}  // namespace

void write_entity_record(DxfSectionWriter& s, const Text& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "TEXT", e, owner);
  w.write_string(100, "AcDbText");
  if (e.thickness != 0.0) w.write_double(39, e.thickness);
  w.write_point3(10, e.insertion_point);
  w.write_double(40, e.height);
  w.write_string(1, e.value);
  if (e.rotation != 0.0) w.write_double(50, e.rotation * kDegreesPerRadian);
  // The default here is 1, not 0 as for the other optional values of a TEXT.
  if (e.width_factor != 1.0) w.write_double(41, e.width_factor);
  if (e.oblique_angle != 0.0) w.write_double(51, e.oblique_angle * kDegreesPerRadian);
  w.write_string(7, e.style.view());
  if (e.generation_flags != 0) w.write_i16(71, e.generation_flags);
  w.write_i16(72, e.horizontal_alignment);
  if (e.alignment_point) w.write_point3(11, *e.alignment_point);
  s.write_extrusion(e.normal);
  // A TEXT record has the AcDbText marker twice, and the vertical alignment belongs to the second
  // part.
  w.write_string(100, "AcDbText");
  w.write_i16(73, e.vertical_alignment);
}

void write_entity_record(DxfSectionWriter& s, const MText& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "MTEXT", e, owner);
  w.write_string(100, "AcDbMText");
  w.write_point3(10, e.insertion_point);
  w.write_double(40, e.height);
  w.write_double(41, e.rectangle_width);
  w.write_i16(71, e.attachment_point);
  w.write_i16(72, e.drawing_direction);
  write_mtext_value(w, e.value);
  w.write_string(7, e.style.view());
  if (e.rotation != 0.0) w.write_double(50, e.rotation * kDegreesPerRadian);
  // The direction the file gave, while the rotation is still the one it gives; readers take it
  // over group 50.
  if (e.x_direction && std::atan2(e.x_direction->y, e.x_direction->x) == e.rotation)
    w.write_point3(11, *e.x_direction);
  // Only a positive extent is written; 0, a negative value and NaN are left out.
  if (e.horizontal_width > 0.0) w.write_double(42, e.horizontal_width);
  if (e.vertical_height > 0.0) w.write_double(43, e.vertical_height);
  w.write_i16(73, e.line_spacing_style);
  w.write_double(44, e.line_spacing_factor);
  if (e.defined_height) w.write_double(46, *e.defined_height);
  // Flags of 0 mean no background, and then scale, colour and transparency are left out as well,
  // whatever they hold.
  if (e.background_flags != 0) {
    w.write_i32(90, e.background_flags);
    w.write_double(45, e.background_scale);
    write_background_color(w, e.background_color);
    if (e.background_transparency != 0) w.write_i32(441, e.background_transparency);
  }
  s.write_extrusion(e.normal);
  // The column block closes the record, so it comes after the extrusion. The return skips the
  // report below, as the columns have been written.
  if (e.columns.type != 0 && s.at_least(CadVersion::AC1032)) {
    write_mtext_column_block(w, e);
    return;
  }
  // Files before AC1032 hold columns in the extended data "ACAD", which is written as kept; columns
  // the drawing got otherwise are lost there.
  const ExtendedDataRecord* acad = e.common.extra().extended_data.find("ACAD");
  // The kept data counts only if one of its texts is the opening marker of the column settings; an
  // "ACAD" record with other contents does not hold them.
  const bool kept_in_extended_data =
      acad && std::any_of(acad->values.begin(), acad->values.end(), [](const ExtendedDataValue& v) {
        const std::string* text = v.as_text();
        return text && *text == "ACAD_MTEXT_COLUMN_INFO_BEGIN";
      });
  // More than one column or more than one height means settings would be lost. A single column
  // with at most one height looks the same without them and is not reported.
  if ((e.columns.count > 1 || e.columns.heights.size() > 1) && !kept_in_extended_data)
    note_partly_written(s, e, "written as one column, without its column settings");
}


void write_entity_record(DxfSectionWriter& s, const Shape& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  write_record_start(s, "SHAPE", e, owner);
  w.write_string(100, "AcDbShape");
  if (beyond_default(e.thickness, 0.0)) w.write_double(39, e.thickness);
  w.write_point3(10, e.insertion_point);
  w.write_double(40, e.size);
  w.write_string(2, e.name.view());
  // The tolerance applies to the angle in radians, before the conversion to degrees.
  if (beyond_default(e.rotation, 0.0)) w.write_double(50, e.rotation * kDegreesPerRadian);
  if (beyond_default(e.relative_x_scale, 1.0)) w.write_double(41, e.relative_x_scale);
  if (beyond_default(e.oblique_angle, 0.0)) w.write_double(51, e.oblique_angle * kDegreesPerRadian);
  // The default normal is (0, 0, 1). If any component is beyond the tolerance, the whole vector
  // goes out, as for (0, 0, -1).
  if (beyond_default(e.normal.x, 0.0) || beyond_default(e.normal.y, 0.0) || beyond_default(e.normal.z, 1.0))
    w.write_point3(210, e.normal);
}

}  // namespace zaruziru
