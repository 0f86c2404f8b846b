#pragma once

// What the parallel decoding of a DWG file's records hands back per slice of records, and what
// every task reads. A task writes only its own batch; the builder's thread commits the batches in
// catalog order, so the document never depends on the number of threads.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "zaruziru/basic_types/cad_version.hpp"
#include "zaruziru/document/dwg_file_data.hpp"
#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/any_entity.hpp"
#include "zaruziru/entities/extended_data.hpp"
#include "zaruziru/entities/records/texts.hpp"
#include "zaruziru/objects/field_record.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/builder_types.hpp"
#include "zaruziru/io/dwg/dwg_document_builder/record_form_tally.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/polyline_entities.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/object_reader.hpp"
#include "zaruziru/io/dwg/owner_reference_form.hpp"
#include "zaruziru/objects/all_objects.hpp"

namespace zaruziru {

// A vertex record waiting for its POLYLINE: VERTEX_2D values; VERTEX_3D, VERTEX_MESH and
// VERTEX_PFACE with their own common data; or the four vertex indices of a VERTEX_PFACE_FACE.
struct PendingVertex2d {
  Handle handle;
  DwgVertex2d values;
};
struct PendingVertex3d {
  CommonEntityData common;
  Handle handle;
  Vector3 point;
  std::uint8_t flags = 0;
};
struct PendingFaceIndices {
  CommonEntityData common;
  Handle handle;
  std::array<std::int16_t, 4> indices{};
};
using PendingVertex = std::variant<PendingVertex2d, PendingVertex3d, PendingFaceIndices>;

// The pieces of the composite entities (POLYLINE with its VERTEX and SEQEND records, INSERT with its
// ATTRIB records), filed under the owner handle their records give, waiting for the post pass.
struct PendingPieces {
  // POLYLINE heads in record order: their record handle and the entity without vertices.
  std::vector<std::pair<Handle, EntityPtr>> polylines;
  std::unordered_map<Handle, std::vector<PendingVertex>> vertices;
  std::unordered_map<Handle, Handle> seqends;
  std::unordered_map<Handle, std::vector<AttributeEntity>> attributes;
  // How the record of each POLYLINE and INSERT with attributes lists the records it owns, under
  // the entity's handle, and the next-entity link of each vertex and attribute record before
  // AC1018 (where the owner names only its first and last), under the record's handle.
  std::unordered_map<Handle, record_lists::OwnedRecords> owned;
  std::unordered_map<Handle, Handle> next_links;
};

// A record that could not be framed, or whose decoding stopped.
struct RecordDecodeFailure {
  std::string message;
  std::string_view code;  // "record-read-failed", "record-decode-panicked" or "record-not-fully-known"
  Handle handle;
  std::uint64_t offset = 0;
  dwg::ObjectKind kind = 0;
};

// The result of decoding one slice of at most 512 records. The side maps are lists in record order:
// the commit stores them one by one, so that a later value for a handle replaces an earlier one.
struct RecordDecodeBatch {
  std::vector<EntityPtr> entities;
  std::vector<Handle> section_definition_owners;  // no repeats
  std::optional<SectionViewStyleSummary> section_view_style;
  // Every decoded non-graphical object under its catalog handle, in record order.
  std::vector<std::pair<Handle, ObjectPtr>> objects;
  std::vector<std::pair<Handle, std::vector<RawExtendedDataBlock>>> object_eed;
  std::vector<std::pair<Handle, Handle>> object_xdictionary;
  std::vector<std::pair<Handle, std::vector<Handle>>> object_reactors;
  OwnerFormTally owner_forms;
  RecordFormTally record_forms;
  std::vector<std::pair<Handle, Handle>> context_data_scales;
  std::vector<std::pair<Handle, VisibilityParameterData>> block_visibility_parameters;
  std::vector<std::pair<Handle, Handle>> block_representations;
  std::vector<std::pair<Handle, FieldRecord>> field_records;
  std::vector<std::pair<Handle, LinetypeDefinitionSummary>> linetype_definitions;
  std::vector<std::pair<Handle, LinetypeComponentSummary>> linetype_components;
  std::vector<std::pair<Handle, std::vector<Handle>>> view_rep_handles;
  Handle model_space_handle;
  Handle paper_space_handle;
  CadVersion version = CadVersion::Unknown;
  PendingPieces pending;
  std::vector<RecordDecodeFailure> failures;
  // Records kept as far as they were read, whose decoding ran past their data: not fully known.
  std::vector<RecordDecodeFailure> cut_short;
  // Notes of records left out on purpose (not failures), in record order.
  std::vector<std::string> warnings;
};

// Appends a finished entity (one owner, no other reference).
template <class T>
  requires std::derived_from<T, AnyEntity>
void push_decoded_record(RecordDecodeBatch& batch, T entity) {
  batch.entities.push_back(std::make_shared<T>(std::move(entity)));
}

// Files a decoded object under its catalog handle.
void push_decoded_object(RecordDecodeBatch& batch, Handle catalog_handle, ObjectPtr object);

// What every decoding task reads; nothing in it changes while the records are decoded.
struct RecordDecodeContext {
  const ObjectsSection& section;
  std::uint8_t version_family = 0;
  CadVersion version = CadVersion::Unknown;
  const TableNameMaps& names;
  const ClassMaps& classes;
  Handle model_space;
  Handle paper_space;
};

}  // namespace zaruziru
