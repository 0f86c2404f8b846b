/*
 * Converts multiline texts and attribute texts to placed text pieces and works out the grips and
 * frames used to edit them. A text's fields, style font, attachment and columns are gathered into
 * one layout request; the pieces that the layout returns are then moved into the plane of the
 * text. Attributes take the same road when they are multiline and are otherwise laid out line by
 * line as glyphs. The width grip of a text and the frame of a multileader's text share one idea: a
 * direction along the text and a signed factor that says where the far edge lies. A curve sampler
 * for point lists closes the code.
 */
#include <algorithm>
#include <cmath>

#include "zaruziru/embedded/mtext_format/text_codes.hpp"
#include "scene/convert/text_support/drawn_text.hpp"
#include "scene/convert/multileader/multileader_common.hpp"
#include "zaruziru/fields/field_evaluation.hpp"
#include "scene/convert/single_line_text.hpp"
#include "scene/convert/text_geometry.hpp"

namespace vorn::convert {

namespace {

constexpr float kHalfTurn = 3.1415927f;

// An evaluated field takes the place of the stored value; either one passes through drawn_text
// before layout.
std::string mtext_text_with_fields(const zaruziru::MText& mtext, const zaruziru::Document& document) {
  if (auto evaluated =
          zaruziru::evaluate_entity_field(document, mtext.handle(), zaruziru::SystemFieldValueProvider::instance())) {
    return std::string(text::drawn_text(*evaluated));
  }
  return std::string(text::drawn_text(mtext.value));
}

// The column data that files of the older versions keep in the ACAD application's extended data
// rather than in a column block: a 1070 group code, then its value, between the strings
// ACAD_MTEXT_COLUMN_INFO_BEGIN and ACAD_MTEXT_COLUMN_INFO_END.
zaruziru::MTextColumns extended_data_columns(const zaruziru::MText& mtext) {
  zaruziru::MTextColumns columns;
  const zaruziru::ExtendedDataRecord* record = mtext.common.extra().extended_data.find("ACAD");
  if (!record) return columns;
  const auto& values = record->values;
  bool inside = false;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (const std::string* text = values[i].as_text()) {
      if (*text == "ACAD_MTEXT_COLUMN_INFO_BEGIN") inside = true;
      if (*text == "ACAD_MTEXT_COLUMN_INFO_END") break;
      // Strings serve only as markers and are never read as a code or a value.
      continue;
    }
    const std::int16_t* code = values[i].as_int16();
    // A code counts only after the begin marker and with an item behind it, which makes the access
    // to i + 1 valid.
    if (!inside || !code || i + 1 >= values.size()) continue;
    const zaruziru::ExtendedDataValue& value = values[i + 1];
    const std::int16_t* number = value.as_int16();
    const double* real = value.as_real();
    switch (*code) {
      case 75: if (number) columns.type = *number; break;
      case 76: if (number) columns.count = *number; break;
      case 78: if (number) columns.flow_reversed = *number != 0; break;
      case 79: if (number) columns.auto_height = *number != 0; break;
      case 48: if (real) columns.width = *real; break;
      case 49: if (real) columns.gutter = *real; break;
      case 50:
        // A count, then that many heights.
        if (number) {
          // Each round advances i along with k, so values[i + 2] is always the next height. For a
          // count of 2 with the code at index 4, the heights are at 6 and 7; the loop leaves i at
          // 6, and the two increments that follow take it to 8, the next code. The loop ends early
          // at the first item that is not a real.
          for (std::int16_t k = 0; k < *number && i + 2 < values.size() && values[i + 2].as_real(); ++k, ++i)
            columns.heights.push_back(*values[i + 2].as_real());
        }
        break;
      // An unknown code moves on by one item only, so the item after it is itself tried as a code.
      default: continue;
    }
    // Steps over the value just read, even if its type did not fit and nothing was stored.
    ++i;
  }
  return columns;
}

// The handles an MTEXT's ACAD extended data lists as its further columns.
std::vector<zaruziru::Handle> linked_column_handles(const zaruziru::MText& mtext) {
  std::vector<zaruziru::Handle> out;
  const zaruziru::ExtendedDataRecord* record = mtext.common.extra().extended_data.find("ACAD");
  if (!record) return out;
  bool inside = false;
  for (const zaruziru::ExtendedDataValue& value : record->values) {
    if (const std::string* text = value.as_text()) {
      if (*text == "ACAD_MTEXT_COLUMNS_END") break;
      // Stays true once the begin marker has been seen, whatever other strings follow before the
      // end marker.
      inside = inside || *text == "ACAD_MTEXT_COLUMNS_BEGIN";
    } else if (const zaruziru::Handle* handle = value.as_handle(); inside && handle && handle->value != 0) {
      out.push_back(*handle);
    }
  }
  return out;
}

}  // namespace

// The text's own column block wins; the extended data is read only when that block has type 0.
zaruziru::MTextColumns mtext_columns(const zaruziru::MText& mtext) {
  return mtext.columns.type != 0 ? mtext.columns : extended_data_columns(mtext);
}

// Maps the handle value of each linked column text to the column width of the text that lists it.
// Only columns of type 1 with a finite, positive width take part.
std::unordered_map<std::uint64_t, double> linked_mtext_column_widths(const zaruziru::Document& document) {
  std::unordered_map<std::uint64_t, double> out;
  for (const zaruziru::EntityPtr& entity : document.entities) {
    const auto* mtext = entity ? entity->get_if<zaruziru::MText>() : nullptr;
    if (!mtext) continue;
    const zaruziru::MTextColumns columns = mtext_columns(*mtext);
    if (columns.type != 1 || !std::isfinite(columns.width) || !(columns.width > 0.0)) continue;
    // A text that lists itself is skipped, and emplace keeps the first width when several texts
    // list the same handle.
    for (const zaruziru::Handle handle : linked_column_handles(*mtext))
      if (handle != mtext->handle()) out.emplace(handle.value, columns.width);
  }
  return out;
}

// Splits the attachment numbers 1 to 9 into three columns, as attachment_vertical_class splits
// them into three rows. Attachment 5 gives 0.5 here and class 1 there. Numbers outside the range
// count as left and as class 0.
float attachment_x_factor(int a) {
  switch (a) {
    case 2: case 5: case 8: return 0.5f;
    case 3: case 6: case 9: return 1.0f;
    default: return 0.0f;
  }
}

std::uint8_t attachment_vertical_class(int a) {
  if (a >= 4 && a <= 6) return 1;
  if (a >= 7 && a <= 9) return 2;
  return 0;
}

MTextLayoutRequest mtext_layout_request(const zaruziru::MText& mtext, const zaruziru::Document& document) {
  MTextLayoutRequest request;
  request.fonts = resolve_text_style_font(mtext.style, document);
  request.text = mtext_text_with_fields(mtext, document);
  request.insertion = mtext.insertion_point;
  request.height = static_cast<float>(mtext.height);
  request.wrap_width = static_cast<float>(mtext.rectangle_width);
  request.rotation = static_cast<float>(mtext.rotation);
  // Upside-down text is drawn by turning the whole layout by half a turn.
  if (request.fonts.upside_down) request.rotation += kHalfTurn;
  request.anchor_fraction = attachment_x_factor(mtext.attachment_point);
  request.vertical_kind = attachment_vertical_class(mtext.attachment_point);
  request.line_spacing = static_cast<float>(mtext.line_spacing_factor);
  request.vertical = mtext.drawing_direction == 3;
  const zaruziru::MTextColumns columns = mtext_columns(mtext);
  if (columns.type != 0) {
    // A negative count is raised to 0 before it is narrowed.
    request.columns = std::array<float, 3>{static_cast<float>(std::max(columns.count, 0)),
                                           static_cast<float>(columns.width), static_cast<float>(columns.gutter)};
    // The columns' heights: the text's defined height for all of them, or, for dynamic columns of
    // set heights, the height the column data lists for each.
    const auto column_height = [](double height) {
      // An unusable height becomes 0 instead of being dropped, so the later heights keep their
      // place in the list.
      return std::isfinite(height) && height > 0.0 ? static_cast<float>(height) : 0.0f;
    };
    // The listed heights count only for type 2 without automatic height. In the other cases a
    // single defined height is passed on, or none if it is absent or not positive.
    if (!columns.auto_height && columns.type == 2 && !columns.heights.empty()) {
      for (double height : columns.heights) request.column_heights.push_back(column_height(height));
    } else if (const float height = column_height(mtext.defined_height.value_or(0.0)); height > 0.0f) {
      request.column_heights.push_back(height);
    }
  }
  return request;
}

// Uses the same request as convert_mtext except for second_flag, and returns the whole layout
// result rather than just its pieces.
MTextLayoutResult mtext_layout_with_fields(const zaruziru::MText& mtext, const zaruziru::Document& document) {
  MTextLayoutRequest request = mtext_layout_request(mtext, document);
  request.second_flag = true;
  return layout_mtext(request);
}

EntityGeometry convert_mtext(const zaruziru::MText& mtext, const zaruziru::Document& document) {
  EntityGeometry out;
  // The insertion point is used as it stands, whereas convert_attribute_text first takes its own
  // through the attribute's normal.
  out.snap_points.push_back(snap_point(mtext.insertion_point, SnapPointKind::Insertion));
  std::vector<TextPiece> pieces = layout_mtext(mtext_layout_request(mtext, document)).pieces;
  place_pieces_in_text_plane(pieces, mtext.normal, mtext.x_direction, mtext.rotation,
                             {mtext.insertion_point.x, mtext.insertion_point.y});
  out.shape.value = GeometryShape::Text{std::move(pieces)};
  return out;
}

// An attribute with a multiline kind goes through the multiline layout; others are split into
// lines and drawn as glyphs. The embedded multiline text, if it is not empty, is preferred to the
// value passed in.
EntityGeometry convert_attribute_text(const zaruziru::AttributeText& attribute, std::string_view value,
                                      const zaruziru::Document& document) {
  value = text::drawn_text(value);
  EntityGeometry out;
  out.snap_points.push_back(
      snap_point(text_object_to_world(attribute.insertion_point, attribute.normal), SnapPointKind::Insertion));
  const StyleFonts fonts = resolve_text_style_font(attribute.style, document);
  // Merges the attribute's own width, rotation, slant and flags with those of its style; both
  // branches below work from this frame.
  const TextStyleFrame frame =
      text_style_frame(attribute.width_factor, attribute.rotation, attribute.oblique_angle, attribute.generation_flags,
                       fonts.width_factor, fonts.oblique, fonts.backward, fonts.upside_down);
  const float height = static_cast<float>(attribute.height);

  if (attribute.multiline_kind.has_value()) {
    MTextLayoutRequest request;
    const zaruziru::MText* embedded = attribute.multiline_text.get();
    request.text = std::string(embedded && !embedded->value.empty() ? text::drawn_text(embedded->value) : value);
    request.insertion = attribute.insertion_point;
    request.height = height;
    request.fonts = fonts;
    // The sign of the width factor stands for mirroring. It is passed on separately as mirrored,
    // so the font gets the plain magnitude.
    request.fonts.width_factor = std::fabs(frame.width_factor);
    request.fonts.oblique = frame.oblique;
    request.mirrored = frame.width_factor < 0.0f;
    request.rotation = frame.rotation;
    static constexpr std::array<float, 6> kHorizontal{0.0f, 0.5f, 1.0f, 1.0f, 0.5f, 1.0f};
    // The bound keeps the index inside the table; alignments from 6 up count as left.
    request.anchor_fraction = attribute.horizontal_alignment < 6 ? kHorizontal[attribute.horizontal_alignment] : 0.0f;
    // The results use the same classes as attachment_vertical_class. Other vertical alignments
    // give class 2, except that horizontal alignment 4 gives the middle class 1.
    switch (attribute.vertical_alignment) {
      case 3: request.vertical_kind = 0; break;
      case 2: request.vertical_kind = 1; break;
      case 1: request.vertical_kind = 2; break;
      default: request.vertical_kind = attribute.horizontal_alignment == 4 ? 1 : 2; break;
    }
    std::vector<TextPiece> pieces = layout_mtext(request).pieces;
    place_pieces_for_normal(pieces, attribute.normal, attribute.insertion_point.z);
    out.shape.value = GeometryShape::Text{std::move(pieces)};
    return out;
  }

  // Starting with one line means that lines.back() is valid even for an empty value.
  std::vector<std::string> lines(1);
  for (std::size_t i = 0; i < value.size(); ++i) {
    // Only a backslash followed by a capital P breaks the line. Other codes are copied unchanged
    // for text_codes_to_mtext to translate later.
    if (value[i] == '\\' && i + 1 < value.size() && value[i + 1] == 'P') {
      lines.emplace_back();
      ++i;
    } else {
      lines.back().push_back(value[i]);
    }
  }
  // Text with no characters in any line yields an empty shape, with no pieces at all.
  const bool all_empty = std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.empty(); });
  GeometryShape::Text text;
  if (!all_empty) {
    const std::string font = fonts.font_name();
    const double s = std::sin(static_cast<double>(frame.rotation)), c = std::cos(static_cast<double>(frame.rotation));
    const std::array<double, 2> insertion{attribute.insertion_point.x, attribute.insertion_point.y};
    const std::array<double, 2> alignment{attribute.alignment_point.x, attribute.alignment_point.y};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string coded = zaruziru::text_codes_to_mtext(lines[i]);
      std::optional<SpannedText> spanned;
      // Only a single line can be fitted between the insertion and alignment points. When that
      // applies, the result overrides the height, rotation and width factor here and the start
      // point further down.
      if (lines.size() == 1) {
        spanned = spanned_text(insertion, alignment, attribute.horizontal_alignment, font, coded, height,
                               frame.upside_down, frame.width_factor, frame.oblique);
      }
      // The glyphs are laid out around the origin in float; the position goes into the piece's
      // anchor, which is in double.
      auto glyphs = layout_text_glyphs({0.0f, 0.0f}, spanned ? spanned->height : height,
                                       spanned ? spanned->rotation : frame.rotation,
                                       spanned ? spanned->width_factor : frame.width_factor, frame.oblique, 1.0f, font,
                                       coded);
      TextPiece piece;
      piece.runs = std::move(glyphs.strokes);
      piece.fills = std::move(glyphs.triangles);
      draw_truetype_line_by_atlas(piece, font, coded, spanned ? spanned->height : height,
                                  spanned ? spanned->rotation : frame.rotation,
                                  spanned ? spanned->width_factor : frame.width_factor, frame.oblique);
      const double step = 1.4 * attribute.height * static_cast<double>(i);
      std::array<double, 2> start = insertion;
      if (spanned) {
        // A fitted line starts where the fit says, and any other single line where its
        // justification puts it. Several lines start from the insertion point and ignore the
        // alignment point.
        start = spanned->start;
      } else if (lines.size() == 1) {
        start = justified_text_start(start, alignment, attribute.horizontal_alignment, attribute.vertical_alignment,
                                     font, coded, height, frame.rotation, frame.width_factor, frame.oblique);
      }
      piece.anchor = {start[0] - step * s, start[1] + step * c};
      text.pieces.push_back(std::move(piece));
    }
  }
  place_pieces_for_normal(text.pieces, attribute.normal, attribute.insertion_point.z);
  out.shape.value = std::move(text);
  return out;
}

namespace {

// The far edge of the text box lies at insertion point + direction * sign * width. The direction
// has unit length; the sign is 1 or -1 when the text starts at one edge, and 0.5 when it is
// centred, as only half of the width lies on that side.
struct WidthGrip {
  Vector3 direction;
  double sign = 1.0;
};

WidthGrip width_grip(const zaruziru::MText& m) {
  const double r = m.rotation;
  // In vertical drawing the width runs down the text, a quarter turn clockwise from its rotation,
  // and the vertical class picks the sign.
  if (m.drawing_direction == 3) {
    static constexpr std::array<double, 3> kSigns{1.0, 0.5, -1.0};
    return {{std::sin(r), -std::cos(r), 0.0}, kSigns[attachment_vertical_class(m.attachment_point)]};
  }
  const float x = attachment_x_factor(m.attachment_point);
  // The factor is 0, 0.5 or 1, so the two bounds separate left, centre and right without comparing
  // floats for equality.
  const double g = x >= 0.75f ? -1.0 : x < 0.25f ? 1.0 : 0.5;
  return {{std::cos(r), std::sin(r), 0.0}, g};
}

}  // namespace

// The order sets the indices that mtext_move_grip expects: 0 for the insertion point, 1 for the
// width. A negative width is taken as 0, which puts both grips on the same point.
std::vector<MTextGrip> mtext_grip_points(const zaruziru::MText& m) {
  const WidthGrip grip = width_grip(m);
  const Vector3 width_point = m.insertion_point + grip.direction * (grip.sign * std::max(m.rectangle_width, 0.0));
  return {{m.insertion_point, 0}, {width_point, 2}};
}

void mtext_move_grip(zaruziru::MText& m, std::size_t index, bool relative, const Vector3& value) {
  if (index == 0) {
    m.insertion_point = relative ? m.insertion_point + value : value;
    return;
  }
  // The width grip takes absolute positions only; a relative move or another index changes
  // nothing.
  if (index != 1 || relative) return;
  const WidthGrip grip = width_grip(m);
  // Reverses the formula of mtext_grip_points by projecting onto the direction and dividing by the
  // sign. For centred text dragged 3 units along the direction, the width becomes 3 / 0.5 = 6. The
  // sign is never 0, so the division is defined.
  const double d = (value - m.insertion_point).dot(grip.direction) / grip.sign;
  // A drag past the insertion point would give a negative width, so it stops at 0.01.
  m.rectangle_width = d > 0.01 ? d : 0.01;
}

MultileaderTextFrame multileader_text_placement(const zaruziru::MultiLeader& leader) {
  const auto& ctx = leader.context;
  // The direction vector decides the angle unless both its x and y are nearly zero, in which case
  // atan2 would have nothing to go by and the stored rotation is used.
  double angle = std::fabs(ctx.text_direction.x) > 1e-9 || std::fabs(ctx.text_direction.y) > 1e-9
                     ? std::atan2(ctx.text_direction.y, ctx.text_direction.x)
                     : ctx.text_rotation;
  if (leader.text_direction_negative) angle += 3.141592653589793;
  const double c = std::cos(angle), s = std::sin(angle);
  double l = 1.0;
  std::array<double, 2> direction{};
  const bool vertical = ctx.flow_direction == 3;
  if (vertical) {
    static constexpr std::array<double, 12> kSigns{1, 1, 0.5, -1, -1, -1, 1, 1, 1, 0.5, 0.5, 1};
    int v = 0;
    if (leader.text_attachment_direction == 0) {
      v = ctx.left_attachment;
    } else {
      // A leader without lines counts as top. Otherwise the first segment of the first line
      // decides: it is top if the segment runs towards smaller x, and bottom if it does not or if
      // the line has fewer than two vertices.
      bool top = ctx.leaders.empty() || ctx.leaders.front().lines.empty();
      if (!top) {
        const auto& line = ctx.leaders.front().lines.front();
        top = line.vertices.size() >= 2 && line.vertices[1].x - line.vertices[0].x < 0.0;
      }
      v = top ? leader.text_top_attachment : leader.text_bottom_attachment;
    }
    // Attachment values outside the table fall back to 1.
    l = v >= 0 && v < 12 ? kSigns[static_cast<std::size_t>(v)] : 1.0;
    direction = {s, -c};
  } else {
    const float x = entities::multileader_attachment_x(ctx.text_attachment);
    // Same rule as in width_grip: -1 for right, 0.5 for centre, 1 for left.
    l = x >= 0.75f ? -1.0 : x < 0.25f ? 1.0 : 0.5;
    direction = {c, s};
  }
  double w = ctx.text_width;
  // Without a usable width the text is laid out once to measure it; written this way, the test
  // also catches NaN. The extent is taken along the reading direction, so it is the box height for
  // vertical text.
  if (!(w > 1e-6)) {
    const double height = ctx.text_height > 0.0 ? ctx.text_height : leader.default_text_height * leader.scale;
    MTextLayoutRequest request;
    request.text = text::drawn_text(ctx.text_contents);
    request.height = static_cast<float>(height);
    request.vertical = vertical;
    const auto result = layout_mtext(request);
    if (result.box) {
      const auto& b = *result.box;
      w = vertical ? static_cast<double>(b[3] - b[1]) : static_cast<double>(b[2] - b[0]);
    } else {
      w = height;
    }
    // Very narrow or empty text still gets a frame at least one text height wide.
    w = std::max(w, height);
  }
  MultileaderTextFrame out;
  // The direction keeps the factor l and so need not have unit length. Centred text of width 10
  // puts the far point 5 units from the text location.
  out.direction = {l * direction[0], l * direction[1]};
  out.far_point = {ctx.text_location.x + w * out.direction[0], ctx.text_location.y + w * out.direction[1]};
  out.z = ctx.text_location.z;
  return out;
}

// Samples a Catmull-Rom curve that passes through all the points. Fewer than two points give an
// empty result.
std::vector<Vector3> catmull_rom_polyline(const std::vector<Vector3>& p) {
  std::vector<Vector3> out;
  const std::size_t n = p.size();
  if (n < 2) return out;
  out.reserve((n - 1) * 9);
  for (std::size_t j = 0; j + 1 < n; ++j) {
    // The first and last spans lack an outer neighbour, so the end point itself is used twice.
    const Vector3& p0 = p[j == 0 ? 0 : j - 1];
    const Vector3& p1 = p[j];
    const Vector3& p2 = p[j + 1];
    const Vector3& p3 = p[j + 2 < n ? j + 2 : n - 1];
    // Both ends of a span are included: t = 0 gives p1 and t = 1 gives p2. Each span therefore
    // adds 9 points, and an inner point appears twice in a row; 3 input points give 18.
    for (int k = 0; k <= 8; ++k) {
      const double t = static_cast<double>(k) / 8.0;
      const double t2 = t * t, t3 = t2 * t;
      out.push_back((p1 * 2.0 + (p2 - p0) * t + (p0 * 2.0 - p1 * 5.0 + p2 * 4.0 - p3) * t2 +
                     (p1 * 3.0 - p0 - p2 * 3.0 + p3) * t3) *
                    0.5);
    }
  }
  return out;
}

}  // namespace vorn::convert
