#include "io/dwg/dwg_record_decoders.hpp"

namespace zaruziru {

DwgRecordDecoders installed_dwg_record_decoders() {
  // No record decoder is built in yet: a read ends with the extracted sections.
  return DwgRecordDecoders{};
}

}  // namespace zaruziru
