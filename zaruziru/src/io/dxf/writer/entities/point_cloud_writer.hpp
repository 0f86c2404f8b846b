#pragma once

// The AcDbPointCloud part of the two point-cloud classes of extended entities.

#include "entities/records/extended.hpp"
#include "io/dxf/writer/dxf_stream_writer.hpp"

namespace zaruziru {

class DxfSectionWriter;

// ACDBPOINTCLOUD: the placement, the source files and the reals of the record.
void write_point_cloud(DxfSectionWriter& s, const ExtendedEntity& e, const PointCloudData& cloud);
// ACDBPOINTCLOUDEX: the placement, names, flags and the cropping boundaries.
void write_point_cloud_ex(DxfStreamWriter& w, const PointCloudExData& cloud);

}  // namespace zaruziru
