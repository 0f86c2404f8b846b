/*
 * Walks the records once beside a single stretch index that never moves back, so the stretches
 * must follow the record order. What lies between stretches becomes pieces of the old record, and
 * the stretches themselves become records over one new vertex buffer.
 */
#include "scene/pipeline/replaced_stretches.hpp"

#include <span>

namespace vorn::pipeline {

std::vector<WireRunBuffer> with_replaced_stretches(gpu::Device& device, const char* label,
                                                   const std::vector<WireRunBuffer>& records,
                                                   std::vector<ReplacedStretch> stretches) {
  if (stretches.empty()) return records;
  // The stretches' instances end to end, each at its offset.
  std::vector<std::uint32_t> offset(stretches.size() + 1, 0);
  for (std::size_t i = 0; i < stretches.size(); ++i)
    offset[i + 1] = offset[i] + static_cast<std::uint32_t>(stretches[i].instances.size());
  std::vector<IndexedWireInstance> instances;
  instances.reserve(offset.back());
  for (const ReplacedStretch& s : stretches) instances.insert(instances.end(), s.instances.begin(), s.instances.end());
  const gpu::BufferRef buffer =
      device.create_buffer({label, instances.size() * sizeof(IndexedWireInstance), gpu::BufferUsage::Vertex},
                           std::as_bytes(std::span<const IndexedWireInstance>(instances)));

  std::vector<WireRunBuffer> out;
  // Upper bound: a record with k stretches yields at most k new records and k + 1 pieces.
  out.reserve(records.size() + 2 * stretches.size());
  std::size_t i = 0;
  for (std::size_t r = 0; r < records.size(); ++r) {
    const WireRunBuffer& record = records[r];
    const auto piece = [&](std::uint32_t from, std::uint32_t to) {
      WireRunBuffer p = record;
      p.first = from;
      p.count = to - from;
      out.push_back(std::move(p));
    };
    const std::uint32_t end = record.first + record.count;
    std::uint32_t at = record.first;
    for (; i < stretches.size() && stretches[i].record == r; ++i) {
      const ReplacedStretch& s = stretches[i];
      if (s.first > at) piece(at, s.first);
      WireRunBuffer* last = out.empty() ? nullptr : &out.back();
      // Joining needs adjacent instances and equal draw state, since a joined record keeps the
      // fields of its first stretch. Record [0, 10) with stretches [2, 4) of 5 instances and [4,
      // 6) of 3 gives old [0, 2), new [0, 8), old [6, 10): the second stretch starts at offset 5,
      // where the first ends.
      if (last && last->instance_buffer == buffer && last->first + last->count == offset[i] &&
          last->face_pass == record.face_pass && last->constants == record.constants) {
        last->count += offset[i + 1] - offset[i];
      } else {
        WireRunBuffer p = record;
        p.instance_buffer = buffer;
        p.first = offset[i];
        p.count = offset[i + 1] - offset[i];
        out.push_back(std::move(p));
      }
      at = s.first + s.count;
    }
    if (at < end) piece(at, end);
  }
  return out;
}

}  // namespace vorn::pipeline
