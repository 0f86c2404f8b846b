/*
 * Decodes group, scale, colour and sort table records into plain structs. Most reads follow the
 * stored order, but the colour layout depends on the drawing version and the sort table draws its
 * two halves from different streams.
 */
#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/objects/small_objects.hpp"

#include <algorithm>

#include "zaruziru/io/dwg/dwg_stream_readers/object_reader/entities/record_lists.hpp"

namespace zaruziru {

namespace {

// Flags of a DBCOLOR: a colour name and a book name follow.
constexpr std::uint8_t kHasColorName = 1;
// The flags are separate bits and can be combined: a value of 3 means both names follow, colour
// name first.
constexpr std::uint8_t kHasBookName = 2;

}  // namespace

DwgGroup read_group(DwgObjectReader& r) {
  DwgGroup g;
  g.description = r.read_text();
  g.unnamed = r.data.read_bit_short_signed();
  g.selectable = r.data.read_bit_short() != 0;
  const std::size_t n = record_lists::handle_count(r, r.data.read_bit_long_signed());
  g.entities.reserve(n);
  for (std::size_t i = 0; i < n; ++i) g.entities.push_back(r.read_handle());
  return g;
}

DwgScale read_scale(DwgObjectReader& r) {
  DwgScale s;
  s.unnamed = r.data.read_bit_short_signed();
  s.name = r.read_text();
  s.paper_units = r.data.read_bit_double();
  s.drawing_units = r.data.read_bit_double();
  s.unit_scale = r.data.read_bit();
  return s;
}

DwgDbColor read_db_color(DwgObjectReader& r) {
  DwgDbColor c;
  const std::int16_t index = r.data.read_bit_short_signed();
  // Older records end with the index. From AC1018 on the index is still read to move the stream
  // past it, but the true colour is used instead.
  if (r.version < CadVersion::AC1018) {
    c.color = Color::from_aci(index);
    return c;
  }
  c.color = Color::from_true_color(r.data.read_bit_long());
  const std::uint8_t flags = r.data.read_raw_char();
  if (flags & kHasColorName) c.color_name = r.read_text();
  if (flags & kHasBookName) c.book_name = r.read_text();
  return c;
}

DwgSortEntsTable read_sort_ents_table(DwgObjectReader& r) {
  DwgSortEntsTable t;
  const std::int32_t count = r.data.read_bit_long_signed();
  // The sort handles lie in the data stream, the entities in the handle stream.
  std::size_t n = r.data.bounded_count(count, kMaxListCount, kMinHandleBits);
  // Both streams must be able to supply n items. If 100 are claimed and the limits are 80 and 60,
  // n is 60.
  n = std::min(n, record_lists::handle_count(r, count));
  t.entries.resize(n);
  for (DwgSortEntry& e : t.entries) e.sort_handle = r.data.read_handle_reference(r.record_handle).handle;
  // The block handle comes ahead of the entities in the handle stream, so it must be read before
  // this loop.
  t.block = r.read_handle();
  for (DwgSortEntry& e : t.entries) e.entity = r.read_handle();
  return t;
}

}  // namespace zaruziru
