/*
 * Walks a document's entities and then its objects, and hands `take` the text style names found in
 * them. for_each_named_text_style drives the walk; the helpers before it each unpack one kind of
 * record and pass the same callback down, so nothing is collected or returned. Where a helper
 * tests a style handle, the name goes out only if that handle is absent or 0.
 */
#include "zaruziru/io/dwg/named_text_styles.hpp"

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/extended.hpp"
#include "zaruziru/entities/records/table_entity.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/objects/family_objects.hpp"
#include "zaruziru/objects/style_objects.hpp"

namespace zaruziru {

namespace {

using Take = std::function<void(std::string_view)>;

// A content format names its style by name unless it holds the style's handle.
void take_format(const ContentFormat& f, const Take& take) {
  // A handle that is present but 0 counts as none, so the name still goes out; with handle 0x2A it
  // would not.
  if (!f.handle || f.handle->value == 0) take(f.name);
}

void take_table_format(const std::optional<TableFormatData>& f, const Take& take) {
  if (f) take_format(f->content_format, take);
}

void take_attribute(const AttributeText& a, const Take& take) {
  take(a.style.view());
  // The multi-line text has a style field of its own beside the attribute's, so one attribute can
  // give two names.
  if (a.multiline_text) take(a.multiline_text->style.view());
}

// Works from the outside in: table, columns, rows, cells, contents, then overrides. Each level has
// its own optional format, so leaving a level out would lose names that no other level holds.
void take_table(const TableEntity& t, const Take& take) {
  take_table_format(t.table_format, take);
  for (const TableColumn& column : t.columns) take_table_format(column.format, take);
  for (const TableRow& row : t.rows) {
    take_table_format(row.format, take);
    for (const TableCell& cell : row.cells) {
      take_table_format(cell.format, take);
      for (const CellContent& content : cell.contents) take_format(content.format, take);
      // Unlike the formats' names, this one is passed without a handle test.
      if (cell.style) take(cell.style->text_style);
    }
  }
  if (t.overrides)
    for (const std::string& name : t.overrides->text_styles) take(name);
}

void take_extended(const ExtendedEntity& x, const Take& take) {
  if (const auto* rtext = std::get_if<RTextData>(&x.data)) take(rtext->style_name);
  if (const auto* marker = std::get_if<PositionMarkerData>(&x.data); marker && marker->label)
    take(marker->label->style.view());
}

void take_entity(const AnyEntity& e, const Take& take) {
  if (const auto* text = e.get_if<Text>()) take(text->style.view());
  if (const auto* mtext = e.get_if<MText>()) take(mtext->style.view());
  if (const auto* definition = e.get_if<AttributeDefinition>()) take_attribute(*definition, take);
  if (const auto* attribute = e.get_if<AttributeEntity>()) take_attribute(*attribute, take);
  // An insert holds its attributes itself, so they are reached through it here.
  if (const auto* insert = e.get_if<Insert>())
    for (const AttributeEntity& attribute : insert->attributes) take_attribute(attribute, take);
  if (const auto* table = e.get_if<TableEntity>()) take_table(*table, take);
  if (const auto* extended = e.get_if<ExtendedEntity>()) take_extended(*extended, take);
  // The test for an absent handle must come first, as it guards the dereference after it.
  if (const auto* shape = e.get_if<Shape>(); shape && (!shape->style_handle || shape->style_handle->value == 0))
    take(shape->style.view());
}

// A row of a table style names its style by name unless it holds the style's handle.
void take_table_style(const TableStyle& s, const Take& take) {
  // Each row is tested on its own: if only the header row holds a handle, the data and title rows
  // still give their names.
  for (const TableCellStyle* row : {&s.data_cells, &s.header_cells, &s.title_cells})
    if (row->text_style_handle.is_null()) take(row->text_style_name);
}

}  // namespace

void for_each_named_text_style(const Document& d, const Take& take) {
  for (const EntityPtr& e : d.entities) take_entity(*e, take);
  for (const auto& [handle, object] : d.objects) {
    if (const auto* style = object->get_if<TableStyle>()) take_table_style(*style, take);
    if (const auto* content = object->get_if<TableContent>()) take_table(content->table, take);
  }
}

}  // namespace zaruziru
