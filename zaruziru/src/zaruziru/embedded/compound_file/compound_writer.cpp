#include <algorithm>
#include <cstring>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"
#include "zaruziru/basic_types/unicode_text.hpp"

namespace zaruziru {

namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kMiniSector = 64;
constexpr std::size_t kCutoff = 4096;
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::uint32_t kFatSectorMark = 0xFFFFFFFD;
constexpr std::uint32_t kDifatSectorMark = 0xFFFFFFFC;
constexpr std::uint8_t kRed = 0;
constexpr std::uint8_t kBlack = 1;
// A directory name holds at most 31 UTF-16 units and the terminating zero unit.
constexpr std::size_t kMaxNameUnits = 31;

struct DirectoryRecord {
  std::string name;
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, 16> clsid{};
  std::array<std::uint8_t, 16> times{};
  std::uint32_t state_bits = 0;
  std::uint64_t size = 0;
  std::uint32_t left = kNone;
  std::uint32_t right = kNone;
  std::uint32_t child = kNone;
  std::uint32_t start_sector = kEndOfChain;
  std::uint8_t object_type = 1;
  std::uint8_t colour = kBlack;
};

std::string utf16_units(std::string_view name) { return encode_text(name, TextEncoding::Utf16Le); }

std::vector<std::uint8_t> payload_bytes(const StreamPayload& payload) {
  return std::visit(
      [](const auto& p) -> std::vector<std::uint8_t> {
        using T = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<T, PropertySetStream>) return write_property_set_stream(p);
        else if constexpr (std::is_same_v<T, VbaDirStream>) return write_vba_dir_stream(p);
        else if constexpr (std::is_same_v<T, VbaModuleStream>) return write_vba_module_stream(p);
        else return collect_sorted_entries(p.bytes);
      },
      payload);
}

class CompoundWriter {
 public:
  std::vector<DirectoryRecord> records;
  std::vector<std::vector<std::uint8_t>> sectors;
  std::vector<std::uint32_t> fat;
  std::vector<std::uint8_t> mini_stream;
  std::vector<std::uint32_t> mini_fat;

  // Appends the whole storage in directory order, depth first, and returns its entry number.
  // Storages are flattened with an explicit stack, so the depth of the tree costs no call depth.
  std::uint32_t flatten_storage(const CompoundStorage& root) {
    struct Frame {
      const CompoundStorage* storage = nullptr;
      std::uint32_t entry = 0;
      std::size_t next = 0;
      std::vector<std::uint32_t> children;
    };
    std::vector<Frame> stack;
    auto open = [&](const CompoundStorage& s, bool is_root) {
      DirectoryRecord r;
      r.name = s.name;
      r.clsid = s.clsid;
      r.times = s.times;
      r.state_bits = s.state_bits;
      r.object_type = is_root ? 5 : 1;
      records.push_back(std::move(r));
      Frame frame;
      frame.storage = &s;
      frame.entry = static_cast<std::uint32_t>(records.size() - 1);
      stack.push_back(std::move(frame));
    };
    open(root, true);
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next < top.storage->children.size()) {
        const CompoundNode& node = top.storage->children[top.next++];
        if (const auto* storage = std::get_if<CompoundStorage>(&node.v)) {
          top.children.push_back(static_cast<std::uint32_t>(records.size()));
          open(*storage, false);
        } else {
          const auto& stream = std::get<CompoundStream>(node.v);
          DirectoryRecord r;
          r.name = stream.name;
          r.clsid = stream.clsid;
          r.times = stream.times;
          r.state_bits = stream.state_bits;
          r.object_type = 2;
          r.data = payload_bytes(stream.payload);
          top.children.push_back(static_cast<std::uint32_t>(records.size()));
          records.push_back(std::move(r));
        }
        continue;
      }
      std::vector<std::uint32_t> children = std::move(top.children);
      std::uint32_t entry = top.entry;
      stack.pop_back();
      std::stable_sort(children.begin(), children.end(), [&](std::uint32_t a, std::uint32_t b) {
        return compare_entry_names(records[a].name, records[b].name);
      });
      if (!children.empty()) {
        auto [tree_root, deepest] = build_balanced_tree(children);
        colour_tree(tree_root, deepest);
        records[entry].child = tree_root;
      }
    }
    return 0;
  }

  // The middle element becomes the root of each subtree; returns the root and the deepest depth.
  std::pair<std::uint32_t, std::size_t> build_balanced_tree(const std::vector<std::uint32_t>& sorted) {
    struct Span {
      std::size_t begin, end, depth;
      std::uint32_t* link;
    };
    std::uint32_t root = kNone;
    std::size_t deepest = 0;
    std::vector<Span> work{{0, sorted.size(), 0, &root}};
    depth_.assign(records.size(), 0);
    while (!work.empty()) {
      Span s = work.back();
      work.pop_back();
      if (s.begin >= s.end) continue;
      std::size_t mid = s.begin + (s.end - s.begin) / 2;
      std::uint32_t node = sorted[mid];
      *s.link = node;
      depth_[node] = s.depth;
      deepest = std::max(deepest, s.depth);
      work.push_back({s.begin, mid, s.depth + 1, &records[node].left});
      work.push_back({mid + 1, s.end, s.depth + 1, &records[node].right});
    }
    return {root, deepest};
  }

  // Nodes on the deepest level are red (unless that level is the root's); all others black.
  void colour_tree(std::uint32_t root, std::size_t deepest) {
    std::vector<std::uint32_t> work{root};
    while (!work.empty()) {
      std::uint32_t n = work.back();
      work.pop_back();
      if (n == kNone) continue;
      records[n].colour = (depth_[n] == deepest && deepest > 0) ? kRed : kBlack;
      work.push_back(records[n].left);
      work.push_back(records[n].right);
    }
  }

  std::uint32_t append_stream_sectors(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return kEndOfChain;
    std::uint32_t first = static_cast<std::uint32_t>(sectors.size());
    std::size_t count = (bytes.size() + kSector - 1) / kSector;
    for (std::size_t i = 0; i < count; ++i) {
      std::vector<std::uint8_t> s(kSector, 0);
      std::size_t n = std::min(kSector, bytes.size() - i * kSector);
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i * kSector), n, s.begin());
      sectors.push_back(std::move(s));
      fat.push_back(i + 1 < count ? static_cast<std::uint32_t>(first + i + 1) : kEndOfChain);
    }
    return first;
  }

  void place_stream_data() {
    for (DirectoryRecord& r : records) {
      r.size = r.data.size();
      if (r.object_type != 2 || r.data.empty()) {
        r.start_sector = kEndOfChain;
        continue;
      }
      if (r.data.size() < kCutoff) {
        r.start_sector = static_cast<std::uint32_t>(mini_fat.size());
        std::size_t pieces = (r.data.size() + kMiniSector - 1) / kMiniSector;
        mini_stream.insert(mini_stream.end(), r.data.begin(), r.data.end());
        mini_stream.resize(mini_stream.size() + (pieces * kMiniSector - r.data.size()), 0);
        std::uint32_t base = r.start_sector;
        for (std::size_t i = 0; i < pieces; ++i)
          mini_fat.push_back(i + 1 < pieces ? static_cast<std::uint32_t>(base + i + 1) : kEndOfChain);
      } else {
        r.start_sector = append_stream_sectors(r.data);
      }
    }
  }

  std::vector<std::uint8_t> directory_bytes() const {
    std::size_t total = (records.size() * 128 + kSector - 1) / kSector * kSector;
    std::vector<std::uint8_t> out(total, 0);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const DirectoryRecord& r = records[i];
      std::uint8_t* e = out.data() + i * 128;
      std::string units = utf16_units(r.name);
      // Cut to whole characters within 31 units, never splitting a surrogate pair.
      std::size_t keep = std::min(units.size() / 2, kMaxNameUnits);
      if (keep > 0) {
        std::uint16_t last = static_cast<std::uint16_t>(static_cast<std::uint8_t>(units[2 * keep - 2]) |
                                                        (static_cast<std::uint8_t>(units[2 * keep - 1]) << 8));
        if (keep < units.size() / 2 && last >= 0xD800 && last <= 0xDBFF) --keep;
      }
      std::memcpy(e, units.data(), 2 * keep);
      auto put = [&](std::size_t at, std::uint64_t v, std::size_t size) {
        for (std::size_t b = 0; b < size; ++b) e[at + b] = static_cast<std::uint8_t>(v >> (8 * b));
      };
      put(64, 2 * (keep + 1), 2);
      e[66] = r.object_type;
      e[67] = r.colour;
      put(68, r.left, 4);
      put(72, r.right, 4);
      put(76, r.child, 4);
      std::memcpy(e + 80, r.clsid.data(), 16);
      put(96, r.state_bits, 4);
      std::memcpy(e + 100, r.times.data(), 16);
      put(116, r.start_sector, 4);
      put(120, r.size, 8);
    }
    return out;
  }

 private:
  std::vector<std::size_t> depth_;
};

std::size_t ceil_div(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

}  // namespace

bool compare_entry_names(std::string_view a, std::string_view b) {
  std::size_t ua = utf16_units(a).size() / 2;
  std::size_t ub = utf16_units(b).size() / 2;
  if (ua != ub) return ua < ub;
  std::string upper_a = unicode_upper(a);
  std::string upper_b = unicode_upper(b);
  std::size_t n = std::min(upper_a.size(), upper_b.size());
  for (std::size_t i = 0; i < n; ++i)
    if (upper_a[i] != upper_b[i]) return static_cast<std::uint8_t>(upper_a[i]) < static_cast<std::uint8_t>(upper_b[i]);
  return upper_a.size() < upper_b.size();
}

std::vector<std::uint8_t> write_compound_file(const CompoundTree& tree) {
  CompoundWriter w;
  w.flatten_storage(tree.root);
  w.place_stream_data();

  std::uint32_t mini_start = w.append_stream_sectors(w.mini_stream);
  w.records[0].start_sector = mini_start;
  w.records[0].size = w.mini_stream.size();

  std::uint32_t first_mini_fat = kEndOfChain;
  std::uint32_t mini_fat_sectors = 0;
  if (!w.mini_fat.empty()) {
    std::vector<std::uint32_t> padded = w.mini_fat;
    padded.resize(ceil_div(padded.size(), 128) * 128, kNone);
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t v : padded) put_le(bytes, v, 4);
    first_mini_fat = w.append_stream_sectors(bytes);
    mini_fat_sectors = static_cast<std::uint32_t>(bytes.size() / kSector);
  }
  std::uint32_t first_directory = w.append_stream_sectors(w.directory_bytes());

  std::size_t t = w.sectors.size();
  std::size_t u = std::max<std::size_t>(1, ceil_div(t, 128));
  std::size_t v = u > 109 ? ceil_div(u - 109, 127) : 0;
  while (true) {
    std::size_t c = t + v + u;
    std::size_t u2 = std::max<std::size_t>(1, ceil_div(c, 128));
    std::size_t v2 = u2 > 109 ? ceil_div(u2 - 109, 127) : 0;
    if (u2 == u && v2 == v) break;
    u = u2;
    v = v2;
  }
  std::uint32_t first_difat = v > 0 ? static_cast<std::uint32_t>(t) : kEndOfChain;
  for (std::size_t i = 0; i < v; ++i) w.fat.push_back(kDifatSectorMark);
  std::uint32_t first_fat = static_cast<std::uint32_t>(t + v);
  for (std::size_t i = 0; i < u; ++i) w.fat.push_back(kFatSectorMark);
  w.fat.resize(u * 128, kNone);

  std::vector<std::uint32_t> fat_sector_numbers(u);
  for (std::size_t i = 0; i < u; ++i) fat_sector_numbers[i] = static_cast<std::uint32_t>(first_fat + i);
  for (std::size_t d = 0; d < v; ++d) {
    std::vector<std::uint8_t> s;
    for (std::size_t k = 0; k < 127; ++k) {
      std::size_t index = 109 + d * 127 + k;
      put_le(s, index < u ? fat_sector_numbers[index] : kNone, 4);
    }
    put_le(s, d + 1 < v ? static_cast<std::uint32_t>(t + d + 1) : kEndOfChain, 4);
    w.sectors.push_back(std::move(s));
  }
  for (std::size_t i = 0; i < u; ++i) {
    std::vector<std::uint8_t> s;
    for (std::size_t k = 0; k < 128; ++k) put_le(s, w.fat[i * 128 + k], 4);
    w.sectors.push_back(std::move(s));
  }

  std::vector<std::uint8_t> out;
  out.reserve(kSector * (1 + w.sectors.size()));
  out.insert(out.end(), kCompoundFileSignature.begin(), kCompoundFileSignature.end());
  out.resize(0x18, 0);
  put_le(out, tree.minor_version, 2);
  put_le(out, 3, 2);
  put_le(out, 0xFFFE, 2);
  put_le(out, 9, 2);
  put_le(out, 6, 2);
  out.resize(0x28, 0);
  put_le(out, 0, 4);
  put_le(out, u, 4);
  put_le(out, first_directory, 4);
  put_le(out, tree.transaction_signature, 4);
  put_le(out, kCutoff, 4);
  put_le(out, first_mini_fat, 4);
  put_le(out, mini_fat_sectors, 4);
  put_le(out, first_difat, 4);
  put_le(out, v, 4);
  for (std::size_t i = 0; i < 109; ++i) put_le(out, i < u ? fat_sector_numbers[i] : kNone, 4);
  for (const auto& s : w.sectors) out.insert(out.end(), s.begin(), s.end());
  return out;
}

std::vector<std::uint8_t> CompoundFile::to_bytes() const {
  std::vector<std::uint8_t> out = collect_sorted_entries(prefix);
  if (tree) {
    auto file = write_compound_file(*tree);
    out.insert(out.end(), file.begin(), file.end());
  }
  auto tail = collect_sorted_entries(suffix);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

}  // namespace zaruziru
