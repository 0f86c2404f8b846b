#pragma once

// The dash pattern of a wire, kept apart from the wire record: most wires are continuous and carry
// none, and the dashed wires of a drawing draw a handful of patterns, so the wires that draw one
// pattern hold one shared, unchanging copy of it.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

namespace vorn {

struct WireDash {
  // Positive dash, negative gap, 0 dot, in world units; the pattern repeats every `pattern_length`,
  // and length 0 is continuous.
  std::array<float, 8> pattern{};
  float pattern_length = 0.0f;
  // Where the pattern's phase sits at the wire's end, when conversion placed it (multiline elements).
  std::optional<float> align_end{};
  // The dashes start at the wire's first point instead of being centred on its length.
  bool from_start = false;

  bool operator==(const WireDash&) const = default;
};

// A wire's dash pattern through one pointer: none for a continuous wire (every field its default),
// else a shared value that is never changed in place: a wire whose pattern changes takes another.
// Copies share the value; a thread's recent patterns are shared by the values set on it as well.
class WireDashRef {
 public:
  WireDashRef() = default;
  WireDashRef(const WireDash& dash) : shared_(share(dash)) {}  // NOLINT: set as the value it holds
  WireDashRef(const WireDashRef& other) : shared_(other.shared_) { retain(shared_); }
  WireDashRef(WireDashRef&& other) noexcept : shared_(std::exchange(other.shared_, nullptr)) {}
  WireDashRef& operator=(const WireDashRef& other) {
    retain(other.shared_);
    release(std::exchange(shared_, other.shared_));
    return *this;
  }
  WireDashRef& operator=(WireDashRef&& other) noexcept {
    if (this != &other) release(std::exchange(shared_, std::exchange(other.shared_, nullptr)));
    return *this;
  }
  WireDashRef& operator=(const WireDash& dash) {
    release(std::exchange(shared_, share(dash)));
    return *this;
  }
  ~WireDashRef() { release(shared_); }

  const WireDash& operator*() const { return shared_ ? shared_->value : kContinuous; }
  const WireDash* operator->() const { return &**this; }

  bool operator==(const WireDashRef& o) const { return shared_ == o.shared_ || **this == *o; }

 private:
  struct Shared {
    std::atomic<std::uint32_t> users;
    WireDash value;
  };

  static constexpr WireDash kContinuous{};

  // The shared value for `dash` (none for the continuous one), with one more user.
  static Shared* share(const WireDash& dash);
  static void retain(Shared* s) {
    if (s) s->users.fetch_add(1, std::memory_order_relaxed);
  }
  static void release(Shared* s) {
    if (s && s->users.fetch_sub(1, std::memory_order_acq_rel) == 1) delete s;
  }

  Shared* shared_ = nullptr;
};
static_assert(sizeof(WireDashRef) == sizeof(void*));

}  // namespace vorn
