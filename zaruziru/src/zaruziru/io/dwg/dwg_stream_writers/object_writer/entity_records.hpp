#pragma once

#include <string_view>

#include "zaruziru/entities/any_entity.hpp"

namespace zaruziru {

class DwgObjectWriter;

// Whether the entity gives a record in this write (so that its block may list it).
bool entity_gives_record(const DwgObjectWriter& w, const AnyEntity& entity);
// The class an entity record is numbered by; empty for the kinds of fixed type codes.
std::string_view entity_class_name(const AnyEntity& entity);

}  // namespace zaruziru
