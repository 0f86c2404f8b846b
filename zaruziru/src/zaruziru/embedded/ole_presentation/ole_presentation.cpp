#include "zaruziru/embedded/ole_presentation/ole_presentation.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/embedded/compound_file/compound_file.hpp"
#include "zaruziru/basic_types/text_encoding.hpp"

namespace zaruziru {

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::size_t kSignatureSearch = 4096;
constexpr std::uint64_t kMaxDifatSectors = 4096;

using Bytes = std::vector<std::uint8_t>;

struct PresentationEntry {
  std::string name;
  std::uint8_t object_type = 0;
  std::uint32_t start_sector = 0;
  std::uint32_t size = 0;
};

// The few parts of a compound file this reader needs, read leniently.
struct OleReadingState {
  ByteView data;  // from the signature on
  std::size_t sector_size = 512;
  std::size_t mini_sector_size = 64;
  std::uint32_t cutoff = 4096;
  std::vector<std::uint32_t> fat;
  std::vector<std::uint32_t> mini_fat;
  Bytes mini_stream;
  std::vector<PresentationEntry> entries;

  std::size_t sector_count() const { return data.size() / sector_size; }
  std::optional<std::span<const std::uint8_t>> sector(std::uint32_t n) const {
    std::uint64_t offset = (std::uint64_t{n} + 1) * sector_size;
    if (offset > data.size()) return std::nullopt;
    return data.slice(static_cast<std::size_t>(offset), sector_size);
  }
};

// Follows a chain while `more` allows the number; a sector met twice ends it as well, so no chain
// gives back more bytes than its source holds.
template <class SectorAt, class More>
Bytes read_chain(std::uint32_t start, const std::vector<std::uint32_t>& table, std::uint64_t limit, SectorAt sector_at,
                 More more) {
  Bytes out;
  std::vector<bool> visited;
  std::uint32_t n = start;
  for (std::uint64_t steps = 0; steps < limit && more(n); ++steps) {
    auto bytes = sector_at(n);
    if (!bytes) break;
    if (n >= visited.size()) visited.resize(std::size_t{n} + 1, false);
    if (visited[n]) break;
    visited[n] = true;
    out.insert(out.end(), bytes->begin(), bytes->end());
    n = n < table.size() ? table[n] : kEndOfChain;
  }
  return out;
}

std::vector<std::uint32_t> words_of(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint32_t> out;
  out.reserve(bytes.size() / 4);
  ByteView v(bytes);
  for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) out.push_back(*v.u32(i));
  return out;
}

std::optional<OleReadingState> read_compound(std::span<const std::uint8_t> input) {
  static constexpr std::uint8_t kSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::optional<std::size_t> start;
  for (std::size_t at = 0; at < kSignatureSearch && at + 8 <= input.size(); ++at)
    if (std::equal(std::begin(kSignature), std::end(kSignature), input.begin() + static_cast<std::ptrdiff_t>(at))) {
      start = at;
      break;
    }
  if (!start || input.size() - *start < 512) return std::nullopt;
  OleReadingState s;
  s.data = ByteView(input.subspan(*start));
  std::uint16_t shift = *s.data.u16(0x1E);
  std::uint16_t mini_shift = *s.data.u16(0x20);
  if (shift < 7 || shift > 15 || mini_shift >= shift) return std::nullopt;
  s.sector_size = std::size_t{1} << shift;
  s.mini_sector_size = std::size_t{1} << mini_shift;
  std::uint32_t first_directory = *s.data.u32(0x30);
  s.cutoff = *s.data.u32(0x38);
  std::uint32_t first_mini_fat = *s.data.u32(0x3C);
  std::uint32_t mini_fat_count = *s.data.u32(0x40);
  std::uint32_t first_difat = *s.data.u32(0x44);
  std::uint32_t difat_count = *s.data.u32(0x48);

  std::vector<std::uint32_t> difat;
  for (std::size_t i = 0; i < 109; ++i) difat.push_back(*s.data.u32(0x4C + 4 * i));
  std::uint64_t difat_sectors = std::min<std::uint64_t>({difat_count, kMaxDifatSectors, s.sector_count()});
  std::uint32_t next = first_difat;
  for (std::uint64_t i = 0; i < difat_sectors && next < kEndOfChain; ++i) {
    auto bytes = s.sector(next);
    if (!bytes) break;
    auto words = words_of(*bytes);
    difat.insert(difat.end(), words.begin(), words.end() - 1);
    next = words.back();
  }
  // Never more FAT sectors than the data holds, however often the DIFAT names the same sector.
  std::size_t fat_sectors = 0;
  for (std::uint32_t n : difat) {
    if (fat_sectors >= s.sector_count()) break;
    if (n >= kEndOfChain) continue;
    auto bytes = s.sector(n);
    if (!bytes) continue;
    auto words = words_of(*bytes);
    s.fat.insert(s.fat.end(), words.begin(), words.end());
    ++fat_sectors;
  }
  if (s.fat.empty()) return std::nullopt;

  auto regular = [&](std::uint32_t n) { return s.sector(n); };
  auto below_fat = [&](std::uint32_t n) { return n < kEndOfChain && n < s.fat.size(); };
  Bytes directory = read_chain(first_directory, s.fat, s.fat.size() + 1, regular, below_fat);
  ByteView dir(directory);
  for (std::size_t at = 0; at + 128 <= directory.size(); at += 128) {
    std::uint16_t name_length = *dir.u16(at + 64);
    if (name_length < 2 || name_length > 64) continue;
    std::size_t bytes = (name_length & ~1u) - 2u;
    PresentationEntry e;
    e.name = decode_text(std::string_view(reinterpret_cast<const char*>(directory.data() + at), bytes), TextEncoding::Utf16Le);
    e.object_type = *dir.u8(at + 66);
    e.start_sector = *dir.u32(at + 116);
    e.size = *dir.u32(at + 120);
    s.entries.push_back(std::move(e));
  }
  Bytes mini_fat = read_chain(first_mini_fat, s.fat, std::max<std::uint64_t>(1, mini_fat_count), regular,
                              [](std::uint32_t n) { return n <= 0xFFFFFFFD; });
  s.mini_fat = words_of(mini_fat);
  for (const PresentationEntry& e : s.entries)
    if (e.object_type == 5) {
      s.mini_stream = read_chain(e.start_sector, s.fat, s.fat.size() + 1, regular, below_fat);
      break;
    }
  return s;
}

std::optional<Bytes> read_named_stream(const OleReadingState& s, std::string_view name) {
  auto e = std::find_if(s.entries.begin(), s.entries.end(),
                        [&](const PresentationEntry& x) { return x.object_type == 2 && x.name == name; });
  if (e == s.entries.end() || e->start_sector > 0xFFFFFFFD) return std::nullopt;
  Bytes out;
  if (e->size < s.cutoff) {
    ByteView mini(s.mini_stream);
    out = read_chain(
        e->start_sector, s.mini_fat, s.mini_fat.size() + 1,
        [&](std::uint32_t n) { return mini.slice(std::size_t{n} * s.mini_sector_size, s.mini_sector_size); },
        [&](std::uint32_t n) { return n <= 0xFFFFFFFD && n < s.mini_fat.size(); });
  } else {
    out = read_chain(
        e->start_sector, s.fat, s.fat.size() + 1, [&](std::uint32_t n) { return s.sector(n); },
        [&](std::uint32_t n) { return n <= 0xFFFFFFFD && n < s.fat.size(); });
  }
  if (out.empty()) return std::nullopt;
  if (out.size() > e->size) out.resize(e->size);
  return out;
}

bool is_image_file(std::span<const std::uint8_t> b) {
  if (b.size() < 8) return false;
  return (b[0] == 'B' && b[1] == 'M') || (b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') ||
         (b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) || (b[0] == 'G' && b[1] == 'I' && b[2] == 'F' && b[3] == '8');
}

const std::string kOle10Native = std::string("\x01") + "Ole10Native";

// The data of an OLE presentation stream with its clipboard format.
std::optional<std::pair<std::uint32_t, Bytes>> presentation_data(const Bytes& stream) {
  ByteView v(stream);
  std::uint64_t pos = 0;
  std::uint32_t format = 0;
  std::uint32_t first = *v.u32(0);
  if (first < 0xFFFFFFFE) {
    pos = 4 + std::uint64_t{first};
  } else {
    format = *v.u32(4);
    pos = 8;
  }
  if (pos > stream.size()) return std::nullopt;
  auto target = v.u32(static_cast<std::size_t>(pos));
  if (!target) return std::nullopt;
  pos += std::max<std::uint32_t>(*target, 4);
  if (pos > stream.size()) return std::nullopt;
  auto size = v.u32(static_cast<std::size_t>(pos) + 24);
  if (!size) return std::nullopt;
  pos += 28;
  std::size_t n = std::min<std::uint64_t>(*size, stream.size() - pos);
  if (n == 0) return std::nullopt;
  return std::pair{format, Bytes(stream.begin() + static_cast<std::ptrdiff_t>(pos),
                                 stream.begin() + static_cast<std::ptrdiff_t>(pos + n))};
}

std::optional<OlePresentation> bmp_scan(std::span<const std::uint8_t> input) {
  if (input.size() <= 53) return std::nullopt;
  ByteView v(input);
  static constexpr std::uint32_t kHeaderSizes[] = {12, 40, 52, 56, 64, 108, 124};
  for (std::size_t l = 0; l + 54 <= input.size(); ++l) {
    if (input[l] != 'B' || input[l + 1] != 'M') continue;
    std::uint32_t c = *v.u32(l + 2);
    std::uint32_t d = *v.u32(l + 10);
    std::uint32_t h = *v.u32(l + 14);
    if (c <= 53 || d <= 25 || d >= input.size() - l) continue;
    if (std::find(std::begin(kHeaderSizes), std::end(kHeaderSizes), h) == std::end(kHeaderSizes)) continue;
    std::size_t end = static_cast<std::size_t>(std::min<std::uint64_t>(input.size(), std::uint64_t{l} + c));
    return OlePresentation{PresentationKind::ImageFile, Bytes(input.begin() + static_cast<std::ptrdiff_t>(l),
                                                              input.begin() + static_cast<std::ptrdiff_t>(end))};
  }
  return std::nullopt;
}

}  // namespace

std::optional<OlePresentation> classify_metafile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() <= 21) return std::nullopt;
  ByteView v(bytes);
  std::span<const std::uint8_t> body = bytes;
  if (bytes.size() > 43 && *v.u32(0) == 1) {
    if (*v.u32(40) == kEmfSignature) return OlePresentation{PresentationKind::Emf, Bytes(bytes.begin(), bytes.end())};
    if (*v.u16(2) != 9) return std::nullopt;
  } else {
    bool placeable = *v.u32(0) == kPlaceableKey;
    std::size_t at = (placeable && bytes.size() > 25) ? 22 : 0;
    std::uint16_t type = *v.u16(at);
    std::uint16_t header_size = *v.u16(at + 2);
    if ((type != 1 && type != 2) || header_size != 9) return std::nullopt;
    if (placeable) body = bytes.subspan(std::min<std::size_t>(22, bytes.size()));
  }
  Bytes emf;
  ByteView b(body);
  if (body.size() > 17 && *b.u16(2) == 9) {
    std::size_t pos = 18;
    while (body.size() - pos >= 6) {
      std::uint64_t size = std::uint64_t{*b.u32(pos)} * 2;
      if (size < 6 || size > body.size() - pos) break;
      std::uint16_t function = *b.u16(pos + 4);
      if (function == 0) break;
      if (function == 0x0626 && size >= 44 && *b.u16(pos + 6) == 15 && *b.u32(pos + 10) == 0x43464D57) {
        std::uint64_t n = *b.u32(pos + 32);
        if (size - 6 >= n + 38) {
          auto piece = body.subspan(pos + 44, static_cast<std::size_t>(n));
          emf.insert(emf.end(), piece.begin(), piece.end());
        }
      }
      pos += static_cast<std::size_t>(size);
    }
  }
  if (emf.size() >= 88 && *ByteView(emf).u32(40) == kEmfSignature) return OlePresentation{PresentationKind::Emf, std::move(emf)};
  return OlePresentation{PresentationKind::Wmf, Bytes(bytes.begin(), bytes.end())};
}

std::optional<OlePresentation> read_ole_presentation(std::span<const std::uint8_t> bytes) {
  if (auto s = read_compound(bytes)) {
    for (const std::string& name : {kOle10Native, std::string("CONTENTS"), std::string("Package")}) {
      auto stream = read_named_stream(*s, name);
      if (!stream) continue;
      std::span<const std::uint8_t> data = *stream;
      if (name == kOle10Native && data.size() >= 5) data = data.subspan(4);
      if (data.size() >= 8 && is_image_file(data))
        return OlePresentation{PresentationKind::ImageFile, Bytes(data.begin(), data.end())};
    }
    for (const char* suffix : {"OlePres000", "OlePres001", "OlePres002"}) {
      auto stream = read_named_stream(*s, std::string("\x02") + suffix);
      if (!stream || stream->size() < 24) continue;
      auto found = presentation_data(*stream);
      if (!found) continue;
      auto& [format, data] = *found;
      std::optional<OlePresentation> result;
      if (format == 8) {
        result = OlePresentation{PresentationKind::Dib, std::move(data)};
      } else if (format == 3) {
        ByteView d(data);
        std::span<const std::uint8_t> metafile = data;
        if (data.size() > 12 && (*d.u16(8) == 1 || *d.u16(8) == 2) && *d.u16(10) == 9) metafile = metafile.subspan(8);
        result = classify_metafile(metafile);
      } else if (format == 14) {
        result = classify_metafile(data);
      } else if (is_image_file(data)) {
        result = OlePresentation{PresentationKind::ImageFile, std::move(data)};
      } else {
        result = classify_metafile(data);
      }
      if (result) return result;
    }
    for (const std::string& name : {std::string("CONTENTS"), kOle10Native}) {
      auto stream = read_named_stream(*s, name);
      if (!stream) continue;
      std::span<const std::uint8_t> data = *stream;
      if (name == kOle10Native && data.size() > 4) data = data.subspan(4);
      if (auto result = classify_metafile(data)) return result;
    }
  }
  return bmp_scan(bytes);
}

}  // namespace zaruziru
