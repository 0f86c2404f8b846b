/*
 * Turns picked drawing texts into line-number blocks, links picked blocks to a path as its
 * branches, and loads a circuit table from a workbook. Both drawing edits work from the picks held
 * in the app, change the scene between the opening and recording of an undo step, and drop the
 * picks and selection once done. The conversion first reduces each text to a plain record, then
 * builds blocks from those records, and deletes the source texts last. The branch edit works on
 * clones and hands each changed one back to the scene.
 */
#include "previewer/text_conversion.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "previewer/circuit/xlsx_reader.hpp"
#include "previewer/path/mtext_plain_text.hpp"
#include "previewer/path_panel.hpp"
#include "previewer/path/path_queries.hpp"
#include "previewer/path/path_records.hpp"
#include "previewer/path/text_rules.hpp"
#include "previewer/templates/line_number_template.hpp"
#include "scene/convert/text_geometry.hpp"

namespace vorn::previewer::path {
namespace {

// What a single-line or multi-line text passes on to its block. It holds copies, so it stays
// usable while the scene is being edited.
struct TextRecord {
  std::string text;
  zaruziru::Handle handle;
  zaruziru::Vector3 position;
  std::string layer;
  double height = 0.0;
  double rotation = 0.0;
  double width_factor = 1.0;
  zaruziru::Color color;
};

// Gives nothing for an entity that is neither kind of text, which lets the caller skip it.
// Position is where the text is drawn, falling back to the insertion point when the geometry gives
// no finite anchor.
std::optional<TextRecord> text_record(const zaruziru::AnyEntity& entity, const zaruziru::Document& document) {
  if (const auto* text = entity.get_if<zaruziru::Text>()) {
    TextRecord record{text->value,  entity.handle(), text->insertion_point, std::string(entity.layer()),
                      text->height, text->rotation,  text->width_factor,    entity.color()};
    // A justified text is drawn from its alignment point, which its insertion point need not
    // follow: the block's left-justified number starts where the text's first glyph was drawn.
    if (text->horizontal_alignment != 0 || text->vertical_alignment != 0) {
      // The anchor of the first drawn piece replaces x and y only; z stays that of the insertion
      // point.
      const convert::EntityGeometry drawn = convert::convert_text(*text, document);
      const auto* shape = std::get_if<convert::GeometryShape::Text>(&drawn.shape.value);
      if (shape && !shape->pieces.empty()) {
        const auto [x, y] = shape->pieces.front().anchor;
        if (std::isfinite(x) && std::isfinite(y)) {
          record.position.x = x;
          record.position.y = y;
        }
      }
    }
    return record;
  }
  const auto* mtext = entity.get_if<zaruziru::MText>();
  if (!mtext) return std::nullopt;
  TextRecord record{mtext_plain_text(mtext->value), entity.handle(), mtext->insertion_point, std::string(entity.layer()),
                    mtext->height, mtext->rotation, mtext_width_factor(mtext->value), entity.color()};
  // The lower-left corner of the laid-out text.
  const convert::MTextLayoutResult layout = convert::mtext_layout_with_fields(*mtext, document);
  // Each axis takes its own minimum, so pieces anchored at (3, 10) and (5, 4) give (3, 4). With no
  // pieces the values stay infinite and the insertion point is kept.
  double min_x = std::numeric_limits<double>::infinity(), min_y = std::numeric_limits<double>::infinity();
  for (const auto& piece : layout.pieces) {
    if (std::isfinite(piece.anchor[0])) min_x = std::min(min_x, piece.anchor[0]);
    if (std::isfinite(piece.anchor[1])) min_y = std::min(min_y, piece.anchor[1]);
  }
  if (std::isfinite(min_x) && std::isfinite(min_y)) {
    record.position.x = min_x;
    record.position.y = min_y;
  }
  return record;
}

}  // namespace

// Reads the first width code of contents wholly enclosed in braces: "{\W0.8;ABC}" gives 0.8.
// Anything else gives 1.0, including a code without its semicolon, because the candidate then runs
// on to the closing brace and fails the digit check.
double mtext_width_factor(std::string_view contents) {
  if (contents.size() < 2 || contents.front() != '{' || contents.back() != '}') return 1.0;
  const std::size_t code = contents.find("\\W");
  if (code == std::string_view::npos) return 1.0;
  const std::size_t end = contents.find(';', code + 2);
  const std::string_view candidate =
      contents.substr(code + 2, end == std::string_view::npos ? std::string_view::npos : end - code - 2);
  // A trailing point, as in "1.", is refused here because the number parser below would accept it;
  // ".5" passes and gives 0.5.
  if (candidate.empty() || candidate.back() == '.') return 1.0;
  int points = 0;
  // Only digits and a single point get through, so "-1" and "1e3" give 1.0 although the parser
  // could read them.
  for (char c : candidate) {
    if (c == '.') {
      if (++points > 1) return 1.0;
    } else if (c < '0' || c > '9') {
      return 1.0;
    }
  }
  double value = 1.0;
  const auto result = std::from_chars(candidate.data(), candidate.data() + candidate.size(), value);
  if (result.ec != std::errc{} || result.ptr != candidate.data() + candidate.size()) return 1.0;
  return value;
}

std::expected<void, std::string> import_line_number_template(PreviewerApp& app, bool reimport) {
  return templates::import_line_number_template(*app.scene, reimport);
}

// Returns the number of texts replaced, or the template's error. On that error the picks and
// selection stay as they were.
TextConversion convert_texts_to_line_numbers(PreviewerApp& app) {
  TextConversion result;
  // Opened before the import so that what the import adds to the scene belongs to the same step as
  // the blocks.
  begin_undo_step(app);
  if (auto imported = import_line_number_template(app, false); !imported) {
    abandon_undo_step(app);
    result.template_error = imported.error();
    return result;
  }
  zaruziru::Document& document = app.scene->document;
  std::vector<TextRecord> records;
  // Picked handles that no longer resolve, or that are not texts, are dropped without being
  // counted.
  for (zaruziru::Handle h : app.picked_texts)
    if (const auto* entity = document.get_entity(h))
      if (auto record = text_record(*entity, document)) records.push_back(std::move(*record));

  std::vector<zaruziru::AttributeDefinition> all;
  if (const auto* block = document.block_records.get(kLineNumberBlock))
    all = collect_entities_by_handle(document, block->entity_handles);
  // When this yields nothing, no record is converted: the source texts stay and the count is 0.
  const auto definitions = required_attribute_definitions(all, {kLineNumberTags.begin(), kLineNumberTags.end()});
  std::vector<zaruziru::Handle> converted;
  for (const TextRecord& record : records) {
    if (!definitions) continue;
    auto insert = std::make_shared<zaruziru::Insert>(kLineNumberBlock, record.position);
    insert->rotation = record.rotation;
    insert->common.layer = record.layer;
    insert->common.color = record.color;
    for (const zaruziru::AttributeDefinition& def : *definitions) {
      // Two attributes receive the text, but only the line number is visible; the others start
      // empty and hidden.
      const bool carries_text =
          zaruziru::ascii_iequals(def.tag, kTagLineNumber) || zaruziru::ascii_iequals(def.tag, kTagCircuitNumber);
      zaruziru::AttributeEntity attribute =
          zaruziru::AttributeEntity::from_definition(def, carries_text ? record.text : std::string());
      // Both points are set, so the attribute sits at the text's place whichever of them its
      // justification uses.
      attribute.insertion_point = record.position;
      attribute.alignment_point = record.position;
      attribute.height = record.height;
      // The angles add up: a definition turned by 0.5 in a text turned by 0.25 gives 0.75.
      attribute.rotation = def.rotation + record.rotation;
      attribute.width_factor = record.width_factor;
      attribute.common.layer = record.layer;
      // The attribute is green whatever the text's colour, which only the block itself keeps.
      attribute.common.color = zaruziru::Color::rgb(0, 255, 0);
      attribute.invisible = !zaruziru::ascii_iequals(def.tag, kTagLineNumber);
      insert->attributes.push_back(std::move(attribute));
    }
    // Tagging needs the block, so it comes before the move into the scene empties the pointer.
    tag_path_xdata(app.scene->document, *insert);
    app.scene->add_entity(temp_path_polyline(app.scene->document, record.position.x, record.position.y));
    app.scene->add_entity(std::move(insert));
    converted.push_back(record.handle);
  }
  // Only texts that got a block are deleted.
  app.scene->delete_entities(converted);
  app.picked_texts.clear();
  app.picked_text_set.clear();
  app.selection_corner.reset();
  app.selection_band.reset();
  app.text_window = {};
  app.scene->clear_selection();
  app.scene->selection_generation += 1;
  record_undo_step(app);
  result.converted = converted.size();
  return result;
}

// Writes the path's handle, and which of its ends is nearer, into each picked block, and draws an
// arrow from the block to that end. It needs exactly one path and at least one block, both
// carrying path records.
void assign_branch(PreviewerApp& app) {
  zaruziru::Document& document = app.scene->document;
  std::size_t paths = 0, blocks = 0;
  for (zaruziru::Handle h : app.picked_path_set) {
    const auto* entity = document.get_entity(h);
    if (!entity || !has_path_record(*entity)) continue;
    if (entity->kind() == zaruziru::EntityKind::LwPolyline) ++paths;
    if (entity->kind() == zaruziru::EntityKind::Insert && is_path_entity(entity)) ++blocks;
  }
  // Shared by each way out. It empties the picks, so it must not run before they have been cloned.
  const auto finish = [&](std::string status) {
    app.selection_corner.reset();
    app.selection_band.reset();
    app.branch_window = {};
    app.picked_paths.clear();
    app.picked_path_set.clear();
    app.scene->clear_selection();
    app.scene->selection_generation += 1;
    app.path_panel.status_text = std::move(status);
  };
  // Two paths give the one-path message even if no block is picked; one path without blocks gives
  // the other. No undo step is open yet, so none has to be closed.
  if (paths != 1 || blocks == 0) {
    finish(app.ui_text.get(paths != 1 ? "path.branchOnePath" : "path.branchNoBlocks"));
    return;
  }
  begin_undo_step(app);
  const auto copies = clone_entities_by_handle(document, app.picked_paths);
  const std::vector<PathLineEnds> ends = path_line_ends(copies);
  // The code below reads the first element, so the count is checked again on the line ends
  // actually found.
  if (ends.size() != 1) {
    finish(app.ui_text.get("path.branchOnePath"));
    record_undo_step(app);
    return;
  }
  const std::string branch = handle_text(ends[0].handle);
  // Squared distance is enough, since the results are only compared with each other.
  const auto d2 = [](const zaruziru::Vector3& a, const zaruziru::Vector3& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z);
  };
  std::vector<std::pair<zaruziru::Vector3, zaruziru::Vector3>> arrows;
  std::uint64_t updated = 0;
  for (const auto& [handle, entity] : copies) {
    auto* insert = entity->get_if<zaruziru::Insert>();
    if (!insert || !has_path_record(*entity)) continue;
    const zaruziru::Vector3 at = insert->insertion_point;
    const auto* number = find_attribute(*insert, kTagLineNumber);
    const zaruziru::Vector3 from = number ? number->insertion_point : at;
    // The block's insertion point decides, not its number's. With ends at (0, 0) and (10, 0), a
    // block at (3, 4) compares 25 with 65 and takes the start; a tie takes the end.
    const bool start = d2(at, ends[0].start) < d2(at, ends[0].end);
    const zaruziru::Vector3 end = start ? ends[0].start : ends[0].end;
    if (auto* end_attribute = find_attribute(*insert, kTagBranchEnd))
      end_attribute->value = std::string(start ? kBranchStart : kBranchEnd);
    // Only blocks with this attribute count as updated, while the others are still replaced and
    // get an arrow.
    if (auto* branch_attribute = find_attribute(*insert, kTagBranchHandle)) {
      branch_attribute->value = branch;
      ++updated;
    }
    app.scene->replace_entity(entity);
    arrows.emplace_back(from, end);
  }
  for (const auto& [from, to] : arrows) app.scene->add_entity(temp_link_arrow(app.scene->document, from.x, from.y, to.x, to.y));
  app.scene->mark_document_changed();
  finish(count_text(app, "path.branchUpdated", updated));
  record_undo_step(app);
}

// Errors are prefixed with the stage that failed, opening the workbook or reading the sheet. The
// sheet name is fixed, so a workbook without it gives an error.
std::expected<circuit::CircuitTableBuild, std::string> load_circuit_table_file(const std::filesystem::path& file) {
  auto book = circuit::XlsxWorkbook::open(file);
  if (!book) return std::unexpected("open xlsx: " + book.error());
  constexpr std::string_view kSheet = "回路表";
  auto rows = book->read_sheet(kSheet);
  if (!rows) return std::unexpected("worksheet '" + std::string(kSheet) + "': " + rows.error());
  return circuit::build_circuit_table(std::move(*rows));
}

}  // namespace vorn::previewer::path
