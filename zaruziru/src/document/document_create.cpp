/*
 * Gives every newly constructed Document a complete set of standard tables, blocks, styles,
 * dictionaries and layouts, linked to each other by handle. The table objects and the root
 * dictionary take fixed handles; the other records draw theirs from allocate_handle, so the order
 * of those calls decides their values. Records are moved into their containers once filled in,
 * which is why handles needed later are copied out first. The header repeats many of these handles
 * and has to agree with the records.
 */
#include "document/document.hpp"

namespace zaruziru {

Document::Document() { create_defaults(); }

// Returns the larger of the two counters and moves both past it, so that raising either one is
// enough to keep new handles clear of those in use. With handseed 0x50 and next_handle 0x30 it
// returns 0x50 and leaves both at 0x51. At UINT64_MAX the counters stay put instead of wrapping to
// 0.
Handle Document::allocate_handle() {
  Handle h = header.handseed > next_handle ? header.handseed : next_handle;
  Handle after{h.value == UINT64_MAX ? h.value : h.value + 1};
  header.handseed = after;
  next_handle = after;
  return h;
}

// A new drawing's standard records, each given its handle in a fixed order: readers merge files
// into these records and writers emit them as they are.
void Document::create_defaults() {
  // Fixed handles of the table objects and of the root dictionary (4 is not used).
  block_records.handle = header.block_record_table_handle = Handle{1};
  // Each chained assignment stores one value in the table and in the header, so the two cannot
  // disagree.
  layers.handle = header.layer_table_handle = Handle{2};
  text_styles.handle = header.text_style_table_handle = Handle{3};
  linetypes.handle = header.linetype_table_handle = Handle{5};
  views.handle = header.view_table_handle = Handle{6};
  ucss.handle = header.ucs_table_handle = Handle{7};
  vports.handle = header.vport_table_handle = Handle{8};
  app_ids.handle = header.app_id_table_handle = Handle{9};
  dim_styles.handle = header.dim_style_table_handle = Handle{10};
  viewport_entity_headers.handle = header.viewport_entity_header_table_handle = Handle{11};
  header.named_objects_dictionary_handle = Handle{12};

  Layer layer0("0");
  layer0.handle = allocate_handle();
  // The header takes the handle before the move below, after which layer0 must not be read.
  header.current_layer_handle = layer0.handle;
  (void)layers.add(std::move(layer0));

  LineType continuous = LineType::continuous();
  continuous.handle = allocate_handle();
  header.continuous_linetype_handle = continuous.handle;
  (void)linetypes.add(std::move(continuous));

  LineType by_layer("ByLayer");
  by_layer.handle = allocate_handle();
  // ByLayer fills two header roles: the current linetype of a new drawing and the fixed reference
  // to ByLayer itself.
  header.current_linetype_handle = by_layer.handle;
  header.bylayer_linetype_handle = by_layer.handle;
  (void)linetypes.add(std::move(by_layer));

  LineType by_block("ByBlock");
  by_block.handle = allocate_handle();
  header.byblock_linetype_handle = by_block.handle;
  (void)linetypes.add(std::move(by_block));

  TextStyle standard_text("Standard");
  standard_text.handle = allocate_handle();
  // Kept apart because the text style is moved away next, while the header, dimension style,
  // multileader style and table style still need to point at it.
  const Handle standard_text_handle = standard_text.handle;
  header.current_text_style_handle = standard_text_handle;
  (void)text_styles.add(std::move(standard_text));

  // Each space block record reserves the two handles after its own for its BLOCK and ENDBLK.
  auto make_space_block = [this](const char* name) {
    BlockRecord record(name);
    Handle h = allocate_handle();
    record.handle = h;
    record.block_entity_handle = allocate_handle();
    record.end_block_handle = allocate_handle();
    return record;
  };
  // Both space records stay local for now: their layout handles come from the block reserved
  // further down, and they are added to the table only once those are set.
  BlockRecord model = make_space_block("*Model_Space");
  header.model_space_block_handle = model.handle;
  BlockRecord paper = make_space_block("*Paper_Space");
  header.paper_space_block_handle = paper.handle;

  DimStyle standard_dim("Standard");
  standard_dim.handle = allocate_handle();
  standard_dim.dimtxsty = standard_text_handle;
  header.current_dim_style_handle = standard_dim.handle;
  header.dim_text_style_handle = standard_text_handle;
  // The dimension line and both extension lines start as ByBlock, so that linetype must already
  // have its handle.
  header.dim_linetype_handle = header.byblock_linetype_handle;
  header.dim_ext_line1_linetype_handle = header.byblock_linetype_handle;
  header.dim_ext_line2_linetype_handle = header.byblock_linetype_handle;
  (void)dim_styles.add(std::move(standard_dim));

  for (const char* name : {"ACAD", "AcadAnnotative", "AcCmTransparency"}) {
    AppId app(name);
    app.handle = allocate_handle();
    (void)app_ids.add(std::move(app));
  }

  VPort active("*Active");
  active.handle = allocate_handle();
  (void)vports.add(std::move(active));

  // A block of sixteen handles for the standard objects.
  const std::uint64_t w = allocate_handle().value;
  // The call above gave w; these fifteen reserve w + 1 to w + 15, and no other allocation may come
  // between them, or the offsets used by H would hit foreign handles.
  for (int i = 1; i < 16; ++i) allocate_handle();
  // Offsets 0 to 9 are dictionaries, 10 to 12 the Standard multiline, multileader and table
  // styles, 13 and 14 the two layouts, and 15 the plot style placeholder. If w is 0x30, H(15) is
  // 0x3F.
  auto H = [w](std::uint64_t offset) { return Handle{w + offset}; };
  header.group_dictionary_handle = H(0);
  header.mline_style_dictionary_handle = H(1);
  header.layout_dictionary_handle = H(2);
  header.plot_settings_dictionary_handle = H(3);
  header.plot_style_name_dictionary_handle = H(4);
  header.material_dictionary_handle = H(5);
  header.color_dictionary_handle = H(6);
  header.visual_style_dictionary_handle = H(7);
  header.current_mline_style_handle = H(10);
  // One half of a two-way link: the layouts created below point back through block_record, and
  // both directions must name the same pair.
  model.layout_handle = H(13);
  paper.layout_handle = H(14);
  const Handle model_handle = model.handle;
  const Handle paper_handle = paper.handle;
  (void)block_records.add(std::move(model));
  (void)block_records.add(std::move(paper));

  const Handle root = header.named_objects_dictionary_handle;
  auto dictionary = [&](Handle h, Handle owner) {
    Dictionary d;
    d.handle = h;
    d.owner_handle = owner;
    return d;
  };

  // The root dictionary has no owner. Its entries name objects not inserted yet, which works
  // because their handles are already reserved.
  Dictionary named = dictionary(root, Handle{});
  named.add_entry("ACAD_GROUP", H(0));
  named.add_entry("ACAD_MLINESTYLE", H(1));
  named.add_entry("ACAD_LAYOUT", H(2));
  named.add_entry("ACAD_PLOTSETTINGS", H(3));
  named.add_entry("ACAD_PLOTSTYLENAME", H(4));
  named.add_entry("ACAD_MATERIAL", H(5));
  named.add_entry("ACAD_COLOR", H(6));
  named.add_entry("ACAD_VISUALSTYLE", H(7));
  named.add_entry("ACAD_MLEADERSTYLE", H(8));
  named.add_entry("ACAD_TABLESTYLE", H(9));
  insert_object(std::move(named));

  insert_object(dictionary(H(0), root));

  Dictionary mline_dict = dictionary(H(1), root);
  mline_dict.add_entry("Standard", H(10));
  insert_object(std::move(mline_dict));

  MLineStyle mline("Standard");
  mline.handle = H(10);
  mline.owner_handle = H(1);
  // The two elements lie at offsets 0.5 and -0.5, giving parallel lines one unit apart, both
  // coloured by layer.
  mline.elements.push_back(MLineStyleElement{"BYLAYER", 0.5, Color::by_layer()});
  mline.elements.push_back(MLineStyleElement{"BYLAYER", -0.5, Color::by_layer()});
  insert_object(std::move(mline));

  Dictionary mleader_dict = dictionary(H(8), root);
  mleader_dict.add_entry("Standard", H(11));
  insert_object(std::move(mleader_dict));

  MultiLeaderStyle mleader("Standard");
  mleader.handle = H(11);
  mleader.owner_handle = H(8);
  mleader.text_style_handle = standard_text_handle;
  insert_object(std::move(mleader));

  Dictionary table_dict = dictionary(H(9), root);
  table_dict.add_entry("Standard", H(12));
  insert_object(std::move(table_dict));

  TableStyle table("Standard");
  table.handle = H(12);
  table.owner_handle = H(9);
  table.set_text_style("Standard", false, standard_text_handle);
  insert_object(std::move(table));

  Dictionary layout_dict = dictionary(H(2), root);
  layout_dict.add_entry("Model", H(13));
  layout_dict.add_entry("Layout1", H(14));
  insert_object(std::move(layout_dict));

  Layout model_layout("Model");
  model_layout.handle = H(13);
  model_layout.owner_handle = H(2);
  model_layout.block_record = model_handle;
  model_layout.layout_flags = 1;
  // Tab order starts with the model layout at 0, and the paper layout follows at 1.
  model_layout.tab_order = 0;
  insert_object(std::move(model_layout));

  Layout paper_layout("Layout1");
  paper_layout.handle = H(14);
  paper_layout.owner_handle = H(2);
  paper_layout.block_record = paper_handle;
  paper_layout.layout_flags = 0;
  paper_layout.tab_order = 1;
  insert_object(std::move(paper_layout));

  // These dictionaries start empty. Offset 4 is left out because the plot style dictionary needs
  // the type with a default entry, built next.
  for (std::uint64_t offset : {3u, 5u, 6u, 7u}) insert_object(dictionary(H(offset), root));

  DictionaryWithDefault plot_style_names;
  plot_style_names.handle = H(4);
  plot_style_names.owner_handle = root;
  plot_style_names.add_entry("Normal", H(15));
  // The default is the same placeholder that "Normal" names, so the entry and the default must
  // change together.
  plot_style_names.default_entry = H(15);
  insert_object(std::move(plot_style_names));

  PlaceHolder normal;
  normal.handle = H(15);
  normal.owner_handle = H(4);
  insert_object(std::move(normal));

  static constexpr std::pair<const char*, const char*> kOwnClasses[] = {
      {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
      {"DICTIONARYVAR", "AcDbDictionaryVar"},
      {"LAYOUT", "AcDbLayout"},
      {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
      {"PLOTSETTINGS", "AcDbPlotSettings"},
      {"SCALE", "AcDbScale"},
  };
  // Skips a class that is already registered, so none of these names is entered twice.
  for (const auto& [dxf, cpp] : kOwnClasses) classes.add_if_absent(DxfClass::new_named(dxf, cpp));
  classes.add_default_classes();
}

}  // namespace zaruziru
