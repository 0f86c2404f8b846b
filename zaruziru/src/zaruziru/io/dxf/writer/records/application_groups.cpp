// The extension dictionary and reactor groups, and their forms that name only records of the file.
#include "zaruziru/io/dxf/writer/records/application_groups.hpp"

#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"

namespace zaruziru {

void write_xdictionary_group(DxfStreamWriter& w, Handle xdictionary) {
  w.write_string(102, "{ACAD_XDICTIONARY");
  w.write_handle(360, xdictionary);
  w.write_string(102, "}");
}

void DxfSectionWriter::write_held_xdictionary(const std::optional<Handle>& xdictionary) {
  if (xdictionary && !xdictionary->is_null() && passes(*xdictionary)) write_xdictionary_group(writer, *xdictionary);
}

void DxfSectionWriter::write_held_reactors(std::span<const Handle> reactors) {
  write_reactor_group(writer, reactors, [this](Handle reactor) { return passes(reactor); });
}

}  // namespace zaruziru
