// TABLECONTENT records: the table content reader's record kept as an object.
#include "document/document.hpp"
#include "io/dxf/reader/section_readers.hpp"
#include "io/dxf/reader/section_reader/objects/object_reader.hpp"
#include "io/dxf/reader/section_reader/objects/style_object_readers.hpp"

namespace zaruziru::object_reading {

// Lifts the handle, owner, reactors and extension dictionary handle out of the table's common data
// into the object's own fields. A read error is returned before any content is built.
CadResult<TableContent> read_table_content_as_object(DxfStreamReader& stream, NotificationList* notes) {
  auto table = read_table_content_object(stream, notes);
  if (!table) return std::unexpected(std::move(table.error()));
  TableContent content;
  content.handle = table->common.handle;
  content.owner_handle = table->common.owner_handle;
  content.reactors = table->common.extra().reactors;
  content.xdictionary_handle = table->common.extra().xdictionary_handle;
  // The move comes last because the lines above still read from the table.
  content.table = std::move(*table);
  return content;
}

// Notes about the record go to the document's own notification list.
CadResult<ObjectPtr> read_table_content_record(ObjectReadContext& context) {
  return share_result(read_table_content_as_object(context.stream(), &context.document.notifications));
}

}  // namespace zaruziru::object_reading
