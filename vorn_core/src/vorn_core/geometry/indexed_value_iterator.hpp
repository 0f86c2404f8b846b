#pragma once

// The iterator of a list that reads its elements by value (`list[i]` is a const T): the lists of
// points kept in a compact form and made whole as they are read.

#include <compare>
#include <cstddef>
#include <iterator>

namespace vorn {

template <class List, class T>
class IndexedValueIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using reference = const T;
  // `->` reads a member of the element read.
  struct Arrow {
    T value;
    const T* operator->() const { return &value; }
  };
  using pointer = Arrow;

  IndexedValueIterator() = default;
  IndexedValueIterator(const List* list, std::size_t i) : list_(list), i_(i) {}
  const T operator*() const { return (*list_)[i_]; }
  Arrow operator->() const { return Arrow{(*list_)[i_]}; }
  const T operator[](difference_type n) const { return (*list_)[i_ + static_cast<std::size_t>(n)]; }
  IndexedValueIterator& operator++() {
    ++i_;
    return *this;
  }
  IndexedValueIterator operator++(int) {
    IndexedValueIterator t = *this;
    ++i_;
    return t;
  }
  IndexedValueIterator& operator--() {
    --i_;
    return *this;
  }
  IndexedValueIterator operator--(int) {
    IndexedValueIterator t = *this;
    --i_;
    return t;
  }
  IndexedValueIterator& operator+=(difference_type n) {
    i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
    return *this;
  }
  IndexedValueIterator& operator-=(difference_type n) { return *this += -n; }
  friend IndexedValueIterator operator+(IndexedValueIterator a, difference_type n) { return a += n; }
  friend IndexedValueIterator operator+(difference_type n, IndexedValueIterator a) { return a += n; }
  friend IndexedValueIterator operator-(IndexedValueIterator a, difference_type n) { return a -= n; }
  friend difference_type operator-(const IndexedValueIterator& a, const IndexedValueIterator& b) {
    return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
  }
  bool operator==(const IndexedValueIterator& o) const { return i_ == o.i_; }
  auto operator<=>(const IndexedValueIterator& o) const { return i_ <=> o.i_; }
  std::size_t index() const { return i_; }

 private:
  const List* list_ = nullptr;
  std::size_t i_ = 0;
};

}  // namespace vorn
