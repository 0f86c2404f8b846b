#include "vorn_core/geometry/wire_dash.hpp"

#include <bit>
#include <cstddef>

namespace vorn {

namespace {

bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Bit for bit, so that a shared value reads back exactly what each wire was given (-0 and NaN too).
bool same_dash(const WireDash& a, const WireDash& b) {
  for (std::size_t i = 0; i < a.pattern.size(); ++i)
    if (!same_bits(a.pattern[i], b.pattern[i])) return false;
  return same_bits(a.pattern_length, b.pattern_length) && a.align_end.has_value() == b.align_end.has_value() &&
         (!a.align_end || same_bits(*a.align_end, *b.align_end)) && a.from_start == b.from_start;
}

}  // namespace

WireDashRef::Shared* WireDashRef::share(const WireDash& dash) {
  if (same_dash(dash, kContinuous)) return nullptr;
  // The patterns this thread set last: a conversion sets the same few on wire after wire.
  struct Recent {
    std::array<Shared*, 8> values{};
    std::size_t next = 0;
    ~Recent() {
      for (Shared* s : values) release(s);
    }
  };
  thread_local Recent recent;
  for (Shared* s : recent.values)
    if (s && same_dash(s->value, dash)) {
      retain(s);
      return s;
    }
  auto* made = new Shared{{2}, dash};  // the caller's and the recent list's
  release(std::exchange(recent.values[recent.next], made));
  recent.next = (recent.next + 1) % recent.values.size();
  return made;
}

}  // namespace vorn
