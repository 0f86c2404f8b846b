#pragma once

// A list of plain records whose memory is first touched by the threads that fill it: a list of
// millions of instances spends most of its making in page faults, which a zero-filled vector takes
// on the preparing thread alone.

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

namespace vorn::pipeline {

template <class T>
class ParallelFilledList {
  static_assert(std::is_trivially_destructible_v<T> && std::is_trivially_copyable_v<T>);

 public:
  ParallelFilledList() = default;
  // Room for n records, none made yet: each is made by `place` before it is read.
  explicit ParallelFilledList(std::size_t n) : data_(n ? std::allocator<T>().allocate(n) : nullptr), size_(n) {}
  ParallelFilledList(ParallelFilledList&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
  ParallelFilledList& operator=(ParallelFilledList&& other) noexcept {
    if (this != &other) {
      release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
    }
    return *this;
  }
  ParallelFilledList(const ParallelFilledList&) = delete;
  ParallelFilledList& operator=(const ParallelFilledList&) = delete;
  ~ParallelFilledList() { release(); }

  // Makes the n records from position `first` (value-initialised) and gives them to be written.
  T* place(std::size_t first, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) ::new (static_cast<void*>(data_ + first + i)) T{};
    return data_ + first;
  }

  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

 private:
  void release() {
    if (data_) std::allocator<T>().deallocate(data_, size_);
    data_ = nullptr;
    size_ = 0;
  }
  T* data_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace vorn::pipeline
