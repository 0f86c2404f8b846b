/*
 * Stores a growable array in a single malloc block whose 8-byte header holds the size and
 * capacity, with the values right behind it. A null pointer is the empty list, so the accessors
 * test for it before reading the header. Growth goes through reallocate, which changes the
 * capacity but leaves the size for the caller to set once the new values are written. Whatever
 * reallocates may move the block, and pointers, references and iterators taken earlier then
 * dangle.
 */
#pragma once

// A growable list of plain values held through one pointer: the size and the room live in the block
// with the values, so an empty list takes 8 bytes where a std::vector takes 24. Wires carry many
// lists that are empty for most of them (fills, pick triangles, glyph corners, snap data), and a
// drawing holds hundreds of thousands of wires.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace vorn {

template <class T>
class PackedList {
  // The values are moved as raw bytes by realloc and memmove and dropped without destructors, so T
  // must be trivially copyable. They start 8 bytes into the block, which bounds the alignment.
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8);

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reference = T&;
  using const_reference = const T&;

  PackedList() = default;
  PackedList(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  PackedList(size_type n, const T& value) { resize(n, value); }
  PackedList(const std::vector<T>& values) { assign(values.begin(), values.end()); }  // NOLINT: as a vector converts
  template <class It>
  PackedList(It first, It last) {
    assign(first, last);
  }
  // The copy gets room for the values alone; spare capacity of the source is not carried over.
  PackedList(const PackedList& other) { assign(other.begin(), other.end()); }
  PackedList(PackedList&& other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  PackedList& operator=(const PackedList& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  PackedList& operator=(PackedList&& other) noexcept {
    if (this != &other) {
      std::free(block_);
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  PackedList& operator=(const std::vector<T>& values) {
    assign(values.begin(), values.end());
    return *this;
  }
  PackedList& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }
  ~PackedList() { std::free(block_); }

  size_type size() const { return block_ ? block_->size : 0; }
  size_type capacity() const { return block_ ? block_->capacity : 0; }
  bool empty() const { return size() == 0; }

  T* data() { return block_ ? values(block_) : nullptr; }
  const T* data() const { return block_ ? values(block_) : nullptr; }
  T* begin() { return data(); }
  T* end() { return data() + size(); }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }
  const T* cbegin() const { return begin(); }
  const T* cend() const { return end(); }
  // There is no bounds check, and an empty list may have a null data().
  T& operator[](size_type i) { return data()[i]; }
  const T& operator[](size_type i) const { return data()[i]; }
  // Replaces value i, as the point lists of wires replace theirs.
  void set(size_type i, const T& value) { data()[i] = value; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[size() - 1]; }
  const T& back() const { return data()[size() - 1]; }

  void reserve(size_type n) {
    if (n > capacity()) reallocate(n);
  }
  void push_back(const T& value) {
    if (size() == capacity()) {
      const T copy = value;  // the value may live in this list
      grow(size() + 1);
      values(block_)[block_->size++] = copy;
      return;
    }
    values(block_)[block_->size++] = value;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T{std::forward<Args>(args)...});
    return back();
  }
  // The list must not be empty: without a block there is no header to decrement.
  void pop_back() { --block_->size; }
  void resize(size_type n) { resize(n, T{}); }
  void resize(size_type n, const T& value) {
    const size_type old = size();
    if (n > old) {
      // The value may refer to an element here, which reserve could move away.
      const T copy = value;
      reserve(n);
      std::fill(values(block_) + old, values(block_) + n, copy);
    }
    // Shrinking only lowers the size and keeps the room. With no block, n is 0 here and there is
    // nothing to record.
    if (block_) block_->size = static_cast<std::uint32_t>(n);
  }
  void clear() {
    if (block_) block_->size = 0;
  }
  template <class It>
  void assign(It first, It last) {
    // The range is walked once to count and again to copy, so single-pass input iterators will not
    // do.
    const auto n = static_cast<size_type>(std::distance(first, last));
    if (n == 0) {
      clear();
      return;
    }
    if (n > capacity()) {
      // Freeing first spares realloc from carrying over values about to be replaced. If the
      // allocation then throws, the list is left empty.
      std::free(block_);
      block_ = nullptr;
      reallocate(n);
    }
    std::copy(first, last, values(block_));
    block_->size = static_cast<std::uint32_t>(n);
  }
  template <class It>
  T* insert(const T* at, It first, It last) {
    // Taken as an index because growing may move the block and leave the pointer dangling.
    const auto index = static_cast<size_type>(at - data());
    const auto n = static_cast<size_type>(std::distance(first, last));
    if (n == 0) return data() + index;
    const size_type old = size();
    if (old + n > capacity()) {
      // The inserted values may come from this list: keep them before the room moves.
      const std::vector<T> incoming(first, last);
      grow(old + n);
      T* v = values(block_);
      // Opens the gap: inserting 2 values at index 1 of 3 moves the last 2 from slot 1 to slot 3.
      // The ranges can overlap, hence memmove.
      std::memmove(v + index + n, v + index, (old - index) * sizeof(T));
      std::copy(incoming.begin(), incoming.end(), v + index);
    } else {
      T* v = values(block_);
      std::memmove(v + index + n, v + index, (old - index) * sizeof(T));
      std::copy(first, last, v + index);
    }
    block_->size = static_cast<std::uint32_t>(old + n);
    return data() + index;
  }
  T* erase(const T* first, const T* last) {
    const auto index = static_cast<size_type>(first - data());
    const auto n = static_cast<size_type>(last - first);
    // Also covers a list without a block, where the header must not be touched.
    if (n == 0) return data() + index;
    T* v = values(block_);
    // Closes the gap: erasing slots 1 and 2 of 5 moves 5 - 1 - 2 = 2 values from slot 3 to slot 1.
    std::memmove(v + index, v + index + n, (size() - index - n) * sizeof(T));
    block_->size -= static_cast<std::uint32_t>(n);
    return data() + index;
  }
  // Gives the spare room back; an empty list keeps no block.
  void shrink_to_fit() {
    if (!block_ || block_->size == block_->capacity) return;
    if (block_->size == 0) {
      std::free(block_);
      block_ = nullptr;
      return;
    }
    reallocate(block_->size);
  }
  void swap(PackedList& other) noexcept { std::swap(block_, other.block_); }

  bool operator==(const PackedList& o) const {
    return size() == o.size() && std::equal(begin(), end(), o.begin());
  }

 private:
  struct Block {
    std::uint32_t size;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Block) == 8);

  static T* values(Block* b) { return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(b) + sizeof(Block)); }
  static const T* values(const Block* b) {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(b) + sizeof(Block));
  }

  // At least doubles, so repeated push_back copies little: 0 goes to 4, then 8, then 16. A larger
  // need wins, so capacity 4 with 20 needed gives 20.
  void grow(size_type needed) { reallocate(std::max<size_type>(needed, std::max<size_type>(4, capacity() * 2))); }
  void reallocate(size_type n) {
    // Keeps sizes and capacities within their 32-bit fields, and throws before the list is
    // changed.
    if (n > std::numeric_limits<std::uint32_t>::max() / 2) throw std::length_error("PackedList");
    // With a null block this acts as malloc. On failure the old block stays valid and owned, since
    // block_ is replaced only at the end.
    auto* b = static_cast<Block*>(std::realloc(block_, sizeof(Block) + n * sizeof(T)));
    if (!b) throw std::bad_alloc();
    // A fresh block has an indeterminate size; an existing one keeps its own through realloc.
    if (!block_) b->size = 0;
    b->capacity = static_cast<std::uint32_t>(n);
    block_ = b;
  }

  Block* block_ = nullptr;
};

// Kept values retain their order and the capacity stays. The count is taken before erase, which
// changes end().
template <class T, class Pred>
std::size_t erase_if(PackedList<T>& list, Pred pred) {
  T* kept = std::remove_if(list.begin(), list.end(), pred);
  const auto removed = static_cast<std::size_t>(list.end() - kept);
  list.erase(kept, list.end());
  return removed;
}

}  // namespace vorn
