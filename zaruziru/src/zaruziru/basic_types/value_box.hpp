#pragma once

#include <memory>
#include <utility>

namespace zaruziru {

// An optional value on the heap that copies deeply: one pointer wide while empty. Used for data
// that most records do not have.
template <class T>
class ValueBox {
 public:
  ValueBox() = default;
  ValueBox(const ValueBox& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
  ValueBox(ValueBox&&) noexcept = default;
  ValueBox& operator=(const ValueBox& other) {
    if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
    return *this;
  }
  ValueBox& operator=(ValueBox&&) noexcept = default;

  explicit operator bool() const noexcept { return ptr_ != nullptr; }
  T* get() noexcept { return ptr_.get(); }
  const T* get() const noexcept { return ptr_.get(); }
  T& operator*() noexcept { return *ptr_; }
  const T& operator*() const noexcept { return *ptr_; }
  T* operator->() noexcept { return ptr_.get(); }
  const T* operator->() const noexcept { return ptr_.get(); }

  // The value, created with its defaults when absent.
  T& ensure() {
    if (!ptr_) ptr_ = std::make_unique<T>();
    return *ptr_;
  }
  void reset() noexcept { ptr_.reset(); }

 private:
  std::unique_ptr<T> ptr_;
};

}  // namespace zaruziru
