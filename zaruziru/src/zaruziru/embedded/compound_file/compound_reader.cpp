#include <algorithm>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFB;
constexpr std::uint32_t kFreeSector = 0xFFFFFFFF;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint8_t kStorageType = 1;
constexpr std::uint8_t kStreamType = 2;
constexpr std::uint8_t kRootType = 5;

struct CompoundEntry {
  std::string name;
  std::array<std::uint8_t, 16> clsid{};
  std::array<std::uint8_t, 16> times{};
  std::uint64_t size = 0;
  std::uint32_t left = kNoStream;
  std::uint32_t right = kNoStream;
  std::uint32_t child = kNoStream;
  std::uint32_t state_bits = 0;
  std::uint32_t start_sector = kEndOfChain;
  std::uint8_t object_type = 0;
};

// One compound file being read: the bytes from its signature on and the tables found in them.
class CompoundReader {
 public:
  explicit CompoundReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::optional<CompoundTree> read(std::uint64_t& extent);

 private:
  ByteView data_;
  std::size_t sector_size_ = 512;
  std::size_t mini_sector_size_ = 64;
  std::uint32_t cutoff_ = 4096;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> mini_fat_;
  std::vector<std::uint8_t> mini_stream_;
  std::vector<CompoundEntry> entries_;
  std::vector<bool> visited_entries_;

  std::size_t sectors_in_data() const { return data_.size() / sector_size_ - 1; }
  std::optional<std::span<const std::uint8_t>> sector(std::uint32_t n) const {
    std::uint64_t offset = (std::uint64_t{n} + 1) * sector_size_;
    if (offset > data_.size()) return std::nullopt;
    return data_.slice(static_cast<std::size_t>(offset), sector_size_);
  }

  // Follows a chain through a table; a repeat, a sector outside its source or the step limit ends it.
  template <class SectorAt>
  std::vector<std::uint8_t> follow_chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                                         std::size_t unit_count, SectorAt sector_at) const {
    std::vector<std::uint8_t> out;
    std::vector<bool> visited(unit_count, false);
    std::uint64_t limit = std::uint64_t{table.size()} + 1;
    std::uint32_t n = start;
    for (std::uint64_t steps = 0; n <= kMaxRegularSector && steps < limit; ++steps) {
      if (n >= unit_count) break;
      if (visited[n]) break;
      auto bytes = sector_at(n);
      if (!bytes) break;
      visited[n] = true;
      out.insert(out.end(), bytes->begin(), bytes->end());
      n = n < table.size() ? table[n] : kEndOfChain;
    }
    return out;
  }

  std::vector<std::uint8_t> read_sector_chain(std::uint32_t start) const {
    return follow_chain(start, fat_, sectors_in_data(), [this](std::uint32_t n) { return sector(n); });
  }

  std::vector<std::uint8_t> read_stream_data(const CompoundEntry& entry) const {
    if (entry.size == 0) return {};
    std::vector<std::uint8_t> out;
    if (entry.size < cutoff_) {
      ByteView mini(mini_stream_);
      std::size_t units = mini_stream_.size() / mini_sector_size_;
      out = follow_chain(entry.start_sector, mini_fat_, units, [&](std::uint32_t n) {
        return mini.slice(std::size_t{n} * mini_sector_size_, mini_sector_size_);
      });
    } else {
      out = read_sector_chain(entry.start_sector);
    }
    if (out.size() > entry.size) out.resize(static_cast<std::size_t>(entry.size));
    return out;
  }

  bool read_fat(std::uint32_t fat_sector_count, std::uint32_t first_difat, std::uint32_t difat_count);
  void read_directory(std::uint32_t first_directory_sector, std::uint16_t major_version);
  std::vector<std::uint32_t> collect_sibling_order(std::uint32_t child) const;
  std::optional<CompoundStorage> read_storage_tree(std::uint32_t root_entry);
};

bool CompoundReader::read_fat(std::uint32_t fat_sector_count, std::uint32_t first_difat, std::uint32_t difat_count) {
  std::vector<std::uint32_t> difat;
  for (std::size_t i = 0; i < 109; ++i) {
    std::uint32_t n = *data_.u32(0x4C + 4 * i);
    if (n < 0xFFFFFFFC) difat.push_back(n);
  }
  std::uint64_t difat_sectors = std::min<std::uint64_t>(difat_count, data_.size() / sector_size_);
  std::uint32_t next = first_difat;
  for (std::uint64_t i = 0; i < difat_sectors && next <= kMaxRegularSector; ++i) {
    auto bytes = sector(next);
    if (!bytes) return false;
    ByteView s(*bytes);
    std::size_t words = sector_size_ / 4;
    for (std::size_t w = 0; w + 1 < words; ++w) {
      std::uint32_t n = *s.u32(4 * w);
      if (n != kFreeSector) difat.push_back(n);
    }
    next = *s.u32(4 * (words - 1));
  }
  // A FAT never has more sectors than the file holds; a header that claims more must not make the
  // reader gather the same sectors over and over.
  std::uint64_t count = std::min<std::uint64_t>({fat_sector_count, difat.size(), sectors_in_data()});
  for (std::uint64_t i = 0; i < count; ++i) {
    auto bytes = sector(difat[i]);
    if (!bytes) return false;
    ByteView s(*bytes);
    for (std::size_t w = 0; w < sector_size_ / 4; ++w) fat_.push_back(*s.u32(4 * w));
  }
  return !fat_.empty();
}

void CompoundReader::read_directory(std::uint32_t first_directory_sector, std::uint16_t major_version) {
  std::vector<std::uint8_t> stream = read_sector_chain(first_directory_sector);
  ByteView dir(stream);
  std::size_t count = stream.size() / 128;
  entries_.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t at = i * 128;
    CompoundEntry e;
    std::uint16_t name_length = *dir.u16(at + 64);
    if (name_length >= 2 && name_length <= 64) {
      std::size_t bytes = (name_length & ~1u) - 2u;
      e.name = decode_text(std::string_view(reinterpret_cast<const char*>(stream.data() + at), bytes), TextEncoding::Utf16Le);
    }
    e.object_type = *dir.u8(at + 66);
    e.left = *dir.u32(at + 68);
    e.right = *dir.u32(at + 72);
    e.child = *dir.u32(at + 76);
    std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at + 80), 16, e.clsid.begin());
    e.state_bits = *dir.u32(at + 96);
    std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(at + 100), 16, e.times.begin());
    e.start_sector = *dir.u32(at + 116);
    e.size = major_version <= 3 ? *dir.u32(at + 120) : *dir.u64(at + 120);
    entries_.push_back(std::move(e));
  }
}

// The entries of a sibling tree in order: left subtree, the entry, right subtree. Walked with an
// explicit stack; an entry met twice ends that branch.
std::vector<std::uint32_t> CompoundReader::collect_sibling_order(std::uint32_t child) const {
  std::vector<std::uint32_t> order;
  std::vector<bool> seen(entries_.size(), false);
  std::vector<std::uint32_t> stack;
  std::uint32_t current = child;
  while (true) {
    while (current < entries_.size() && !seen[current]) {
      seen[current] = true;
      stack.push_back(current);
      current = entries_[current].left;
    }
    if (stack.empty()) break;
    std::uint32_t n = stack.back();
    stack.pop_back();
    order.push_back(n);
    current = entries_[n].right;
  }
  return order;
}

bool is_named(std::string_view name, std::string_view wanted) { return ascii_iequals(name, wanted); }

// Builds the storage tree without recursion: one frame per storage being filled.
std::optional<CompoundStorage> CompoundReader::read_storage_tree(std::uint32_t root_entry) {
  struct Frame {
    std::uint32_t entry;
    std::vector<std::uint32_t> children;
    std::size_t next = 0;
    CompoundStorage storage;
    std::vector<VbaModuleInfo> modules;
    std::optional<VbaDirStream> dir;
    std::uint32_t dir_entry = kNoStream;
  };
  auto open = [&](std::uint32_t entry, bool is_root) -> std::optional<Frame> {
    if (entry >= entries_.size() || visited_entries_[entry]) return std::nullopt;
    visited_entries_[entry] = true;
    const CompoundEntry& e = entries_[entry];
    Frame f;
    f.entry = entry;
    f.children = collect_sibling_order(e.child);
    f.storage.name = (is_root && e.name.empty()) ? std::string("Root Entry") : e.name;
    f.storage.clsid = e.clsid;
    f.storage.times = e.times;
    f.storage.state_bits = e.state_bits;
    if (is_named(e.name, "VBA") && !f.children.empty()) {
      for (std::uint32_t c : f.children)
        if (entries_[c].object_type == kStreamType && is_named(entries_[c].name, "dir")) {
          auto bytes = read_stream_data(entries_[c]);
          f.dir = parse_vba_dir_stream(bytes);
          if (f.dir) {
            f.modules = collect_vba_modules(*f.dir);
            f.dir_entry = c;
          }
          break;
        }
    }
    return f;
  };

  auto root = open(root_entry, true);
  if (!root) return std::nullopt;
  std::vector<Frame> stack;
  stack.push_back(std::move(*root));
  while (true) {
    Frame& top = stack.back();
    if (top.next < top.children.size()) {
      std::uint32_t c = top.children[top.next++];
      const CompoundEntry& e = entries_[c];
      if (e.object_type == kStreamType) {
        std::vector<std::uint8_t> bytes = read_stream_data(e);
        CompoundStream stream{e.name, CompoundRawStream{}, e.clsid, e.times, e.state_bits};
        bool decided = false;
        if (c == top.dir_entry && top.dir) {
          stream.payload = *top.dir;
          decided = true;
        } else if (!is_named(e.name, "dir")) {
          for (const VbaModuleInfo& m : top.modules) {
            if (!is_named(e.name, m.stream_name)) continue;
            if (auto module = parse_vba_module_stream(bytes, m.text_offset, m.code_page)) {
              stream.payload = std::move(*module);
              decided = true;
            }
            break;
          }
        }
        if (!decided) stream.payload = classify_stream(e.name, bytes);
        top.storage.children.push_back(CompoundNode{std::move(stream)});
      } else if (e.object_type == kStorageType) {
        if (auto child = open(c, false)) stack.push_back(std::move(*child));
      }
      continue;
    }
    CompoundStorage done = std::move(top.storage);
    stack.pop_back();
    if (stack.empty()) return done;
    stack.back().storage.children.push_back(CompoundNode{std::move(done)});
  }
}

std::optional<CompoundTree> CompoundReader::read(std::uint64_t& extent) {
  if (data_.size() < 512) return std::nullopt;
  std::uint16_t minor = *data_.u16(0x18);
  std::uint16_t major = *data_.u16(0x1A);
  std::uint16_t shift = *data_.u16(0x1E);
  std::uint16_t mini_shift = *data_.u16(0x20);
  if (shift < 9 || shift > 12 || mini_shift < 6 || mini_shift >= shift) return std::nullopt;
  sector_size_ = std::size_t{1} << shift;
  mini_sector_size_ = std::size_t{1} << mini_shift;
  if (data_.size() < sector_size_) return std::nullopt;
  cutoff_ = *data_.u32(0x38);
  if (!read_fat(*data_.u32(0x2C), *data_.u32(0x44), *data_.u32(0x48))) return std::nullopt;
  read_directory(*data_.u32(0x30), major);

  std::vector<std::uint8_t> mini_fat_bytes = read_sector_chain(*data_.u32(0x3C));
  std::uint64_t mini_fat_limit = std::uint64_t{*data_.u32(0x40)} * sector_size_ / 4;
  ByteView mf(mini_fat_bytes);
  for (std::size_t i = 0; i < mini_fat_bytes.size() / 4 && i < mini_fat_limit; ++i) mini_fat_.push_back(*mf.u32(4 * i));

  auto root = std::find_if(entries_.begin(), entries_.end(), [](const CompoundEntry& e) { return e.object_type == kRootType; });
  if (root == entries_.end()) return std::nullopt;
  mini_stream_ = read_sector_chain(root->start_sector);
  if (mini_stream_.size() > root->size) mini_stream_.resize(static_cast<std::size_t>(root->size));

  visited_entries_.assign(entries_.size(), false);
  auto storage = read_storage_tree(static_cast<std::uint32_t>(root - entries_.begin()));
  if (!storage) return std::nullopt;

  std::uint64_t last_used = 0;
  bool any_used = false;
  for (std::size_t i = 0; i < fat_.size(); ++i)
    if (fat_[i] != kFreeSector) {
      last_used = i;
      any_used = true;
    }
  extent = any_used ? (last_used + 2) * sector_size_ : sector_size_;
  extent = std::min<std::uint64_t>(extent, data_.size());
  return CompoundTree{std::move(*storage), *data_.u32(0x34), minor, major};
}

}  // namespace

StreamPayload classify_stream(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (ascii_iequals(name, "dir"))
    if (auto dir = parse_vba_dir_stream(bytes)) return std::move(*dir);
  if (name.starts_with('\x05') || (bytes.size() > 1 && bytes[0] == 0xFE && bytes[1] == 0xFF))
    if (auto set = parse_property_set_stream(bytes)) return std::move(*set);
  return CompoundRawStream{split_byte_chunks(bytes)};
}

CompoundFile CompoundFile::parse(std::span<const std::uint8_t> bytes) {
  CompoundFile out;
  auto keep_all = [&] {
    CompoundFile whole;
    whole.prefix = split_byte_chunks(bytes);
    return whole;
  };
  if (bytes.size() < 8) return keep_all();
  auto hit = std::search(bytes.begin(), bytes.end(), kCompoundFileSignature.begin(), kCompoundFileSignature.end());
  if (hit == bytes.end()) return keep_all();
  std::size_t start = static_cast<std::size_t>(hit - bytes.begin());
  std::uint64_t extent = 0;
  CompoundReader reader(bytes.subspan(start));
  auto tree = reader.read(extent);
  if (!tree) return keep_all();
  out.prefix = split_byte_chunks(bytes.first(start));
  out.suffix = split_byte_chunks(bytes.subspan(start + static_cast<std::size_t>(extent)));
  out.tree = std::move(*tree);
  return out;
}

}  // namespace zaruziru
