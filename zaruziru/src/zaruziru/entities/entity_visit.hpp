#pragma once

#include <utility>

#include "zaruziru/entities/records.hpp"

namespace zaruziru {

// Calls f with the entity as its record type (Line&, Dimension&, ...), chosen by the kind index.
template <class F>
decltype(auto) visit_entity(AnyEntity& entity, F&& f) {
  switch (entity.kind()) {
#define ZARUZIRU_VISIT_CASE(K) \
  case EntityKind::K:          \
    return std::forward<F>(f)(static_cast<K&>(entity));
    ZARUZIRU_ENTITY_KINDS(ZARUZIRU_VISIT_CASE)
#undef ZARUZIRU_VISIT_CASE
  }
  __builtin_unreachable();
}

template <class F>
decltype(auto) visit_entity(const AnyEntity& entity, F&& f) {
  switch (entity.kind()) {
#define ZARUZIRU_VISIT_CASE(K) \
  case EntityKind::K:          \
    return std::forward<F>(f)(static_cast<const K&>(entity));
    ZARUZIRU_ENTITY_KINDS(ZARUZIRU_VISIT_CASE)
#undef ZARUZIRU_VISIT_CASE
  }
  __builtin_unreachable();
}

// A new entity of the kind with the kind's defaults.
EntityPtr make_default_entity(EntityKind kind);

}  // namespace zaruziru
