// The groups that open every OBJECTS record: the type name, the handle, the application groups of
// the kind's head form and the owner.
#include "zaruziru/document/document.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/objects/object_writer.hpp"
#include "zaruziru/io/dxf/writer/records/application_groups.hpp"

namespace zaruziru {

namespace {

// The reactors and extension dictionary of an object, its own or those the document keeps beside it
// (the readers keep a dictionary's reactors by its handle).
void write_held_links(DxfSectionWriter& section, const Document& document, const CadObject& object) {
  std::span<const Handle> reactors = object.reactors;
  if (reactors.empty())
    if (const auto it = document.reactors_by_handle.find(object.handle); it != document.reactors_by_handle.end())
      reactors = it->second;
  section.write_held_reactors(reactors);
  std::optional<Handle> xdictionary = object.xdictionary_handle;
  if (!xdictionary)
    if (const auto it = document.xdictionary_owners.find(object.handle); it != document.xdictionary_owners.end())
      xdictionary = it->second;
  section.write_held_xdictionary(xdictionary);
}

}  // namespace

void ObjectSection::head(std::string_view type_name, const CadObject& object, ObjectHead form) {
  w.write_string(0, type_name);
  w.write_handle(5, handle);
  Handle owner = object.owner_handle;
  switch (form) {
    case ObjectHead::Plain: break;
    case ObjectHead::HeldLinks: write_held_links(section, document, object); break;
    case ObjectHead::OwnerRepaired:
      write_held_links(section, document, object);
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
