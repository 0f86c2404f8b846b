// The object writer's set-up and the order of the objects section: control objects, table entries,
// block records with their entities (long runs of them encoded on the work pool), then the
// non-graphical objects through a queue.
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/object_writer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>

#include "zaruziru/basic_types/code_page.hpp"
#include "zaruziru/entities/records/blocks.hpp"
#include "zaruziru/entities/records/polylines.hpp"
#include "zaruziru/io/dwg/container/data_storage_sab.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/entity_records.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/object_writer/record_writers.hpp"
#include "zaruziru/io/dwg/dwg_stream_writers/section_builders.hpp"

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/io/dwg/dwg_type_codes.hpp"

namespace zaruziru {

namespace {

// Bytes reserved for the objects section per record: well above the usual 40 to 60.
constexpr std::size_t kReservedBytesPerRecord = 256;
constexpr std::size_t kMaxReservedBytes = std::size_t{1} << 30;
// The start marker of the objects section from AC1018.
constexpr std::uint32_t kObjectsStartMarker = 0x0DCA;

// The model-space extents: the union of the boxes of the entities model space names.
std::optional<BoundingBox3> model_space_extents(const Document& d) {
  const BlockRecord* model = d.block_records.get("*Model_Space");
  if (!model) return std::nullopt;
  std::optional<BoundingBox3> extents;
  const auto widen = [](double& lo, double& hi, double other_lo, double other_hi) {
    lo = std::isnan(lo) ? other_lo : std::isnan(other_lo) ? lo : std::min(lo, other_lo);
    hi = std::isnan(hi) ? other_hi : std::isnan(other_hi) ? hi : std::max(hi, other_hi);
  };
  for (Handle h : model->entity_handles) {
    const AnyEntity* e = d.get_entity(h);
    if (!e) continue;
    const BoundingBox3 box = e->bounding_box();
    if (!extents) {
      extents = box;
      continue;
    }
    widen(extents->min.x, extents->max.x, box.min.x, box.max.x);
    widen(extents->min.y, extents->max.y, box.min.y, box.max.y);
    widen(extents->min.z, extents->max.z, box.min.z, box.max.z);
  }
  return extents;
}

// The insert-count bytes of a block record: the ones read from its file while they still number
// its inserts and none is 0 (a 0 ends the list), else one byte 1 per insert.
std::vector<std::uint8_t> insert_count_bytes(const BlockRecord& record) {
  const std::vector<std::uint8_t>& stored = record.insert_count_bytes;
  if (stored.size() == record.insert_handles.size() &&
      std::find(stored.begin(), stored.end(), std::uint8_t{0}) == stored.end())
    return stored;
  return std::vector<std::uint8_t>(record.insert_handles.size(), std::uint8_t{1});
}

// The root dictionary: the header's, else the ownerless dictionary with the most entries (the
// higher handle on a tie).
Handle root_dictionary(const Document& d) {
  if (d.header.named_objects_dictionary_handle.value != 0) return d.header.named_objects_dictionary_handle;
  Handle best;
  std::size_t best_count = 0;
  for (const auto& [h, object] : d.objects) {
    const auto* dict = object->get_if<Dictionary>();
    if (!dict || object->owner_handle.value != 0) continue;
    if (best.value == 0 || dict->entries.size() >= best_count) {
      best = h;
      best_count = dict->entries.size();
    }
  }
  return best;
}

}  // namespace

std::string normalize_block_name(std::string_view name) {
  for (std::string_view space : {"*Model_Space", "*Paper_Space"}) {
    if (name.size() >= 12 && ascii_iequals(name.substr(0, 12), space) && (name.size() == 12 || ascii_digits_only(name.substr(12))))
      return std::string(name.substr(0, 12));
  }
  if (name.size() >= 2 && name[0] == '*') {
    std::size_t end = 1;
    while (end < name.size() && std::isalpha(static_cast<unsigned char>(name[end]))) ++end;
    if (ascii_digits_only(name.substr(end))) return std::string(name.substr(0, end));
  }
  return std::string(name);
}

DwgObjectWriter::DwgObjectWriter(const Document& document, DwgWriterVersionIndex family, TextEncoding encoding)
    : document_(&document),
      family_(family),
      version_(document.version),
      encoding_(encoding),
      record_(family, document.version, encoding) {
  record_.free_bits_zero = document.dwg_free_bits_zero;
}

CadResult<DwgObjectWriter> DwgObjectWriter::create(const Document& d) {
  if (d.version == CadVersion::Unknown) return std::unexpected(CadError::unsupported_version("Unknown"));
  const TextEncoding encoding = encoding_for_code_page_name(d.header.dwgcodepage).value_or(TextEncoding::Windows1252);
  DwgObjectWriter w(d, dwg_writer_version_index(d.version), encoding);
  w.classes_ = complete_class_list(d);
  auto owner_modes = std::make_shared<std::unordered_map<std::uint64_t, std::uint8_t>>();
  owner_modes->reserve(d.block_records.size());
  for (const BlockRecord& record : d.block_records) {
    const std::uint8_t mode = ascii_iequals(record.name, "*Model_Space")   ? 2
                              : ascii_iequals(record.name, "*Paper_Space") ? 1
                                                                           : 0;
    owner_modes->emplace(record.handle.value, mode);
  }
  w.owner_modes_ = std::move(owner_modes);
  if (keeps_source_data_storage(d, d.version)) {
    w.keeps_source_data_storage_ = true;
    w.stored_data_handles_ = std::make_shared<const std::set<Handle>>(data_storage_record_handles(*d.data_storage_raw));
  }

  // Fresh handles start above every handle the write carries, the inner records of entities and
  // the control objects included, so that a record made here never takes one already in use.
  const Handle next = d.next_handle_seed();
  w.state_.next_handle = next;
  w.find_reused_handles();
  w.first_fresh_handle_ = w.state_.next_handle;
  w.repair_layout_links();
  // Room for the usual record sizes is only reserved: the pages the records do not fill are never
  // touched, so a generous reservation costs no memory, and the section seldom has to move (which
  // for a moment holds it twice).
  const std::size_t records = d.entities.size() + d.objects.size() + 64;
  w.state_.stream.reserve(std::clamp<std::size_t>(records * kReservedBytesPerRecord, 65536, kMaxReservedBytes));
  w.state_.offsets.reserve(records);
  w.state_.written_handles.reserve(records);
  return w;
}

// The records are met in the order they are written: control objects, table entries, block records
// with their BLOCK and ENDBLK entities, entities with the records inside them, objects. A record whose
// handle an earlier one has takes a fresh handle; one met twice (the same record) keeps its own.
void DwgObjectWriter::find_reused_handles() {
  const Document& d = *document_;
  HandleSet taken;
  taken.reserve(d.entities.size() + d.objects.size() + d.block_records.size() + 64);
  const auto scan = [&](const auto& table) {
    taken.insert(table.handle);
    for (const auto& e : table) taken.insert(e.handle);
  };
  taken.insert(d.block_records.handle);
  scan(d.layers);
  scan(d.linetypes);
  scan(d.text_styles);
  scan(d.app_ids);
  scan(d.dim_styles);
  scan(d.views);
  scan(d.vports);
  scan(d.ucss);
  scan(d.viewport_entity_headers);
  for (const BlockRecord& r : d.block_records) {
    taken.insert(r.handle);
    taken.insert(r.block_entity_handle);
    taken.insert(r.end_block_handle);
  }
  for (const EntityPtr& e : d.entities) {
    if (e->kind() == EntityKind::Block || e->kind() == EntityKind::BlockEnd) continue;
    if (e->handle().value != 0 && !taken.insert(e->handle())) renamed_.emplace_back(e.get(), fresh_handle());
  }
  for (const auto& [handle, object] : d.objects)
    if (handle.value != 0 && !taken.insert(handle)) renamed_.emplace_back(object.get(), fresh_handle());
  // The vertices, attributes and SEQENDs inside entities come last: links from other records name
  // entities and objects, so where a handle is shared the inner record is the one that moves (its
  // owner and its neighbours name it by the new handle). Readers of the files before AC1018 walk a
  // sequence from its first record to its last in handle order, so a sequence that cannot keep
  // every handle of its own takes consecutive fresh ones, all of it; one held without any handles
  // takes them while it is written, consecutive as well.
  std::vector<InnerRecord> inner;
  std::vector<Handle> own;
  for (const EntityPtr& e : d.entities) {
    inner.clear();
    append_inner_records(*e, inner);
    if (inner.empty()) continue;
    own.clear();
    bool any_handle = false;
    bool keeps_all = true;
    for (const InnerRecord& r : inner) {
      any_handle = any_handle || r.handle.value != 0;
      keeps_all = keeps_all && r.handle.value != 0 && !taken.contains(r.handle);
      own.push_back(r.handle);
    }
    if (!any_handle) continue;
    std::sort(own.begin(), own.end());
    keeps_all = keeps_all && std::adjacent_find(own.begin(), own.end()) == own.end();
    if (keeps_all) {
      for (const InnerRecord& r : inner) taken.insert(r.handle);
      continue;
    }
    for (const InnerRecord& r : inner) renamed_.emplace_back(r.record, fresh_handle());
  }
  std::sort(renamed_.begin(), renamed_.end());
}

void DwgObjectWriter::repair_layout_links() {
  const Document& d = *document_;
  std::vector<const Layout*> layouts;
  for (const auto& [handle, object] : d.objects)
    if (const Layout* l = object->get_if<Layout>()) layouts.push_back(l);
  const auto record_of = [&](Handle h) -> const BlockRecord* {
    for (const BlockRecord& r : d.block_records)
      if (r.handle == h && h.value != 0) return &r;
    return nullptr;
  };
  const auto is_layout = [&](Handle h) { return h.value != 0 && d.get_object_as<Layout>(h) != nullptr; };
  const auto is_space = [](std::string_view name, std::string_view space) {
    return name.size() >= space.size() && ascii_iequals(name.substr(0, space.size()), space) &&
           (name.size() == space.size() || ascii_digits_only(name.substr(space.size())));
  };
  // Records already linked from a layout, and layouts already linked from a record.
  HandleSet taken_records;
  HandleSet taken_layouts;
  for (const Layout* l : layouts)
    if (record_of(l->block_record)) taken_records.insert(l->block_record);
  for (const BlockRecord& r : d.block_records)
    if (is_layout(r.layout_handle)) taken_layouts.insert(r.layout_handle);
  for (const Layout* l : layouts) {
    if (record_of(l->block_record)) continue;
    const BlockRecord* found = nullptr;
    for (const BlockRecord& r : d.block_records)
      if (r.layout_handle == l->handle && !taken_records.contains(r.handle)) found = &r;
    const bool model = ascii_iequals(l->name, "Model");
    for (const BlockRecord& r : d.block_records) {
      if (found) break;
      if (taken_records.contains(r.handle) || is_layout(r.layout_handle)) continue;
      if (model ? is_space(r.name, "*Model_Space") : is_space(r.name, "*Paper_Space")) found = &r;
    }
    if (!found) continue;
    taken_records.insert(found->handle);
    repaired_layout_records_[l->handle] = found->handle;
    layout_repair_notes_.emplace_back(
        l->handle, fmt::format("the layout \"{}\" names no block record: it is written with \"{}\"", l->name, found->name));
  }
  for (const BlockRecord& r : d.block_records) {
    if (is_layout(r.layout_handle)) continue;
    for (const Layout* l : layouts) {
      const Handle linked = layout_block_record(*l);
      if (linked == r.handle && !taken_layouts.contains(l->handle)) {
        taken_layouts.insert(l->handle);
        repaired_record_layouts_[r.handle] = l->handle;
        break;
      }
    }
  }
}

Handle DwgObjectWriter::layout_block_record(const Layout& layout) const {
  const auto it = repaired_layout_records_.find(layout.handle);
  return it == repaired_layout_records_.end() ? layout.block_record : it->second;
}

Handle DwgObjectWriter::block_record_layout(const BlockRecord& record) const {
  const auto it = repaired_record_layouts_.find(record.handle);
  return it == repaired_record_layouts_.end() ? record.layout_handle : it->second;
}

Handle DwgObjectWriter::inner_record_handle(const void* record, Handle stored) {
  if (auto renamed = renamed_handle(record)) return *renamed;
  return stored.value != 0 ? stored : fresh_handle();
}

std::optional<Handle> DwgObjectWriter::renamed_handle(const void* record) const {
  if (renamed_.empty()) return std::nullopt;
  const auto it = std::lower_bound(renamed_.begin(), renamed_.end(), record,
                                   [](const auto& entry, const void* key) { return entry.first < key; });
  if (it == renamed_.end() || it->first != record) return std::nullopt;
  return it->second;
}

Handle DwgObjectWriter::written_entity_handle(Handle h) const {
  if (renamed_.empty()) return h;
  const AnyEntity* e = document_->get_entity(h);
  return e ? renamed_handle(e).value_or(h) : h;
}

void DwgObjectWriter::note_if_handle_taken(Handle handle, std::string_view what, std::string_view name) {
  if (handle.value != 0 && state_.written_handles.contains(handle))
    note(handle, fmt::format("the {} \"{}\" has the handle of a record written before: it is left out", what, name));
}

DwgObjectWriter DwgObjectWriter::restarted(std::size_t stream_bytes, std::size_t records) const {
  DwgObjectWriter again(*document_, family_, encoding_);
  again.classes_ = classes_;
  again.renamed_ = renamed_;
  again.owner_modes_ = owner_modes_;
  again.stored_data_handles_ = stored_data_handles_;
  again.keeps_source_data_storage_ = keeps_source_data_storage_;
  again.model_extents_ = model_extents_;
  again.repaired_layout_records_ = repaired_layout_records_;
  again.repaired_record_layouts_ = repaired_record_layouts_;
  again.layout_repair_notes_ = layout_repair_notes_;
  again.first_fresh_handle_ = first_fresh_handle_;
  again.state_.next_handle = first_fresh_handle_;
  again.state_.stream.reserve(stream_bytes);
  again.state_.offsets.reserve(records);
  return again;
}

DwgObjectWriter DwgObjectWriter::batch_writer(std::size_t entities) const {
  DwgObjectWriter batch(*document_, family_, encoding_);
  batch.classes_ = classes_;
  batch.renamed_ = renamed_;
  batch.owner_modes_ = owner_modes_;
  batch.state_.next_handle = state_.next_handle;
  batch.known_records_ = known_records_;
  batch.state_.stream.reserve(64 * entities);
  batch.state_.offsets.reserve(entities);
  return batch;
}

void DwgObjectWriter::merge_batch(ObjectWriterState&& batch) {
  const std::uint64_t base = state_.stream.size();
  state_.stream.insert(state_.stream.end(), batch.stream.begin(), batch.stream.end());
  // The batch's bytes go as soon as they are in the section, not when the last batch is merged.
  SectionBuffer().swap(batch.stream);
  for (const HandleOffset& o : batch.offsets) {
    state_.offsets.push_back(HandleOffset{o.handle, base + o.offset});
    state_.written_handles.insert(o.handle);
  }
  state_.object_queue.insert(state_.object_queue.end(), batch.object_queue.begin() + static_cast<std::ptrdiff_t>(batch.queue_head),
                             batch.object_queue.end());
  state_.notes.append(std::move(batch.notes));
  batch.references.for_each([this](Handle h) { state_.references.insert(h); });
}

void DwgObjectWriter::attach_reference_check() {
  record_.handles.check_references(known_records_, known_records_ ? nullptr : &state_.references);
}

namespace {

// The entries a control object of the file listed, null ones left aside, are those of the table
// (`entries`, in handle order): the list as the file held it then serves, its order and the null
// entries of deleted records with it.
bool lists_the_same_entries(const std::vector<Handle>& kept, const std::vector<Handle>& entries) {
  std::vector<Handle> named;
  named.reserve(kept.size());
  for (Handle h : kept)
    if (!h.is_null()) named.push_back(h);
  std::sort(named.begin(), named.end());
  return named == entries;
}

}  // namespace

void DwgObjectWriter::write_control_objects() {
  const Document& d = *document_;
  // From AC1015 the DIMSTYLE control names the styles the drawing's file named there a second time:
  // a byte with their number after the entry count, then their handles behind the entries.
  std::vector<Handle> dim_styles_again;
  for (Handle h : d.dim_style_control_handles)
    if (dim_styles_again.size() < 255 && std::ranges::any_of(d.dim_styles, [h](const DimStyle& s) { return s.handle == h; }))
      dim_styles_again.push_back(h);
  const auto control = [&](std::uint16_t type, Handle table, const auto& entries, auto listed, auto trailing) {
    write_common_object_data(type, table, Handle{}, {}, std::nullopt);
    std::vector<Handle> handles;
    for (const auto* e : entries_by_handle(entries))
      if (listed(*e)) handles.push_back(e->handle);
    if (const auto kept = d.control_entries.find(table);
        kept != d.control_entries.end() && lists_the_same_entries(kept->second, handles))
      handles = kept->second;
    record_.data.write_bit_long(static_cast<std::int32_t>(handles.size()));
    if (type == dwg::object_kind::kDimstyleControl && since(family_, R2000)) record_.data.write_byte(static_cast<std::uint8_t>(dim_styles_again.size()));
    for (Handle h : handles) record_.handles.write_handle(2, h);
    trailing();
    finish_record(table);
  };
  const auto all = [](const auto&) { return true; };
  const auto none = [] {};
  const auto named = [](const auto& table, std::string_view name) {
    for (const auto& e : table)
      if (ascii_iequals(e.name, name)) return e.handle;
    return Handle{};
  };

  control(dwg::object_kind::kBlockControl, d.block_records.handle, d.block_records,
          [](const BlockRecord& r) { return !ascii_iequals(r.name, "*Model_Space") && !ascii_iequals(r.name, "*Paper_Space"); },
          [&] {
            record_.handles.write_handle(3, named(d.block_records, "*Model_Space"));
            record_.handles.write_handle(3, named(d.block_records, "*Paper_Space"));
          });
  control(dwg::object_kind::kLayerControl, d.layers.handle, d.layers, all, none);
  control(dwg::object_kind::kStyleControl, d.text_styles.handle, d.text_styles, all, none);
  control(dwg::object_kind::kLtypeControl, d.linetypes.handle, d.linetypes,
          [](const LineType& l) { return !ascii_iequals(l.name, "ByLayer") && !ascii_iequals(l.name, "ByBlock"); },
          [&] {
            record_.handles.write_handle(3, named(d.linetypes, "ByBlock"));
            record_.handles.write_handle(3, named(d.linetypes, "ByLayer"));
          });
  control(dwg::object_kind::kViewControl, d.views.handle, d.views, all, none);
  control(dwg::object_kind::kUcsControl, d.ucss.handle, d.ucss, all, none);
  control(dwg::object_kind::kVportControl, d.vports.handle, d.vports, all, none);
  control(dwg::object_kind::kAppidControl, d.app_ids.handle, d.app_ids, all, none);
  control(dwg::object_kind::kDimstyleControl, d.dim_styles.handle, d.dim_styles, all, [&] {
    if (since(family_, R2000))
      for (Handle h : dim_styles_again) record_.handles.write_handle(5, h);
  });

  const Handle vp_control = d.viewport_entity_headers.handle;
  if (before(family_, R2004) && vp_control.value != 0) {
    write_common_object_data(dwg::object_kind::kVpEntHdrControl, vp_control, Handle{}, {}, std::nullopt);
    std::vector<Handle> handles = d.viewport_entity_header_handles;
    for (const ViewportEntityHeader& e : d.viewport_entity_headers)
      if (std::find(handles.begin(), handles.end(), e.handle) == handles.end()) handles.push_back(e.handle);
    record_.data.write_bit_short(static_cast<std::int16_t>(handles.size()));
    for (Handle h : handles) record_.handles.write_handle(2, h);
    finish_record(vp_control);
  }
}

// The entities of one block in order. From AC1018 a record carries no link to its neighbours and
// its frame does not depend on where it lands, so long runs of simple entities are encoded on the
// work pool in slices, each into a buffer of its own, and appended in list order: the section gets
// the bytes a sequential write gives, whatever the number of threads.

namespace {

// Runs of fewer entities are not worth the hand-off to the work pool.
constexpr std::size_t kMinEntityBatchRun = 1024;
// A slice of a run holds at least this many entities.
constexpr std::size_t kMinEntityBatchSlice = 512;

}  // namespace

bool entity_is_batchable(const AnyEntity& entity) {
  switch (entity.kind()) {
    case EntityKind::Polyline:
    case EntityKind::Polyline2D:
    case EntityKind::Polyline3D:
    case EntityKind::Block:
    case EntityKind::BlockEnd:
    case EntityKind::Solid3D:
    case EntityKind::Region:
    case EntityKind::Body:
    case EntityKind::Surface:
    case EntityKind::PolyfaceMesh:
    case EntityKind::PolygonMesh: return false;
    // An insert takes handles and owner overrides only for its attributes.
    case EntityKind::Insert: return entity.get_if<Insert>()->attributes.empty();
    default: return true;
  }
}

std::size_t entity_batch_slice_length(std::size_t run_length, std::size_t threads) {
  const std::size_t parts = 4 * std::max<std::size_t>(threads, 1);
  const std::size_t chunk = (run_length + parts - 1) / parts;
  return std::max(chunk, kMinEntityBatchSlice);
}

namespace {

// Writes one entity on the saving thread with its neighbours in the block's list.
void write_in_place(DwgObjectWriter& w, std::span<const Handle> entities, std::size_t i, const AnyEntity& e) {
  ObjectWriterState& s = w.state();
  s.prev_entity = i > 0 ? std::optional<Handle>(w.written_entity_handle(entities[i - 1])) : std::nullopt;
  s.next_entity =
      i + 1 < entities.size() ? std::optional<Handle>(w.written_entity_handle(entities[i + 1])) : std::nullopt;
  w.write_entity_body(e);
}

void write_sequentially(DwgObjectWriter& w, std::span<const Handle> entities, std::size_t from, std::size_t to) {
  const Document& d = w.document();
  for (std::size_t i = from; i < to; ++i)
    if (const AnyEntity* e = d.get_entity(entities[i])) write_in_place(w, entities, i, *e);
}

// A run goes to the pool only when none of its records can be dropped as already written: no handle
// written before and none twice in the run.
bool run_is_fresh(DwgObjectWriter& w, std::span<const Handle> run) {
  HandleSet seen;
  seen.reserve(run.size());
  for (Handle h : run)
    if (w.state().written_handles.contains(h) || !seen.insert(h)) return false;
  return true;
}

ObjectWriterState encode_entity_batch(const DwgObjectWriter& main, std::span<const Handle> slice) {
  DwgObjectWriter batch = main.batch_writer(slice.size());
  batch.attach_reference_check();
  const Document& d = main.document();
  for (Handle h : slice)
    if (const AnyEntity* e = d.get_entity(h)) batch.write_entity_body(*e);
  return std::move(batch.state());
}

// The slices go to the pool a round of one per thread at a time, each round merged before the next
// starts: the buffers of a round are freed into the section as the next round fills its own, so a
// run never holds more than a round's slices besides the section (all its slices at once would hold
// the run's records twice). The bytes are those of one round of every slice.
void write_run_in_batches(DwgObjectWriter& w, std::span<const Handle> run) {
  const std::size_t threads = static_cast<std::size_t>(std::max(1, tbb::this_task_arena::max_concurrency()));
  const std::size_t chunk = entity_batch_slice_length(run.size(), threads);
  const std::size_t n = (run.size() + chunk - 1) / chunk;
  std::vector<ObjectWriterState> results(std::min(n, threads));
  for (std::size_t first = 0; first < n; first += threads) {
    const std::size_t round = std::min(threads, n - first);
    tbb::parallel_for(std::size_t{0}, round, [&](std::size_t i) {
      const std::size_t from = (first + i) * chunk;
      results[i] = encode_entity_batch(w, run.subspan(from, std::min(chunk, run.size() - from)));
    });
    for (std::size_t i = 0; i < round; ++i) w.merge_batch(std::move(results[i]));
  }
}

// The entities of one block, in order, with their links (batched from AC1018 when long).
void write_block_entities(DwgObjectWriter& w, std::span<const Handle> entities) {
  if (before(w.family(), R2004) || entities.size() < kMinEntityBatchRun) {
    write_sequentially(w, entities, 0, entities.size());
    return;
  }
  const Document& d = w.document();
  std::size_t i = 0;
  while (i < entities.size()) {
    const AnyEntity* e = d.get_entity(entities[i]);
    if (!e || !entity_is_batchable(*e)) {
      if (e) write_in_place(w, entities, i, *e);
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < entities.size()) {
      const AnyEntity* next = d.get_entity(entities[end]);
      if (!next || !entity_is_batchable(*next)) break;
      ++end;
    }
    const std::span<const Handle> run = entities.subspan(i, end - i);
    if (run.size() < kMinEntityBatchRun || !run_is_fresh(w, run))
      write_sequentially(w, entities, i, end);
    else
      write_run_in_batches(w, run);
    i = end;
  }
}

}  // namespace

void DwgObjectWriter::write_block_record(const BlockRecord& record, Handle begin, Handle end) {
  const Document& d = *document_;
  const bool external = record.is_xref || record.is_xref_overlay;
  std::vector<Handle> top;
  top.reserve(record.entity_handles.size());
  for (Handle h : record.entity_handles) {
    const AnyEntity* e = d.get_entity(h);
    if (!e || e->kind() == EntityKind::Block || e->kind() == EntityKind::BlockEnd) continue;
    if (!entity_gives_record(*this, *e)) {
      write_entity_body(*e);  // leaves the note that names what was not written
      continue;
    }
    top.push_back(h);
  }
  // The record lists the entities it owns directly, as the drawings of other programs do: the
  // vertices and SEQEND of a polyline and the attributes of an insert belong to their entity.
  std::vector<Handle> owned;
  if (!external) {
    owned = top;
    if (const auto stored = d.block_entities.find(record.handle); stored != d.block_entities.end()) {
      std::vector<Handle> sorted = owned;
      std::sort(sorted.begin(), sorted.end());
      std::vector<Handle> kept;
      for (Handle h : stored->second)
        if (std::binary_search(sorted.begin(), sorted.end(), h)) kept.push_back(h);
      if (kept.size() == owned.size()) owned = std::move(kept);
    }
  }

  // BLOCK_HEADER.
  note_if_handle_taken(record.handle, "block record", record.name);
  write_common_object_data(dwg::object_kind::kBlockHeader, record.handle, d.block_records.handle, {}, std::nullopt);
  BitWriter& data = record_.data;
  BitWriter& handles = record_.handles;
  write_text(normalize_block_name(record.name), record.handle);
  // The 64-flag, set as in the table entries of other programs' files.
  if (before(family_, R2007)) data.write_bit(true);
  data.write_bit_short(0);
  if (before(family_, R2007)) data.write_bit(false);
  data.write_bit(record.anonymous);
  data.write_bit(record.has_attribute_definitions);
  data.write_bit(record.is_xref);
  data.write_bit(record.is_xref_overlay);
  if (since(family_, R2000)) data.write_bit(false);
  if (since(family_, R2004) && !external) data.write_bit_long(static_cast<std::int32_t>(owned.size()));
  Vector3 base;
  for (Handle h : record.entity_handles)
    if (const auto* block = d.get_entity_as<Block>(h)) {
      base = block->base_point;
      break;
    }
  if (const auto* block = d.get_entity_as<Block>(begin); block && base == Vector3{})
    base = block->base_point;
  data.write_3bit_double(base);
  write_text(record.xref_path, record.handle);
  if (since(family_, R2000)) {
    for (std::uint8_t byte : insert_count_bytes(record)) data.write_byte(byte);
    data.write_byte(0);
    write_text(record.description, record.handle);
    data.write_bit_long(static_cast<std::int32_t>(record.preview_data.size()));
    data.write_bytes(record.preview_data);
  }
  if (since(family_, R2007)) {
    data.write_bit_short(record.insertion_units);
    data.write_bit(record.explodable);
    data.write_byte(record.scalable);
  }
  handles.write_handle(5, Handle{});
  handles.write_handle(3, begin);
  if (!external) {
    if (since(family_, R2004)) {
      for (Handle h : owned) handles.write_handle(3, written_entity_handle(h));
    } else {
      handles.write_handle(4, owned.empty() ? Handle{} : written_entity_handle(owned.front()));
      handles.write_handle(4, owned.empty() ? Handle{} : written_entity_handle(owned.back()));
    }
  }
  handles.write_handle(3, end);
  if (since(family_, R2000)) {
    for (Handle h : record.insert_handles) handles.write_handle(4, h);
    handles.write_handle(5, block_record_layout(record));
  }
  finish_record(record.handle);

  // BLOCK entity.
  state_.prev_entity.reset();
  state_.next_entity.reset();
  {
    const AnyEntity* e = d.get_entity(begin);
    const Block* block = e ? e->get_if<Block>() : nullptr;
    Block fallback;
    fallback.set_handle(begin);
    // The record holds the name without the number of an anonymous or further layout block ("*U",
    // "*Paper_Space"); its BLOCK entity holds the whole name, as in the drawings of other programs.
    fallback.name = record.name;
    const Block& used = block ? *block : fallback;
    write_common_entity_data(dwg::object_kind::kBlock, used, record.handle);
    write_text(used.name, used.handle());
    finish_record(used.handle());
  }

  if (!external) write_block_entities(*this, top);

  state_.prev_entity.reset();
  state_.next_entity.reset();
  {
    const AnyEntity* e = d.get_entity(end);
    const BlockEnd* block_end = e ? e->get_if<BlockEnd>() : nullptr;
    BlockEnd fallback;
    fallback.set_handle(end);
    const BlockEnd& used = block_end ? *block_end : fallback;
    write_common_entity_data(dwg::object_kind::kEndblk, used, record.handle);
    finish_record(used.handle());
  }
}

// The BLOCK and ENDBLK entities of each block record: those its fields name, else (a drawing read
// from a file whose block record names others) the ones it owns, else the fields' handles, under
// which the write makes them, or fresh handles where those are null.
void DwgObjectWriter::write_block_records() {
  const Document& d = *document_;
  const auto is = [&d](Handle h, EntityKind kind) {
    const AnyEntity* e = d.get_entity(h);
    return e && e->kind() == kind;
  };
  // The first BLOCK and ENDBLK entity of each owner, gathered when a record first needs them.
  std::unordered_map<Handle, std::pair<Handle, Handle>> owned;
  bool gathered = false;
  for (const BlockRecord& record : d.block_records) {
    Handle begin = record.block_entity_handle;
    Handle end = record.end_block_handle;
    const bool begin_found = is(begin, EntityKind::Block);
    const bool end_found = is(end, EntityKind::BlockEnd);
    if (!begin_found || !end_found) {
      if (!gathered) {
        for (const EntityPtr& e : d.entities) {
          if (e->kind() != EntityKind::Block && e->kind() != EntityKind::BlockEnd) continue;
          auto& [first_block, first_end] = owned[e->common.owner_handle];
          Handle& slot = e->kind() == EntityKind::Block ? first_block : first_end;
          if (slot.is_null()) slot = e->handle();
        }
        gathered = true;
      }
      if (const auto it = owned.find(record.handle); it != owned.end()) {
        if (!begin_found && !it->second.first.is_null()) begin = it->second.first;
        if (!end_found && !it->second.second.is_null()) end = it->second.second;
      }
    }
    // A block of a drawing that gave its BLOCK and ENDBLK no handles (an old DXF file) has them
    // made under fresh ones: a null handle names no record, and readers then miss the block's
    // entities.
    if (begin.is_null()) begin = fresh_handle();
    if (end.is_null()) end = fresh_handle();
    write_block_record(record, begin, end);
  }
}

void DwgObjectWriter::note_owner_not_written(const CadObject& object) {
  note(object.handle, fmt::format("{} objects owned by a record not written are left out with it",
                                  object_kind_name(object.kind())));
}

void DwgObjectWriter::drain_queue(HandleSet& handled) {
  while (state_.queue_head < state_.object_queue.size()) {
    const Handle h = state_.object_queue[state_.queue_head++];
    if (handled.contains(h)) continue;
    const CadObject* object = document_->get_object(h);
    if (!object) continue;
    handled.insert(h);
    if (state_.written_handles.contains(renamed_handle(object).value_or(h))) continue;
    if (!owners_written(*object)) {
      note_owner_not_written(*object);
      continue;
    }
    write_object_body(*object);
  }
}

void DwgObjectWriter::write_records() {
  const Document& d = *document_;
  for (const auto& [handle, message] : layout_repair_notes_) note(handle, message);
  attach_reference_check();
  if (since(family_, R2004))
    for (int i = 0; i < 4; ++i) state_.stream.push_back(static_cast<std::uint8_t>(kObjectsStartMarker >> (8 * i)));
  if (const Handle root = root_dictionary(d); root.value != 0) state_.object_queue.push_back(root);

  write_control_objects();
  write_table_entry_records(*this);
  write_block_records();

  HandleSet handled;
  drain_queue(handled);
  for (const auto& [h, object] : d.objects) {
    if (handled.contains(h)) continue;
    handled.insert(h);
    // Written already inside the record of its entity.
    if (state_.written_handles.contains(renamed_handle(object.get()).value_or(h))) continue;
    if (!owners_written(*object)) {
      note_owner_not_written(*object);
      continue;
    }
    write_object_body(*object);
    drain_queue(handled);
  }
}

ObjectsSectionOutput DwgObjectWriter::take_output(std::optional<BoundingBox3> extents) && {
  ObjectsSectionOutput out;
  out.model_space_extents = extents;
  out.stream = std::move(state_.stream);
  out.offsets = std::move(state_.offsets);
  out.data_store_records = std::move(state_.data_store_records);
  out.keeps_source_data_storage = keeps_source_data_storage_;
  out.notes = std::move(state_.notes);
  out.classes = std::move(classes_);
  return out;
}

ObjectsSectionOutput DwgObjectWriter::write_objects() && {
  const std::optional<BoundingBox3> extents = model_space_extents(*document_);
  model_extents_ = extents;
  write_records();
  return std::move(*this).complete(extents);
}

ObjectsSectionOutput DwgObjectWriter::complete(std::optional<BoundingBox3> extents) && {
  // A record may refer to one that the file does not get (a reactor the drawing lost, an object
  // left out for this version). Only once every record is written is it known which handles have
  // one: then the section is written again, those references as the null handle.
  std::vector<Handle> missing;
  state_.references.for_each([&](Handle h) {
    if (!state_.written_handles.contains(h)) missing.push_back(h);
  });
  if (missing.empty()) return std::move(*this).take_output(extents);
  std::sort(missing.begin(), missing.end());

  const HandleSet written = std::move(state_.written_handles);
  // The first write's records go before the second one starts, so that the two never take room at
  // the same time.
  const std::size_t stream_bytes = state_.stream.size();
  const std::size_t records = state_.offsets.size();
  SectionBuffer().swap(state_.stream);
  std::vector<HandleOffset>().swap(state_.offsets);
  state_.references = HandleSet();
  DwgObjectWriter again = restarted(stream_bytes, records);
  again.known_records_ = &written;
  again.write_records();
  for (Handle h : missing)
    again.note(h, "no record of the file has this handle: references to it are written as null, reactors left out");
  return std::move(again).take_output(extents);
}

}  // namespace zaruziru
