#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/basic_types/tagged_record.hpp"
#include "zaruziru/entities/extended_data.hpp"

namespace zaruziru {

// The kinds of non-graphical object in their fixed order (readers, writers and the object inspector
// switch on it).
enum class ObjectKind : std::uint8_t {
  Dictionary, Layout, XRecord, Group, MLineStyle, ImageDefinition, UnderlayDefinition, PlotSettings,
  MultiLeaderStyle, TableStyle, TableContent, Scale, ObjectContextData, SortEntitiesTable, DictionaryVar,
  VisualStyle, Material, ImageDefinitionReactor, GeoData, SpatialFilter, RasterVariables, BookColor, PlaceHolder,
  DictionaryWithDefault, WipeoutVariables, BlockVisibilityParameter, DynamicBlockObject, AssociativeObject,
  MiscObject, DatabaseRecord, Field, FieldList, ProxyObject, LineStyleObject, UnknownObject,
};

inline constexpr std::size_t kObjectKindCount = 35;

// The kind's name as written above ("Dictionary", "XRecord", ...), for notes and tests.
std::string_view object_kind_name(ObjectKind kind);

// One non-graphical object of a drawing. Every record type derives from this class through
// ObjectRecord; the document holds objects through std::shared_ptr<CadObject> and copies an object
// before it changes a shared one.
//
// The common references live here for every kind: the own handle (DXF 5), the owner (330), the
// reactors ({ACAD_REACTORS 330) and the extension dictionary ({ACAD_XDICTIONARY 360).
class CadObject : public KindCasts<CadObject> {
 public:
  Handle handle;
  Handle owner_handle;
  std::vector<Handle> reactors;
  std::optional<Handle> xdictionary_handle;
  ExtendedData extended_data;

  virtual ~CadObject() = default;

  ObjectKind kind() const noexcept { return kind_; }

  // A deep copy of the object.
  virtual std::shared_ptr<CadObject> clone() const = 0;
  // The DXF type name written for the object (some kinds choose it from their record).
  virtual std::string_view dxf_name() const = 0;

 protected:
  explicit CadObject(ObjectKind kind) noexcept : kind_(kind) {}
  CadObject(const CadObject&) = default;
  CadObject& operator=(const CadObject&) = default;

 private:
  ObjectKind kind_;
};

// Base of every object record type: fixes the kind and provides the deep copy.
template <ObjectKind K, class Derived>
using ObjectRecord = TaggedRecord<CadObject, K, Derived>;

using ObjectPtr = std::shared_ptr<CadObject>;

}  // namespace zaruziru
