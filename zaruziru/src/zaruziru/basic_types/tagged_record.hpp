#pragma once

#include <memory>

namespace zaruziru {

// The kind tests and casts of a family of records held through shared pointers to their common
// base (entities, objects). Every record type T states its kind as T::kKind and the base tells its
// own through kind(), so comparing two tags takes the place of a dynamic_cast. An empty base: it
// adds no bytes to any record.
template <class Base>
class KindCasts {
 public:
  template <class T>
  bool is() const noexcept {
    return static_cast<const Base&>(*this).kind() == T::kKind;
  }
  template <class T>
  T* get_if() noexcept {
    return is<T>() ? static_cast<T*>(static_cast<Base*>(this)) : nullptr;
  }
  template <class T>
  const T* get_if() const noexcept {
    return is<T>() ? static_cast<const T*>(static_cast<const Base*>(this)) : nullptr;
  }
};

// Base of every record type of such a family: fixes the kind and provides the deep copy that
// copy on write needs.
template <class Base, auto K, class Derived>
class TaggedRecord : public Base {
 public:
  static constexpr decltype(K) kKind = K;

  TaggedRecord() noexcept : Base(K) {}

  std::shared_ptr<Base> clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
};

}  // namespace zaruziru
