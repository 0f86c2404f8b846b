// Fuzzes the SAB reader and writer: data read and written once writes back the same bytes.
#include <cstddef>
#include <cstdint>
#include <span>

#include "zaruziru/embedded/acis/acis_model.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto parsed = zaruziru::parse_sab(bytes);
  if (!parsed) return 0;
  if (parsed->length > size) __builtin_trap();
  auto once = zaruziru::write_sab(parsed->model);
  auto again = zaruziru::parse_sab(once);
  if (!again) __builtin_trap();
  // Versions before 7 get their null pointers added on every read, so only later versions are stable.
  if (parsed->model.version_major >= 7 && zaruziru::write_sab(again->model) != once) __builtin_trap();
  zaruziru::write_sat(parsed->model);
  zaruziru::AcisData payload;
  payload.sab_bytes.assign(bytes.begin(), bytes.end());
  payload.binary = true;
  payload.format_version = 2;
  payload.point_centre();
  payload.body_translation();
  return 0;
}
