// Fuzzes the framing of a DWG object record and its common entity or object data, then reads texts,
// handles and true colours through the record's source rules.
// Byte 0: bits 0-2 the version, bits 3-4 entity / object / MULTILEADER. The rest: the objects data,
// with the record at offset 0.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dwg_fuzz_input.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zaruziru;
  if (size < 2) return 0;
  const CadVersion version = fuzzing::kVersions[data[0] & 7];
  const unsigned form = (data[0] >> 3) & 3;
  ObjectsSection section{std::make_shared<const std::vector<std::uint8_t>>(
                             fuzzing::with_record_check(std::vector<std::uint8_t>(data + 1, data + size), version)),
                         {},
                         TextEncoding::Windows1252, version};
  (void)peek_record_type(section, 0);
  auto frame = DwgObjectReader::read_record_frame(section, 0);
  if (!frame) return 0;
  DwgObjectReader& r = frame->reader;
  if (form == 0 || form == 2) {
    auto common = r.read_common_entity_data(section, form == 2 ? dwg::object_kind::kMultiLeader : frame->type_code);
    if (common.reactors.size() > 100'000) __builtin_trap();
    if (common.graphics && common.graphics->size() > size) __builtin_trap();
  } else {
    auto common = r.read_common_object_data(section, frame->type_code);
    if (common.reactors.size() > 100'000) __builtin_trap();
  }
  for (int i = 0; i < 4; ++i) {
    (void)r.read_text();
    (void)r.read_handle();
    (void)r.read_true_color();
    (void)r.data.read_bit_double();
  }
  (void)r.ran_over();
  return 0;
}
