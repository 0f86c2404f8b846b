#pragma once

// The writers of the classes an ExtendedEntity holds, reached through the entity's record writer
// (extended_entity_writer.cpp). Each writes the class's subclass markers and groups after the
// record's group 0 and common head; the proxy form writes the whole record.

#include <optional>
#include <string_view>

#include "zaruziru/basic_types/handle.hpp"
#include "zaruziru/entities/records/extended.hpp"

namespace zaruziru {

class DxfSectionWriter;
class DxfStreamWriter;

// The record at hand: the write, its stream, the entity and the owner it is written with.
struct ExtendedClassWriter {
  DxfSectionWriter& s;
  DxfStreamWriter& w;
  const ExtendedEntity& e;
  Handle owner;
};

// extended_entity_writer.cpp
void write_extended_class(const ExtendedClassWriter& x, const CameraData& d);
void write_extended_class(const ExtendedClassWriter& x, const LayoutPrintConfigData& d);
void write_extended_class(const ExtendedClassWriter& x, const FormatData& d);
void write_extended_class(const ExtendedClassWriter& x, const SequenceStep& step);
void write_extended_class(const ExtendedClassWriter& x, const DynamicBlockEntityData& d);
// The subclass marker of a dynamic-block entity kind; nothing for the generic kind.
std::optional<std::string_view> dynamic_block_entity_subclass(DynamicBlockKind kind);

// extended_class_writers.cpp
void write_extended_class(const ExtendedClassWriter& x, const RTextData& d);
void write_extended_class(const ExtendedClassWriter& x, const ArcAlignedTextData& d);
void write_extended_class(const ExtendedClassWriter& x, const SectionObjectData& d);
void write_extended_class(const ExtendedClassWriter& x, const OleFrameData& d);
void write_extended_class(const ExtendedClassWriter& x, const CoordinationModelData& d);

// point_cloud_writer.cpp
// ACDBPOINTCLOUD: the placement, the source files and the reals of the record.
void write_extended_class(const ExtendedClassWriter& x, const PointCloudData& cloud);
// ACDBPOINTCLOUDEX: the placement, names, flags and the cropping boundaries.
void write_extended_class(const ExtendedClassWriter& x, const PointCloudExData& cloud);

// position_marker_writer.cpp
void write_extended_class(const ExtendedClassWriter& x, const PositionMarkerData& d);

// proxy_entity_writer.cpp
// A proxy entity kept from a file, written back with its graphics, data and references.
void write_extended_class(const ExtendedClassWriter& x, const ProxyEntityData& d);
// The groups of a proxy after its common head, from 100 AcDbProxyEntity on.
void write_proxy_groups(DxfSectionWriter& s, const ProxyEntityData& d);
// The whole record of a registered class as an ACAD_PROXY_ENTITY that carries the class's data.
void write_registered_class_proxy(const ExtendedClassWriter& x, const RegisteredClassData& data);

// angular_constraint_writer.cpp
void write_angular_constraint_parameter(const ExtendedClassWriter& x, const AngularConstraintParameterData& d);

// unknown_entity_writer.cpp
// A registered class under its own name: its kept values and references.
void write_extended_class(const ExtendedClassWriter& x, const RegisteredClassData& d);

}  // namespace zaruziru
