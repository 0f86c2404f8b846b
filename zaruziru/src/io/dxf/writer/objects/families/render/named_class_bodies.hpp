#pragma once

// The bodies of the named-class kinds that are written apart from the family's dispatch: each writes
// what follows the kind's subclass markers, for the kinds of its group (chosen by `value.kind`).

namespace zaruziru {

class ObjectSection;
class MiscObjectRecord;

// Point clouds, their reactors and colour maps, referenced models and map images.
void write_point_cloud_and_map_body(ObjectSection& o, const MiscObjectRecord& object);
// View representations and the model-documentation view styles.
void write_view_rep_and_style_body(ObjectSection& o, const MiscObjectRecord& object);
// Data tables, data links, paths, device properties and the remaining kinds.
void write_data_object_body(ObjectSection& o, const MiscObjectRecord& object);

}  // namespace zaruziru
