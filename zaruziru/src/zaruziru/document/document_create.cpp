#include "zaruziru/document/document.hpp"

namespace zaruziru {

Document::Document() { create_defaults(); }

Handle Document::allocate_handle() {
  Handle h = header.handseed > next_handle ? header.handseed : next_handle;
  if (h.value >= kFirstDamagedHandleSeed) h = next_handle_seed();
  Handle after{h.value == UINT64_MAX ? h.value : h.value + 1};
  header.handseed = after;
  next_handle = after;
  return h;
}

namespace {

// Gives the entry the next handle and adds it to its table; the result is that handle.
template <class T>
Handle add_with_next_handle(Document& d, SymbolTable<T>& table, T entry) {
  entry.handle = d.allocate_handle();
  const Handle h = entry.handle;
  (void)table.add(std::move(entry));
  return h;
}

// Stores one of the standard objects under its handle, owned by `owner`.
template <class T>
void insert_owned(Document& d, T object, Handle h, Handle owner) {
  object.handle = h;
  object.owner_handle = owner;
  d.insert_object(std::move(object));
}

// The standard objects take a block of sixteen consecutive handles; these are their places in it.
enum StandardObject : std::uint64_t {
  kGroupDictionary,
  kMLineStyleDictionary,
  kLayoutDictionary,
  kPlotSettingsDictionary,
  kPlotStyleNameDictionary,
  kMaterialDictionary,
  kColorDictionary,
  kVisualStyleDictionary,
  kMLeaderStyleDictionary,
  kTableStyleDictionary,
  kStandardMLineStyle,
  kStandardMLeaderStyle,
  kStandardTableStyle,
  kModelLayout,
  kPaperLayout,
  kNormalPlotStyle,
  kStandardObjectCount,
};

// The entries of the root dictionary, in their order.
constexpr std::pair<const char*, StandardObject> kRootEntries[] = {
    {"ACAD_GROUP", kGroupDictionary},
    {"ACAD_MLINESTYLE", kMLineStyleDictionary},
    {"ACAD_LAYOUT", kLayoutDictionary},
    {"ACAD_PLOTSETTINGS", kPlotSettingsDictionary},
    {"ACAD_PLOTSTYLENAME", kPlotStyleNameDictionary},
    {"ACAD_MATERIAL", kMaterialDictionary},
    {"ACAD_COLOR", kColorDictionary},
    {"ACAD_VISUALSTYLE", kVisualStyleDictionary},
    {"ACAD_MLEADERSTYLE", kMLeaderStyleDictionary},
    {"ACAD_TABLESTYLE", kTableStyleDictionary},
};

// The entries of the dictionaries under the root; those not listed start empty. The plot style
// name dictionary is a dictionary with default and is made apart.
struct DictionaryEntry {
  StandardObject dictionary;
  const char* name;
  StandardObject object;
};
constexpr DictionaryEntry kDictionaryEntries[] = {
    {kMLineStyleDictionary, "Standard", kStandardMLineStyle},
    {kMLeaderStyleDictionary, "Standard", kStandardMLeaderStyle},
    {kTableStyleDictionary, "Standard", kStandardTableStyle},
    {kLayoutDictionary, "Model", kModelLayout},
    {kLayoutDictionary, "Layout1", kPaperLayout},
};

// The classes of a new drawing, those of its standard objects first, listed once: every document
// starts from them, and copies share them until one is changed.
const DxfClassList& new_drawing_classes() {
  static const DxfClassList classes = [] {
    static constexpr std::pair<const char*, const char*> kOwnClasses[] = {
        {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault"},
        {"DICTIONARYVAR", "AcDbDictionaryVar"},
        {"LAYOUT", "AcDbLayout"},
        {"ACDBPLACEHOLDER", "AcDbPlaceHolder"},
        {"PLOTSETTINGS", "AcDbPlotSettings"},
        {"SCALE", "AcDbScale"},
    };
    DxfClassList list;
    for (const auto& [dxf, cpp] : kOwnClasses) list.add_if_absent(DxfClass::new_named(dxf, cpp));
    list.add_default_classes();
    return list;
  }();
  return classes;
}

}  // namespace

// A new drawing's standard records, each given its handle in a fixed order: readers merge files
// into these records and writers emit them as they are.
void Document::create_defaults() {
  // Fixed handles of the table objects and of the root dictionary (4 is not used).
  block_records.handle = header.block_record_table_handle = Handle{1};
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

  header.current_layer_handle = add_with_next_handle(*this, layers, Layer("0"));
  header.continuous_linetype_handle = add_with_next_handle(*this, linetypes, LineType::continuous());
  header.current_linetype_handle = header.bylayer_linetype_handle =
      add_with_next_handle(*this, linetypes, LineType("ByLayer"));
  header.byblock_linetype_handle = add_with_next_handle(*this, linetypes, LineType("ByBlock"));
  const Handle standard_text = add_with_next_handle(*this, text_styles, TextStyle("Standard"));
  header.current_text_style_handle = standard_text;

  // Each space block record reserves the two handles after its own for its BLOCK and ENDBLK. The
  // records are added once their layouts have handles.
  auto make_space_block = [this](const char* name) {
    BlockRecord record(name);
    record.handle = allocate_handle();
    record.block_entity_handle = allocate_handle();
    record.end_block_handle = allocate_handle();
    return record;
  };
  BlockRecord model = make_space_block("*Model_Space");
  header.model_space_block_handle = model.handle;
  BlockRecord paper = make_space_block("*Paper_Space");
  header.paper_space_block_handle = paper.handle;

  DimStyle standard_dim("Standard");
  standard_dim.dimtxsty = standard_text;
  header.current_dim_style_handle = add_with_next_handle(*this, dim_styles, std::move(standard_dim));
  header.dim_text_style_handle = standard_text;
  header.dim_linetype_handle = header.byblock_linetype_handle;
  header.dim_ext_line1_linetype_handle = header.byblock_linetype_handle;
  header.dim_ext_line2_linetype_handle = header.byblock_linetype_handle;

  for (const char* name : {"ACAD", "AcadAnnotative", "AcCmTransparency"}) add_with_next_handle(*this, app_ids, AppId(name));
  add_with_next_handle(*this, vports, VPort("*Active"));

  const std::uint64_t first = allocate_handle().value;
  for (std::uint64_t i = 1; i < kStandardObjectCount; ++i) allocate_handle();
  auto H = [first](StandardObject object) { return Handle{first + object}; };
  header.group_dictionary_handle = H(kGroupDictionary);
  header.mline_style_dictionary_handle = H(kMLineStyleDictionary);
  header.layout_dictionary_handle = H(kLayoutDictionary);
  header.plot_settings_dictionary_handle = H(kPlotSettingsDictionary);
  header.plot_style_name_dictionary_handle = H(kPlotStyleNameDictionary);
  header.material_dictionary_handle = H(kMaterialDictionary);
  header.color_dictionary_handle = H(kColorDictionary);
  header.visual_style_dictionary_handle = H(kVisualStyleDictionary);
  header.current_mline_style_handle = H(kStandardMLineStyle);
  model.layout_handle = H(kModelLayout);
  paper.layout_handle = H(kPaperLayout);
  const Handle model_handle = model.handle;
  const Handle paper_handle = paper.handle;
  (void)block_records.add(std::move(model));
  (void)block_records.add(std::move(paper));

  // The root dictionary and the dictionaries it lists.
  const Handle root = header.named_objects_dictionary_handle;
  Dictionary named;
  for (const auto& [name, object] : kRootEntries) {
    named.add_entry(name, H(object));
    if (object == kPlotStyleNameDictionary) continue;
    Dictionary listed;
    for (const auto& entry : kDictionaryEntries)
      if (entry.dictionary == object) listed.add_entry(entry.name, H(entry.object));
    insert_owned(*this, std::move(listed), H(object), root);
  }
  insert_owned(*this, std::move(named), root, Handle{});

  DictionaryWithDefault plot_style_names;
  plot_style_names.add_entry("Normal", H(kNormalPlotStyle));
  plot_style_names.default_entry = H(kNormalPlotStyle);
  insert_owned(*this, std::move(plot_style_names), H(kPlotStyleNameDictionary), root);
  insert_owned(*this, PlaceHolder{}, H(kNormalPlotStyle), H(kPlotStyleNameDictionary));

  // The standard styles and the two layouts.
  MLineStyle mline("Standard");
  mline.elements.push_back(MLineStyleElement{"BYLAYER", 0.5, Color::by_layer()});
  mline.elements.push_back(MLineStyleElement{"BYLAYER", -0.5, Color::by_layer()});
  insert_owned(*this, std::move(mline), H(kStandardMLineStyle), H(kMLineStyleDictionary));

  MultiLeaderStyle mleader("Standard");
  mleader.text_style_handle = standard_text;
  insert_owned(*this, std::move(mleader), H(kStandardMLeaderStyle), H(kMLeaderStyleDictionary));

  TableStyle table("Standard");
  table.set_text_style("Standard", false, standard_text);
  insert_owned(*this, std::move(table), H(kStandardTableStyle), H(kTableStyleDictionary));

  Layout model_layout("Model");
  model_layout.block_record = model_handle;
  model_layout.layout_flags = 1;
  model_layout.tab_order = 0;
  insert_owned(*this, std::move(model_layout), H(kModelLayout), H(kLayoutDictionary));

  Layout paper_layout("Layout1");
  paper_layout.block_record = paper_handle;
  paper_layout.layout_flags = 0;
  paper_layout.tab_order = 1;
  insert_owned(*this, std::move(paper_layout), H(kPaperLayout), H(kLayoutDictionary));

  classes = new_drawing_classes();
}

}  // namespace zaruziru
