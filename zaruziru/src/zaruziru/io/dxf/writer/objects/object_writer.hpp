#pragma once

// The record writers of the non-graphical objects, reached through DxfSectionWriter::write_objects.
// Each writes one complete record of one object: group 0 with the type name, the object head (in
// the form the kind asks for), the kind's subclass markers and groups.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace zaruziru {

class Document;
class DxfSectionWriter;
class DxfStreamWriter;

// The object kinds with the record type that holds each.
#define ZARUZIRU_OBJECT_KINDS(X)                                                                          \
  X(Dictionary, Dictionary) X(Layout, Layout) X(XRecord, XRecord) X(Group, Group) X(MLineStyle, MLineStyle) \
  X(ImageDefinition, ImageDefinition) X(UnderlayDefinition, UnderlayDefinition) X(PlotSettings, PlotSettings) \
  X(MultiLeaderStyle, MultiLeaderStyle) X(TableStyle, TableStyle) X(TableContent, TableContent)            \
  X(Scale, Scale) X(ObjectContextData, ObjectContextData) X(SortEntitiesTable, SortEntitiesTable)          \
  X(DictionaryVar, DictionaryVar) X(VisualStyle, VisualStyle) X(Material, Material)                        \
  X(ImageDefinitionReactor, ImageDefinitionReactor) X(GeoData, GeoData) X(SpatialFilter, SpatialFilter)    \
  X(RasterVariables, RasterVariables) X(BookColor, BookColor) X(PlaceHolder, PlaceHolder)                  \
  X(DictionaryWithDefault, DictionaryWithDefault) X(WipeoutVariables, WipeoutVariables)                    \
  X(BlockVisibilityParameter, BlockVisibilityParameter) X(DynamicBlockObject, DynamicBlockObject)          \
  X(AssociativeObject, AssociativeObject) X(MiscObject, MiscObjectRecord) X(DatabaseRecord, DatabaseRecord) \
  X(Field, Field) X(FieldList, FieldList) X(ProxyObject, ProxyObject) X(LineStyleObject, LineStyleObject)  \
  X(UnknownObject, UnknownObject)

// The groups between group 5 and the owner's group 330 that open a record.
enum class ObjectHead : std::uint8_t {
  Plain,           // nothing
  OwnerRepaired,   // as HeldLinks; an owner the file does not hold becomes the fallback owner
  HeldLinks,       // the reactors and the extension dictionary that the file holds, also those kept
                   // beside the object in the document
  Full,            // the reactor group when there are reactors, the extension dictionary when there is one
  ReactorsOnly,    // the reactor group only
  Layout,          // the extension dictionary and the reactors that the file holds
  OwnerAsReactor,  // the owner as the one reactor
};

// The OBJECTS section at work: the section writer, the document, the handle of the record being
// written and what the section leaves out, for its notes.
class ObjectSection {
 public:
  ObjectSection(DxfSectionWriter& section, const Document& document);
  ObjectSection(const ObjectSection&) = delete;
  ObjectSection& operator=(const ObjectSection&) = delete;

  DxfSectionWriter& section;
  DxfStreamWriter& w;
  const Document& document;
  // The handle the record at hand is written under.
  Handle handle;

  // The dictionary written first: the header's named-object dictionary when it is an ownerless
  // DICTIONARY of the document, else the ownerless DICTIONARY with the most entries (ties to the
  // larger handle); 0 when there is none.
  Handle root_dictionary() const;
  // Writes the record of one object under the handle the write gives it; true when it was written.
  bool write(Handle stored, const CadObject& object);
  // True when the file holds a record for the object of this handle.
  bool writes(Handle h) const;

  // Group 0 with the type name, group 5, the head form's groups and group 330 with the owner.
  void head(std::string_view type_name, const CadObject& object, ObjectHead form);

  // The first MATERIAL whose extension dictionary is `xdictionary` and whose advanced values
  // differ from their defaults; nothing when there is none.
  const Material* advanced_material_of(Handle xdictionary);

  // The block record a layout is written with: the one it names, under the handle the file gives
  // that record. A layout that names no block record of the document takes, by its name, the
  // model or paper space record when no other layout has it.
  Handle layout_block_record(const Layout& layout);

  // A dictionary entry left out because the file holds no record for what it names.
  void note_dropped_entry() { ++dropped_entries_; }
  // Pushes the section's notes onto the section writer's list.
  void push_notes();

 private:
  std::size_t dropped_entries_ = 0;
  std::size_t without_kind_ = 0;
  std::size_t unknown_without_pairs_ = 0;
  bool layouts_linked_ = false;
  std::unordered_map<const Layout*, Handle> layout_records_;
  std::size_t relinked_layouts_ = 0;
  std::size_t unlinked_layouts_ = 0;
  bool materials_indexed_ = false;
  std::unordered_map<Handle, const Material*> advanced_materials_;
};

// An object of a class no decoder knows, read from a DWG file with its class's own data: it goes
// out as a proxy object (write_dwg_class_record_as_proxy).
inline bool is_dwg_class_record(const UnknownObject& object) {
  return object.form == UnknownObjectForm::Raw && object.raw_bytes.has_value() && object.data.total_bit_count > 0;
}
void write_dwg_class_record_as_proxy(ObjectSection& o, const UnknownObject& object);
// What a DWG file held of an object of a class that no decoder reads: the class, its own data, the
// bits of its string stream and its references.
struct DwgClassRecordData {
  std::string_view class_name;
  const ChunkedData& data;
  const ChunkedData& texts;
  std::span<const ObjectReference> references;
};
void write_dwg_class_record_as_proxy(ObjectSection& o, const CadObject& object, const DwgClassRecordData& record);

// Why the file holds no record of an object, or Written.
enum class ObjectRecordFate : std::uint8_t { Written, NoKnownKind, UnknownWithoutPairs };
ObjectRecordFate object_record_fate(const CadObject& object);
inline bool object_has_record(const CadObject& object) {
  return object_record_fate(object) == ObjectRecordFate::Written;
}

// Fresh handles the OBJECTS section may take (sort handles of draw-order tables), so that the
// header's handle seed stays above them.
std::uint64_t object_section_fresh_handles(const Document& document);

#define ZARUZIRU_DECLARE_OBJECT_WRITER(K, T) void write_object_record(ObjectSection& o, const T& object);
ZARUZIRU_OBJECT_KINDS(ZARUZIRU_DECLARE_OBJECT_WRITER)
#undef ZARUZIRU_DECLARE_OBJECT_WRITER

}  // namespace zaruziru
