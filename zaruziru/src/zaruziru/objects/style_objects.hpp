#pragma once

#include <array>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/objects/cad_object.hpp"
#include "zaruziru/objects/cell_style.hpp"
#include "zaruziru/objects/group_value.hpp"

namespace zaruziru {

struct MLineStyleElement {
  std::string linetype;  // 6
  double offset = 0.0;   // 49
  Color color;           // 62
  bool operator==(const MLineStyleElement&) const = default;
};

// MLINESTYLE: a multiline style.
class MLineStyle : public ObjectRecord<ObjectKind::MLineStyle, MLineStyle> {
 public:
  std::string name;         // 2
  std::string description;  // 3
  std::vector<MLineStyleElement> elements;  // 71 gives the count
  std::int32_t flags = 0;   // 70: 1 fill on, 2 show miters, 16 start square cap, 256 end square cap, ...
  double start_angle = std::numbers::pi / 2.0;  // 51, written in degrees
  double end_angle = std::numbers::pi / 2.0;    // 52, written in degrees
  Color fill_color;         // 62

  MLineStyle() = default;
  explicit MLineStyle(std::string_view name_) : name(name_) {}

  std::string_view dxf_name() const override { return "MLINESTYLE"; }
};

// MLEADERSTYLE: a multileader style; defaults of MultiLeaderStyle::new.
class MultiLeaderStyle : public ObjectRecord<ObjectKind::MultiLeaderStyle, MultiLeaderStyle> {
 public:
  std::string name;
  std::string description;         // 3
  std::string default_text;        // 300
  std::string default_text_2;      // 304
  std::int16_t content_type = 2;   // 170: multiline text
  std::int16_t mleader_draw_order = 0;  // 171
  std::int16_t leader_draw_order = 0;   // 172
  std::int32_t max_leader_points = 2;   // 90
  double first_segment_angle = 0.0;     // 40
  double second_segment_angle = 0.0;    // 41
  std::int16_t leader_line_type = 1;    // 173: straight
  Color leader_line_color = Color::by_block();  // 91
  Handle leader_linetype_handle;        // 340, not written when 0
  LineWeight leader_line_weight = LineWeight::by_block();  // 92
  bool enable_landing = true;           // 290
  double landing_gap = 0.09;            // 42
  bool enable_dogleg = true;            // 291
  double dogleg_length = 0.36;          // 43
  std::optional<Handle> arrowhead_handle;  // 341
  double arrowhead_size = 0.18;         // 44
  std::optional<Handle> text_style_handle;  // 342
  std::int16_t text_left_attachment = 1;   // 174
  std::int16_t text_angle_type = 1;        // 175
  std::int16_t text_alignment = 0;         // 176
  std::int16_t text_right_attachment = 1;  // 178
  Color text_color = Color::by_block();    // 93
  double text_height = 0.18;               // 45
  bool text_frame = false;                 // 292
  bool text_align_always_left = false;     // 297
  double align_space = 0.0;                // 46
  std::optional<Handle> block_handle;      // 343
  Color block_color = Color::by_block();   // 94
  Vector3 block_scale{1.0, 1.0, 1.0};      // 47, 49, 140
  bool enable_block_scale = false;         // 293
  double block_rotation = 0.0;             // 141
  bool enable_block_rotation = false;      // 294
  std::int16_t block_connection_type = 0;  // 177
  double scale = 1.0;                      // 142
  bool overwrite_property = false;         // 295
  bool annotative = false;                 // 296
  double break_gap = 0.125;                // 143
  std::int16_t text_attachment_direction = 0;  // 271
  std::int16_t text_bottom_attachment = 9;     // 272
  std::int16_t text_top_attachment = 9;        // 273
  bool text_extended_to_fit = false;           // 298

  MultiLeaderStyle() = default;
  explicit MultiLeaderStyle(std::string_view name_) : name(name_) {}

  std::string_view dxf_name() const override { return "MLEADERSTYLE"; }
};

// One border of a table cell style.
struct TableCellBorder {
  Handle reference;
  LineWeight line_weight = LineWeight::by_block();
  Color color = Color::by_block();
  std::int32_t value_32 = 0;
  std::int16_t value_16 = 1;
  bool hidden = false;  // written as visibility 1 when false
  bool operator==(const TableCellBorder&) const = default;
};

// The cell style of one row kind of a table style.
struct TableCellStyle {
  // Border slots as stored (writers emit top, inside horizontal, bottom, left, inside vertical, right).
  enum Border : std::size_t { Left, Right, Top, Bottom, InsideHorizontal, InsideVertical };

  std::string text_style_name = "Standard";  // 7
  Handle text_style_handle;
  double text_height = 0.18;            // 140
  std::int16_t alignment = 5;           // 170
  Color text_color = Color::by_block();  // 62, 420
  Color fill_color = Color::index(7);    // 63, 421
  bool fill_enabled = false;            // 283
  std::int32_t data_type = 512;         // 90
  std::int32_t unit_type = 0;           // 91
  std::string format;                   // 1
  std::array<TableCellBorder, 6> borders{};

  static TableCellStyle standard() { return TableCellStyle{}; }

  bool operator==(const TableCellStyle&) const = default;
};

// A cell style of a table style with the number the style gives it.
struct NumberedCellStyle {
  std::int32_t id = 0;
  MapCellStyle style;
  bool operator==(const NumberedCellStyle&) const = default;
};

// TABLESTYLE: a table style with its data, header and title cell styles.
class TableStyle : public ObjectRecord<ObjectKind::TableStyle, TableStyle> {
 public:
  std::string name;
  std::string description;        // 3
  std::int16_t flow_direction = 0;  // 70
  std::int16_t flags = 0;           // 71
  std::int16_t version = 0;         // 280 before the description
  double horizontal_margin = 0.06;  // 40
  double vertical_margin = 0.06;    // 41
  bool title_suppressed = false;    // 280
  bool header_suppressed = false;   // 281
  bool annotative = false;
  TableCellStyle data_cells = TableCellStyle::standard();
  TableCellStyle header_cells = header_style();
  TableCellStyle title_cells = header_style();
  // What a DWG record of AC1024 and later holds in place of the three row styles: a byte, two
  // values and a handle of unknown use, the table's own cell style and the numbered cell styles.
  // Without a cell style of its own, a save builds one from the data cells. The two values start
  // as the files of other programs hold them.
  std::uint8_t aux_byte = 0;
  std::int32_t aux_value_1 = 8;
  std::int32_t aux_value_2 = 101;
  Handle aux_handle;
  std::optional<MapCellStyle> cell_style;
  std::vector<NumberedCellStyle> cell_styles;
  // Every pair of the record as a DXF file gave it; a writer writes such a style back from these.
  std::optional<std::vector<RawGroupPair>> raw_pairs;

  TableStyle() = default;
  explicit TableStyle(std::string_view name_) : name(name_) {}

  std::string_view dxf_name() const override { return "TABLESTYLE"; }

  // Gives the three cell styles the text style's name and handle.
  void set_text_style(std::string_view text_style_name, bool /*flag*/, Handle text_style) {
    for (TableCellStyle* s : {&data_cells, &header_cells, &title_cells}) {
      s->text_style_name = text_style_name;
      s->text_style_handle = text_style;
    }
  }

 private:
  static TableCellStyle header_style() {
    TableCellStyle s = TableCellStyle::standard();
    s.text_height = 0.25;
    return s;
  }
};

// The "Standard" table style a TABLESTYLE record of a DXF file starts from: the styles of
// TableStyle's constructor, with header and title cells centred at the top (alignment 2).
inline TableStyle standard_table_style(std::string_view name) {
  TableStyle style(name);
  style.header_cells.alignment = 2;
  style.title_cells.alignment = 2;
  return style;
}

}  // namespace zaruziru
