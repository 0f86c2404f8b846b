#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/embedded/proxy_payload/chunked_data.hpp"

namespace zaruziru {

// The value of one stored pair of a registered-class record. The variant's index is the value kind
// of the payload: 0 text, 1 flag, 2 byte, 3 16-bit, 4 32-bit, 5 64-bit, 6 double, 7 handle, 8 bytes.
using RegisteredClassValue = std::variant<std::string, bool, std::uint8_t, std::int16_t, std::int32_t, std::int64_t,
                                          double, Handle, std::vector<std::uint8_t>>;

struct RegisteredClassEntry {
  std::string text;
  std::int32_t group_code = 0;
  RegisteredClassValue value;

  bool operator==(const RegisteredClassEntry&) const = default;
};

// A registered-class entity or object as carried inside proxy data.
struct RegisteredClassPayload {
  std::string first_name;
  std::string second_name;
  std::vector<RegisteredClassEntry> entries;
  ChunkedData data;

  bool operator==(const RegisteredClassPayload&) const = default;
};

// The marker at the start of every payload: 25 characters and a zero byte.
inline constexpr std::string_view kRegisteredClassMarker{"ZARUZIRU-REGISTERED-CLASS\0", 26};
inline constexpr std::uint32_t kMaxRegisteredClassEntries = 1'000'000;

ChunkedData encode_registered_class_payload(std::string_view first_name, std::string_view second_name,
                                            const std::vector<RegisteredClassEntry>& entries, const ChunkedData& data);

// Nothing when the proxy data is not a payload of this form; the caller then keeps an ordinary proxy.
std::optional<RegisteredClassPayload> decode_registered_class_payload(const ChunkedData& proxy_data);

}  // namespace zaruziru
