#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zaruziru {

// Appends `length` bytes copied from `distance` bytes back (distance >= 1, within the buffer), with
// the meaning of a byte-by-byte copy: a distance shorter than the length repeats the last bytes.
// The caller has checked that `dst + length` lies inside its buffer; this copies without further checks.
inline void copy_match(std::uint8_t* dst, std::size_t distance, std::size_t length) {
  const std::uint8_t* src = dst - distance;
  if (distance >= length) {
    std::memcpy(dst, src, length);
    return;
  }
  if (distance == 1) {
    std::memset(dst, *src, length);
    return;
  }
  // The bytes from src repeat with period `distance`; every copy below reads only bytes already
  // written, and the span it may read doubles each time.
  std::size_t done = 0;
  while (done < length) {
    const std::size_t chunk = std::min(length - done, distance + done);
    std::memcpy(dst + done, src, chunk);
    done += chunk;
  }
}

}  // namespace zaruziru
