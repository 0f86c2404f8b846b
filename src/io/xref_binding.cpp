/*
 * Turns a host's external references into ordinary host content in three stages: block records
 * become requests, the requests are loaded in parallel into slots of their own, and one thread
 * then reports on and merges them in table order. Only the last stage writes to the host, so the
 * merge order does not depend on which load ends first. Within a merge, layers, linetypes and
 * blocks come before entities, and entities before draw order tables, because each step looks up
 * names or handles that the earlier ones recorded.
 */
#include "io/xref_binding.hpp"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <fmt/format.h>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "zaruziru/basic_types/unicode_text.hpp"
#include "zaruziru/entities/records.hpp"
#include "io/entity_validity.hpp"
#include "io/path_text.hpp"
#include "io/read_summary_fields.hpp"

namespace vorn::io {

namespace {

using zaruziru::Document;
using zaruziru::EntityKind;
using zaruziru::Handle;

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  // The division finds an overflow before it happens; the test for 0 keeps it from dividing by
  // zero.
  if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
  return a * b;
}

bool is_block_marker(const zaruziru::AnyEntity& e) { return e.kind() == EntityKind::Block || e.kind() == EntityKind::BlockEnd; }

std::string joined(std::string_view reference, std::string_view item) { return fmt::format("{}|{}", reference, item); }

// The record's name is asked first and the header's handle only when no record has that name. With
// neither, the result is empty and the callers match no owner to model space.
std::optional<Handle> model_space_record(const Document& document) {
  for (const auto& record : document.block_records)
    if (zaruziru::ascii_iequals(record.name, "*Model_Space")) return record.handle;
  if (document.header.model_space_block_handle.value != 0) return document.header.model_space_block_handle;
  return std::nullopt;
}

bool host_has_block_marker(const Document& host, std::string_view name) {
  for (const auto& e : host.entities)
    if (const auto* block = e->get_if<zaruziru::Block>(); block && block->name == name) return true;
  return false;
}

}  // namespace

std::string xref_left_out_note(const XrefReport& report) {
  // A missing file needs no message. Otherwise the first message is the reason and the rest are
  // only counted: three messages give the first one and "(and 2 more notes)".
  std::string reason = report.status == XrefStatus::Missing ? std::string("not found")
                       : report.messages.empty()             ? std::string("its read found faults")
                                                             : report.messages.front();
  if (report.messages.size() > 1) reason += fmt::format(" (and {} more notes)", report.messages.size() - 1);
  return fmt::format("the external reference {:?} ({}) is left out: {}", report.name, report.path, reason);
}

// These names must stay without a prefix: an entity set to "ByLayer" would stop following its
// layer if it were renamed to "plan|ByLayer".
bool is_reserved_linetype_name(std::string_view name) {
  return zaruziru::ascii_iequals(name, "continuous") || zaruziru::ascii_iequals(name, "bylayer") ||
         zaruziru::ascii_iequals(name, "byblock");
}

std::vector<std::pair<Handle, zaruziru::EntityPtr>> clone_entities_by_handle(const Document& document,
                                                                            const std::vector<Handle>& handles) {
  // Each clone is paired with its source handle, because the binding clears the clone's own handle
  // and still has to map the old one to the new.
  std::vector<std::pair<Handle, zaruziru::EntityPtr>> out;
  out.reserve(handles.size());
  for (Handle h : handles) {
    const zaruziru::AnyEntity* e = document.get_entity(h);
    if (!e || is_block_marker(*e)) continue;
    out.emplace_back(h, e->clone());
  }
  return out;
}

std::vector<XrefRequest> collect_xref_requests(const Document& host) {
  std::vector<XrefRequest> requests;
  for (const auto& record : host.block_records) {
    if (!(record.is_xref || record.is_xref_overlay) || record.xref_path.empty()) continue;
    // The index is the request's place in this list, not in the block table, since skipped records
    // take no number. It picks the reference's progress counter, so it must stay below the number
    // of requests.
    requests.push_back(XrefRequest{record.name, record.xref_path, record.handle, requests.size()});
  }
  return requests;
}

// The reference is only read; every change is made on a copy. The caller purges invalid entities
// first. The returned count covers undrawable geometry alone, not entities skipped because their
// owner is not bound.
std::uint64_t bind_reference(Document& host, const Document& reference, const std::string& name, Handle host_block_record) {
  std::uint64_t dropped = 0;
  // 1. The reference's BLOCK and ENDBLK markers in the host.
  if (!host_has_block_marker(host, name)) {
    (void)host.add_entity(zaruziru::Block(name, zaruziru::Vector3{}));
    (void)host.add_entity(zaruziru::BlockEnd());
  }
  // 2. The reference's drawing units on the host's block record.
  for (auto& record : host.block_records)
    if (record.handle == host_block_record) record.insertion_units = reference.header.insunits;

  // 3. Layers and 4. linetypes under prefixed names.
  std::unordered_map<std::string, std::string> layer_names;
  // Layer "WALLS" of reference "plan" becomes "plan|WALLS", and layer_names keeps the pair for
  // step 7. The handle is newly allocated because both drawings number their handles
  // independently, so the old value may already be taken in the host.
  for (const auto& layer : reference.layers) {
    zaruziru::Layer copy = layer;
    copy.name = joined(name, layer.name);
    copy.handle = host.allocate_handle();
    layer_names.emplace(layer.name, copy.name);
    host.layers.insert(std::move(copy));
  }
  std::unordered_map<std::string, std::string> linetype_names;
  for (const auto& linetype : reference.linetypes) {
    if (is_reserved_linetype_name(linetype.name)) continue;
    zaruziru::LineType copy = linetype;
    copy.name = joined(name, linetype.name);
    copy.handle = host.allocate_handle();
    linetype_names.emplace(linetype.name, copy.name);
    host.linetypes.insert(std::move(copy));
  }

  // 5. Named block definitions (not spaces, anonymous blocks or nested references).
  std::unordered_map<std::string, std::string> block_names;
  // Old record handle to new one; steps 7 and 8 find the new owner of entities and draw order
  // tables here.
  std::unordered_map<Handle, Handle> block_records;
  for (const auto& record : reference.block_records) {
    // A record skipped here gets no entry in block_records, so step 7 leaves out the entities it
    // owns, except those of model space, which go to the host's block record.
    if (record.name.starts_with('*') || record.is_xref || record.is_xref_overlay) continue;
    zaruziru::BlockRecord copy = record;
    copy.name = joined(name, record.name);
    copy.handle = host.allocate_handle();
    copy.block_entity_handle = host.allocate_handle();
    copy.end_block_handle = host.allocate_handle();
    // The copied lists hold handles of the reference, which could name unrelated records in the
    // host.
    copy.entity_handles.clear();
    copy.entity_handles.reserve(record.entity_handles.size());
    copy.insert_handles.clear();
    copy.layout_handle = Handle{};
    block_names.emplace(record.name, copy.name);
    block_records.emplace(record.handle, copy.handle);
    host.block_records.insert(std::move(copy));
  }

  // 6. The entities: those the block records list first, then the rest in entity order.
  std::vector<Handle> order;
  // Keeps an entity that is listed twice, or both listed and in the entity table, from being
  // cloned twice. A record listing 5, 3 and a table of 3, 5, 7 give the order 5, 3, 7.
  std::unordered_set<Handle> listed;
  for (const auto& record : reference.block_records)
    for (Handle h : record.entity_handles)
      if (listed.insert(h).second) order.push_back(h);
  for (const auto& e : reference.entities)
    if (!is_block_marker(*e) && listed.insert(e->handle()).second) order.push_back(e->handle());

  // 7. Each clone renamed, re-owned and added with a fresh handle.
  const std::optional<Handle> reference_model_space = model_space_record(reference);
  std::unordered_map<Handle, Handle> entity_handles;
  for (auto& [old_handle, clone] : clone_entities_by_handle(reference, order)) {
    // A dropped entity never enters entity_handles, so step 8 leaves out its draw order entry as
    // well.
    if (!entity_geometry_is_drawable(*clone)) {
      ++dropped;
      continue;
    }
    auto& common = clone->common;
    // A layer name that the reference's table does not hold stays as written.
    if (auto it = layer_names.find(std::string(common.layer.view())); it != layer_names.end()) common.layer = it->second;
    const std::string linetype(common.linetype.view());
    if (!is_reserved_linetype_name(linetype))
      if (auto it = linetype_names.find(linetype); it != linetype_names.end()) common.linetype = it->second;
    if (auto* insert = clone->get_if<zaruziru::Insert>()) {
      if (auto it = block_names.find(std::string(insert->block_name.view())); it != block_names.end())
        insert->block_name = it->second;
      // The attributes carry the reference's handles, which the host may use for other records.
      for (auto& attribute : insert->attributes) attribute.common.handle = Handle{};
    }
    // Model space is tested on its own because its record, named with a '*', is not in
    // block_records. Its entities become the content of the host's reference block.
    if (reference_model_space && common.owner_handle == *reference_model_space) {
      common.owner_handle = host_block_record;
    } else if (auto it = block_records.find(common.owner_handle); it != block_records.end()) {
      common.owner_handle = it->second;
    } else {
      continue;
    }
    // The old handle belongs to the reference's numbering and must not reach the host. The one
    // that add_entity returns is recorded for step 8; an entity that the host refuses gets no
    // entry.
    common.handle = Handle{};
    if (auto added = host.add_entity(std::move(clone))) entity_handles.emplace(old_handle, *added);
  }

  // 8. Draw order tables of the bound blocks.
  for (const auto& [handle, object] : reference.objects) {
    // Only tables of model space or of a block bound in step 5 have an owner in the host; others
    // are passed over.
    const auto* table = object->get_if<zaruziru::SortEntitiesTable>();
    if (!table || table->entries.empty()) continue;
    Handle target;
    if (reference_model_space && table->block_owner == *reference_model_space) {
      target = host_block_record;
    } else if (auto it = block_records.find(table->block_owner); it != block_records.end()) {
      target = it->second;
    } else {
      continue;
    }
    zaruziru::SortEntitiesTable copy;
    copy.handle = host.allocate_handle();
    copy.block_owner = target;
    for (const auto& entry : table->entries) {
      auto entity = entity_handles.find(entry.entity);
      if (entity == entity_handles.end()) continue;
      auto sort = entity_handles.find(entry.sort);
      // A sort handle can name another entity of the block, so it goes through the same map: with
      // 2A now 1F0 and 2B now 1F1, the pair (2A, 2B) becomes (1F0, 1F1). One without an entry is
      // kept as it is.
      copy.set_sort_handle(entity->second, sort != entity_handles.end() ? sort->second : entry.sort);
    }
    if (!copy.entries.empty()) host.insert_object(std::move(copy));
  }
  return dropped;
}

XrefBinding bind_external_references(Document& host, const std::optional<std::filesystem::path>& host_folder,
                                     const XrefProgress& progress, const std::optional<std::filesystem::path>& host_file) {
  const std::vector<XrefRequest> requests = collect_xref_requests(host);
  const std::uint64_t n = requests.size();
  // Each reference counts 1000 units for loading and 1000 for binding. Three references make 6000:
  // loading ends at 3000 and the first one bound brings 4000.
  const std::uint64_t total = saturating_mul(n, 2000);
  if (progress) progress(0, total);

  XrefLoaderContext context(requests.size(), progress, total);
  // Both must be set before the parallel loop, whose tasks read them without a lock.
  context.host_folder = host_folder;
  context.host_file = host_file;
  std::vector<XrefOutcome> outcomes(requests.size());
  // The vector has its full size beforehand and each task writes only its own element, so no lock
  // is needed.
  tbb::parallel_for(std::size_t{0}, requests.size(), [&](std::size_t i) {
    try {
      // An exception leaving the body would cancel the other loads and end the whole binding;
      // caught here, it costs just this reference, whose outcome is rebuilt from the request.
      outcomes[i] = load_xref_file(requests[i], context);
    } catch (const std::exception& e) {
      outcomes[i] = XrefOutcome{requests[i].name, requests[i].path_as_written, std::nullopt, std::nullopt, std::nullopt,
                                requests[i].block_record, XrefFailed{e.what()}};
    }
  });

  XrefBinding out;
  // This loop stays serial because bind_reference changes the host and allocates its handles.
  for (std::size_t k = 0; k < outcomes.size(); ++k) {
    XrefOutcome& outcome = outcomes[k];
    XrefReport report;
    report.name = outcome.name;
    report.path = outcome.resolved_path ? path_text(*outcome.resolved_path) : outcome.path_as_written;
    report.digest = outcome.digest;
    if (std::holds_alternative<XrefNotFound>(outcome.result)) {
      report.status = XrefStatus::Missing;
    } else if (auto* failed = std::get_if<XrefFailed>(&outcome.result)) {
      report.messages.push_back(std::move(failed->message));
      report.status = XrefStatus::NotBound;
    } else {
      auto& loaded = std::get<XrefLoaded>(outcome.result);
      // The document's notes go in before the diagnostics, and the order matters: the first
      // message becomes the reason in the host's warning.
      for (const auto& note : loaded.document.notifications.entries()) report.messages.push_back(note.display());
      for (const auto& diagnostic : loaded.summary.diagnostics.entries()) report.messages.push_back(diagnostic.message);
      bool any_error_note = false;
      for (const auto& note : loaded.document.notifications.entries())
        any_error_note = any_error_note || note.kind == zaruziru::NotificationType::Error;
      const bool doubtful = !summary_is_clean(loaded.summary) || any_error_note;
      report.read_summary = loaded.summary;
      // Runs before any merge, so that bind_reference sees only what the purge kept. A single
      // removal refuses the whole reference rather than binding the rest of it.
      const std::uint64_t removed = purge_invalid_entities(loaded.document);
      if (removed > 0) {
        report.messages.push_back(fmt::format("normal read found {} structurally invalid reference records", removed));
        // The loader takes a digest only for a failed or unclean read, so a clean read with
        // invalid records still lacks one here.
        if (!report.digest && outcome.resolved_path) report.digest = stable_file_digest(*outcome.resolved_path, outcome.stamp);
        report.status = XrefStatus::NotBound;
      } else if (doubtful) {
        report.status = XrefStatus::NotBound;
      } else {
        out.xref_dropped += bind_reference(host, loaded.document, outcome.name, outcome.block_record);
        report.status = XrefStatus::Bound;
      }
      // Frees this drawing before the next is merged, so that the memory of all references is not
      // held to the end. The report keeps its own copy of the summary.
      loaded.document = Document();
    }
    // The note is built from the finished report, so this comes after the status and messages are
    // set and before the report is moved away.
    if (report.status != XrefStatus::Bound)
      host.notifications.push(zaruziru::NotificationType::Warning, xref_left_out_note(report));
    out.reports.push_back(std::move(report));
    if (progress) {
      // References that are not bound advance it too, so the last step, with k + 1 equal to n,
      // reaches the total.
      const std::uint64_t done = zaruziru::saturating_add(saturating_mul(n, 1000), saturating_mul(k + 1, 1000));
      progress(done, total);
    }
  }
  return out;
}

}  // namespace vorn::io
