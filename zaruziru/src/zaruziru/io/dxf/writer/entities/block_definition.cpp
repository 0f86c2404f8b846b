// Block definitions: the BLOCK and ENDBLK records made from the block record, with the entities of
// the definition between them, and the BLOCK and ENDBLK records met in an entity list.
#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dxf/writer/dxf_section_writer.hpp"
#include "zaruziru/io/dxf/writer/entities/entity_dispatch.hpp"
#include "zaruziru/io/dxf/writer/records/extended_data_writer.hpp"
#include "zaruziru/io/dxf/writer/records/symbol_names.hpp"

namespace zaruziru {

namespace {

// The base point inserts are placed by: the BLOCK entity's own when the document keeps one away from
// the origin, else the block record's.
Vector3 block_base_point(const Document& document, const BlockRecord& record) {
  // A missing BLOCK entity and one whose base point lies within 1e-12 of the origin both lead to
  // the record's point. An entity at (0, 0, 0) thus does not hide a record at (5, 0, 0).
  if (const Block* block = document.get_entity_as<Block>(record.block_entity_handle);
      block && block->base_point.length() > 1e-12)
    return block->base_point;
  return record.base_point;
}

// The record's description wins over the entity's, and an empty result means that there is none.
// The view points into the document, which must outlive its use.
std::string_view block_description(const Document& document, const BlockRecord& record) {
  if (!record.description.empty()) return record.description;
  if (const Block* block = document.get_entity_as<Block>(record.block_entity_handle)) return block->description;
  return {};
}

// The head of the BLOCK and ENDBLK records: made from the block record, on layer "0".
void write_frame_head(DxfStreamWriter& w, std::string_view name, Handle handle, Handle owner, bool paper) {
  w.write_string(0, name);
  w.write_handle(5, handle);
  w.write_handle(330, owner);
  w.write_string(100, "AcDbEntity");
  if (paper) w.write_i16(67, 1);
  w.write_string(8, "0");
}

}  // namespace

// The position indexes the block records, and the handles of BLOCK, ENDBLK and their owner are
// derived from it, so it must be a valid index.
CadResult<void> DxfSectionWriter::write_block_definition(const Document& document, std::size_t position) {
  DxfStreamWriter& w = writer;
  const BlockRecord& record = document.block_records.entries()[position];
  // Two different questions: space asks whether this is the current model or paper space block, by
  // position; paper asks whether the name has the paper space prefix. A further paper space layout
  // is paper but not space.
  const bool space = position == model_space_position() || position == paper_space_position();
  const bool paper = has_paper_space_prefix(record.name);
  // A leading '*' marks a generated name, such as "*U12", unless it is that of a model or paper
  // space block. The record's own flag is enough by itself.
  const bool anonymous = record.anonymous || (!record.name.empty() && record.name.front() == '*' && !paper &&
                                              !has_model_space_prefix(record.name));
  const Handle owner = block_record_handle(position);

  write_frame_head(w, "BLOCK", block_begin_handle(position), owner, paper);
  w.write_string(100, "AcDbBlockBegin");
  w.write_string(2, record.name);
  // An anonymous block with attribute definitions gives 1 | 2 = 3.
  w.write_i16(70, static_cast<std::int16_t>((anonymous ? 1 : 0) | (record.has_attribute_definitions ? 2 : 0) |
                                            (record.is_xref ? 4 : 0) | (record.is_xref_overlay ? 8 : 0) |
                                            (record.xref_dependent ? 16 : 0)));
  w.write_point3(10, block_base_point(document, record));
  w.write_string(3, record.name);
  w.write_string(1, record.xref_path);
  if (const std::string_view description = block_description(document, record); !description.empty())
    w.write_string(4, description);
  write_extended_data(w, kept_extended_data(document, record.block_entity_handle));

  // The two current space blocks go out as an empty BLOCK and ENDBLK pair. Other blocks, further
  // paper space layouts included, carry their entities between the two.
  if (!space) {
    const bool was_paper = in_paper_space;
    // Set for the entities of this block and put back afterwards, so that the next block does not
    // inherit it.
    in_paper_space = paper;
    if (auto r = write_block_entities(position, owner); !r) return r;
    in_paper_space = was_paper;
  }

  // Same owner and paper flag as the BLOCK record, with a handle of its own.
  write_frame_head(w, "ENDBLK", block_end_handle(position), owner, paper);
  w.write_string(100, "AcDbBlockEnd");
  return status();
}

// Writes an empty block with no block record entry behind it: name and handles come from the
// StandInBlock, the flags are fixed to 1 (anonymous), the base point is the origin and the path is
// empty.
CadResult<void> DxfSectionWriter::write_stand_in_block(const StandInBlock& block) {
  DxfStreamWriter& w = writer;
  write_frame_head(w, "BLOCK", block.begin, block.record, false);
  w.write_string(100, "AcDbBlockBegin");
  w.write_string(2, block.name);
  w.write_i16(70, 1);
  w.write_point3(10, Vector3{});
  w.write_string(3, block.name);
  w.write_string(1, "");
  write_frame_head(w, "ENDBLK", block.end, block.record, false);
  w.write_string(100, "AcDbBlockEnd");
  return status();
}

// Takes its values from the entity itself, with flags 0. Path and description are left out when
// empty, whereas write_block_definition writes group 1 even for an empty path.
void write_entity_record(DxfSectionWriter& s, const Block& e, Handle owner) {
  DxfStreamWriter& w = s.writer;
  s.write_entity_start("BLOCK", e, owner);
  w.write_string(100, "AcDbBlockBegin");
  w.write_string(2, e.name);
  w.write_i16(70, 0);
  w.write_point3(10, e.base_point);
  w.write_string(3, e.name);
  if (!e.xref_path.empty()) w.write_string(1, e.xref_path);
  if (!e.description.empty()) w.write_string(4, e.description);
}

void write_entity_record(DxfSectionWriter& s, const BlockEnd& e, Handle owner) {
  s.write_entity_start("ENDBLK", e, owner);
  s.writer.write_string(100, "AcDbBlockEnd");
}

}  // namespace zaruziru
