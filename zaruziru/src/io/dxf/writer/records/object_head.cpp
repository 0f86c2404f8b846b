// The groups that open every OBJECTS record: the type name, the handle, the application groups of
// the kind's head form and the owner.
#include "io/dxf/writer/dxf_section_writer.hpp"
#include "io/dxf/writer/objects/object_writer.hpp"

namespace zaruziru {

namespace {

void write_reactors(DxfStreamWriter& w, const std::vector<Handle>& reactors) {
  if (reactors.empty()) return;
  w.write_string(102, "{ACAD_REACTORS");
  for (Handle h : reactors) w.write_handle(330, h);
  w.write_string(102, "}");
}

void write_xdictionary(DxfStreamWriter& w, Handle h) {
  w.write_string(102, "{ACAD_XDICTIONARY");
  w.write_handle(360, h);
  w.write_string(102, "}");
}

}  // namespace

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
      write_reactors(w, object.reactors);
      if (object.xdictionary_handle) write_xdictionary(w, *object.xdictionary_handle);
      break;
    case ObjectHead::ReactorsOnly: write_reactors(w, object.reactors); break;
    case ObjectHead::Layout: {
      const auto& xdictionary = object.xdictionary_handle;
      if (xdictionary && !xdictionary->is_null() && section.passes(*xdictionary)) write_xdictionary(w, *xdictionary);
      bool any = false;
      for (Handle h : object.reactors) {
        if (!section.passes(h)) continue;
        if (!any) w.write_string(102, "{ACAD_REACTORS");
        any = true;
        w.write_handle(330, h);
      }
      if (any) w.write_string(102, "}");
      break;
    }
    case ObjectHead::OwnerAsReactor:
      if (!owner.is_null()) write_reactors(w, {owner});
      break;
  }
  w.write_handle(330, owner);
}

}  // namespace zaruziru
