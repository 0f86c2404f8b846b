#pragma once

// The high or the low parts of a wire's points, held in one block behind one pointer. Nearly every
// drawing is flat: all its points have one z. While that holds, the list keeps x and y alone (8 bytes
// a point instead of 12) and the one z once; the first point with another z turns the list into one
// of three coordinates. The points that separate runs (x NaN) count as flat when their z is NaN as
// well. Reading gives back exactly the values put in, in either form.
//
// Points are read by value: `list[i]` is a const Point3f, so that a write through it does not compile
// (a write goes through `set`).
//
// Text strokes are many points laid out in the text's own plane: `placed_split` keeps such points once
// for the high and the low list of a wire (8 bytes a point where the two lists keep 16) and places
// each point when it is read, exactly as splitting the placed point would have. Texts of the same
// content elsewhere lay out the same plane points: a pair placed from another pair's `plane()`
// (`placed_split_sharing`) keeps its own placement and reads the other's points, which never change
// and stay while any pair reads them. Any change to a list kept so first writes its points out as an
// ordinary list.

#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "vorn_core/geometry/indexed_value_iterator.hpp"

namespace vorn {

using Point3f = std::array<float, 3>;

class WirePointList {
  struct Placed;

 public:
  using value_type = Point3f;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = const Point3f;
  using const_reference = const Point3f;

  using const_iterator = IndexedValueIterator<WirePointList, Point3f>;
  using iterator = const_iterator;

  WirePointList() = default;
  WirePointList(std::initializer_list<Point3f> points) { assign(points.begin(), points.end()); }
  WirePointList(size_type n, const Point3f& value) { resize(n, value); }
  WirePointList(const std::vector<Point3f>& points) { assign(points.begin(), points.end()); }  // NOLINT: as a vector converts
  template <class It>
  WirePointList(It first, It last) {
    assign(first, last);
  }
  WirePointList(const WirePointList& other) { copy_from(other); }
  WirePointList(WirePointList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}

  // One reference to the plane points of a placed pair of lists, to place the same points again
  // elsewhere without a copy of them (placed_split_sharing). Empty for a list that is not placed.
  class Plane {
   public:
    Plane() = default;
    Plane(const Plane& other) : owner_(other.owner_) { hold(); }
    Plane(Plane&& other) noexcept : owner_(std::exchange(other.owner_, nullptr)) {}
    Plane& operator=(Plane other) noexcept {
      std::swap(owner_, other.owner_);
      return *this;
    }
    ~Plane() {
      if (owner_) WirePointList::release_placed(owner_);
    }
    size_type size() const { return owner_ ? owner_->size : 0; }
    // The plane's x, y pairs.
    const std::array<float, 2>* data() const {
      return owner_ ? reinterpret_cast<const std::array<float, 2>*>(own_values(owner_)) : nullptr;
    }
    // Whether both hold the same points, bit for bit.
    bool same_points(const std::array<float, 2>* points, size_type n) const {
      return n == size() && (n == 0 || std::memcmp(data(), points, n * sizeof(std::array<float, 2>)) == 0);
    }

   private:
    friend class WirePointList;
    explicit Plane(Placed* owner) : owner_(owner) { hold(); }
    void hold() {
      if (owner_) owner_->users.fetch_add(1, std::memory_order_relaxed);
    }
    Placed* owner_ = nullptr;
  };

  // The high and the low list of points given in a plane of their own (a point whose x is NaN
  // separates runs), read as the points (x * scale + origin x, y * scale + origin y, z) split into an
  // f32 high part and the f32 rest. Both lists share the one copy of the plane's points.
  static std::pair<WirePointList, WirePointList> placed_split(const std::vector<std::array<float, 2>>& plane,
                                                              double scale, double origin_x, double origin_y,
                                                              double z) {
    std::pair<WirePointList, WirePointList> out;
    if (plane.empty()) return out;
    if (plane.size() > std::numeric_limits<std::uint32_t>::max() / 2) throw std::length_error("WirePointList");
    auto* placed = static_cast<Placed*>(std::malloc(sizeof(Placed) + plane.size() * 2 * sizeof(float)));
    if (!placed) throw std::bad_alloc();
    new (placed) Placed{{2}, static_cast<std::uint32_t>(plane.size()), false};
    place(*placed, scale, origin_x, origin_y, z);
    std::memcpy(own_values(placed), plane.data(), plane.size() * 2 * sizeof(float));
    out.first.block_ = tagged(placed, kPlacedHigh);
    out.second.block_ = tagged(placed, kPlacedLow);
    return out;
  }
  // The same, reading the points of `plane` (which it keeps while either list reads them) instead
  // of a copy of its own.
  static std::pair<WirePointList, WirePointList> placed_split_sharing(const Plane& plane, double scale,
                                                                      double origin_x, double origin_y, double z) {
    std::pair<WirePointList, WirePointList> out;
    if (plane.size() == 0) return out;
    auto* placed = static_cast<Placed*>(std::malloc(sizeof(Placed) + sizeof(Placed*)));
    if (!placed) throw std::bad_alloc();
    new (placed) Placed{{2}, plane.owner_->size, true};
    place(*placed, scale, origin_x, origin_y, z);
    plane.owner_->users.fetch_add(1, std::memory_order_relaxed);
    std::memcpy(own_values(placed), &plane.owner_, sizeof(Placed*));
    out.first.block_ = tagged(placed, kPlacedHigh);
    out.second.block_ = tagged(placed, kPlacedLow);
    return out;
  }
  // The plane points this list reads (empty unless placed).
  Plane plane() const {
    if (!tag()) return Plane{};
    return Plane(points_owner(const_cast<Placed*>(placed_source())));
  }
  WirePointList& operator=(const WirePointList& other) {
    if (this != &other) copy_from(other);
    return *this;
  }
  WirePointList& operator=(WirePointList&& other) noexcept {
    if (this != &other) {
      release();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  WirePointList& operator=(const std::vector<Point3f>& points) {
    assign(points.begin(), points.end());
    return *this;
  }
  WirePointList& operator=(std::initializer_list<Point3f> points) {
    assign(points.begin(), points.end());
    return *this;
  }
  ~WirePointList() { release(); }

  size_type size() const {
    if (tag()) [[unlikely]]
      return placed_source()->size;
    return block_ ? block_->size : 0;
  }
  size_type capacity() const {
    if (tag()) [[unlikely]]
      return placed_source()->size;
    return block_ ? block_->capacity : 0;
  }
  bool empty() const { return size() == 0; }
  // Whether the list holds x and y alone, with the one z that flat_z gives (a placed list: x and y
  // in its plane).
  bool flat() const { return !block_ || tag() || block_->flat; }
  float flat_z() const {
    if (tag()) [[unlikely]]
      return tag() == kPlacedHigh ? placed_source()->high_z : placed_source()->low_z;
    return block_ ? block_->z : 0.0f;
  }
  // Whether the points are placed when read (placed_split).
  bool placed() const { return tag() != 0; }
  // Where the list's values lie, and where point i lies, for asking the memory for them ahead of a walk.
  const void* storage() const { return tag() ? static_cast<const void*>(placed_source()) : block_; }
  const void* address_of(size_type i) const {
    if (tag()) [[unlikely]]
      return placed_values(placed_source()) + 2 * i;
    return reinterpret_cast<const unsigned char*>(values(block_)) + i * stride(block_->flat);
  }
  // The bytes the list's block takes (a placed list: its share, half its placement and half the
  // plane points where it keeps them; nothing of points it reads from another pair).
  size_type allocated_bytes() const {
    if (tag()) [[unlikely]] {
      const Placed* s = placed_source();
      return (sizeof(Placed) + (s->reads_other ? sizeof(Placed*) : s->size * 2 * sizeof(float))) / 2;
    }
    return block_ ? sizeof(Block) + block_->capacity * stride(block_->flat) : 0;
  }

  // Always inlined: every loop over a wire's points reads them here, and in a large translation unit
  // the compiler may otherwise call it out of line.
  [[gnu::always_inline]] const Point3f operator[](size_type i) const {
    if (tag()) [[unlikely]]
      return placed_point(i);
    const Block* b = block_;
    if (b->flat) {
      const float* xy = values(b) + 2 * i;
      return {xy[0], xy[1], std::isnan(xy[0]) ? kNaN : b->z};
    }
    const float* p = values(b) + 3 * i;
    return {p[0], p[1], p[2]};
  }
  const Point3f at(size_type i) const {
    if (i >= size()) throw std::out_of_range("WirePointList");
    return (*this)[i];
  }
  const Point3f front() const { return (*this)[0]; }
  const Point3f back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  void reserve(size_type n) {
    own();
    if (n > capacity()) reallocate(n, flat());
  }
  void push_back(const Point3f& p) {
    own();
    if (!block_ || block_->size == block_->capacity) grow(size() + 1);
    if (block_->flat && !fits_flat(p)) unflatten();
    write(block_->size++, p);
  }
  void emplace_back(float x, float y, float z) { push_back(Point3f{x, y, z}); }
  void pop_back() {
    own();
    --block_->size;
  }
  // Replaces point i.
  void set(size_type i, const Point3f& p) {
    own();
    if (block_->flat && !fits_flat(p)) unflatten();
    write(i, p);
  }
  void resize(size_type n) { resize(n, Point3f{}); }
  void resize(size_type n, const Point3f& value) {
    own();
    const size_type old = size();
    if (n > old) {
      reserve(n);
      if (block_->flat && !fits_flat(value)) unflatten();
      for (size_type i = old; i < n; ++i) write(i, value);
    }
    if (block_) block_->size = static_cast<std::uint32_t>(n);
  }
  // Keeps the room: an emptied list is flat again, at any z, in the same bytes.
  void clear() {
    if (tag()) {
      release();
      block_ = nullptr;
      return;
    }
    if (!block_) return;
    block_->size = 0;
    if (!block_->flat) block_->capacity = static_cast<std::uint32_t>(block_->capacity * stride(false) / stride(true));
    block_->flat = true;
    block_->z_set = false;
  }
  template <class It>
  void assign(It first, It last) {
    clear();
    const auto n = static_cast<size_type>(std::distance(first, last));
    if (n == 0) return;
    reserve(n);
    for (; first != last; ++first) push_back(*first);
  }
  void assign(size_type n, const Point3f& value) {
    clear();
    resize(n, value);
  }
  template <class It>
  void append(It first, It last) {
    reserve(size() + static_cast<size_type>(std::distance(first, last)));
    for (; first != last; ++first) push_back(*first);
  }
  // Inserts the points of [first, last) before position `at`.
  template <class It>
  void insert(const_iterator at, It first, It last) {
    // The inserted points may be this list's own.
    const std::vector<Point3f> incoming(first, last);
    const std::vector<Point3f> tail(begin() + static_cast<difference_type>(at.index()), end());
    resize(at.index());
    append(incoming.begin(), incoming.end());
    append(tail.begin(), tail.end());
  }
  void insert(const_iterator at, std::initializer_list<Point3f> points) { insert(at, points.begin(), points.end()); }
  void insert(const_iterator at, const Point3f& p) { insert(at, &p, &p + 1); }
  // Removes [first, last).
  void erase(const_iterator first, const_iterator last) {
    const size_type from = first.index(), to = last.index(), n = size();
    if (to <= from) return;
    own();
    const std::size_t s = stride(block_->flat);
    auto* v = reinterpret_cast<unsigned char*>(values(block_));
    std::memmove(v + from * s, v + to * s, (n - to) * s);
    block_->size = static_cast<std::uint32_t>(n - (to - from));
  }
  // Gives the spare room back; an empty list keeps no block.
  void shrink_to_fit() {
    if (tag() || !block_ || block_->size == block_->capacity) return;
    if (block_->size == 0) {
      std::free(block_);
      block_ = nullptr;
      return;
    }
    reallocate(block_->size, block_->flat);
  }
  void swap(WirePointList& other) noexcept { std::swap(block_, other.block_); }

  std::vector<Point3f> to_vector() const { return std::vector<Point3f>(begin(), end()); }

  // Element by element, as a std::vector of the points compares.
  bool operator==(const WirePointList& o) const {
    if (size() != o.size()) return false;
    for (size_type i = 0; i < size(); ++i)
      if ((*this)[i] != o[i]) return false;
    return true;
  }
  friend bool operator==(const WirePointList& a, const std::vector<Point3f>& b) {
    if (a.size() != b.size()) return false;
    for (size_type i = 0; i < a.size(); ++i)
      if (a[i] != b[i]) return false;
    return true;
  }

 private:
  static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  static constexpr std::uintptr_t kPlacedHigh = 1;
  static constexpr std::uintptr_t kPlacedLow = 2;

  // The placement of a placed pair of lists; the plane's x, y pairs follow, or, where it reads another
  // pair's points, the block that keeps them (of which it is one of the users). Users are the
  // lists, the Plane references and the blocks reading this one's points.
  struct Placed {
    std::atomic<std::uint32_t> users;
    std::uint32_t size : 31;
    std::uint32_t reads_other : 1;
    double scale = 0.0;
    double origin_x = 0.0;
    double origin_y = 0.0;
    float high_z = 0.0f;
    float low_z = 0.0f;
  };

  struct Block {
    std::uint32_t size;
    std::uint32_t capacity;
    float z;       // the z of every point of a flat list (once z_set)
    bool flat;
    bool z_set;
  };

  static std::size_t stride(bool flat) { return flat ? 2 * sizeof(float) : 3 * sizeof(float); }
  static float* values(Block* b) { return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(b) + sizeof(Block)); }
  static const float* values(const Block* b) {
    return reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(b) + sizeof(Block));
  }
  static bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

  // Whether the point keeps the list flat; sets the list's z with its first point of finite x.
  bool fits_flat(const Point3f& p) {
    if (std::isnan(p[0])) return same_bits(p[2], kNaN);
    if (!block_->z_set) {
      // A z that reads back as the break's would be taken for one.
      if (std::isnan(p[2])) return false;
      block_->z = p[2];
      block_->z_set = true;
      return true;
    }
    return same_bits(p[2], block_->z);
  }
  static Block* tagged(Placed* placed, std::uintptr_t kind) {
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(placed) | kind);
  }
  std::uintptr_t tag() const { return reinterpret_cast<std::uintptr_t>(block_) & 3; }
  const Placed* placed_source() const {
    return reinterpret_cast<const Placed*>(reinterpret_cast<std::uintptr_t>(block_) & ~std::uintptr_t{3});
  }
  static float* own_values(Placed* p) {
    return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(p) + sizeof(Placed));
  }
  static const float* own_values(const Placed* p) {
    return reinterpret_cast<const float*>(reinterpret_cast<const unsigned char*>(p) + sizeof(Placed));
  }
  // The block that keeps the points `p` reads, and the points.
  static Placed* points_owner(Placed* p) {
    if (!p->reads_other) return p;
    Placed* owner;
    std::memcpy(&owner, own_values(p), sizeof(Placed*));
    return owner;
  }
  static const float* placed_values(const Placed* p) {
    if (!p->reads_other) [[likely]]
      return own_values(p);
    return own_values(points_owner(const_cast<Placed*>(p)));
  }
  static void place(Placed& p, double scale, double origin_x, double origin_y, double z) {
    const float high_z = static_cast<float>(z);
    p.scale = scale;
    p.origin_x = origin_x;
    p.origin_y = origin_y;
    p.high_z = high_z;
    p.low_z = static_cast<float>(z - static_cast<double>(high_z));
  }
  // Gives up one user's share of a placed block; the last user frees it, and with it its share of
  // the block whose points it read (which keeps its own points: never more than one step).
  static void release_placed(Placed* s) {
    while (s && s->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      Placed* owner = points_owner(s);
      s->~Placed();
      std::free(s);
      s = owner != s ? owner : nullptr;
    }
  }
  // Point i of a placed list: the plane's point placed in double precision, then its high part or
  // the rest (a break: NaN high, zero rest).
  Point3f placed_point(size_type i) const {
    const Placed* s = placed_source();
    const float* q = placed_values(s) + 2 * i;
    const bool high = tag() == kPlacedHigh;
    if (std::isnan(q[0])) return high ? Point3f{kNaN, kNaN, kNaN} : Point3f{0.0f, 0.0f, 0.0f};
    const double x = static_cast<double>(q[0]) * s->scale + s->origin_x;
    const double y = static_cast<double>(q[1]) * s->scale + s->origin_y;
    const float hx = static_cast<float>(x), hy = static_cast<float>(y);
    if (high) return {hx, hy, s->high_z};
    return {static_cast<float>(x - static_cast<double>(hx)), static_cast<float>(y - static_cast<double>(hy)), s->low_z};
  }
  // Gives up this list's share of its block.
  void release() {
    if (!tag()) {
      std::free(block_);
      return;
    }
    release_placed(const_cast<Placed*>(placed_source()));
  }
  // A placed list written out as an ordinary one, before it is changed.
  void own() {
    if (!tag()) [[likely]]
      return;
    WirePointList plain;
    const size_type n = size();
    plain.reserve(n);
    for (size_type i = 0; i < n; ++i) plain.push_back(placed_point(i));
    release();
    block_ = std::exchange(plain.block_, nullptr);
  }
  void write(size_type i, const Point3f& p) {
    float* v = values(block_);
    if (block_->flat) {
      v[2 * i] = p[0];
      v[2 * i + 1] = p[1];
    } else {
      v[3 * i] = p[0];
      v[3 * i + 1] = p[1];
      v[3 * i + 2] = p[2];
    }
  }
  void unflatten() {
    const size_type n = block_->size, room = block_->capacity;
    auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + room * stride(false)));
    if (!b) throw std::bad_alloc();
    *b = Block{static_cast<std::uint32_t>(n), static_cast<std::uint32_t>(room), 0.0f, false, false};
    float* to = values(b);
    for (size_type i = 0; i < n; ++i) {
      const Point3f p = (*this)[i];
      to[3 * i] = p[0];
      to[3 * i + 1] = p[1];
      to[3 * i + 2] = p[2];
    }
    std::free(block_);
    block_ = b;
  }
  void grow(size_type needed) { reallocate(std::max<size_type>(needed, std::max<size_type>(4, capacity() * 2)), flat()); }
  void reallocate(size_type n, bool flat) {
    if (n > std::numeric_limits<std::uint32_t>::max() / 2) throw std::length_error("WirePointList");
    auto* b = static_cast<Block*>(std::realloc(block_, sizeof(Block) + n * stride(flat)));
    if (!b) throw std::bad_alloc();
    if (!block_) *b = Block{0, 0, 0.0f, true, false};
    b->capacity = static_cast<std::uint32_t>(n);
    block_ = b;
  }
  void copy_from(const WirePointList& other) {
    release();
    block_ = nullptr;
    if (other.tag()) {
      const_cast<Placed*>(other.placed_source())->users.fetch_add(1, std::memory_order_relaxed);
      block_ = other.block_;
      return;
    }
    if (!other.block_ || other.block_->size == 0) return;
    const Block& o = *other.block_;
    const std::size_t bytes = sizeof(Block) + o.size * stride(o.flat);
    auto* b = static_cast<Block*>(std::malloc(bytes));
    if (!b) throw std::bad_alloc();
    std::memcpy(b, other.block_, bytes);
    b->capacity = o.size;
    block_ = b;
  }

  Block* block_ = nullptr;
};

}  // namespace vorn
