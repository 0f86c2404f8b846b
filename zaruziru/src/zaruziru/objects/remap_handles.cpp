/*
 * Replaces the handles stored in object records after the objects they name have been given new
 * ones. remap_object_references is the dispatcher: it rewrites the common references, then
 * switches on the object's kind and either walks the fields in place or forwards to the function
 * for that family. Those functions descend through rows, cells, states and entries, and pass typed
 * variant data on to visitors kept in other source files. Records are edited in place, the map is
 * only read, and no state is kept between calls.
 */
#include "zaruziru/objects/remap_handles.hpp"

#include <charconv>
#include <string>

#include "zaruziru/objects/render_viewrep_records.hpp"

namespace zaruziru {

namespace {

// Custom data hangs on rows, cells and columns alike; only the handle inside each value is
// touched.
void remap_custom_data(std::vector<DataMapEntry>& entries, const HandleMap& map) {
  for (auto& e : entries) map.remap(e.value.handle);
}

// The text of a raw 333 pair read as an unsigned hexadecimal handle: optional "+", digits only.
std::optional<Handle> hex_handle_text(std::string_view text) {
  // std::from_chars accepts no leading plus sign, so one is removed first. A lone "+" becomes
  // empty and is refused below.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  // The parse must use up the whole text: "1F" gives 31, while "1F " and "0x1F" stop early and are
  // refused. A value too large for 64 bits comes back as an error code and is refused too.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return Handle{value};
}

// Values of other types than Handle are kept unchanged and in their place.
void remap_marked_values(std::vector<MarkedGroupValue>& values, const HandleMap& map) {
  for (auto& v : values)
    if (Handle* h = std::get_if<Handle>(&v.value)) map.remap(*h);
}

void remap_linestyle_data_handles(LinestyleData& data, const HandleMap& map) {
  if (auto* d = std::get_if<LSDefinition>(&data)) {
    map.remap(d->handle_340);
    remap_marked_values(d->remaining_values, map);
    // Must leave here: std::get below throws when the data holds a definition instead of a
    // component.
    return;
  }
  auto& c = std::get<LSComponent>(data);
  remap_marked_values(c.remaining_values, map);
  // The kind holds one alternative at a time, so at most one of these three tests succeeds. A
  // component of another kind has had its handles rewritten already, through the remaining values.
  if (auto* s = std::get_if<LSSymbolComponent>(&c.kind)) map.remap(s->handle_340);
  if (auto* k = std::get_if<LSCompoundComponent>(&c.kind))
    for (auto& e : k->entries) map.remap(e.handle_340);
  if (auto* p = std::get_if<LSPointComponent>(&c.kind)) {
    map.remap(p->handle_340);
    for (auto& e : p->entries) map.remap(e.handle_341);
  }
}

}  // namespace

void remap_common_object_handles(CadObject& object, const HandleMap& map) {
  if (map.empty()) return;
  map.remap(object.owner_handle);
  map.remap(object.reactors);
  map.remap(object.xdictionary_handle);
}

void remap_field_object_handles(Field& field, const HandleMap& map) {
  if (map.empty()) return;
  map.remap(field.value.object_handle);
  map.remap(field.child_fields);
  map.remap(field.objects);
  for (auto& d : field.data) map.remap(d.value.object_handle);
  map.remap(field.owner_handle);
}

void remap_field_list_handles(FieldList& list, const HandleMap& map) {
  if (map.empty()) return;
  map.remap(list.fields);
  map.remap(list.owner_handle);
}

// A row, cell, column or table may have no format of its own, and then nothing is done. The map is
// not tested for emptiness here; the table walk has already done so.
void remap_table_format_handles(std::optional<TableFormatData>& format, const HandleMap& map) {
  if (!format) return;
  map.remap(format->content_format.handle);
  for (auto& g : format->grids) map.remap(g.handle);
  for (auto& g : format->extra_grids) map.remap(g.handle);
}

// Goes from the table's own handles down through rows, cells, contents and attributes, then across
// the columns. Formats can be set on the table, a row, a column or a cell, so each level is
// visited separately.
void remap_table_entity_data_handles(TableEntity& table, const HandleMap& map) {
  if (map.empty()) return;
  map.remap(table.table_style_handle);
  map.remap(table.owner_block_handle);
  map.remap(table.aux_handle);
  for (auto& row : table.rows) {
    remap_table_format_handles(row.format, map);
    remap_custom_data(row.custom_data, map);
    for (auto& cell : row.cells) {
      map.remap(cell.handle);
      map.remap(cell.data_link_handle);
      remap_table_format_handles(cell.format, map);
      remap_custom_data(cell.custom_data, map);
      // A cell can hold several contents, each with its own value, block, format and field
      // handles. The format here is a plain member, not the optional one that
      // remap_table_format_handles takes.
      for (auto& content : cell.contents) {
        map.remap(content.value.handle);
        map.remap(content.block_handle);
        map.remap(content.format.handle);
        map.remap(content.field_handle);
        for (auto& a : content.attributes) map.remap(a.handle);
      }
    }
  }
  for (auto& column : table.columns) {
    remap_table_format_handles(column.format, map);
    remap_custom_data(column.custom_data, map);
  }
  map.remap(table.linked_handles);
  remap_table_format_handles(table.table_format, map);
}

void remap_table_content_handles(TableContent& content, const HandleMap& map) {
  if (map.empty()) return;
  remap_common_object_handles(content, map);
  // The content object wraps a TableEntity, so both share one walk and a handle added to the table
  // is covered for both.
  remap_table_entity_data_handles(content.table, map);
}

void remap_visibility_parameter_handles(VisibilityParameterData& data, const HandleMap& map) {
  if (map.empty()) return;
  map.remap(data.handle);
  map.remap(data.owner_handle);
  map.remap(data.evaluation_value);
  map.remap(data.entity_handles);
  // Each state keeps its own entity and parameter lists besides the record's entity list, and all
  // of them have to follow the move.
  for (auto& s : data.states) {
    map.remap(s.entity_handles);
    map.remap(s.parameter_handles);
  }
  remap_block_one_point_handles(data.one_point, map);
}

// References are held both in the general fields and in the typed data. Both are rewritten, so
// that neither is left naming an old handle.
void remap_dynamic_block_object_handles(DynamicBlockObject& object, const HandleMap& map) {
  if (map.empty()) return;
  remap_common_object_handles(object, map);
  map.remap(object.evaluation_value);
  map.remap(object.reference);
  map.remap(object.second_value);
  map.remap(object.handles);
  map.remap(object.second_handles);
  map.remap(object.entries);
  if (object.visibility) remap_visibility_parameter_handles(*object.visibility, map);
  remap_dynamic_block_data_handles(object.data, map);
}

void remap_associative_object_handles(AssociativeObject& object, const HandleMap& map) {
  if (map.empty()) return;
  remap_common_object_handles(object, map);
  // The four optional parts are tested independently, without else, so an object that carries
  // several has each of them rewritten.
  if (auto& d = object.dependency) {
    for (Handle& h : d->references) map.remap(h);
    map.remap(d->owned);
  }
  if (auto& a = object.action) {
    map.remap(a->reference);
    map.remap(a->owned);
    for (auto& link : a->dependencies) map.remap(link.handle);
    map.remap(a->owned_params);
    remap_assoc_value_params(a->value_params, map);
  }
  if (auto& p = object.action_param) {
    map.remap(p->owned);
    // The extra handles are optional inside an optional part, hence the second test.
    if (p->extra)
      for (Handle& h : *p->extra) map.remap(h);
  }
  if (auto& b = object.action_body) {
    map.remap(b->handles);
    remap_assoc_value_params(b->value_params, map);
    map.remap(b->reference);
  }
  map.remap(object.value);
  map.remap(object.references);
  map.remap(object.handles);
  for (auto& e : object.entries) {
    map.remap(e.handles);
    map.remap(e.second_handles);
    for (auto& r : e.optional_references) map.remap(r);
  }
  remap_assoc_data_handles(object.data, map);
}

void remap_misc_object_handles(MiscObjectRecord& object, const HandleMap& map) {
  if (map.empty()) return;
  remap_common_object_handles(object, map);
  MiscObject& v = object.value;
  map.remap(v.optional_reference);
  map.remap(v.references);
  map.remap(v.handles);
  // The loop runs over pointers to the two lists. A braced list of the vectors themselves would
  // hold copies, and the rewritten handles would be lost.
  for (auto* list : {&v.entries, &v.second_entries}) {
    for (auto& e : *list) {
      map.remap(e.handle);
      map.remap(e.handles);
      map.remap(e.items);
    }
  }
  if (v.optional_handles) map.remap(*v.optional_handles);
  // The render and view-representation record is held through a pointer that may be null; only a
  // present one is visited.
  if (RenderViewRepData* data = v.data.get()) remap_render_viewrep_handles(*data, map);
}

void remap_object_references(CadObject& object, const HandleMap& map) {
  if (map.empty()) return;
  remap_common_object_handles(object, map);
  // The cases use the result of get_if without a test, so they rely on kind() agreeing with the
  // type the object really holds.
  switch (object.kind()) {
    case ObjectKind::Dictionary:
      map.remap(object.get_if<Dictionary>()->entries);
      break;
    case ObjectKind::DictionaryWithDefault: {
      auto* d = object.get_if<DictionaryWithDefault>();
      map.remap(d->entries);
      // The default entry follows its object too, so that it never names a record it did not mean.
      map.remap(d->default_entry);
      break;
    }
    case ObjectKind::Layout: {
      auto* l = object.get_if<Layout>();
      map.remap(l->block_record);
      map.remap(l->last_active_viewport);
      map.remap(l->named_ucs);
      map.remap(l->base_ucs);
      map.remap(l->plot.shade_plot);
      map.remap(l->plot.plot_view);
      map.remap(l->viewport_handles);
      // Raw pairs keep handles as text, so they are parsed, looked up and written back as
      // hexadecimal. Text that does not parse, or whose handle the map gives nothing for, keeps
      // its exact spelling: "+2A" is looked up as 42 and retains its plus sign unless a new handle
      // is found.
      if (l->raw_plot_settings) {
        for (auto& pair : *l->raw_plot_settings) {
          if (pair.code != 333) continue;
          auto h = hex_handle_text(pair.text);
          if (!h) continue;
          if (auto to = map.get(*h)) pair.text = to->to_hex();
        }
      }
      break;
    }
    case ObjectKind::PlotSettings: {
      auto* p = object.get_if<PlotSettings>();
      map.remap(p->plot.shade_plot);
      map.remap(p->plot.plot_view);
      break;
    }
    case ObjectKind::XRecord: {
      auto* x = object.get_if<XRecord>();
      map.remap(x->values);
      map.remap(x->references);
      break;
    }
    case ObjectKind::GeoData:
      map.remap(object.get_if<GeoData>()->host_block);
      break;
    case ObjectKind::ObjectContextData: {
      auto* c = object.get_if<ObjectContextData>();
      map.remap(c->scale_handle);
      map.remap(c->mleader_third_reference);
      // The context data is a variant, so at most one of the four kinds tested from here on
      // matches; the rest give null.
      if (auto* d = std::get_if<DimensionContextData>(&c->data)) map.remap(d->block);
      if (auto* m = std::get_if<MLeaderContext>(&c->data)) {
        map.remap(m->text_style);
        map.remap(m->block_content);
        for (auto& branch : m->leaders)
          for (auto& line : branch.lines) {
            map.remap(line.line_type);
            map.remap(line.arrowhead);
          }
      }
      // The embedded text may be absent. When present it has its own owner, reactors and extension
      // dictionary, which the common step does not reach because it sees only the outer object.
      if (auto* a = std::get_if<MTextAttributeContextData>(&c->data); a && a->mtext) {
        map.remap(a->mtext->scale_handle);
        map.remap(a->mtext->owner_handle);
        map.remap(a->mtext->reactors);
        if (a->mtext->xdictionary_handle) map.remap(*a->mtext->xdictionary_handle);
      }
      if (auto* v = std::get_if<HatchViewContextData>(&c->data)) map.remap(v->view_handle);
      break;
    }
    case ObjectKind::TableStyle: {
      auto* t = object.get_if<TableStyle>();
      // Pointers to the three members make the change land in the style itself and not in
      // temporary copies.
      for (TableCellStyle* row : {&t->data_cells, &t->header_cells, &t->title_cells}) map.remap(row->text_style_handle);
      map.remap(t->aux_handle);
      // Shared by the single optional cell style and the styles in the list, so both get the same
      // treatment of text style and grid line types.
      const auto remap_style = [&](MapCellStyle& s) {
        map.remap(s.text_style);
        for (auto& g : s.grid_formats) map.remap(g.linetype);
      };
      if (t->cell_style) remap_style(*t->cell_style);
      for (auto& cell : t->cell_styles) remap_style(cell.style);
      break;
    }
    case ObjectKind::DatabaseRecord: {
      auto* r = object.get_if<DatabaseRecord>();
      map.remap(r->associated_object);
      map.remap(r->second_handle);
      for (auto& s : r->cell_styles) {
        map.remap(s.text_style);
        for (auto& g : s.grid_formats) map.remap(g.linetype);
      }
      map.remap(r->object_handles);
      for (auto& e : r->layer_entries) map.remap(e.id_buffer);
      for (auto& c : r->cells) map.remap(c.handle);
      break;
    }
    case ObjectKind::LineStyleObject: {
      auto* l = object.get_if<LineStyleObject>();
      map.remap(l->reference);
      map.remap(l->handles);
      map.remap(l->entries);
      map.remap(l->values);
      map.remap(l->object_references);
      remap_linestyle_data_handles(l->data, map);
      break;
    }
    case ObjectKind::ProxyObject: {
      auto* p = object.get_if<ProxyObject>();
      map.remap(p->values);
      map.remap(p->object_references);
      break;
    }
    case ObjectKind::UnknownObject: {
      auto* u = object.get_if<UnknownObject>();
      // The values are of mixed types; those holding a Handle are rewritten even though the
      // object's kind is not known.
      for (auto& v : u->values)
        if (Handle* h = std::get_if<Handle>(&v.value)) map.remap(*h);
      map.remap(u->object_references);
      break;
    }
    case ObjectKind::TableContent:
      remap_table_content_handles(*object.get_if<TableContent>(), map);
      break;
    case ObjectKind::BlockVisibilityParameter:
      remap_visibility_parameter_handles(object.get_if<BlockVisibilityParameter>()->data, map);
      break;
    case ObjectKind::DynamicBlockObject:
      remap_dynamic_block_object_handles(*object.get_if<DynamicBlockObject>(), map);
      break;
    case ObjectKind::AssociativeObject:
      remap_associative_object_handles(*object.get_if<AssociativeObject>(), map);
      break;
    case ObjectKind::MiscObject:
      remap_misc_object_handles(*object.get_if<MiscObjectRecord>(), map);
      break;
    case ObjectKind::Field:
      remap_field_object_handles(*object.get_if<Field>(), map);
      break;
    case ObjectKind::FieldList:
      remap_field_list_handles(*object.get_if<FieldList>(), map);
      break;
    // Other kinds get only the common references rewritten. Because of this default the compiler
    // does not point out a kind without a case, so a new kind with references must be added by
    // hand.
    default:
      break;
  }
}

}  // namespace zaruziru
