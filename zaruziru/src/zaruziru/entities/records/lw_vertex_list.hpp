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

// The vertices of an LWPOLYLINE. Most light polylines are positions only, and most of the rest add
// bulges alone: the bulges, and the widths and ids, live in lists of their own that exist only once
// some vertex has a value there, so that a plain polyline costs 16 bytes a vertex and a bulged one 24,
// instead of 48. Vertices are read by value; `set` and `update` change one.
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
  bool has_extras() const { return !bulges_.empty() || !rare_.empty(); }

  LwVertex operator[](std::size_t i) const {
    LwVertex v{points_[i].x, points_[i].y};
    if (!bulges_.empty()) v.bulge = bulges_[i];
    if (!rare_.empty()) {
      v.start_width = rare_[i].start_width;
      v.end_width = rare_[i].end_width;
      v.id = rare_[i].id;
    }
    return v;
  }
  LwVertex front() const { return (*this)[0]; }
  LwVertex back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  void reserve(std::size_t n) {
    points_.reserve(n);
    if (!bulges_.empty()) bulges_.reserve(n);
    if (!rare_.empty()) rare_.reserve(n);
  }
  void shrink_to_fit() {
    points_.shrink_to_fit();
    bulges_.shrink_to_fit();
    rare_.shrink_to_fit();
  }
  void clear() {
    points_.clear();
    bulges_.clear();
    rare_.clear();
  }
  // Grows with plain vertices at the origin, or drops vertices from the end.
  void resize(std::size_t n) {
    points_.resize(n);
    if (!bulges_.empty()) bulges_.resize(n);
    if (!rare_.empty()) rare_.resize(n);
  }
  void pop_back() {
    points_.pop_back();
    if (!bulges_.empty()) bulges_.pop_back();
    if (!rare_.empty()) rare_.pop_back();
  }
  void push_back(const LwVertex& v) {
    points_.push_back({v.x, v.y});
    store_extras(size() - 1, v, true);
  }
  void set(std::size_t i, const LwVertex& v) {
    points_[i] = {v.x, v.y};
    store_extras(i, v, false);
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
  struct Rare {
    double start_width = 0.0;
    double end_width = 0.0;
    std::int32_t id = 0;
  };

  static bool is_zero(double d) { return std::bit_cast<std::uint64_t>(d) == 0; }

  // Puts the extras of vertex i (the last one when `appended`) in their lists, creating a list the
  // first time a vertex has a value for it.
  void store_extras(std::size_t i, const LwVertex& v, bool appended) {
    if (!bulges_.empty() || !is_zero(v.bulge)) {
      if (bulges_.empty()) materialise(bulges_);
      else if (appended) bulges_.push_back(0.0);
      bulges_[i] = v.bulge;
    }
    if (!rare_.empty() || !is_zero(v.start_width) || !is_zero(v.end_width) || v.id != 0) {
      if (rare_.empty()) materialise(rare_);
      else if (appended) rare_.push_back({});
      rare_[i] = {v.start_width, v.end_width, v.id};
    }
  }
  template <class List>
  void materialise(List& list) const {
    list.reserve(points_.capacity());
    list.resize(points_.size());
  }

  std::vector<Point> points_;
  std::vector<double> bulges_;  // empty, or one per point
  std::vector<Rare> rare_;      // empty, or one per point
};

}  // namespace zaruziru
