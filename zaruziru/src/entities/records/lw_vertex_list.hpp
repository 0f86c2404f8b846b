#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace zaruziru {

// LWPOLYLINE vertex.
struct LwVertex {
  double x = 0.0;            // DXF 10
  double y = 0.0;            // DXF 20
  double bulge = 0.0;        // DXF 42
  double start_width = 0.0;  // DXF 40
  double end_width = 0.0;    // DXF 41
  std::int32_t id = 0;       // DXF 91

  bool operator==(const LwVertex&) const = default;
};

// The vertices of an LWPOLYLINE. Most light polylines are positions only: their bulges, widths and
// ids live in a second list that exists only once some vertex has one, so that a plain polyline costs
// 16 bytes a vertex instead of 48. Vertices are read by value; `set` and `update` change one.
class LwVertexList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = LwVertex;
    using difference_type = std::ptrdiff_t;
    using reference = LwVertex;
    using pointer = void;

    const_iterator() = default;
    const_iterator(const LwVertexList* list, std::size_t index) : list_(list), index_(index) {}
    LwVertex operator*() const { return (*list_)[index_]; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    difference_type operator-(const const_iterator& other) const {
      return static_cast<difference_type>(index_) - static_cast<difference_type>(other.index_);
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    const LwVertexList* list_ = nullptr;
    std::size_t index_ = 0;
  };

  LwVertexList() = default;
  LwVertexList(std::initializer_list<LwVertex> vertices) {
    reserve(vertices.size());
    for (const LwVertex& v : vertices) push_back(v);
  }

  std::size_t size() const { return points_.size(); }
  bool empty() const { return points_.empty(); }
  std::size_t capacity() const { return points_.capacity(); }
  // True once a vertex has a bulge, a width or an id (a stored -0.0 counts: it is written back as read).
  bool has_extras() const { return !extras_.empty(); }

  LwVertex operator[](std::size_t i) const {
    LwVertex v{points_[i].x, points_[i].y};
    if (!extras_.empty()) {
      const Extras& e = extras_[i];
      v.bulge = e.bulge;
      v.start_width = e.start_width;
      v.end_width = e.end_width;
      v.id = e.id;
    }
    return v;
  }
  LwVertex front() const { return (*this)[0]; }
  LwVertex back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  void reserve(std::size_t n) {
    points_.reserve(n);
    if (!extras_.empty()) extras_.reserve(n);
  }
  void shrink_to_fit() {
    points_.shrink_to_fit();
    extras_.shrink_to_fit();
  }
  void clear() {
    points_.clear();
    extras_.clear();
  }
  // Grows with plain vertices at the origin, or drops vertices from the end.
  void resize(std::size_t n) {
    points_.resize(n);
    if (!extras_.empty()) extras_.resize(n);
  }
  void pop_back() {
    points_.pop_back();
    if (!extras_.empty()) extras_.pop_back();
  }
  void push_back(const LwVertex& v) {
    points_.push_back({v.x, v.y});
    if (!extras_.empty()) {
      extras_.push_back(extras_of(v));
    } else if (!is_plain(v)) {
      add_extras();
      extras_.back() = extras_of(v);
    }
  }
  void set(std::size_t i, const LwVertex& v) {
    points_[i] = {v.x, v.y};
    if (extras_.empty() && is_plain(v)) return;
    if (extras_.empty()) add_extras();
    extras_[i] = extras_of(v);
  }
  // Changes vertex i through `change(LwVertex&)`.
  template <class Change>
  void update(std::size_t i, Change&& change) {
    LwVertex v = (*this)[i];
    change(v);
    set(i, v);
  }

  bool operator==(const LwVertexList& other) const {
    if (size() != other.size()) return false;
    for (std::size_t i = 0; i < size(); ++i)
      if (!((*this)[i] == other[i])) return false;
    return true;
  }

 private:
  struct Point {
    double x;
    double y;
  };
  struct Extras {
    double bulge = 0.0;
    double start_width = 0.0;
    double end_width = 0.0;
    std::int32_t id = 0;
  };

  static bool is_plain(const LwVertex& v) {
    return std::bit_cast<std::uint64_t>(v.bulge) == 0 && std::bit_cast<std::uint64_t>(v.start_width) == 0 &&
           std::bit_cast<std::uint64_t>(v.end_width) == 0 && v.id == 0;
  }
  static Extras extras_of(const LwVertex& v) { return {v.bulge, v.start_width, v.end_width, v.id}; }
  void add_extras() {
    extras_.reserve(points_.capacity());
    extras_.resize(points_.size());
  }

  std::vector<Point> points_;
  std::vector<Extras> extras_;  // empty, or one per point
};

}  // namespace zaruziru
