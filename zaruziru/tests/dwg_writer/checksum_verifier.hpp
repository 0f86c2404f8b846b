/*
 * Recomputes the check values of a written file from its raw bytes and collects a line of text for
 * each one that differs. The container reader runs first, because the page addresses, sizes and
 * stored CRC-64s used later come from the header it returns. Control then takes one of three
 * branches by version: the plain file header, the AC1021 Reed-Solomon pages, or the masked pages
 * of the other paged versions. After that every version goes through the same checks of its
 * extracted sections. The helpers share only the output vector, and they return early where a size
 * would lead outside the bytes.
 */
#pragma once

// Checks every check value of a written DWG file, including those the reader passes over: the file
// header CRCs, every page checksum and header mask (the section and page maps' pages too), the
// protected header block, the AC1021 CRC-64s (of the header block, the metadata record, both maps
// and every data page) and Reed-Solomon parity words, the frames of the header, classes and handle
// sections and the CRC of every object record. Returns one line per fault.

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <zlib.h>

#include "zaruziru/io/dwg/codec/checksum.hpp"
#include "zaruziru/io/dwg/codec/crc.hpp"
#include "zaruziru/io/dwg/codec/decompressor_ac21.hpp"
#include "zaruziru/io/dwg/codec/reed_solomon.hpp"
#include "zaruziru/io/dwg/container/ac18_file_header.hpp"
#include "zaruziru/io/dwg/container/ac21_file_layout.hpp"
#include "zaruziru/io/dwg/container/dwg_reader_state.hpp"
#include "zaruziru/io/dwg/container/section_extraction.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "zaruziru/io/dwg/little_endian.hpp"

namespace zaruziru::test_support {

namespace checks {

// The file header, the section frames, the handle chunks and the object records all start from
// this one seed, so a change here changes all four checks.
inline std::uint16_t crc16(std::span<const std::uint8_t> bytes) { return crc16_update(0xC0C1, bytes); }

// The frame of the header and classes sections: size (and its high half), data, CRC-16 over both.
inline void frame(std::span<const std::uint8_t> s, bool high_half, std::string_view what, std::vector<std::string>& out) {
  // The frame begins after 16 leading bytes, which are skipped and not compared. When the high
  // half is present, only the low four bytes are used as the size, while the upper four still
  // count in the CRC.
  const std::size_t size_bytes = high_half ? 8 : 4;
  // The least possible frame is 16 leading bytes, the size field, the CRC and 16 closing bytes: 38
  // bytes, or 42 with the high half. This must come before the load at offset 16.
  if (s.size() < 16 + size_bytes + 2 + 16) {
    out.push_back(fmt::format("{}: too short", what));
    return;
  }
  const std::uint32_t size = load_u32le(s.data() + 16);
  // The two CRC bytes belong in the bound because they are read next. With a four-byte size field
  // and size 100 the CRC sits at 120, so the section needs at least 122 bytes.
  if (16 + size_bytes + size + 2 > s.size()) {
    out.push_back(fmt::format("{}: size {} beyond the section", what, size));
    return;
  }
  const std::uint16_t stored = load_u16le(s.data() + 16 + size_bytes + size);
  if (crc16(s.subspan(16, size_bytes + size)) != stored) out.push_back(fmt::format("{}: CRC", what));
}

// Walks the chunks by their sizes. Size and CRC are big-endian here, unlike the other sections,
// and the size counts its own two bytes: bytes 00 0A at offset 0 mean a chunk of 10 bytes with 8
// of data, its CRC at 10 and the next chunk at 12.
inline void handle_map(std::span<const std::uint8_t> s, std::vector<std::string>& out) {
  std::size_t at = 0;
  while (at + 2 <= s.size()) {
    const std::size_t size = (std::size_t{s[at]} << 8) | s[at + 1];
    // A size below 2 cannot cover its own field. No later chunk can be located from a bad size, so
    // the walk ends here instead of reporting follow-on errors.
    if (size < 2 || at + size + 2 > s.size()) {
      out.push_back(fmt::format("handles: chunk at {} of size {}", at, size));
      return;
    }
    const std::uint16_t stored = static_cast<std::uint16_t>((s[at + size] << 8) | s[at + size + 1]);
    if (crc16(s.subspan(at, size)) != stored) out.push_back(fmt::format("handles: chunk CRC at {}", at));
    // A chunk holding nothing but its size closes the map. The test stands after the CRC
    // comparison so that the closing chunk is checked too.
    if (size == 2) return;
    at += size + 2;
  }
}

// Every record of the objects section, one after another: MS size, from AC1024 the MC handle
// size, the body, the CRC-16 over all of it.
inline void object_records(std::span<const std::uint8_t> s, bool start_marker, bool handle_size,
                           std::vector<std::string>& out) {
  // The four marker bytes are stepped over without being compared; reading them as a size would
  // shift every record after them.
  std::size_t at = start_marker ? 4 : 0;
  while (at < s.size()) {
    const std::size_t start = at;
    std::uint64_t size = 0;
    // Each word gives 15 bits, lowest first, and its top bit says that another word follows. The
    // words 0x8005 and 0x0001 give 5 + (1 << 15) = 32773.
    for (unsigned shift = 0;; shift += 15) {
      if (at + 2 > s.size()) return out.push_back(fmt::format("objects: record at {} cut short", start));
      const std::uint16_t word = load_u16le(s.data() + at);
      at += 2;
      size |= std::uint64_t{word & 0x7FFFu} << shift;
      if ((word & 0x8000) == 0) break;
    }
    // The handle size is stepped over, not decoded, since the body size alone locates the CRC. The
    // increment inside the condition also consumes the last byte, the one with a clear top bit.
    if (handle_size)
      while (at < s.size() && (s[at++] & 0x80) != 0) {
      }
    if (at + size + 2 > s.size()) return out.push_back(fmt::format("objects: record at {} cut short", start));
    const std::uint16_t stored = load_u16le(s.data() + at + size);
    // The CRC runs from the first size word, not from the body. A record at 4 with one size word,
    // one handle size byte and size 50 has its body at 7, a CRC over 53 bytes stored at 57, and
    // the next record at 59.
    if (crc16(s.subspan(start, at + size - start)) != stored) out.push_back(fmt::format("objects: CRC of the record at {}", start));
    at += size + 2;
  }
}

// Takes the data bytes out of the blocks, encodes them again and compares the whole result with
// the page. A changed data byte is therefore found through the parity computed from it, and a
// changed parity byte directly. The page must hold at least blocks * kRsBlockBytes bytes.
inline void rs_parity(std::span<const std::uint8_t> page, std::size_t blocks, std::size_t block_size,
                      std::uint32_t polynomial, std::string_view what, std::vector<std::string>& out) {
  std::vector<std::uint8_t> data(blocks * block_size);
  rs_deinterleave(page, data, blocks, block_size);
  std::vector<std::uint8_t> again(blocks * kRsBlockBytes);
  rs_encode_interleaved(data, again, blocks, block_size, polynomial);
  if (!std::equal(again.begin(), again.end(), page.begin())) out.push_back(fmt::format("{}: Reed-Solomon words", what));
}

// An AC1018 system page (section map, page map): its 20-byte head and the checksum over head and data.
inline void ac18_system_page(std::span<const std::uint8_t> file, std::uint64_t address, std::uint32_t type,
                             std::string_view what, std::vector<std::string>& out) {
  if (address + 20 > file.size()) {
    out.push_back(fmt::format("{}: beyond the file", what));
    return;
  }
  std::array<std::uint8_t, 20> head{};
  std::memcpy(head.data(), file.data() + address, head.size());
  // A wrong type is noted but does not stop the check, so one page can give both a type line and a
  // checksum line.
  if (load_u32le(head.data()) != type) out.push_back(fmt::format("{}: page type", what));
  const std::uint32_t size = load_u32le(head.data() + 8);
  if (address + 20 + size > file.size()) {
    out.push_back(fmt::format("{}: data beyond the file", what));
    return;
  }
  const std::uint32_t stored = load_u32le(head.data() + 16);
  // The stored sum was taken with its own field at zero, so it is read first and then cleared in
  // the copy. The sum of the head is the starting value for the sum of the data, which fixes the
  // order of the two calls.
  std::fill(head.begin() + 16, head.end(), 0);
  if (adler_checksum(adler_checksum(0, head), file.subspan(address + 20, size)) != stored)
    out.push_back(fmt::format("{}: checksum", what));
}

// The data bytes of interleaved Reed-Solomon blocks, cut to `size`.
inline std::vector<std::uint8_t> rs_data(std::span<const std::uint8_t> page, std::size_t blocks, std::size_t block_size,
                                         std::size_t size) {
  std::vector<std::uint8_t> data(blocks * block_size);
  rs_deinterleave(page, data, blocks, block_size);
  // The limit keeps a size larger than the blocks from padding the result with zeros that are not
  // in the page.
  data.resize(std::min(size, data.size()));
  return data;
}

// `stored` as an AC1021 stream decoded to `size` bytes, or the bytes themselves when they are not
// shorter than that (a stream that would not shrink is stored as it is).
inline std::vector<std::uint8_t> ac21_content(std::span<const std::uint8_t> stored, std::size_t size) {
  if (stored.size() >= size) return std::vector<std::uint8_t>(stored.begin(), stored.begin() + size);
  // The decoder's result is not looked at. Callers compare a CRC-64 over this buffer, and that is
  // where a wrong decoding shows.
  std::vector<std::uint8_t> out(size, 0);
  (void)decompress_ac21(stored, 0, stored.size(), out);
  return out;
}

// The AC1021 header page at 0x80: the CRCs of its key and of its compressed metadata record, the
// metadata record's own CRC-64 and the two CRCs over the seeds at the page's end.
inline void ac21_header_page(std::span<const std::uint8_t> file, std::vector<std::string>& out) {
  constexpr std::size_t kPage = 0x80;
  // The data bytes of the three blocks hold the key CRC at 0, the key at 8, the record CRC at 16,
  // the record length at 24 and the record itself from 32.
  const std::vector<std::uint8_t> area = rs_data(file.subspan(kPage, 3 * kRsBlockBytes), 3, kRsSystemPageBlockSize,
                                                 3 * kRsSystemPageBlockSize);
  const std::uint64_t key = load_u64le(area.data() + 8);
  std::array<std::uint8_t, 16> key_bytes{};
  store_u64le(key_bytes.data(), key);
  // The key CRC covers 16 bytes though only 8 are stored: the other half is the key rotated left
  // by its low five bits. Key 3 is rotated by 3 and gives 24.
  store_u64le(key_bytes.data() + 8, std::rotl(key, static_cast<int>(key & 31)));
  if (~crc64_normal(crc64_seed_for_length(16), key_bytes) != load_u64le(area.data()))
    out.push_back("AC1021 header block: key CRC-64");
  // A negative length counts by its magnitude, so -200 means 200 bytes. It is widened to 64 bits
  // before the sign change because the lowest 32-bit value has no positive counterpart.
  const auto length = static_cast<std::int32_t>(load_u32le(area.data() + 24));
  const std::size_t stored_size = length < 0 ? static_cast<std::size_t>(-static_cast<std::int64_t>(length))
                                             : static_cast<std::size_t>(length);
  if (32 + stored_size > area.size()) {
    out.push_back("AC1021 header block: record size");
    return;
  }
  const std::span<const std::uint8_t> stored = std::span(area).subspan(32, stored_size);
  if (~crc64_normal(crc64_seed_for_length(stored.size()), stored) != load_u64le(area.data() + 16))
    out.push_back("AC1021 header block: record CRC-64");
  // The record is brought to exactly 0x110 bytes, which makes the load at 0x108 its last eight.
  const std::vector<std::uint8_t> record = ac21_content(stored, 0x110);
  if (crc64_metadata(record) != load_u64le(record.data() + 0x108)) out.push_back("AC1021 metadata: CRC-64");
  // The last 40 bytes of the 1024-byte page start with the 16 seed bytes that both CRCs cover. The
  // CRCs lie at 24 and 32 of this tail; the bytes from 16 to 23 are not compared.
  const std::span<const std::uint8_t> tail = file.subspan(kPage + 1024 - 40, 40);
  const std::span<const std::uint8_t> ab = tail.first(16);
  if (crc64_normal(crc64_seed_for_length(16), ab) != load_u64le(tail.data() + 24))
    out.push_back("AC1021 header page: seed CRC-64");
  if (crc64_reflected(~std::uint64_t{0}, ab) != load_u64le(tail.data() + 32))
    out.push_back("AC1021 header page: reflected seed CRC-64");
}

// An AC1021 system page: the CRC-64s of its stored and of its decoded bytes.
inline void ac21_system_page_crcs(std::span<const std::uint8_t> page, std::size_t blocks, std::uint64_t stored_size,
                                  std::uint64_t size, std::uint64_t seed, std::uint64_t stored_crc,
                                  std::uint64_t content_crc, std::string_view what, std::vector<std::string>& out) {
  // The stored CRC covers the stream without the padding that fills its blocks, so the data is cut
  // to stored_size first. The same cut stream is then decoded for the second CRC, which uses the
  // same seed.
  const std::vector<std::uint8_t> stored = rs_data(page, blocks, kRsSystemPageBlockSize, stored_size);
  if (crc64_page(seed, stored) != stored_crc) out.push_back(fmt::format("{}: stored CRC-64", what));
  if (crc64_page(seed, ac21_content(stored, static_cast<std::size_t>(size))) != content_crc)
    out.push_back(fmt::format("{}: CRC-64", what));
}

}  // namespace checks

inline std::vector<std::string> verify_checksums(const std::vector<std::uint8_t>& file) {
  std::vector<std::string> out;
  DwgReader reader;
  reader.data = file;
  auto container = read_dwg_container(reader);
  // All further offsets come from the container, so an unreadable one gives this single line and
  // nothing else is checked.
  if (!container) return {"the container does not read"};
  const DwgFileHeader& header = container->header;
  const std::string version(file.begin(), file.begin() + 6);
  const CadVersion v = cad_version_from_string(version).value_or(CadVersion::Unknown);

  // The comparisons rely on the enumerators standing in release order. AC1021 is taken out by name
  // before the last branch, which serves AC1018 as well as AC1024 and later.
  if (v <= CadVersion::AC1015) {
    const std::uint32_t count = load_u32le(file.data() + 0x15);
    // The records after the count take 9 bytes each and the CRC follows them. With 6 records it
    // lies at 25 + 54 = 79, and it covers every byte before that.
    const std::size_t crc_at = 0x19 + 9 * count;
    if (checks::crc16(std::span(file).first(crc_at)) != load_u16le(file.data() + crc_at))
      out.push_back("file header: CRC");
  } else if (v == CadVersion::AC1021) {
    checks::rs_parity(std::span(file).subspan(0x80, 765), 3, kRsSystemPageBlockSize, kRsSystemPagePolynomial,
                      "header page", out);
    const Ac21Metadata& m = *header.ac21_metadata;
    const auto system_page = [&](std::uint64_t offset, std::uint64_t compressed, std::uint64_t factor,
                                 std::string_view what) {
      // The size is padded to a multiple of 8 and then multiplied by the repeat factor before it
      // is divided into blocks. With 100 bytes and factor 3 that is 104 * 3 = 312 bytes.
      const std::uint64_t r = (compressed + 7) / 8 * 8 * factor;
      const std::size_t blocks = static_cast<std::size_t>((r + kRsSystemPageBlockSize - 1) / kRsSystemPageBlockSize);
      checks::rs_parity(std::span(file).subspan(offset + kAc21PagesBase, blocks * kRsBlockBytes), blocks,
                        kRsSystemPageBlockSize, kRsSystemPagePolynomial, what, out);
    };
    checks::ac21_header_page(file, out);
    // The copy of the header page near the end of the file.
    if (const std::uint64_t copy = m.header2_offset + kAc21PagesBase; copy + 1024 > file.size() ||
        !std::equal(file.begin() + 0x80, file.begin() + 0x80 + 1024, file.begin() + static_cast<std::ptrdiff_t>(copy)))
      out.push_back("header page copy: differs");
    const auto system_page_crcs = [&](std::uint64_t offset, std::uint64_t compressed, std::uint64_t size,
                                      std::uint64_t factor, std::uint64_t stored_crc, std::uint64_t content_crc,
                                      std::string_view what) {
      const std::uint64_t r = (compressed + 7) / 8 * 8 * factor;
      const std::size_t blocks = static_cast<std::size_t>((r + kRsSystemPageBlockSize - 1) / kRsSystemPageBlockSize);
      checks::ac21_system_page_crcs(std::span(file).subspan(offset + kAc21PagesBase, blocks * kRsBlockBytes), blocks,
                                    compressed, size, m.crc_seed, stored_crc, content_crc, what, out);
    };
    // Both copies of each map.
    for (const std::uint64_t offset : {m.pages_map_offset, m.pages_map2_offset}) {
      // The name tells the copies apart in the output, and the checker's own test searches for the
      // text of the second one.
      const std::string what = offset == m.pages_map_offset ? "pages map" : "second pages map";
      system_page(offset, m.pages_map_size_compressed, m.pages_map_correction_factor, what);
      system_page_crcs(offset, m.pages_map_size_compressed, m.pages_map_size_uncompressed,
                       m.pages_map_correction_factor, m.pages_map_crc_compressed, m.pages_map_crc_uncompressed, what);
    }
    for (const std::uint64_t id : {m.sections_map_id, m.sections_map2_id}) {
      const std::string what = id == m.sections_map_id ? "sections map" : "second sections map";
      // The sections map is named by page id, unlike the pages map, which is given by offset. The
      // address found is relative to kAc21PagesBase, and the two lambdas add that base.
      const auto e = header.page_map.find(static_cast<std::int32_t>(id));
      if (e == header.page_map.end()) {
        out.push_back(what + ": not in the page map");
        continue;
      }
      system_page(e->second.address, m.sections_map_size_compressed, m.sections_map_correction_factor, what);
      system_page_crcs(e->second.address, m.sections_map_size_compressed, m.sections_map_size_uncompressed,
                       m.sections_map_correction_factor, m.sections_map_crc_compressed,
                       m.sections_map_crc_uncompressed, what);
    }
    for (const SectionDescriptor& s : header.sections) {
      for (const SectionPage& p : s.pages) {
        const auto entry = header.page_map.find(static_cast<std::int32_t>(p.page_id));
        if (entry == header.page_map.end()) {
          out.push_back(fmt::format("{}: page {} not in the map", s.name, p.page_id));
          continue;
        }
        const std::span<const std::uint8_t> at = std::span(file).subspan(entry->second.address + kAc21PagesBase);
        if (s.encoding == 1) continue;
        // The padding to 8 bytes counts for the number of blocks but not for the CRC-64 below:
        // 1001 bytes give 1008 here, while the CRC covers 1001. Data pages have no repeat factor,
        // and their CRC starts from 0 instead of the metadata's seed.
        const std::uint64_t r = (static_cast<std::uint64_t>(p.compressed_size) + 7) / 8 * 8;
        const std::size_t blocks = static_cast<std::size_t>((r + kRsDataPageBlockSize - 1) / kRsDataPageBlockSize);
        checks::rs_parity(at.first(blocks * kRsBlockBytes), blocks, kRsDataPageBlockSize, kRsDataPagePolynomial,
                          fmt::format("{} page {}", s.name, p.page_id), out);
        std::vector<std::uint8_t> data(blocks * kRsDataPageBlockSize);
        rs_deinterleave(at, data, blocks, kRsDataPageBlockSize);
        if (crc64_page(0, std::span(data).first(static_cast<std::size_t>(p.compressed_size))) != p.crc)
          out.push_back(fmt::format("{} page {}: CRC-64", s.name, p.page_id));
      }
    }
  } else {
    std::array<std::uint8_t, 0x6C> block{};
    std::memcpy(block.data(), file.data() + 0x80, block.size());
    // The block is unmasked in a copy, so the file's bytes stay as they were written.
    xor_ac18_header(block);
    const std::uint32_t stored = load_u32le(block.data() + 0x68);
    // The CRC is computed over all 0x6C bytes with its own four, at 0x68, set to zero. It has to
    // be read before this line.
    std::fill(block.begin() + 0x68, block.end(), 0);
    if (static_cast<std::uint32_t>(::crc32(::crc32(0L, Z_NULL, 0), block.data(), 0x6C)) != stored)
      out.push_back("header block: CRC-32");
    checks::ac18_system_page(file, header.page_map_address, 0x41630E3B, "page map", out);
    if (const auto e = header.page_map.find(static_cast<std::int32_t>(header.section_map_id)); e != header.page_map.end())
      checks::ac18_system_page(file, e->second.address, 0x4163003B, "section map", out);
    else
      out.push_back("section map: not in the page map");
    for (const SectionDescriptor& s : header.sections) {
      for (const SectionPage& p : s.pages) {
        const auto entry = header.page_map.find(static_cast<std::int32_t>(p.page_id));
        if (entry == header.page_map.end()) {
          out.push_back(fmt::format("{}: page {} not in the map", s.name, p.page_id));
          continue;
        }
        std::array<std::uint8_t, 32> head{};
        std::memcpy(head.data(), file.data() + entry->second.address, 32);
        // The mask is derived from the page's address. A header masked for another address does
        // not unmask to the type word tested next, so that word also tests the mask.
        mask_page_header(head, static_cast<std::uint32_t>(entry->second.address));
        if (load_u32le(head.data()) != 0x4163043B) out.push_back(fmt::format("{} page {}: mask", s.name, p.page_id));
        const std::uint32_t size = load_u32le(head.data() + 8);
        const auto data = std::span(file).subspan(entry->second.address + 32, size);
        const std::uint32_t data_sum = adler_checksum(0, data);
        const std::uint32_t head_sum_stored = load_u32le(head.data() + 24);
        // The header sum is taken with its own field cleared but with the data sum at 28 still in
        // place, and it starts from the computed data sum. A changed data byte can therefore give
        // both a data line and a header line.
        std::fill(head.begin() + 24, head.begin() + 28, 0);
        if (data_sum != load_u32le(head.data() + 28)) out.push_back(fmt::format("{} page {}: data checksum", s.name, p.page_id));
        if (adler_checksum(data_sum, head) != head_sum_stored)
          out.push_back(fmt::format("{} page {}: header checksum", s.name, p.page_id));
      }
    }
  }

  const bool high_half = v == CadVersion::AC1032 || v == CadVersion::AC1024 || v == CadVersion::AC1027;
  for (std::string_view name : {"AcDb:Header", "AcDb:Classes"}) {
    auto s = extract_section(reader, name, header);
    // A missing section counts as a fault; otherwise a file without it would pass unchecked.
    if (!s) out.push_back(fmt::format("{}: missing", name));
    else checks::frame(*s, high_half, name, out);
  }
  if (auto s = extract_section(reader, "AcDb:Handles", header)) checks::handle_map(*s, out);
  else out.push_back("AcDb:Handles: missing");
  // AC1015 has neither the marker nor handle sizes, AC1018 and AC1021 have the marker only, and
  // AC1024 and later have both.
  if (auto s = extract_section(reader, "AcDb:AcDbObjects", header))
    checks::object_records(*s, v >= CadVersion::AC1018, v >= CadVersion::AC1024, out);
  else out.push_back("AcDb:AcDbObjects: missing");
  return out;
}

}  // namespace zaruziru::test_support
