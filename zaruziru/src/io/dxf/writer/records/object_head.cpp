// The groups that open every OBJECTS record: the type name, the handle, the application groups of
// the kind's head form and the owner.
#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"
#include "io/dxf/writer/records/application_groups.hpp"

namespace zaruziru {

void ObjectSection::head(std::string_view type_name, const CadObject& object, ObjectHead form) {
  w.write_string(0, type_name);
  w.write_handle(5, handle);
  Handle owner = object.owner_handle;
  switch (form) {
    case ObjectHead::Plain: break;
    case ObjectHead::OwnerRepaired:
      // A dictionary whose owner the file does not hold is hung under the fallback owner, when
      // there is one.
      if (!owner.is_null() && !section.passes(owner) && !section.root_dictionary.is_null())
        owner = section.root_dictionary;
      break;
    case ObjectHead::Full:
      write_reactor_group(w, object.reactors);
      if (object.xdictionary_handle) write_xdictionary_group(w, *object.xdictionary_handle);
      break;
    case ObjectHead::ReactorsOnly: write_reactor_group(w, object.reactors); break;
    case ObjectHead::Layout:
      section.write_held_xdictionary(object.xdictionary_handle);
      section.write_held_reactors(object.reactors);
      break;
    case ObjectHead::OwnerAsReactor:
      if (!owner.is_null()) write_reactor_group(w, std::span<const Handle>(&owner, 1));
      break;
  }
  w.write_handle(330, owner);
}

}  // namespace zaruziru
