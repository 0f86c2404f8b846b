#pragma once

// The record writers of the entity kinds, one per kind, reached through
// DxfSectionWriter::write_entity. Each writes one complete record: group 0 with the record name,
// the common entity head (DxfSectionWriter::write_entity_start), the kind's subclass markers and
// groups, and any sub-records. Extended data is written by the caller after the record, except for
// the kinds listed in kind_places_own_xdata, whose writers put it before their sub-records.

#include "zaruziru/basic_types/cad_error.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/records.hpp"

namespace zaruziru {

class DxfSectionWriter;

#define ZARUZIRU_DECLARE_ENTITY_WRITER(K) void write_entity_record(DxfSectionWriter& w, const K& entity, Handle owner);
ZARUZIRU_ENTITY_KINDS(ZARUZIRU_DECLARE_ENTITY_WRITER)
#undef ZARUZIRU_DECLARE_ENTITY_WRITER

// The kinds whose writer places the extended data itself (before vertices, attributes or SEQEND),
// or writes none (an unknown entity's stored groups stand as they were read).
constexpr bool kind_places_own_xdata(EntityKind kind) {
  switch (kind) {
    case EntityKind::Polyline:
    case EntityKind::Polyline2D:
    case EntityKind::Polyline3D:
    case EntityKind::Insert:
    case EntityKind::AttributeEntity:
    case EntityKind::PolyfaceMesh:
    case EntityKind::PolygonMesh:
    case EntityKind::UnknownEntity: return true;
    default: return false;
  }
}

}  // namespace zaruziru
