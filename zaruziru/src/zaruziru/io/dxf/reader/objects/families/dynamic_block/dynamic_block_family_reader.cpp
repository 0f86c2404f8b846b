// The dynamic-block family's entry point in the OBJECTS section.
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/reader/objects/families/dynamic_block/dynamic_block_reader.hpp"
#include "zaruziru/io/dxf/reader/objects/families/family_readers.hpp"

namespace zaruziru::object_reading {

// A visibility parameter is kept as its parameter record alone, which carries its own copies of
// the handle and owner: once among the objects and once in the drawing's map of visibility
// parameters. The reactors, extension dictionary and names of the object are dropped.
CadResult<ObjectPtr> read_dynamic_block_family_record(ObjectReadContext& context) {
  auto object = read_dynamic_block_object_family(context.stream(), context.name, context.version());
  if (!object) return std::unexpected(std::move(object.error()));
  if (auto* visibility = std::get_if<VisibilityParameterData>(&object->data)) {
    BlockVisibilityParameter parameter;
    parameter.handle = visibility->handle;
    parameter.owner_handle = visibility->owner_handle;
    parameter.data = std::move(*visibility);
    return share_object(std::move(parameter));
  }
  return share_object(std::move(*object));
}

}  // namespace zaruziru::object_reading
