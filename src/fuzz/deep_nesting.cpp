// Fuzzes the walks over nested blocks: the input builds a chain of up to 3,000 block definitions
// (400 when a multileader or a table links them), each bringing in the next through a reference, a
// dimension, a multileader's content or a table's block as its bytes say, some holding a hatch, and
// references and dimensions in model space naming some of the first 64 links; on request
// dictionaries nested as deep. Whether a block holds a hatch is asked, the model space is converted
// over its block content, and the drawing is written as DXF (and then as DWG).
// Nothing may run out of stack, however deep the chain.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "zaruziru/document/document.hpp"
#include "zaruziru/entities/records.hpp"
#include "zaruziru/io/dwg/dwg_writer.hpp"
#include "zaruziru/io/dxf/writer/dxf_writer.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "scene/convert/convert_entity.hpp"
#include "scene/convert/walker_support.hpp"
#include "scene/mod/conversion_services.hpp"

namespace {

// Deep enough that a walk by recursion runs out of a thread's stack under the sanitizers, and short
// enough that one input stays well inside the fuzzer's time limit there: measuring the bounds of each
// block of a chain costs the instrumented build about a millisecond a block.
constexpr std::size_t kMostBlocks = 3'000;
// Chains with a multileader's content or a table's block among their links cost far more a block:
// the conversion of each such link walks the blocks below it, as deep as a walk nests (2,999 links of
// multileaders and references take 8.7 s in the fuzzing build). Such chains are kept shorter.
constexpr std::size_t kMostMixedBlocks = 400;

std::string chain_name(std::size_t i) { return "N" + std::to_string(i); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (bytes.size() < 3) return 0;
  // The first three bytes give the chain's length; each further byte the link of one block (its low
  // two bits), whether it holds a hatch (bit 2), and whether model space names it (bit 3), cycled.
  const std::span<const std::uint8_t> links = bytes.subspan(3);
  unsigned kinds = links.empty() ? 1u : 0u;
  for (std::uint8_t link : links) kinds |= 1u << (link & 3);
  constexpr unsigned kWalksBelow = 1u << 2 | 1u << 3;  // multileader content, table block
  const std::size_t most = (kinds & kWalksBelow) != 0 ? kMostMixedBlocks : kMostBlocks;
  // The third byte picks the power of two that bounds the length: most inputs make short chains,
  // which run in milliseconds, and the deepest are a mutation of one byte away.
  const std::size_t bound = std::min(most, std::size_t{1} << (bytes[2] % 13));
  const std::size_t length = (std::size_t{bytes[0]} | std::size_t{bytes[1]} << 8) % bound + 1;
  auto link_of = [&](std::size_t i) -> std::uint8_t { return links.empty() ? 0 : links[i % links.size()]; };

  zaruziru::Document document;
  std::vector<zaruziru::Handle> handles(length);
  for (std::size_t i = 0; i < length; ++i) {
    zaruziru::BlockRecord record(chain_name(i));
    record.handle = document.allocate_handle();
    handles[i] = record.handle;
    (void)document.block_records.add(std::move(record));
  }
  for (std::size_t i = 0; i < length; ++i) {
    const std::string name = chain_name(i);
    const std::uint8_t link = link_of(i);
    if (link & 4) (void)document.add_entity_to_block(std::make_shared<zaruziru::Hatch>(), name);
    if (i + 1 == length) {
      (void)document.add_entity_to_block(std::make_shared<zaruziru::Line>(zaruziru::Line({0, 0, 0}, {1, 1, 0})), name);
      continue;
    }
    const std::string next = chain_name(i + 1);
    switch (link & 3) {
      case 0: (void)document.add_entity_to_block(std::make_shared<zaruziru::Insert>(zaruziru::Insert(next, {1, 0, 0})), name); break;
      case 1: {
        auto dimension = std::make_shared<zaruziru::Dimension>(zaruziru::LinearDimension{});
        dimension->base().block_name = next;
        (void)document.add_entity_to_block(dimension, name);
        break;
      }
      case 2: {
        auto leader = std::make_shared<zaruziru::MultiLeader>();
        leader->content_type = 1;
        leader->context.has_block = true;
        leader->block_content = handles[i + 1];
        (void)document.add_entity_to_block(leader, name);
        break;
      }
      default: {
        auto table = std::make_shared<zaruziru::TableEntity>();
        table->owner_block_handle = handles[i + 1];
        (void)document.add_entity_to_block(table, name);
        break;
      }
    }
  }
  for (std::size_t i = 0; i < length && i < 64; ++i) {
    if (i != 0 && !(link_of(i) & 8)) continue;
    (void)document.add_entity(zaruziru::Insert(chain_name(i), {0, 0, 0}));
    zaruziru::Dimension dimension{zaruziru::LinearDimension{}};
    dimension.base().block_name = chain_name(i);
    (void)document.add_entity(std::move(dimension));
  }

  // Bit 4 of the first link byte adds dictionaries nested as deep as the chain, under the root and
  // as extension dictionaries of extension dictionaries, and a save as DWG as well.
  const bool deep_dictionaries = (link_of(0) & 16) != 0;
  if (deep_dictionaries) {
    zaruziru::Handle owner = document.header.named_objects_dictionary_handle;
    for (std::size_t i = 0; i < length && document.get_object_as<zaruziru::Dictionary>(owner); ++i) {
      zaruziru::Dictionary dictionary;
      dictionary.handle = document.allocate_handle();
      dictionary.owner_handle = owner;
      const zaruziru::Handle h = dictionary.handle;
      document.insert_object(std::make_shared<zaruziru::Dictionary>(std::move(dictionary)));
      document.get_object_as_mut<zaruziru::Dictionary>(owner)->add_entry("N", h);
      owner = h;
    }
    std::optional<zaruziru::Handle> previous;
    for (std::size_t i = 0; i < length; ++i) {
      zaruziru::Dictionary extension;
      extension.handle = document.allocate_handle();
      extension.owner_handle = previous.value_or(owner);
      const zaruziru::Handle h = extension.handle;
      document.insert_object(std::make_shared<zaruziru::Dictionary>(std::move(extension)));
      if (previous) document.get_object_mut(*previous)->xdictionary_handle = h;
      previous = h;
    }
  }

  std::unordered_map<std::string, bool> memo;
  (void)vorn::convert::block_holds_hatch(document, chain_name(0), memo);

  vorn::convert::ConvertParams params;
  params.document = &document;
  params.scale = vorn::convert::ScaleSelection::current(document);
  params.point_budget = 200'000;
  params.instance_budget = 20'000;
  params.visit_budget = 20'000;
  // The blocks the references reach are converted once for all of them, as a space's build does.
  params.block_cache = vorn::scene::services::build_space_block_content(document, vorn::scene::reached_blocks(document), {});
  if (const zaruziru::BlockRecord* model = document.block_records.get("*Model_Space")) {
    for (zaruziru::Handle h : model->entity_handles) {
      if (const zaruziru::AnyEntity* entity = document.get_entity(h)) (void)vorn::convert::convert_entity(params, *entity);
    }
  }
  if (const int sink = ::open("/dev/null", O_WRONLY); sink >= 0) {
    (void)zaruziru::write_dxf_to_descriptor(zaruziru::DxfWriter{document, false}, sink);
    ::close(sink);
  }
  if (deep_dictionaries) (void)zaruziru::write_dwg_bytes(document);
  return 0;
}
