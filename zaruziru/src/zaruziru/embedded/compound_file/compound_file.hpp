#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "zaruziru/embedded/compound_file/byte_chunk.hpp"
#include "zaruziru/embedded/compound_file/property_set.hpp"
#include "zaruziru/embedded/vba/vba_dir_stream.hpp"
#include "zaruziru/embedded/vba/vba_module_stream.hpp"

namespace zaruziru {

// The sector number that ends a chain of a compound file's allocation table.
inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;

struct CompoundStorage;

struct CompoundRawStream {
  ByteChunks bytes;
  bool operator==(const CompoundRawStream&) const = default;
};

// A stream's content: decoded where the library knows the format, the bytes otherwise.
using StreamPayload = std::variant<PropertySetStream, VbaDirStream, VbaModuleStream, CompoundRawStream>;

struct CompoundStream {
  std::string name;
  StreamPayload payload;
  std::array<std::uint8_t, 16> clsid{};
  std::array<std::uint8_t, 16> times{};  // creation time, then modification time
  std::uint32_t state_bits = 0;

  bool operator==(const CompoundStream&) const = default;
};

struct CompoundNode;

struct CompoundStorage {
  std::string name;
  std::vector<CompoundNode> children;  // in the in-order sequence of the storage's sibling tree
  std::array<std::uint8_t, 16> clsid{};
  std::array<std::uint8_t, 16> times{};
  std::uint32_t state_bits = 0;

  bool operator==(const CompoundStorage& o) const;
};

struct CompoundNode {
  std::variant<CompoundStorage, CompoundStream> v;

  bool operator==(const CompoundNode&) const = default;
};

inline bool CompoundStorage::operator==(const CompoundStorage& o) const {
  return name == o.name && children == o.children && clsid == o.clsid && times == o.times &&
         state_bits == o.state_bits;
}

struct CompoundTree {
  CompoundStorage root;
  std::uint32_t transaction_signature = 0;
  std::uint16_t minor_version = 0;
  std::uint16_t major_version = 0;

  bool operator==(const CompoundTree&) const = default;
};

// An OLE2 compound file inside a byte string, with the bytes before and after it. Without a tree the
// prefix holds the whole input, so writing it back gives the input unchanged.
struct CompoundFile {
  ByteChunks prefix;
  ByteChunks suffix;
  std::optional<CompoundTree> tree;

  // Never fails: bytes that hold no readable compound file are kept as they are.
  static CompoundFile parse(std::span<const std::uint8_t> bytes);
  // The prefix, the compound file written anew (version 3, 512-byte sectors), the suffix.
  std::vector<std::uint8_t> to_bytes() const;

  bool operator==(const CompoundFile&) const = default;
};

inline constexpr std::array<std::uint8_t, 8> kCompoundFileSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

std::vector<std::uint8_t> write_compound_file(const CompoundTree& tree);

// The payload of a stream by its name and bytes: a VBA dir stream, a property set stream, or raw.
StreamPayload classify_stream(std::string_view name, std::span<const std::uint8_t> bytes);

// Whether name a sorts before name b in a directory's sibling tree: fewer UTF-16 units first, then
// the upper-cased names byte by byte.
bool compare_entry_names(std::string_view a, std::string_view b);

}  // namespace zaruziru
