#pragma once

// The application groups that open a record after its handle: the extension dictionary and the
// reactors, each between a 102 group that names it and a 102 "}".

#include <span>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru {

// 102 {ACAD_XDICTIONARY, 360 the dictionary, 102 }.
void write_xdictionary_group(DxfStreamWriter& w, Handle xdictionary);

// 102 {ACAD_REACTORS, 330 per reactor that `keep` accepts, 102 }; nothing when it accepts none.
template <class Keep>
void write_reactor_group(DxfStreamWriter& w, std::span<const Handle> reactors, Keep&& keep) {
  bool open = false;
  for (Handle reactor : reactors) {
    if (!keep(reactor)) continue;
    if (!open) w.write_string(102, "{ACAD_REACTORS");
    open = true;
    w.write_handle(330, reactor);
  }
  if (open) w.write_string(102, "}");
}

// Every reactor; nothing for none.
inline void write_reactor_group(DxfStreamWriter& w, std::span<const Handle> reactors) {
  write_reactor_group(w, reactors, [](Handle) { return true; });
}

}  // namespace zaruziru
