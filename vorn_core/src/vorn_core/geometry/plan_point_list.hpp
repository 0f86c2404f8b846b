#pragma once

// A wire's list of double-precision points with an optional small tag each (its snap points, its key
// vertices), held through one pointer as a PackedList is. Nearly every drawing is flat at z = 0:
// once a finished wire gives back its spare room (shrink_to_fit), a list whose every z is +0.0 keeps
// x and y alone and the tags apart, 17 bytes a snap point instead of 32 and 16 bytes a vertex
// instead of 24. Reading gives back exactly the values put in, in either form.
//
// Reading through a const list gives values (`list[i]` is a const T), so the compact form stays as
// it is. Any access that may write (a non-const element, begin() of a non-const list, push_back ...)
// first writes the points out as an ordinary list of T.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "vorn_core/geometry/indexed_value_iterator.hpp"

namespace vorn {

// How an element of a PlanPointList is taken apart and made again: its position (x, y, z) and a tag
// of one byte (none for a plain point).
template <class T>
struct PlanPointTraits;

template <>
struct PlanPointTraits<std::array<double, 3>> {
  static constexpr bool kTagged = false;
  static const std::array<double, 3>& position(const std::array<double, 3>& v) { return v; }
  static std::uint8_t tag(const std::array<double, 3>&) { return 0; }
  static std::array<double, 3> make(double x, double y, std::uint8_t) { return {x, y, 0.0}; }
};

template <class T>
class PlanPointList {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8);
  using Traits = PlanPointTraits<T>;

 public:
  using value_type = T;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;

  using const_iterator = IndexedValueIterator<PlanPointList, T>;
  using iterator = T*;

  PlanPointList() = default;
  PlanPointList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  PlanPointList(const std::vector<T>& values) { assign(values.begin(), values.end()); }  // NOLINT: as a vector converts
  template <class It>
  PlanPointList(It first, It last) {
    assign(first, last);
  }
  PlanPointList(const PlanPointList& other) { copy_from(other); }
  PlanPointList(PlanPointList&& other) noexcept : block_(std::exchange(other.block_, 0)) {}
  PlanPointList& operator=(const PlanPointList& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  PlanPointList& operator=(PlanPointList&& other) noexcept {
    if (this != &other) {
      std::free(header());
      block_ = std::exchange(other.block_, 0);
    }
    return *this;
  }
  PlanPointList& operator=(const std::vector<T>& values) {
    assign(values.begin(), values.end());
    return *this;
  }
  PlanPointList& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }
  ~PlanPointList() { std::free(header()); }

  size_type size() const { return block_ ? header()->size : 0; }
  size_type capacity() const { return block_ ? header()->capacity : 0; }
  bool empty() const { return size() == 0; }
  // Whether the list keeps x and y alone (every z +0.0).
  bool plan() const { return is_plan(); }
  // The bytes the list's block takes.
  size_type allocated_bytes() const {
    if (!block_) return 0;
    return is_plan() ? plan_bytes(header()->size) : sizeof(Header) + header()->capacity * sizeof(T);
  }
  // Where element i lies, for asking the memory for it ahead of a walk.
  const void* address_of(size_type i) const {
    if (is_plan()) return plan_xy(header()) + 2 * i;
    return wide_values(header()) + i;
  }

  const T operator[](size_type i) const {
    const Header* h = header();
    if (is_plan()) [[likely]] {
      const double* xy = plan_xy(h) + 2 * i;
      return Traits::make(xy[0], xy[1], Traits::kTagged ? plan_tags(h)[i] : std::uint8_t{0});
    }
    return wide_values(h)[i];
  }
  T& operator[](size_type i) { return data()[i]; }
  const T front() const { return (*this)[0]; }
  const T back() const { return (*this)[size() - 1]; }
  T& front() { return data()[0]; }
  T& back() { return data()[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  // The elements as an ordinary list, for writing.
  T* data() {
    widen();
    return block_ ? wide_values(header()) : nullptr;
  }
  void set(size_type i, const T& value) { data()[i] = value; }

  void reserve(size_type n) {
    widen();
    if (n > capacity()) reallocate(n);
  }
  void push_back(const T& value) {
    widen();
    if (size() == capacity()) {
      const T copy = value;  // the value may live in this list
      grow(size() + 1);
      wide_values(header())[header()->size++] = copy;
      return;
    }
    wide_values(header())[header()->size++] = value;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T{std::forward<Args>(args)...});
    return back();
  }
  void pop_back() {
    widen();
    --header()->size;
  }
  void resize(size_type n) { resize(n, T{}); }
  void resize(size_type n, const T& value) {
    widen();
    const size_type old = size();
    if (n > old) {
      const T copy = value;
      reserve(n);
      std::fill(wide_values(header()) + old, wide_values(header()) + n, copy);
    }
    if (block_) header()->size = static_cast<std::uint32_t>(n);
  }
  void clear() {
    widen();
    if (block_) header()->size = 0;
  }
  template <class It>
  void assign(It first, It last) {
    const auto n = static_cast<size_type>(std::distance(first, last));
    std::free(header());
    block_ = 0;
    if (n == 0) return;
    reallocate(n);
    std::copy(first, last, wide_values(header()));
    header()->size = static_cast<std::uint32_t>(n);
  }
  // Removes [first, last) of the ordinary list (positions from data()).
  T* erase(const T* first, const T* last) {
    T* v = data();
    const auto index = static_cast<size_type>(first - v);
    const auto n = static_cast<size_type>(last - first);
    if (n == 0) return v + index;
    std::memmove(v + index, v + index + n, (size() - index - n) * sizeof(T));
    header()->size -= static_cast<std::uint32_t>(n);
    return v + index;
  }
  // The values of [first, last) as a finished list: in the compact form when every z is +0.0, in one
  // block of their size.
  template <class It>
  static PlanPointList packed(It first, It last) {
    PlanPointList out;
    const auto n = static_cast<size_type>(std::distance(first, last));
    if (n == 0) return out;
    if (!std::all_of(first, last, flat)) {
      out.assign(first, last);
      return out;
    }
    out.write_plan(first, n);
    return out;
  }
  // Gives the spare room back, in the compact form when every z is +0.0; an empty list keeps no block.
  void shrink_to_fit() {
    if (!block_ || is_plan()) return;
    Header* h = header();
    if (h->size == 0) {
      std::free(h);
      block_ = 0;
      return;
    }
    const T* v = wide_values(h);
    if (!std::all_of(v, v + h->size, flat)) {
      if (h->size != h->capacity) reallocate(h->size);
      return;
    }
    block_ = 0;
    write_plan(v, h->size);
    std::free(h);
  }
  void swap(PlanPointList& other) noexcept { std::swap(block_, other.block_); }

  // Element by element, as a std::vector of the elements compares.
  bool operator==(const PlanPointList& o) const {
    if (size() != o.size()) return false;
    for (size_type i = 0; i < size(); ++i)
      if (!((*this)[i] == o[i])) return false;
    return true;
  }

 private:
  static constexpr std::uintptr_t kPlanTag = 1;

  struct Header {
    std::uint32_t size;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Header) == 8);

  bool is_plan() const { return (block_ & kPlanTag) != 0; }
  Header* header() const { return reinterpret_cast<Header*>(block_ & ~kPlanTag); }
  static T* wide_values(Header* h) { return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(h) + sizeof(Header)); }
  static const T* wide_values(const Header* h) {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(h) + sizeof(Header));
  }
  static double* plan_xy(Header* h) { return reinterpret_cast<double*>(reinterpret_cast<unsigned char*>(h) + sizeof(Header)); }
  static const double* plan_xy(const Header* h) {
    return reinterpret_cast<const double*>(reinterpret_cast<const unsigned char*>(h) + sizeof(Header));
  }
  static std::uint8_t* plan_tags(Header* h) { return reinterpret_cast<std::uint8_t*>(plan_xy(h) + 2 * h->size); }
  static const std::uint8_t* plan_tags(const Header* h) {
    return reinterpret_cast<const std::uint8_t*>(plan_xy(h) + 2 * h->size);
  }
  static std::size_t plan_bytes(std::size_t n) { return sizeof(Header) + n * (2 * sizeof(double) + (Traits::kTagged ? 1 : 0)); }

  static bool flat(const T& e) { return std::bit_cast<std::uint64_t>(Traits::position(e)[2]) == 0; }
  // Makes the list the compact form of the n values from `first` (every z +0.0).
  template <class It>
  void write_plan(It first, size_type n) {
    if (n > std::numeric_limits<std::uint32_t>::max() / 2) throw std::length_error("PlanPointList");
    auto* p = static_cast<Header*>(std::malloc(plan_bytes(n)));
    if (!p) throw std::bad_alloc();
    *p = Header{static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(n)};
    double* xy = plan_xy(p);
    for (size_type i = 0; i < n; ++i, ++first) {
      const T& e = *first;
      const std::array<double, 3>& pos = Traits::position(e);
      xy[2 * i] = pos[0];
      xy[2 * i + 1] = pos[1];
      if constexpr (Traits::kTagged) plan_tags(p)[i] = Traits::tag(e);
    }
    block_ = reinterpret_cast<std::uintptr_t>(p) | kPlanTag;
  }
  // A compact list written out as an ordinary one, before it may be written.
  void widen() {
    if (!is_plan()) [[likely]]
      return;
    const Header* p = header();
    const std::uint32_t n = p->size;
    auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + n * sizeof(T)));
    if (!h) throw std::bad_alloc();
    *h = Header{n, n};
    T* to = wide_values(h);
    const PlanPointList& plan_list = *this;
    for (std::uint32_t i = 0; i < n; ++i) to[i] = plan_list[i];
    std::free(const_cast<Header*>(p));
    block_ = reinterpret_cast<std::uintptr_t>(h);
  }
  void grow(size_type needed) { reallocate(std::max<size_type>(needed, std::max<size_type>(4, capacity() * 2))); }
  // Only for an ordinary list (or none).
  void reallocate(size_type n) {
    if (n > std::numeric_limits<std::uint32_t>::max() / 2) throw std::length_error("PlanPointList");
    Header* old = header();
    auto* h = static_cast<Header*>(std::realloc(old, sizeof(Header) + n * sizeof(T)));
    if (!h) throw std::bad_alloc();
    if (!old) h->size = 0;
    h->capacity = static_cast<std::uint32_t>(n);
    block_ = reinterpret_cast<std::uintptr_t>(h);
  }
  void copy_from(const PlanPointList& other) {
    std::free(header());
    block_ = 0;
    if (!other.block_ || other.size() == 0) return;
    const Header* o = other.header();
    const std::size_t bytes = other.is_plan() ? plan_bytes(o->size) : sizeof(Header) + o->size * sizeof(T);
    auto* h = static_cast<Header*>(std::malloc(bytes));
    if (!h) throw std::bad_alloc();
    std::memcpy(h, o, bytes);
    h->capacity = o->size;
    block_ = reinterpret_cast<std::uintptr_t>(h) | (other.block_ & kPlanTag);
  }

  std::uintptr_t block_ = 0;
};

// Removes the elements that `pred` holds for, as std::erase_if does; gives their count.
template <class T, class Pred>
std::size_t erase_if(PlanPointList<T>& list, Pred pred) {
  T* first = list.data();
  T* last = first + list.size();
  T* kept = std::remove_if(first, last, pred);
  const auto removed = static_cast<std::size_t>(last - kept);
  list.erase(kept, last);
  return removed;
}

}  // namespace vorn
