#pragma once

#include <array>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/color.hpp"
#include "zaruziru/basic_types/geometry.hpp"
#include "zaruziru/basic_types/handle.hpp"

namespace zaruziru {

// The records of the nine symbol tables. Every record starts with `name` (kept exactly as given)
// and carries `handle` (0 = not yet assigned). DXF group codes are noted where a writer emits them.

struct Layer {
  std::string name;                   // 2
  std::string linetype = "Continuous";  // 6
  std::string extra_text;             // carried by readers and writers
  Handle handle;
  Handle plot_style_handle;           // 390; 0 = the drawing's default plot style
  Handle linetype_handle;             // as a DWG file gave it
  Handle material_handle;             // as a DWG file gave it
  Handle further_handle;              // 348; the last handle of an AC1027 and later LAYER record
  LineWeight line_weight = LineWeight::default_weight();  // 370
  Color color = Color::index(7);      // 62, 420
  bool frozen = false;                // 70 bit 1
  bool locked = false;                // 70 bit 4
  bool frozen_in_new_viewports = false;  // 70 bit 2
  bool off = false;                   // written as a negative colour number
  bool xref_dependent = false;        // 70 bit 16
  bool plot = true;                   // 290
  // 0 is opaque, otherwise 255 minus the alpha byte.
  std::uint8_t transparency = 0;

  Layer() = default;
  explicit Layer(std::string name_) : name(std::move(name_)) {}

  bool operator==(const Layer&) const = default;
};

struct LineTypeShape {
  std::int16_t shape_number = 0;
  bool operator==(const LineTypeShape&) const = default;
};
struct LineTypeText {
  std::string text;  // 9
  bool operator==(const LineTypeText&) const = default;
};

// One pattern element of a linetype.
struct LineTypeElement {
  double dash_length = 0.0;  // 49; negative is a gap, 0 a dot
  // None (a plain dash), a shape, or a text.
  std::variant<std::monostate, LineTypeShape, LineTypeText> complex;
  Handle style_handle;       // 340 when not 0: text style or shape file
  double scale = 1.0;        // 46
  double rotation = 0.0;     // radians; written in degrees as 50
  double offset_x = 0.0;     // 44
  double offset_y = 0.0;     // 45
  bool absolute_rotation = false;

  bool is_plain() const { return std::holds_alternative<std::monostate>(complex); }
  const LineTypeShape* shape() const { return std::get_if<LineTypeShape>(&complex); }
  const LineTypeText* text() const { return std::get_if<LineTypeText>(&complex); }
  // DXF 74: 0 for a plain dash, else absolute_rotation + 2 for text or + 4 for a shape.
  std::int16_t type_flags() const {
    if (is_plain()) return 0;
    return static_cast<std::int16_t>((absolute_rotation ? 1 : 0) + (text() ? 2 : 4));
  }

  bool operator==(const LineTypeElement&) const = default;
};

struct LineType {
  std::string name;          // 2
  std::string description;   // 3
  std::vector<LineTypeElement> elements;  // 73 gives the count
  Handle handle;
  double pattern_length = 0.0;  // 40
  std::uint32_t alignment = 65;  // 72, the letter 'A'
  bool xref_dependent = false;   // 70 bit 16

  LineType() = default;
  explicit LineType(std::string name_) : name(std::move(name_)) {}
  // "Continuous", "Solid line", no elements.
  static LineType continuous() {
    LineType lt("Continuous");
    lt.description = "Solid line";
    return lt;
  }

  bool operator==(const LineType&) const = default;
};

struct TextStyle {
  std::string name;              // 2
  std::string font_file = "txt";  // 3
  std::string big_font_file;     // 4
  std::string extra_text;        // carried by readers and writers
  // Family name of a TrueType font (from extended data); wins over the file name when not blank.
  std::string font_family;
  Handle handle;
  double height = 0.0;           // 40; 0 = not fixed
  double width_factor = 1.0;     // 41
  double oblique_angle = 0.0;    // 50, in degrees (the DWG reader converts its radians)
  double last_height = 2.5;      // 42
  std::int16_t generation_flags = 0;  // 71 bits as read (2 backward, 4 upside down)
  bool xref_dependent = false;   // 70 bit 16
  bool is_shape_file = false;    // 70 bit 1
  bool is_vertical = false;      // 70 bit 4
  bool backward = false;         // 71 bit value 2
  bool upside_down = false;      // 71 bit value 4
  bool annotative = false;

  TextStyle() = default;
  explicit TextStyle(std::string name_) : name(std::move(name_)) {}

  bool operator==(const TextStyle&) const = default;
};

struct BlockRecord {
  std::string name;  // "*Model_Space" and "*Paper_Space" name the two spaces
  // The entities the block owns, in the order they were added.
  std::vector<Handle> entity_handles;
  std::string description;
  std::string xref_path;
  std::string extra_text_1;
  std::string extra_text_2;
  // Further handles kept so that a file can be written back unchanged.
  std::vector<Handle> insert_handles;
  // The non-zero bytes a DWG file keeps before its insert handles, one per insert, as read.
  std::vector<std::uint8_t> insert_count_bytes;
  Handle handle;
  Handle block_entity_handle;  // reserved for the block's BLOCK entity
  Handle end_block_handle;     // reserved for the block's ENDBLK entity
  Handle layout_handle;        // the LAYOUT object of a space block
  // The BLOCK entity's own base point wins when it is not the origin.
  Vector3 base_point;
  // The block's preview picture as a DWG file stored it (DXF 310).
  std::vector<std::uint8_t> preview_data;
  std::int16_t insertion_units = 0;  // 70
  bool explodable = true;
  std::uint8_t scalable = 0;         // 281
  // Block flags of the BLOCK entity (70): 1 anonymous, 2 has attribute definitions, 4 external
  // reference, 8 overlay.
  bool anonymous = false;
  bool has_attribute_definitions = false;
  bool is_xref = false;
  bool is_xref_overlay = false;
  bool xref_dependent = false;

  BlockRecord() = default;
  explicit BlockRecord(std::string name_) : name(std::move(name_)) {}

  bool operator==(const BlockRecord&) const = default;
};

struct AppId {
  std::string name;  // 2
  Handle handle;
  bool xref_dependent = false;

  AppId() = default;
  explicit AppId(std::string name_) : name(std::move(name_)) {}

  bool operator==(const AppId&) const = default;
};

// One field per dimension variable; defaults of DimStyle::new. (The header's current-style
// defaults differ from these on purpose.)
struct DimStyle {
  std::string name;             // 2
  std::string dimpost = "<>";   // 3
  std::string dimapost;         // 4
  std::string dimblk_name;      // 5
  std::string dimblk1_name;     // 6
  std::string dimblk2_name;     // 7
  std::string text_style_name = "Standard";
  std::string extra_text_1;
  std::string extra_text_2;
  Handle handle;

  double dimscale = 1.0;        // 40
  double dimasz = 0.18;         // 41
  double dimexo = 0.625;        // 42
  double dimdli = 3.75;         // 43
  double dimexe = 1.25;         // 44
  double dimrnd = 0.0;          // 45
  double dimdle = 0.0;          // 46
  double dimtp = 0.0;           // 47
  double dimtm = 0.0;           // 48
  double dimfxl = 1.0;          // 49
  double dimjogang = std::numbers::pi / 4.0;  // 50
  double dimtxt = 0.18;         // 140
  double dimcen = 0.09;         // 141
  double dimtsz = 0.0;          // 142
  double dimaltf = 25.4;        // 143
  double dimlfac = 1.0;         // 144
  double dimtvp = 0.0;          // 145
  double dimtfac = 1.0;         // 146
  double dimgap = 0.625;        // 147
  double dimaltrnd = 0.0;       // 148

  std::int16_t dimtfill = 0;     // 69
  std::int16_t dimtfillclr = 0;  // 70
  std::int16_t dimtad = 1;       // 77
  std::int16_t dimzin = 8;       // 78
  std::int16_t dimazin = 0;      // 79
  std::int16_t dimarcsym = 0;    // 90
  std::int16_t dimaltd = 3;      // 171
  std::int16_t dimclrd = 0;      // 176
  std::int16_t dimclre = 0;      // 177
  std::int16_t dimclrt = 0;      // 178
  std::int16_t dimadec = 0;      // 179
  std::int16_t dimunit = 2;      // 270
  std::int16_t dimdec = 2;       // 271
  std::int16_t dimtdec = 2;      // 272
  std::int16_t dimaltu = 2;      // 273
  std::int16_t dimalttd = 3;     // 274
  std::int16_t dimaunit = 0;     // 275
  std::int16_t dimfrac = 0;      // 276
  std::int16_t dimlunit = 2;     // 277
  std::int16_t dimdsep = 46;     // 278, the full stop
  std::int16_t dimtmove = 0;     // 279
  std::int16_t dimjust = 0;      // 280
  std::int16_t dimtolj = 0;      // 283
  std::int16_t dimtzin = 8;      // 284
  std::int16_t dimaltz = 0;      // 285
  std::int16_t dimalttz = 0;     // 286
  std::int16_t dimfit = 0;       // 287
  std::int16_t dimatfit = 3;     // 289
  std::int16_t dimlwd = -2;      // 371
  std::int16_t dimlwe = -2;      // 372

  bool dimtol = false;           // 71
  bool dimlim = false;           // 72
  bool dimtih = false;           // 73
  bool dimtoh = false;           // 74
  bool dimse1 = false;           // 75
  bool dimse2 = false;           // 76
  bool dimalt = false;           // 170
  bool dimtofl = false;          // 172
  bool dimsah = true;            // 173
  bool dimtix = false;           // 174
  bool dimsoxd = false;          // 175
  bool dimsd1 = false;           // 281
  bool dimsd2 = false;           // 282
  bool dimupt = false;           // 288
  bool dimfxlon = false;         // 290
  bool dimtxtdirection = false;  // 295
  // The sub-units that show a length below one unit: the factor and suffix of the primary
  // (DIMMZF, DIMMZS) and of the alternate units (DIMALTMZF, DIMALTMZS), as DWG files of AC1024
  // and later keep them (their files hold 100 where no sub-units are set).
  double dimmzf = 100.0;
  std::string dimmzs;
  double dimaltmzf = 100.0;
  std::string dimaltmzs;

  Handle dimtxsty;   // 340
  Handle dimldrblk;  // 341
  Handle dimblk;     // 342
  Handle dimblk1;    // 343
  Handle dimblk2;    // 344
  Handle dimltype;   // 345
  Handle dimltex1;   // 346
  Handle dimltex2;   // 347

  // The RGB value of each of the four colours above that is a true colour (dimension line,
  // extension lines, text, text fill), as a DWG file gave it.
  std::array<std::optional<Color>, 4> true_colors{};

  bool xref_dependent = false;  // 70 bit 16
  bool xref_resolved = false;   // 70 bit 32
  bool referenced = false;      // 70 bit 64
  bool annotative = false;

  DimStyle() = default;
  explicit DimStyle(std::string name_) : name(std::move(name_)) {}

  bool operator==(const DimStyle&) const = default;
};

struct Ucs {
  std::string name;
  Handle handle;
  Vector3 origin;                 // 10
  Vector3 x_axis{1.0, 0.0, 0.0};  // 11
  Vector3 y_axis{0.0, 1.0, 0.0};  // 12
  std::int16_t ortho_type = 0;         // 79
  std::int16_t ortho_origin_type = 0;  // 71
  double elevation = 0.0;              // 146
  Handle base_ucs_handle;              // 346
  Handle xref_block_handle;            // the external-reference block of a DWG file's entry
  Handle second_ucs_handle;            // 345, a further UCS the entry names
  bool xref_dependent = false;
  bool xref_resolved = false;
  bool referenced = false;

  Ucs() = default;
  explicit Ucs(std::string name_) : name(std::move(name_)) {}

  bool operator==(const Ucs&) const = default;
};

struct View {
  std::string name;
  Handle handle;
  Vector2 center;                      // 10
  double height = 1.0;                 // 40
  double width = 1.0;                  // 41
  Vector3 direction{0.0, 0.0, 1.0};    // 11
  Vector3 target;                      // 12
  double lens_length = 50.0;           // 42
  double front_clip = 0.0;             // 43
  double back_clip = 0.0;              // 44
  double twist = 0.0;                  // radians; 50 in degrees
  double brightness = 0.0;             // 141
  double contrast = 0.0;               // 142
  // View mode (71): bits 1, 2, 4 and 16.
  bool perspective = false;
  bool front_clipping = false;
  bool back_clipping = false;
  bool front_clip_not_at_eye = false;
  std::uint8_t render_mode = 0;        // 281
  Vector3 ucs_origin;                  // 110
  Vector3 ucs_x_axis{1.0, 0.0, 0.0};   // 111
  Vector3 ucs_y_axis{0.0, 1.0, 0.0};   // 112
  double ucs_elevation = 0.0;          // 146
  std::int16_t ucs_ortho_type = 0;     // 79
  bool has_ucs = false;                // 73
  Handle named_ucs_handle;             // 345
  Handle base_ucs_handle;              // 346
  Handle background_handle;            // 332
  Handle live_section_handle;          // 334
  Handle visual_style_handle;          // 348
  Handle sun_handle;                   // 361
  Handle xref_block_handle;            // the external-reference block of a DWG file's entry
  std::int16_t default_lighting_type = 1;  // 282
  bool default_lighting = false;       // 292
  Color ambient_color = Color::index(250);  // 63, 421
  bool paper_space = false;            // 70 bit 1
  bool camera_plottable = false;       // 73
  bool xref_dependent = false;
  bool xref_resolved = false;
  bool referenced = false;

  View() = default;
  explicit View(std::string name_) : name(std::move(name_)) {}

  bool operator==(const View&) const = default;
};

struct VPort {
  std::string name;
  Handle handle;
  Vector2 lower_left;                  // 10
  Vector2 upper_right{1.0, 1.0};       // 11
  Vector2 center;                      // 12
  Vector2 snap_base;                   // 13
  Vector2 snap_spacing{0.5, 0.5};      // 14
  Vector2 grid_spacing{10.0, 10.0};    // 15
  Vector3 direction{0.0, 0.0, 1.0};    // 16
  Vector3 target;                      // 17
  double height = 10.0;                // 40
  double aspect_ratio = 1.0;           // 41
  double lens_length = 50.0;           // 42
  double front_clip = 0.0;             // 43
  double back_clip = 0.0;              // 44
  double snap_rotation = 0.0;          // radians; 50 in degrees
  double twist = 0.0;                  // radians; 51 in degrees
  std::int16_t view_mode = 0;          // 71
  std::int16_t circle_sides = 100;     // 72
  bool fast_zoom = true;               // 73
  bool ucs_icon_on = true;             // 74 bit 1
  bool ucs_icon_at_origin = true;      // 74 bit 2
  bool snap_on = false;                // 75
  bool grid_on = false;                // 76
  bool snap_style = false;             // 77
  std::int16_t snap_isopair = 0;       // 78
  std::uint8_t render_mode = 0;        // 281
  // A flag DWG files keep just before "UCS per viewport"; DXF has no group for it.
  bool unnamed_flag = false;
  bool ucs_per_viewport = true;        // 65
  Vector3 ucs_origin;                  // 110
  Vector3 ucs_x_axis{1.0, 0.0, 0.0};   // 111
  Vector3 ucs_y_axis{0.0, 1.0, 0.0};   // 112
  double elevation = 0.0;              // 146
  std::int16_t ortho_type = 0;         // 79
  Handle named_ucs_handle;             // 345
  Handle base_ucs_handle;              // 346
  std::int16_t grid_flags = 2;         // 60, four bits
  std::int16_t grid_major = 5;         // 61
  Handle background_handle;            // 332
  Handle visual_style_handle;          // 348
  Handle sun_handle;                   // 361
  Handle xref_block_handle;            // the external-reference block of a DWG file's entry
  bool default_lighting = true;        // 292
  std::int16_t default_lighting_type = 1;  // 282
  double brightness = 0.0;             // 141
  double contrast = 0.0;               // 142
  Color ambient_color = Color::index(250);  // 63, 421
  bool xref_dependent = false;
  bool xref_resolved = false;
  bool referenced = false;

  VPort() = default;
  explicit VPort(std::string name_) : name(std::move(name_)) {}

  bool operator==(const VPort&) const = default;
};

// An entry of the viewport entity header table of DWG files: a name, a handle and the plain values
// the DWG reader fills.
struct ViewportEntityHeader {
  std::string name;
  Handle handle;
  bool flag = false;
  Handle viewport_entity_handle;
  Handle previous_header_handle;
  Handle xref_block_handle;
  bool xref_dependent = false;
  bool xref_resolved = false;
  bool referenced = false;

  ViewportEntityHeader() = default;
  explicit ViewportEntityHeader(std::string name_) : name(std::move(name_)) {}

  bool operator==(const ViewportEntityHeader&) const = default;
};

}  // namespace zaruziru
