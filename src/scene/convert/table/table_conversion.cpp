/*
 * Converts a table entity into wires for its fills, borders and texts. convert_table walks the
 * cells row by row, gathers fills by colour and borders by colour and width, and queues each text
 * with its position, font and colour. The queued texts are laid out together afterwards, on
 * several threads when there are many. The wires then follow in a fixed order: fills, borders,
 * text strokes, and one last wire with the TrueType glyphs. Most cell settings are looked for in
 * the cell's style chain, then in the table style's record for the row, then in a default. Inside
 * a cell rectangle y grows downwards from the top edge.
 */
#include "scene/convert/table/table_conversion.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "scene/convert/table/table_layout.hpp"
#include "scene/convert/text_support/drawn_text.hpp"
#include "scene/convert/text_support/mtext_layout.hpp"
#include "scene/convert/text_support/table_text.hpp"
#include "zaruziru/fields/field_evaluation.hpp"
#include "zaruziru/objects/field_objects.hpp"
#include "scene/convert/arrowhead_vertices.hpp"
#include "scene/convert/dash_patterns.hpp"
#include "scene/convert/font_services.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/style_resolution.hpp"
#include "scene/convert/tessellate.hpp"
#include "scene/text/glyph_run.hpp"

namespace vorn::entities {

using Rgba = std::array<float, 4>;
using zaruziru::Vector3;

namespace {

// Text height before scaling, used when neither a style nor the row's record gives one that can be
// used.
constexpr float kDefaultHeight = 0.18f;

// Packs a colour into one byte per channel, red lowest and alpha highest, so opaque red is
// 0xFF0000FF. Channels are clamped and cut to whole steps; colours that fall on the same bytes
// share a group and are drawn in the colour that came first.
std::uint32_t packed_key(const Rgba& c) {
  std::uint32_t key = 0;
  for (int i = 0; i < 4; ++i) {
    const float v = std::min(std::max(c[static_cast<std::size_t>(i)] * 255.0f, 0.0f), 255.0f);
    key |= static_cast<std::uint32_t>(v) << (8 * i);
  }
  return key;
}

// Counts hundredths of a pixel, cut down, so widths of 1.251 and 1.259 share the key 125.
std::uint32_t width_key(float w) {
  const float v = w * 100.0f;
  // Written as a negation so that NaN also gives 0. This test and the next keep the cast in range,
  // since converting a float that does not fit is undefined.
  if (!(v > 0.0f)) return 0;
  if (v >= 4294967295.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

struct FillGroup {
  Rgba color;
  std::vector<TF3> vertices;
};
struct BorderGroup {
  Rgba color;
  float width = 1.0f;
  std::vector<TF3> points;
};

// Groups keyed in creation order, so the output does not depend on hashing.
template <class Key, class Group>
struct OrderedGroups {
  // Maps a key to the position of its group in `groups`; groups are only appended, so the
  // positions stay valid.
  std::unordered_map<Key, std::size_t> index;
  std::vector<Group> groups;

  // Returns the group of the key and uses `fresh` only when the key is new. The reference holds
  // until the next new key, when the vector may move its groups.
  Group& at(const Key& key, Group fresh) {
    auto [it, inserted] = index.try_emplace(key, groups.size());
    if (inserted) groups.push_back(std::move(fresh));
    return groups[it->second];
  }
};

struct Border {
  bool visible = true;
  Rgba color{};
  float width = 1.0f;
};

float weight_pixels(const zaruziru::LineWeight& w, float fallback) {
  // Named weights and negative values take the fallback. Others scale evenly, not by the classes
  // of convert::line_weight_pixels: a value of 25 is 0.25 mm and gives about 0.94 pixels.
  if (w.tag != zaruziru::LineWeight::Tag::Value || w.value < 0) return fallback;
  return static_cast<float>(w.value) / 100.0f * 3.7795277f;
}

// Edges are numbered 0 top, 1 right, 2 bottom, 3 left, the order in which convert_table lists
// them. The first source present decides visibility, colour and width together; a cell style is
// not completed from the row's record. Selection changes only the colour, so a hidden border stays
// hidden.
Border resolve_cell_border(std::size_t edge, const CellStyleView* style, const zaruziru::TableCellStyle* ts,
                           bool selected, const Rgba& color, float line_width) {
  Border out;
  if (style) {
    const auto& b = style->borders[edge];
    out.visible = !b.hidden;
    out.color = selected ? convert::kSelectionColor : decode_table_color(b.color, color);
    out.width = weight_pixels(b.weight, line_width);
    return out;
  }
  if (ts) {
    // The style record orders its borders left, right, top, bottom.
    static constexpr std::array<std::size_t, 4> kEdge{zaruziru::TableCellStyle::Top, zaruziru::TableCellStyle::Right,
                                                      zaruziru::TableCellStyle::Bottom, zaruziru::TableCellStyle::Left};
    const auto& b = ts->borders[kEdge[edge]];
    out.visible = !b.hidden;
    out.color = selected ? convert::kSelectionColor : decode_table_color(b.color, color);
    out.width = weight_pixels(b.line_weight, line_width);
    return out;
  }
  out.color = selected ? convert::kSelectionColor : color;
  out.width = line_width;
  return out;
}

void add_border_segment(GridEdgeSet& segments, OrderedGroups<std::uint64_t, BorderGroup>& groups, const TF3& a,
                        const TF3& b, const Rgba& color, float width) {
  // An edge shared by two cells is drawn once, in the colour and width of the cell that added it
  // first.
  if (!segments.insert(a, b)) return;
  // Colour in the low 32 bits, width in the high 32, so either difference starts a group of its
  // own.
  const std::uint64_t group_key = packed_key(color) | (std::uint64_t{width_key(width)} << 32);
  BorderGroup& group = groups.at(group_key, BorderGroup{color, width, {}});
  // A NaN point separates the segments; without it the group would be drawn as one connected line.
  if (!group.points.empty()) group.points.push_back(convert::nan_point());
  group.points.push_back(a);
  group.points.push_back(b);
}

std::string number_text(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  // Whole numbers show no decimals: 3.0 gives "3", while 2.5 goes on to the shortest form.
  if (v == std::trunc(v) && std::fabs(v) < 1e17) return fmt::format("{:.0f}", v);
  std::string text = fmt::format("{}", v);
  // 1e-7 is first written with an exponent. The loop adds decimals until the text reads back as
  // the same number, here at seven: "0.0000001". A value that 340 decimals cannot reproduce keeps
  // its exponent.
  if (text.find('e') != std::string::npos) {
    // The shortest exact form without an exponent.
    for (int p = 1; p <= 340; ++p) {
      std::string fixed = fmt::format("{:.{}f}", v, p);
      double back = 0.0;
      std::from_chars(fixed.data(), fixed.data() + fixed.size(), back);
      if (back == v) return fixed;
    }
  }
  return text;
}

// Returns the length of the longest line in characters, not bytes, and sets `lines` to the number
// of lines, split at the paragraph code. "ab\Pabcd" gives 4 and 2; an empty text gives 0 and 1.
// Other formatting codes count as characters, so the result serves only as an estimate.
std::size_t max_line_chars(std::string_view text, std::size_t& lines) {
  lines = 1;
  std::size_t best = 0, start = 0;
  while (true) {
    const std::size_t next = text.find("\\P", start);
    const std::string_view line = text.substr(start, next == std::string_view::npos ? std::string_view::npos : next - start);
    best = std::max(best, zaruziru::utf8_char_count(line));
    if (next == std::string_view::npos) break;
    ++lines;
    start = next + 2;
  }
  return best;
}

// One cell text to lay out and its colour.
struct CellText {
  text::MTextLayoutInput input;
  Rgba color;
};

// What a cell text draws: its stroke glyphs as one wire in its colour (empty without any), and its
// TrueType runs with their anchors, for the glyph atlas.
struct CellTextWires {
  WireModel strokes;
  std::vector<convert::TrueTypeRun> truetype_runs;
  std::vector<std::array<double, 2>> truetype_anchors;
  double truetype_z = 0.0;
};

// Whether font names are TrueType faces; the texts of a table mostly share one font.
class TrueTypeNames {
 public:
  // Remembers only the last name asked, so a run of texts in one font costs one look-up. The call
  // changes the object, which is why each range of texts has its own.
  bool operator()(const std::string& font_name) {
    if (!last_ || last_->first != font_name) last_ = std::pair{font_name, convert::is_truetype_font_name(font_name)};
    return last_->second;
  }

 private:
  std::optional<std::pair<std::string, bool>> last_;
};

// Lays out a cell text, writing its strokes and fills straight from the layout's shared lists into
// the wire's points. `glyphs` and `layout` are room kept from one text to the next.
CellTextWires lay_out_cell_text(const CellText& text, float line_width_px, text::FlatGlyphs& glyphs,
                                text::MTextLayout& layout, TrueTypeNames& truetype_font) {
  glyphs.clear();
  text::layout_mtext(text.input, glyphs, layout);
  const double z = text.input.insertion[2];
  CellTextWires out;
  out.truetype_z = z;
  // The first pass counts and the second writes. Both have to skip the same items and strokes,
  // because the fills are written through bare pointers into arrays of exactly the counted size.
  std::size_t stroke_count = 0, stroke_points = 0, fill_points = 0;
  for (const auto& item : layout.items) {
    if (item.run && truetype_font(item.run->font_name)) continue;
    for (std::size_t k = item.first_stroke; k < item.first_stroke + item.stroke_count; ++k) {
      const std::size_t n = glyphs.ends[k] - glyphs.stroke_begin(k);
      // A single point draws no line.
      if (n < 2) continue;
      ++stroke_count;
      stroke_points += n;
    }
    fill_points += item.fill_count;
  }
  WireModel& strokes = out.strokes;
  strokes.color = text.color;
  strokes.line_weight_px = line_width_px;
  // A break between strokes.
  const std::size_t points = stroke_count == 0 ? 0 : stroke_points + stroke_count - 1;
  // Three strokes of 10 points in all need 12 places, two of them for breaks.
  strokes.points.reserve(points);
  strokes.points_low.reserve(points);
  strokes.fill_tris.resize(fill_points);
  strokes.fill_tris_low.resize(fill_points);
  // Splits a double position into a high and a low single-precision part and appends both, so the
  // two lists keep the same length and match index by index.
  const auto push_point = [&](const Vector3& p) {
    Point3f high, low;
    convert::split_point(p, high, low);
    strokes.points.push_back(high);
    strokes.points_low.push_back(low);
  };
  Point3f* fill_high = strokes.fill_tris.data();
  Point3f* fill_low = strokes.fill_tris_low.data();
  for (const auto& item : layout.items) {
    const auto& anchor = item.position;
    if (item.run && truetype_font(item.run->font_name)) {
      const text::TextItemRun& run = *item.run;
      // These runs are only noted here; convert_table places them later, one text after another on
      // its own thread, because the atlas has to be filled in cell order.
      out.truetype_runs.push_back(convert::TrueTypeRun{run.font_name, run.text, run.height, run.rotation,
                                                       run.width_factor, run.oblique, run.tracking, run.bold});
      out.truetype_anchors.push_back(anchor);
      continue;
    }
    for (std::size_t k = item.first_stroke; k < item.first_stroke + item.stroke_count; ++k) {
      const std::size_t begin = glyphs.stroke_begin(k), end = glyphs.ends[k];
      if (end - begin < 2) continue;
      // A break goes in front of a stroke only when points precede it, so the list neither starts
      // nor ends with one.
      if (!strokes.points.empty()) push_point(convert::kRunBreak);
      for (std::size_t i = begin; i < end; ++i) {
        const auto& p = glyphs.points[i];
        // Glyph points are relative to the item's anchor. The sum is made in double before the
        // split, so small glyph details are not rounded away far from the origin.
        push_point({static_cast<double>(p[0]) + anchor[0], static_cast<double>(p[1]) + anchor[1], z});
      }
    }
    for (std::size_t i = item.first_fill; i < item.first_fill + item.fill_count; ++i) {
      const auto& p = glyphs.triangles[i];
      convert::split_point({static_cast<double>(p[0]) + anchor[0], static_cast<double>(p[1]) + anchor[1], z},
                           *fill_high++, *fill_low++);
    }
  }
  return out;
}

// Cell texts laid out on the pool from this many on, in runs of this many; the wires are joined in
// cell order, so they are the same on any number of threads.
constexpr std::size_t kParallelCellTexts = 256;
constexpr std::size_t kCellTextGrain = 64;

// Returns one result per text, at the same index. The list has its full size before the work
// starts and each range writes only its own places, while glyph room, layout and font memory are
// local to the range; the threads therefore share no state that they change here.
std::vector<CellTextWires> lay_out_cell_texts(const std::vector<CellText>& texts, float line_width_px) {
  std::vector<CellTextWires> out(texts.size());
  auto lay_out_range = [&](std::size_t begin, std::size_t end) {
    text::FlatGlyphs glyphs;
    text::MTextLayout layout;
    TrueTypeNames truetype_font;
    for (std::size_t i = begin; i < end; ++i)
      out[i] = lay_out_cell_text(texts[i], line_width_px, glyphs, layout, truetype_font);
  };
  if (texts.size() < kParallelCellTexts) {
    lay_out_range(0, texts.size());
  } else {
    // Isolated: a thread waiting for these runs takes no unrelated work of the conversion around it.
    tbb::this_task_arena::isolate([&] {
      tbb::parallel_for(tbb::blocked_range<std::size_t>(0, texts.size(), kCellTextGrain),
                        [&](const tbb::blocked_range<std::size_t>& range) { lay_out_range(range.begin(), range.end()); });
    });
  }
  return out;
}

}  // namespace

// ByLayer and ByBlock give the entity's colour with its alpha. Other colours come out opaque.
Rgba decode_table_color(const zaruziru::Color& c, const Rgba& entity_color) {
  switch (c.tag) {
    case zaruziru::Color::Tag::ByLayer:
    case zaruziru::Color::Tag::ByBlock:
      return entity_color;
    case zaruziru::Color::Tag::Index:
      // Index 0 is answered here; the other indices are decoded together with the RGB colours.
      if (c.index_value() == 0) return {1.0f, 1.0f, 1.0f, 1.0f};
      [[fallthrough]];
    case zaruziru::Color::Tag::Rgb: {
      const auto d = convert::decode_color(c);
      return {d.rgb[0], d.rgb[1], d.rgb[2], 1.0f};
    }
    default:
      return {1.0f, 1.0f, 1.0f, 1.0f};
  }
}

// Prefers a text the value already carries and otherwise formats the raw value by its kind.
// Unknown kinds give an empty string, which the caller treats as no text.
std::string table_cell_value_text(const zaruziru::CellContent& content) {
  const auto& v = content.value;
  if (!v.value_text.empty()) return v.value_text;
  if (!v.text.empty()) return v.text;
  switch (v.data_kind) {
    case 1: {
      // Cuts towards zero, so -2.7 gives "-2". NaN and values beyond the 64-bit range are handled
      // before the cast, which would be undefined for them. The upper limit rounds to 2^63 as a
      // double, the first value that no longer fits, hence the comparison with >=.
      const double n = v.number;
      if (std::isnan(n)) return "0";
      const double t = std::trunc(n);
      if (t >= 9223372036854775807.0) return std::to_string(std::numeric_limits<std::int64_t>::max());
      if (t <= -9223372036854775808.0) return std::to_string(std::numeric_limits<std::int64_t>::min());
      return std::to_string(static_cast<std::int64_t>(t));
    }
    case 2:
    case 8:
      return number_text(v.number);
    case 16:
      return number_text(v.point.x) + ", " + number_text(v.point.y);
    case 32:
      return number_text(v.point.x) + ", " + number_text(v.point.y) + ", " + number_text(v.point.z);
    case 64:
      return v.handle ? v.handle->to_hex() : std::string();
    default:
      return std::string();
  }
}

// Tries the evaluated field, the field's cached string, the field's stored value and last the
// cell's own value, and takes the first that is not empty. Having none gives no value, and
// convert_table then leaves the content out.
std::optional<std::string> table_cell_content_text(const zaruziru::Document& document, zaruziru::Handle table,
                                                   std::size_t, const zaruziru::CellContent& content) {
  std::string text;
  if (content.field_handle) {
    if (auto evaluated = zaruziru::evaluate_field_by_handle(document, *content.field_handle, table,
                                                            zaruziru::SystemFieldValueProvider::instance());
        evaluated && !evaluated->empty()) {
      text = std::move(*evaluated);
    } else if (const auto* field = document.get_object_as<zaruziru::Field>(*content.field_handle)) {
      if (!field->value.value_string.empty()) {
        text = field->value.value_string;
      } else {
        // Repacks the field's value as cell content, so that it is formatted by the same rules as
        // a plain cell value.
        zaruziru::CellContent as_content;
        as_content.value.text = field->value.string_value;
        as_content.value.number = field->value.real_value;
        as_content.value.point = field->value.point;
        as_content.value.handle = field->value.object_handle;
        as_content.value.data_kind = field->value.data_kind;
        text = table_cell_value_text(as_content);
      }
    }
  }
  // A field that gives nothing (it cannot be evaluated, and neither its cached text nor its value
  // has any) shows the text the cell holds.
  if (text.empty()) text = table_cell_value_text(content);
  if (text.empty()) return std::nullopt;
  return text;
}

// Finds the style by handle, but passes its name on, as the font resolver works by name. No
// handle, or one that matches no style, gives the default fonts.
convert::StyleFonts table_text_font(const zaruziru::Document& document, std::optional<zaruziru::Handle> handle) {
  convert::StyleFonts out;
  if (!handle) return out;
  const zaruziru::TextStyle* style = nullptr;
  for (const auto& s : document.text_styles.entries()) {
    if (s.handle == *handle) {
      style = &s;
      break;
    }
  }
  if (!style) return out;
  return convert::resolve_text_style_font(style->name, document);
}

std::vector<WireModel> convert_table(const zaruziru::TableEntity& table, const zaruziru::Document& document,
                                     bool selected, const Rgba& color, float line_width_px, float scale) {
  std::vector<WireModel> out;
  if (table.rows.empty() || table.columns.empty()) return out;
  const TableAxes axes = table_axes(table, document, true);
  const zaruziru::TableStyle* table_style = table_style_of(table, document);
  const GridOffsets grid = table_grid_offsets(table, scale);
  // Margins of the table style, already scaled; zero without a style. They serve as a lower bound
  // where a cell sets no margin of its own.
  const float tsh = table_style ? static_cast<float>(table_style->horizontal_margin) * scale : 0.0f;
  const float tsv = table_style ? static_cast<float>(table_style->vertical_margin) * scale : 0.0f;
  const TableMergeGrid merges(table);
  const TableStyleViews style_views(table);

  OrderedGroups<std::uint32_t, FillGroup> fills;
  OrderedGroups<std::uint64_t, BorderGroup> borders;
  std::vector<TextVertex> text_vertices;
  std::size_t cell_count = 0;
  // Cells beyond the last column are not drawn, so they are left out here by the same limit as in
  // the main loop.
  for (const auto& row : table.rows) cell_count += std::min(row.cells.size(), table.columns.size());
  GridEdgeSet segments(cell_count * 4);
  CellGeometryIndex stored_geometry(document);
  // The fonts of the text styles the cells name, resolved once a style.
  std::vector<std::pair<std::optional<zaruziru::Handle>, convert::StyleFonts>> fonts;
  // The reference points into a vector that the next new style may move, so it is used up within
  // one text: the request takes a copy before the next call.
  auto font_of = [&](const std::optional<zaruziru::Handle>& handle) -> const convert::StyleFonts& {
    for (const auto& [h, f] : fonts)
      if (h == handle) return f;
    return fonts.emplace_back(handle, table_text_font(document, handle)).second;
  };
  // Per-cell lists, kept across cells for their room.
  std::vector<std::pair<std::size_t, std::string>> texts;
  struct Placed {
    float width, height, cx, cy;
  };
  std::vector<Placed> placed;
  std::vector<std::vector<std::size_t>> lines;
  std::vector<text::MeasuredItem> measured;
  std::vector<float> line_heights;
  // The cell texts, in cell order, laid out once the grid is done.
  std::vector<CellText> cell_texts;
  cell_texts.reserve(cell_count);

  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const zaruziru::TableCellStyle* ts = row_table_cell_style(table_style, r);
    const auto& row = table.rows[r];
    for (std::size_t c = 0; c < row.cells.size() && c < table.columns.size(); ++c) {
      const auto last = merges.span(r, c);
      // A position without a span of its own draws nothing here: no fill, no border and no text.
      if (!last) continue;
      const auto& cell = row.cells[c];
      const CellRect rect = table_cell_rect(table, r, c, *last, axes, grid, scale);
      const TF3 tl = rect.point(rect.left, rect.top, axes), tr = rect.point(rect.right, rect.top, axes);
      const TF3 br = rect.point(rect.right, rect.bottom, axes), bl = rect.point(rect.left, rect.bottom, axes);
      const auto own = cell_style_view(cell, document);
      const std::array<const CellStyleView*, 4> styles = style_views.chain(r, c, own);

      const CellStyleView* fill_style = style_chain(styles, kCellBackground);
      std::optional<zaruziru::Color> fill_color;
      // A style found for the background decides alone. If its fill is off the cell stays empty,
      // even when the row's record has a fill.
      if (fill_style) {
        if (fill_style->background_fill) fill_color = fill_style->background;
      } else if (ts && ts->fill_enabled) {
        fill_color = ts->fill_color;
      }
      if (fill_color) {
        const Rgba rgba = decode_table_color(*fill_color, color);
        FillGroup& group = fills.at(packed_key(rgba), FillGroup{rgba, {}});
        // Two triangles per cell, bl-br-tr and bl-tr-tl, appended to the group of their colour, so
        // one wire can hold the fills of many cells.
        group.vertices.insert(group.vertices.end(), {bl, br, tr, bl, tr, tl});
      }

      // Borders come from the first style present in the chain, without asking for a particular
      // setting as the look-ups for fill and text do.
      const auto first_style = std::find_if(styles.begin(), styles.end(), [](const CellStyleView* s) { return s; });
      const CellStyleView* border_style = first_style == styles.end() ? nullptr : *first_style;
      // Horizontal edges run left to right and vertical ones top to bottom. The bottom edge of one
      // cell therefore has the same start and end as the top edge of the cell below it.
      const std::array<std::pair<TF3, TF3>, 4> edges{{{tl, tr}, {tr, br}, {bl, br}, {tl, bl}}};
      for (std::size_t e = 0; e < 4; ++e) {
        const Border b = resolve_cell_border(e, border_style, ts, selected, color, line_width_px);
        if (b.visible) add_border_segment(segments, borders, edges[e].first, edges[e].second, b.color, b.width);
      }

      texts.clear();
      for (std::size_t k = 0; k < cell.contents.size(); ++k) {
        // Contents that refer to a block give no text. The index k is kept beside each text,
        // because positions in `texts` and in the cell's contents can then differ.
        if (cell.contents[k].block_handle) continue;
        if (auto t = table_cell_content_text(document, table.handle(), k, cell.contents[k])) texts.emplace_back(k, std::move(*t));
      }
      if (texts.empty()) continue;

      const CellStyleView* height_style = style_chain(styles, kCellTextHeight);
      // The height for the cell as a whole, used for its margins and for estimating texts that
      // have no height of their own.
      float h_cell = height_style ? static_cast<float>(height_style->text_height)
                                  : ts ? static_cast<float>(ts->text_height) : kDefaultHeight;
      // The negated test also catches NaN, so the height is above zero before scaling.
      if (!(h_cell > 1e-6f)) h_cell = kDefaultHeight;
      h_cell *= scale;
      // Margins around the arrangement of several texts. A margin set by a style counts even when
      // it is zero; text_margin below differs in this.
      auto margin = [&](std::uint32_t bit, std::size_t i, float fallback) {
        const CellStyleView* s = style_chain(styles, bit);
        return s ? static_cast<float>(s->margins[i]) * scale : fallback;
      };
      // Without a style the margin is the larger of the table's and half the text height: a table
      // margin of 0.06 with a height of 0.18 gives 0.09.
      const float ml = margin(kCellMarginLeft, 0, std::max(tsh, h_cell / 2.0f));
      const float mt = margin(kCellMarginTop, 1, std::max(tsv, h_cell / 2.0f));
      const float mr = margin(kCellMarginRight, 2, std::max(tsh, h_cell / 2.0f));
      const float mb = margin(kCellMarginBottom, 3, std::max(tsv, h_cell / 2.0f));
      const CellStyleView* layout_style = style_chain(styles, kCellContentLayout);
      const std::uint32_t layout = layout_style ? layout_style->content_layout : 0;
      const CellStyleView* align_style = style_chain(styles, kCellAlignment);
      // Alignments count from 1 to 9, row by row from the top left, and 0 stands for not set. The
      // last choice, 5, is the middle of the cell.
      std::uint32_t alignment = align_style && align_style->alignment ? align_style->alignment
                                : ts && ts->alignment > 0                ? static_cast<std::uint32_t>(ts->alignment)
                                                                         : 5;
      const CellStyleView* hs = style_chain(styles, kCellHorizontalSpacing);
      const CellStyleView* vs = style_chain(styles, kCellVerticalSpacing);
      const float hspace = hs ? static_cast<float>(hs->horizontal_spacing) * scale : 0.0f;
      const float vspace = vs ? static_cast<float>(vs->vertical_spacing) * scale : 0.0f;
      // Splits the number into a row and a column from 0 to 2: 5 gives row 1, column 1, and 3
      // gives row 0, column 2, the top right.
      const int ar0 = static_cast<int>(alignment - 1) / 3, ac0 = static_cast<int>((alignment - 1) % 3);

      // Arrangement of several texts (a single text is placed by its cell's alignment).
      placed.assign(texts.size(), Placed{});
      lines.clear();
      if (texts.size() >= 2) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
          const auto& content = cell.contents[texts[i].first];
          const float hi = content.format.text_height > 1e-6 ? static_cast<float>(content.format.text_height) * scale : h_cell;
          // Counts the lines inside this one text and hides the outer `lines`, which lists the
          // texts standing side by side.
          std::size_t lines = 1;
          const std::size_t k = max_line_chars(texts[i].second, lines);
          // The size is estimated from the character count, not measured with the font. Ten
          // characters at height 0.2 give a width of 1.2, and two lines a height of 0.48. Half the
          // height is the least width, so an empty line still takes room.
          placed[i].width = std::max(static_cast<float>(k) * hi * 0.6f, hi * 0.5f);
          placed[i].height = hi * static_cast<float>(lines) * 1.2f;
        }
        const float available = std::max((rect.right - mr) - (rect.left + ml), 0.0f);
        for (std::size_t i = 0; i < texts.size(); ++i) {
          // Bit 4 puts each text on a row of its own and goes before bit 2, which keeps all of
          // them on one row. With neither bit the texts flow and wrap at the available width.
          if (layout & 4) {
            lines.push_back({i});
          } else if (layout & 2) {
            if (lines.empty()) lines.emplace_back();
            lines.back().push_back(i);
          } else {
            float width = 0.0f;
            if (!lines.empty()) {
              for (std::size_t j : lines.back()) width += placed[j].width + hspace;
              // The loop adds a gap after each text, one more than lies between them.
              width -= hspace;
            }
            // With 3 available, a gap of 0.1 and texts 1.2 wide, the second reaches 2.5 and fits,
            // while the third would reach 3.8 and starts a new row. The first text of all is
            // placed even when it is too wide.
            if (lines.empty() || lines.back().empty() || width + hspace + placed[i].width <= available) {
              if (lines.empty()) lines.emplace_back();
              lines.back().push_back(i);
            } else {
              lines.push_back({i});
            }
          }
        }
        measured.clear();
        for (const Placed& item : placed) measured.push_back({item.width, item.height});
        line_heights = text::wrapped_line_heights(lines, measured);
        float total = 0.0f;
        for (float height : line_heights) total += height;
        total += static_cast<float>(lines.empty() ? 0 : lines.size() - 1) * vspace;
        // Places the whole block of rows at the top, bottom or middle of the space inside the
        // margins. With top 0, bottom 2, margins of 0.1 and a total of 1, the middle case starts
        // at 0.5.
        float y = ar0 == 0 ? rect.top + mt
                  : ar0 == 2 ? (rect.bottom - mb) - total
                             : ((rect.top + mt) + (rect.bottom - mb) - total) * 0.5f;
        for (std::size_t li = 0; li < lines.size(); ++li) {
          float w = 0.0f;
          for (std::size_t j : lines[li]) w += placed[j].width;
          w += static_cast<float>(lines[li].size() - 1) * hspace;
          float x = ac0 == 0 ? rect.left + ml : ac0 == 2 ? (rect.right - mr) - w : ((rect.left + ml) + (rect.right - mr) - w) * 0.5f;
          for (std::size_t j : lines[li]) {
            placed[j].cx = x + placed[j].width * 0.5f;
            // Centres a lower text within the height of its row. The stored positions are centres,
            // which is why the texts are later anchored at their middle.
            placed[j].cy = y + (line_heights[li] - placed[j].height) * 0.5f + placed[j].height * 0.5f;
            x += placed[j].width + hspace;
          }
          y += line_heights[li] + vspace;
        }
      }

      for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::size_t k = texts[i].first;
        const auto& content = cell.contents[k];
        // The height of this one text, which may differ from the cell's: the content's own value
        // comes first, then the style, the row's record and the default.
        float h = content.format.text_height > 1e-6 ? static_cast<float>(content.format.text_height)
                  : height_style && height_style->text_height > 1e-6 ? static_cast<float>(height_style->text_height)
                  : ts && ts->text_height > 1e-6                     ? static_cast<float>(ts->text_height)
                                                                     : kDefaultHeight;
        h *= scale;
        auto text_margin = [&](std::uint32_t bit, std::size_t index, float base) {
          const CellStyleView* s = style_chain(styles, bit);
          const float v = s ? static_cast<float>(s->margins[index]) * scale : 0.0f;
          // A style margin of about zero is not used here but replaced by the fallback, which
          // follows this text's own height.
          return s && v > 1e-6f ? v : std::max(base, h / 2.0f);
        };
        const float l_m = text_margin(kCellMarginLeft, 0, tsh), r_m = text_margin(kCellMarginRight, 2, tsh);
        const float t_m = text_margin(kCellMarginTop, 1, tsv), b_m = text_margin(kCellMarginBottom, 3, tsv);
        // The content's own style handle goes before the chain, and the chain before the row's
        // record. With none of them the default fonts are used.
        std::optional<zaruziru::Handle> style_handle = content.format.handle;
        if (!style_handle) {
          const CellStyleView* s = style_chain(styles, kCellTextStyle);
          if (s && s->text_style) {
            style_handle = s->text_style;
          } else if (ts && !ts->text_style_handle.is_null()) {
            style_handle = ts->text_style_handle;
          }
        }
        const convert::StyleFonts& font = font_of(style_handle);
        // The alignment of the content goes before that of the cell; 0 means the content has none.
        const std::uint32_t a = content_alignment(content) != 0 ? content_alignment(content) : alignment;
        const int ar = static_cast<int>(a - 1) / 3, ac = static_cast<int>((a - 1) % 3);
        float x = ac == 0 ? rect.left + l_m : ac == 2 ? rect.right - r_m : rect.left + (rect.right - rect.left) * 0.5f;
        // The fraction has to agree with the x chosen above: 0 anchors the text at its left edge,
        // 0.5 at its centre and 1 at its right edge. `kind` does the same vertically, with 0 for
        // top, 1 for middle and 2 for bottom.
        float fraction = ac == 0 ? 0.0f : ac == 2 ? 1.0f : 0.5f;
        float yy = ar == 0 ? rect.top + t_m : ar == 2 ? rect.bottom - b_m : (rect.top + rect.bottom) * 0.5f;
        std::uint8_t kind = static_cast<std::uint8_t>(ar == 0 ? 0 : ar == 2 ? 2 : 1);
        float z = 0.0f;
        // A stored position goes before the computed one. It is the centre of the text measured
        // from the cell's top left corner, with y growing upwards, hence the minus: a stored y of
        // -0.3 lies 0.3 below the top edge.
        if (auto g = stored_geometry.centre(cell, k)) {
          x = rect.left + static_cast<float>(g->centre_distance.x) * scale;
          yy = rect.top - static_cast<float>(g->centre_distance.y) * scale;
          z = static_cast<float>(g->centre_distance.z) * scale;
          fraction = 0.5f;
          kind = 1;
        } else if (texts.size() >= 2) {
          x = placed[i].cx;
          yy = placed[i].cy;
          fraction = 0.5f;
          kind = 1;
        }
        const CellStyleView* rotation_style = style_chain(styles, kCellRotation);
        const float rotation = static_cast<float>(
            content_rotation(content).value_or(rotation_style ? rotation_style->rotation : cell.rotation));
        const TF3 base = rect.point(x, yy, axes);
        // The stored z moves the text off the table plane, along its normal.
        const TF3 position{base[0] + axes.normal[0] * z, base[1] + axes.normal[1] * z, base[2] + axes.normal[2] * z};

        convert::MTextLayoutRequest request;
        request.insertion = {position[0], position[1], position[2]};
        request.fonts = font;
        request.height = h;
        // The wrap width is the cell's width less the text's margins, also when several texts
        // share the cell: a width of 2 with margins of 0.1 leaves 1.8. Margins wider than the cell
        // give 0, not a negative width.
        request.wrap_width = std::max((rect.right - rect.left) - l_m - r_m, 0.0f);
        request.rotation = rotation;
        request.anchor_fraction = fraction;
        request.vertical_kind = kind;

        Rgba text_color;
        if (selected) {
          text_color = convert::kSelectionColor;
        } else if (content.format.color.tag == zaruziru::Color::Tag::ByLayer ||
                   content.format.color.tag == zaruziru::Color::Tag::ByBlock) {
          // ByLayer and ByBlock on the content count as not set, so the cell style, the row's
          // record and then the entity's colour are asked.
          const CellStyleView* s = style_chain(styles, kCellContentColor);
          text_color = s ? decode_table_color(s->content_color, color)
                       : ts ? decode_table_color(ts->text_color, color)
                            : color;
        } else {
          text_color = decode_table_color(content.format.color, color);
        }
        text::MTextLayoutInput input = convert::mtext_layout_input(request);
        // Copies when only a part of the text is drawn and otherwise moves the string. The entry
        // in `texts` is not read again before it is cleared for the next cell.
        input.text = text::drawn_in_part(texts[i].second) ? std::string(text::drawn_text(texts[i].second))
                                                           : std::move(texts[i].second);
        cell_texts.push_back(CellText{std::move(input), text_color});
      }
    }
  }

  std::vector<CellTextWires> laid_texts = lay_out_cell_texts(cell_texts, line_width_px);

  const std::string name = convert::handle_name(table.handle());
  // An upper limit: one wire per group, one per text with strokes, and one for the glyphs of all
  // texts.
  out.reserve(fills.groups.size() + borders.groups.size() + laid_texts.size() + 1);
  auto item = [&] {
    WireModel wire;
    wire.name = name;
    wire.selected = selected;
    return wire;
  };
  for (auto& group : fills.groups) {
    if (group.vertices.empty()) continue;
    WireModel wire = item();
    wire.fill_tris = std::move(group.vertices);
    // The vertices are single precision already; the fill pass draws only fills with low parts.
    wire.fill_tris_low.resize(wire.fill_tris.size(), Point3f{0.0f, 0.0f, 0.0f});
    wire.color = group.color;
    out.push_back(std::move(wire));
  }
  for (auto& group : borders.groups) {
    if (group.points.empty()) continue;
    WireModel wire = item();
    wire.points = std::move(group.points);
    wire.color = group.color;
    wire.line_weight_px = group.width;
    out.push_back(std::move(wire));
  }
  for (auto& laid : laid_texts) {
    // Copied first, because the strokes are moved out next and the glyphs of the same text still
    // need the colour.
    const Rgba text_color = laid.strokes.color;
    if (!laid.strokes.points.empty() || !laid.strokes.fill_tris.empty()) {
      laid.strokes.name = name;
      laid.strokes.selected = selected;
      out.push_back(std::move(laid.strokes));
    }
    if (laid.truetype_runs.empty()) continue;
    // The atlas is filled in cell order.
    std::vector<const convert::TrueTypeRun*> runs;
    runs.reserve(laid.truetype_runs.size());
    for (const auto& run : laid.truetype_runs) runs.push_back(&run);
    const double z = laid.truetype_z;
    // The index j counts the runs handed over. Runs and anchors were appended in pairs, so it also
    // finds the anchor of the run.
    convert::place_glyph_runs(runs, [&](std::size_t j, const std::vector<convert::GlyphQuad>& quads) {
      const auto& anchor = laid.truetype_anchors[j];
      text::push_glyph_quads(text_vertices, quads, {anchor[0], anchor[1], z}, 1.0, text_color, 0.0f);
    });
  }
  if (!text_vertices.empty()) {
    WireModel wire = item();
    // The limits start inverted at infinity, so the first vertex sets all four; the list is known
    // not to be empty here.
    double min_x = std::numeric_limits<double>::infinity(), min_y = min_x, max_x = -min_x, max_y = -min_x;
    for (const auto& v : text_vertices) {
      // High and low part are added in double to get the full position back before comparing.
      const double x = static_cast<double>(v.pos[0]) + v.pos_low[0], y = static_cast<double>(v.pos[1]) + v.pos_low[1];
      min_x = std::min(min_x, x);
      min_y = std::min(min_y, y);
      max_x = std::max(max_x, x);
      max_y = std::max(max_y, y);
    }
    wire.aabb = {static_cast<float>(min_x), static_cast<float>(min_y), static_cast<float>(max_x),
                 static_cast<float>(max_y)};
    wire.text_verts = std::move(text_vertices);
    // The wire carries the entity's colour, while each glyph was given the colour of its own text
    // when it was added.
    wire.color = color;
    wire.line_weight_px = line_width_px;
    out.push_back(std::move(wire));
  }
  return out;
}

}  // namespace vorn::entities
