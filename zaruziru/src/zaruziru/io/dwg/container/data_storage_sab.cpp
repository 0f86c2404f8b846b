/*
 * Finds ACIS binary blobs in the raw bytes of a data-storage section and stores each in its
 * modeler entity. attach_data_storage_sab drives this: it first follows the handle and offset
 * entries of the data segments and, if they yield no record, scans for blobs and pairs them by
 * order. Both ways end in set_sab_from_acds, which strips embedded segment heads. Fingerprints
 * come after attaching, because they hash the stripped bytes the entities then hold, and the
 * section is moved into the document last, when nothing reads it any more.
 */
#include "zaruziru/io/dwg/container/data_storage_sab.hpp"

#include <algorithm>
#include <memory>
#include <string_view>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records/modeler.hpp"
#include "zaruziru/io/dwg/codec/siphash.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru {

namespace {

constexpr std::string_view kDataSegment = "\xAC\xD5_data_";
// Split in two because a hex escape takes in every hex digit that follows: joined, the b would
// belong to the \xD5 escape.
constexpr std::string_view kBlobSegment = "\xAC\xD5" "blob01";
constexpr std::string_view kAcisHeader = "ACIS BinaryFile";
constexpr std::string_view kAsmHeader = "ASM BinaryFile";
constexpr std::string_view kTokenEnd = "\x0E\x03" "End\x0E\x02" "of\x0E\x03" "ASM\x0D\x04" "data";
constexpr std::string_view kTextEnd = "End-of-ACIS-data";
constexpr std::size_t kSegmentHeadSize = 48;
constexpr std::size_t kEntrySize = 20;
constexpr std::size_t kBlobHeadSize = 80;
// The length of kAsmHeader, the shorter header: a smaller region can hold neither.
constexpr std::size_t kMinRegion = 14;

std::string_view as_text(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// First occurrence of `needle` starting at a position in [from, last_start].
std::optional<std::size_t> find_in(std::string_view text, std::string_view needle, std::size_t from,
                                   std::size_t last_start) {
  // With last_start 100 and a 16-byte needle the search sees bytes 0 to 115, so a match at 100 is
  // found and one at 101 is not.
  if (from > last_start || last_start + needle.size() > text.size()) return std::nullopt;
  const std::size_t at = text.substr(0, last_start + needle.size()).find(needle, from);
  if (at == std::string_view::npos) return std::nullopt;
  return at;
}

// The next SAB header at or after `from` that starts before `before`.
std::optional<std::size_t> next_sab_header(std::string_view text, std::size_t from, std::size_t before) {
  for (std::size_t at = text.find_first_of('A', from); at != std::string_view::npos && at < before;
       at = text.find_first_of('A', at + 1)) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kAcisHeader) || rest.starts_with(kAsmHeader)) return at;
  }
  return std::nullopt;
}

bool is_modeler(const AnyEntity& entity) {
  return entity.get_if<Solid3D>() || entity.get_if<Region>() || entity.get_if<Body>() || entity.get_if<Surface>();
}

const AcisData* acis_of(const AnyEntity& entity) {
  if (const auto* e = entity.get_if<Solid3D>()) return &e->modeler.acis;
  if (const auto* e = entity.get_if<Region>()) return &e->modeler.acis;
  if (const auto* e = entity.get_if<Body>()) return &e->modeler.acis;
  if (const auto* e = entity.get_if<Surface>()) return &e->modeler.acis;
  return nullptr;
}

struct DataSegment {
  std::size_t marker = 0;
  std::size_t end = 0;
  std::vector<std::pair<Handle, std::size_t>> entries;  // handle, data offset
};

DataSegment read_segment(std::span<const std::uint8_t> s, std::size_t marker) {
  DataSegment segment;
  segment.marker = marker;
  // Comparing the size with the bytes left, before adding it to marker, keeps a huge value from
  // overflowing; end is then cut to the section. If the size field does not fit, end equals
  // marker.
  const std::uint64_t size = marker + 24 <= s.size() ? load_u64le(s.data() + marker + 16) : 0;
  segment.end = size > s.size() - marker ? s.size() : marker + static_cast<std::size_t>(size);
  // No entry count is read: the list ends at the first 20-byte slot that does not open with the
  // value 20, or with the section.
  for (std::size_t at = marker + kSegmentHeadSize; at + kEntrySize <= s.size(); at += kEntrySize) {
    if (load_u32le(s.data() + at) != kEntrySize) break;
    segment.entries.emplace_back(Handle{load_u32le(s.data() + at + 8)}, load_u32le(s.data() + at + 16));
  }
  return segment;
}

}  // namespace

std::set<Handle> collect_acds_handles(const Document& document) {
  std::set<Handle> handles;
  for (const auto& entity : document.entities)
    if (entity && entity->common.has_ds_data && is_modeler(*entity)) handles.insert(entity->handle());
  return handles;
}

std::optional<std::pair<std::size_t, std::size_t>> find_acis_data_end(std::span<const std::uint8_t> bytes,
                                                                      std::size_t start, std::size_t limit) {
  const std::size_t n = std::min(bytes.size(), limit);
  const std::string_view text = as_text(bytes.first(n));
  std::optional<std::size_t> text_form;
  if (n >= kTextEnd.size()) text_form = find_in(text, kTextEnd, start, n - kTextEnd.size());
  if (n >= kTokenEnd.size() && start <= n - kTokenEnd.size()) {
    // The earlier marker wins: text at 300 and token at 500 give (300, 16).
    if (auto token = find_in(text, kTokenEnd, start, n - kTokenEnd.size())) {
      if (text_form && *text_form < *token) return std::pair{*text_form, kTextEnd.size()};
      return std::pair{*token, kTokenEnd.size()};
    }
  }
  if (text_form) return std::pair{*text_form, kTextEnd.size()};
  return std::nullopt;
}

std::vector<SabBlob> scan_sab_blobs(std::span<const std::uint8_t> section) {
  const std::string_view text = as_text(section);
  std::vector<SabBlob> blobs;
  std::size_t position = 0;
  while (auto header = next_sab_header(text, position, text.size())) {
    // Bounding the search by the next header keeps a blob without an end marker from swallowing
    // the one after it. The scan stops there and returns the blobs found so far.
    const std::size_t limit = next_sab_header(text, *header + 1, text.size()).value_or(text.size());
    const auto end = find_acis_data_end(section, *header, limit);
    if (!end) break;
    const std::size_t stop = end->first + end->second;
    blobs.emplace_back(section.begin() + *header, section.begin() + stop);
    position = stop;
  }
  return blobs;
}

std::set<Handle> data_storage_record_handles(std::span<const std::uint8_t> s) {
  const std::string_view text = as_text(s);
  std::set<Handle> handles;
  for (std::size_t marker = text.find(kDataSegment); marker != std::string_view::npos;
       marker = text.find(kDataSegment, marker + 8)) {
    // 52 is the 48-byte head plus the first entry's length word, which must be readable before it
    // is tested.
    if (s.size() - marker < 52 || load_u32le(s.data() + marker + kSegmentHeadSize) != kEntrySize) continue;
    for (const auto& [handle, offset] : read_segment(s, marker).entries)
      if (!handle.is_null()) handles.insert(handle);
  }
  return handles;
}

std::vector<SabRecord> parse_acds_sab_records(std::span<const std::uint8_t> s, const std::set<Handle>& wanted) {
  const std::string_view text = as_text(s);
  std::vector<SabRecord> records;
  std::vector<Handle> unresolved;
  std::optional<std::size_t> first_segment;
  for (std::size_t marker = text.find(kDataSegment); marker != std::string_view::npos;
       marker = text.find(kDataSegment, marker + 8)) {
    if (s.size() - marker < 52 || load_u32le(s.data() + marker + kSegmentHeadSize) != kEntrySize) continue;
    if (!first_segment) first_segment = marker;
    const DataSegment segment = read_segment(s, marker);
    if (segment.entries.size() < 2) continue;
    // Offsets count from the end of the entry list. With marker 1000 and three entries the base is
    // 1000 + 48 + 60 = 1108; offsets 0 and 500 then give the first record bytes 1108 to 1607, and
    // the last record runs to the segment end.
    const std::size_t data_base = marker + kSegmentHeadSize + kEntrySize * segment.entries.size();
    for (std::size_t k = 0; k < segment.entries.size(); ++k) {
      const auto [handle, offset] = segment.entries[k];
      const std::size_t start = data_base + offset;
      const std::size_t region_end =
          std::min(segment.end, k + 1 < segment.entries.size() ? data_base + segment.entries[k + 1].second : segment.end);
      auto no_data = [&, h = handle] {
        if (wanted.contains(h)) unresolved.push_back(h);
      };
      // This also catches offsets that do not rise: an entry whose successor starts at or before
      // it has an empty region.
      if (start >= segment.end || start >= region_end || region_end - start < kMinRegion) {
        no_data();
        continue;
      }
      const std::string_view region = text.substr(start, region_end - start);
      std::size_t header = region.find(kAsmHeader);
      if (header == std::string_view::npos) header = region.find(kAcisHeader);
      if (header == std::string_view::npos) {
        no_data();
        continue;
      }
      const std::size_t p = start + header;
      // The 20 extra bytes, the length of the token marker, let a marker that begins inside the
      // region be found whole when it runs past region_end. An entry with a header but no end
      // marker gives no record and does not join unresolved.
      const auto end = find_acis_data_end(s, p, std::min(segment.end, region_end + 20));
      if (!end) continue;
      records.push_back(SabRecord{handle, SabBlob(s.begin() + p, s.begin() + end->first + end->second)});
    }
  }
  if (!unresolved.empty() && first_segment) {
    std::vector<SabBlob> before;
    std::size_t position = 0;
    while (auto header = next_sab_header(text, position, *first_segment)) {
      const auto end = find_acis_data_end(s, *header, *first_segment);
      if (!end) break;
      const std::size_t stop = end->first + end->second;
      before.emplace_back(s.begin() + *header, s.begin() + stop);
      position = stop;
    }
    // Pairing rests on position alone, so the counts must agree: with two blobs for three handles
    // nothing tells which handle lacks one, and none is used.
    if (before.size() == unresolved.size())
      for (std::size_t i = 0; i < before.size(); ++i) records.push_back(SabRecord{unresolved[i], std::move(before[i])});
  }
  return records;
}

void set_sab_from_acds(AcisData& acis, std::span<const std::uint8_t> blob) {
  const std::string_view text = as_text(blob);
  SabBlob out;
  out.reserve(blob.size());
  std::size_t copied = 0;
  for (std::size_t at = text.find(kBlobSegment); at != std::string_view::npos;) {
    // The marker bytes can also occur inside the blob's own data, so three head fields must match
    // too. The size test comes first to keep those reads inside the blob. On a mismatch the bytes
    // stay in the output and the search resumes one byte on.
    const bool head = blob.size() - at >= kBlobHeadSize && load_u32le(blob.data() + at + 12) == 1 &&
                      load_u64le(blob.data() + at + 16) == 48 && load_u64le(blob.data() + at + 40) == 0x5555555555555555ull;
    if (!head) {
      at = text.find(kBlobSegment, at + 1);
      continue;
    }
    // `copied` is the first byte not yet written. A 5000-byte blob with one head at 1000 yields
    // bytes 0 to 999 and 1080 to 4999, 4920 in all.
    out.insert(out.end(), blob.begin() + copied, blob.begin() + at);
    copied = at + kBlobHeadSize;
    at = text.find(kBlobSegment, copied);
  }
  out.insert(out.end(), blob.begin() + copied, blob.end());
  acis.sab_bytes = std::move(out);
  acis.sat_text.clear();
  acis.format_version = 2;
  acis.binary = true;
}

bool attach_sab_to_entity(AnyEntity& entity, SabBlob blob) {
  if (auto* surface = entity.get_if<Surface>()) {
    set_sab_from_acds(surface->modeler.acis, blob);
    return true;
  }
  ModelerGeometry* modeler = nullptr;
  if (auto* e = entity.get_if<Solid3D>()) modeler = &e->modeler;
  else if (auto* e = entity.get_if<Region>()) modeler = &e->modeler;
  else if (auto* e = entity.get_if<Body>()) modeler = &e->modeler;
  if (!modeler) return false;
  set_sab_from_acds(modeler->acis, blob);
  // An exact zero point counts as not set. The SAB data must be in place first, since the centre
  // or, failing that, the translation is asked of it. If neither gives a value, the point stays
  // zero.
  if (modeler->wireframe_point == Vector3{0, 0, 0}) {
    if (auto centre = modeler->acis.point_centre()) modeler->wireframe_point = *centre;
    else if (auto translation = modeler->acis.body_translation()) modeler->wireframe_point = *translation;
  }
  return true;
}

std::size_t attach_sab_records(Document& document, std::vector<SabRecord> records) {
  std::size_t attached = 0;
  // A handle without an entity is skipped. If a handle comes twice, the later bytes replace the
  // earlier and both are counted.
  for (auto& record : records)
    if (AnyEntity* entity = document.get_entity_mut(record.handle))
      attached += attach_sab_to_entity(*entity, std::move(record.bytes)) ? 1 : 0;
  return attached;
}

std::size_t attach_sab_blobs_in_order(Document& document, std::vector<SabBlob> blobs) {
  // The stored order is used up here, even if some handles find no entity. Handle i takes blob i,
  // and the surplus of the longer list is ignored.
  std::vector<Handle> pending = std::move(document.acis_storage_order);
  document.acis_storage_order.clear();
  if (!pending.empty()) {
    std::vector<SabRecord> records;
    for (std::size_t i = 0; i < std::min(pending.size(), blobs.size()); ++i)
      records.push_back(SabRecord{pending[i], std::move(blobs[i])});
    return attach_sab_records(document, std::move(records));
  }
  std::size_t attached = 0;
  std::size_t next = 0;
  for (std::size_t i = 0; i < document.entities.size() && next < blobs.size(); ++i) {
    if (!document.entities[i] || !is_modeler(*document.entities[i])) continue;
    AnyEntity* entity = document.get_entity_mut(document.entities[i]->handle());
    if (entity && attach_sab_to_entity(*entity, std::move(blobs[next]))) ++attached;
    // Advances even when nothing was attached, so one entity that cannot take its blob does not
    // shift those of the entities after it.
    ++next;
  }
  return attached;
}

std::size_t attach_data_storage_sab(Document& document, std::vector<std::uint8_t> section) {
  std::vector<SabRecord> records = parse_acds_sab_records(section, collect_acds_handles(document));
  std::size_t attached = 0;
  if (!records.empty()) {
    attached = attach_sab_records(document, std::move(records));
    // The records carried their own handles, so the stored order has no further use.
    document.acis_storage_order.clear();
  } else if (auto blobs = scan_sab_blobs(section); !blobs.empty()) {
    attached = attach_sab_blobs_in_order(document, std::move(blobs));
  }
  // The section is kept also without solids: it holds the layouts' thumbnails, which a save in the
  // same version writes back.
  std::vector<AcdsSabEntry> index;
  // Takes in each entity that holds SAB bytes, also those this section did not supply.
  for (const auto& entity : document.entities) {
    const AcisData* acis = entity ? acis_of(*entity) : nullptr;
    if (!acis || acis->sab_bytes.empty()) continue;
    index.push_back(AcdsSabEntry{entity->handle().value, acis->sab_bytes.size(), data_storage_hash(acis->sab_bytes)});
  }
  std::stable_sort(index.begin(), index.end(), [](const auto& a, const auto& b) { return a.handle < b.handle; });
  document.data_storage_fingerprints = std::move(index);
  // The blobs were copied out of the section, so moving it leaves no entity with a dangling view.
  document.data_storage_raw = std::make_shared<const std::vector<std::uint8_t>>(std::move(section));
  return attached;
}

}  // namespace zaruziru
