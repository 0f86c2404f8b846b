#pragma once

// Writes large ASCII DXF drawings (AC1015) for the benchmarks. write_benchmark_drawing: 20 layers and
// a block in the tables, then a mix of LINE, CIRCLE, ARC, LWPOLYLINE, TEXT and INSERT records.
// write_block_hatch_drawing: a block of hatches (a solid fill with a hole and a pattern fill) in a
// frame, placed by many references, every other one rotated and scaled. write_block_chain_drawing: a
// chain of block definitions, each placing the next and the last holding a line, with annotative aligned
// dimensions whose block is the first of the chain, in one of two forms (ChainForm). The same count
// always gives the same file.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

namespace vorn_bench {

class DxfWriter {
 public:
  explicit DxfWriter(std::FILE* f) : f_(f) { buffer_.reserve(1 << 20); }
  ~DxfWriter() { flush(); }

  void pair(int code, std::string_view value) {
    fmt::format_to(std::back_inserter(buffer_), "{:>3}\n{}\n", code, value);
    if (buffer_.size() > (1 << 20) - 4096) flush();
  }
  void pair(int code, double value) {
    fmt::format_to(std::back_inserter(buffer_), "{:>3}\n{}\n", code, value);
    if (buffer_.size() > (1 << 20) - 4096) flush();
  }
  void pair(int code, std::int64_t value) {
    fmt::format_to(std::back_inserter(buffer_), "{:>3}\n{:>6}\n", code, value);
    if (buffer_.size() > (1 << 20) - 4096) flush();
  }
  void handle(int code, std::uint64_t h) { pair(code, fmt::format("{:X}", h)); }
  void str(int code, std::string_view value) { pair(code, value); }
  void i(int code, std::int64_t value) { pair(code, value); }
  void d(int code, double value) { pair(code, value); }
  void flush() {
    if (!buffer_.empty()) std::fwrite(buffer_.data(), 1, buffer_.size(), f_);
    buffer_.clear();
  }

 private:
  std::FILE* f_;
  std::string buffer_;
};

// A small deterministic generator (64-bit linear congruential).
struct Lcg {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  double next(double lo, double hi) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    double unit = static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
    // Rounded to 1/1024 so that texts stay of realistic length.
    double v = lo + unit * (hi - lo);
    return static_cast<double>(static_cast<std::int64_t>(v * 1024.0)) / 1024.0;
  }
  std::uint32_t pick(std::uint32_t n) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<std::uint32_t>((state >> 33) % n);
  }
};

// Writes a drawing through `body` into a file beside `path`, moved into place once whole.
template <class Body>
void write_drawing_file(const std::filesystem::path& path, Body&& body) {
  std::filesystem::create_directories(path.parent_path());
  const std::string temp = path.string() + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  {
    DxfWriter w(f);
    body(w);
  }
  std::fclose(f);
  std::filesystem::rename(temp, path);
}

// The header section of an AC1015 drawing from (0, 0) to (max_x, max_y), with $LTSCALE where given.
inline void write_header(DxfWriter& w, double max_x, double max_y, std::optional<double> ltscale) {
  w.str(0, "SECTION"); w.str(2, "HEADER");
  w.str(9, "$ACADVER"); w.str(1, "AC1015");
  w.str(9, "$DWGCODEPAGE"); w.str(3, "ANSI_1252");
  w.str(9, "$INSBASE"); w.d(10, 0.0); w.d(20, 0.0); w.d(30, 0.0);
  w.str(9, "$EXTMIN"); w.d(10, 0.0); w.d(20, 0.0); w.d(30, 0.0);
  w.str(9, "$EXTMAX"); w.d(10, max_x); w.d(20, max_y); w.d(30, 0.0);
  if (ltscale) { w.str(9, "$LTSCALE"); w.d(40, *ltscale); }
  w.str(9, "$CLAYER"); w.str(8, "0");
  w.str(9, "$HANDSEED"); w.str(5, "FFFFFFF");
  w.str(0, "ENDSEC");
}

// The opening of the tables section with a linetype table of Continuous alone.
inline void write_tables_start(DxfWriter& w) {
  w.str(0, "SECTION"); w.str(2, "TABLES");
  w.str(0, "TABLE"); w.str(2, "LTYPE"); w.str(5, "5"); w.i(70, 1);
  w.str(0, "LTYPE"); w.str(5, "14"); w.str(2, "Continuous"); w.i(70, 0); w.str(3, "Solid line"); w.i(72, 65);
  w.i(73, 0); w.d(40, 0.0);
  w.str(0, "ENDTAB");
}

// The block record table of both spaces and of one block, `name`, whose record is handle 60.
inline void write_block_records(DxfWriter& w, std::string_view name) {
  w.str(0, "TABLE"); w.str(2, "BLOCK_RECORD"); w.str(5, "1"); w.i(70, 3);
  w.str(0, "BLOCK_RECORD"); w.str(5, "1F"); w.str(2, "*Model_Space");
  w.str(0, "BLOCK_RECORD"); w.str(5, "1B"); w.str(2, "*Paper_Space");
  w.str(0, "BLOCK_RECORD"); w.str(5, "60"); w.str(2, name);
  w.str(0, "ENDTAB");
}

// A block definition of the record `owner`, with what `body` writes between its BLOCK and ENDBLK.
template <class Body>
void write_block(DxfWriter& w, std::string_view name, std::uint64_t h, std::uint64_t owner, std::uint64_t end_h,
                 Body&& body) {
  w.str(0, "BLOCK"); w.handle(5, h); w.handle(330, owner); w.str(100, "AcDbEntity"); w.str(8, "0");
  w.str(100, "AcDbBlockBegin"); w.str(2, name); w.i(70, 0); w.d(10, 0.0); w.d(20, 0.0); w.d(30, 0.0);
  w.str(3, name); w.str(1, "");
  body();
  w.str(0, "ENDBLK"); w.handle(5, end_h); w.handle(330, owner); w.str(100, "AcDbEntity"); w.str(8, "0");
  w.str(100, "AcDbBlockEnd");
}

// The blocks of both spaces, empty.
inline void write_space_blocks(DxfWriter& w) {
  write_block(w, "*Model_Space", 0x40, 0x1F, 0x41, [] {});
  write_block(w, "*Paper_Space", 0x42, 0x1B, 0x43, [] {});
}

// The objects section of the root dictionary alone, and the end of the file.
inline void write_objects_and_end(DxfWriter& w) {
  w.str(0, "SECTION"); w.str(2, "OBJECTS");
  w.str(0, "DICTIONARY"); w.str(5, "C"); w.str(330, "0"); w.str(100, "AcDbDictionary"); w.i(281, 1);
  w.str(0, "ENDSEC");
  w.str(0, "EOF");
}

inline void write_benchmark_drawing(const std::filesystem::path& path, std::size_t entity_count) {
  write_drawing_file(path, [&](DxfWriter& w) {
    Lcg rng;
    std::uint64_t next_handle = 0x100;

    write_header(w, 10000.0, 10000.0, 1.0);
    write_tables_start(w);
    w.str(0, "TABLE"); w.str(2, "LAYER"); w.str(5, "2"); w.i(70, 21);
    for (int l = 0; l <= 20; ++l) {
      w.str(0, "LAYER"); w.handle(5, 0x20 + static_cast<std::uint64_t>(l));
      w.str(2, l == 0 ? std::string("0") : fmt::format("Layer_{:02}", l));
      w.i(70, 0); w.i(62, 1 + l % 7); w.str(6, "Continuous"); w.i(370, -3);
    }
    w.str(0, "ENDTAB");
    w.str(0, "TABLE"); w.str(2, "STYLE"); w.str(5, "3"); w.i(70, 1);
    w.str(0, "STYLE"); w.str(5, "11"); w.str(2, "Standard"); w.i(70, 0);
    w.d(40, 0.0); w.d(41, 1.0); w.d(50, 0.0); w.i(71, 0);
    w.d(42, 2.5); w.str(3, "txt"); w.str(4, "");
    w.str(0, "ENDTAB");
    write_block_records(w, "Marker");
    w.str(0, "ENDSEC");

    w.str(0, "SECTION"); w.str(2, "BLOCKS");
    write_space_blocks(w);
    write_block(w, "Marker", 0x61, 0x60, 0x64, [&] {
      w.str(0, "CIRCLE"); w.handle(5, 0x62); w.handle(330, 0x60); w.str(100, "AcDbEntity"); w.str(8, "0");
      w.str(100, "AcDbCircle"); w.d(10, 0.0); w.d(20, 0.0); w.d(30, 0.0); w.d(40, 1.0);
      w.str(0, "LINE"); w.handle(5, 0x63); w.handle(330, 0x60); w.str(100, "AcDbEntity"); w.str(8, "0");
      w.str(100, "AcDbLine"); w.d(10, -1.0); w.d(20, 0.0); w.d(30, 0.0); w.d(11, 1.0); w.d(21, 0.0); w.d(31, 0.0);
    });
    w.str(0, "ENDSEC");

    w.str(0, "SECTION"); w.str(2, "ENTITIES");
    for (std::size_t n = 0; n < entity_count; ++n) {
      std::uint64_t h = next_handle++;
      std::string layer = fmt::format("Layer_{:02}", 1 + rng.pick(20));
      auto head = [&](std::string_view kind, std::string_view subclass) {
        w.str(0, kind); w.handle(5, h); w.str(330, "1F"); w.str(100, "AcDbEntity"); w.str(8, layer);
        w.str(100, subclass);
      };
      double x = rng.next(0, 10000), y = rng.next(0, 10000);
      switch (n % 6) {
        case 0:
          head("LINE", "AcDbLine");
          w.d(10, x); w.d(20, y); w.d(30, 0.0);
          w.d(11, x + rng.next(-50, 50)); w.d(21, y + rng.next(-50, 50)); w.d(31, 0.0);
          break;
        case 1:
          head("CIRCLE", "AcDbCircle");
          w.d(10, x); w.d(20, y); w.d(30, 0.0); w.d(40, rng.next(0.5, 40));
          break;
        case 2:
          head("ARC", "AcDbCircle");
          w.d(10, x); w.d(20, y); w.d(30, 0.0); w.d(40, rng.next(0.5, 40)); w.str(100, "AcDbArc");
          w.d(50, rng.next(0, 180)); w.d(51, rng.next(180, 360));
          break;
        case 3: {
          head("LWPOLYLINE", "AcDbPolyline");
          std::int64_t count = 3 + rng.pick(6);
          w.i(90, count); w.i(70, static_cast<std::int64_t>(rng.pick(2))); w.d(43, 0.0);
          for (std::int64_t v = 0; v < count; ++v) {
            w.d(10, x + rng.next(-30, 30)); w.d(20, y + rng.next(-30, 30));
          }
          break;
        }
        case 4:
          head("TEXT", "AcDbText");
          w.d(10, x); w.d(20, y); w.d(30, 0.0); w.d(40, 2.5); w.str(1, fmt::format("Label {}", n));
          w.str(100, "AcDbText");
          break;
        default:
          head("INSERT", "AcDbBlockReference");
          w.str(2, "Marker"); w.d(10, x); w.d(20, y); w.d(30, 0.0); w.d(41, 1.0); w.d(42, 1.0); w.d(43, 1.0);
          w.d(50, rng.next(0, 360));
          break;
      }
    }
    w.str(0, "ENDSEC");
    write_objects_and_end(w);
  });
}

inline void write_block_hatch_drawing(const std::filesystem::path& path, std::size_t insert_count) {
  write_drawing_file(path, [&](DxfWriter& w) {
    Lcg rng;
    const std::size_t columns = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(double(insert_count))));

    write_header(w, 30.0 * double(columns), 30.0 * double(insert_count / columns + 1), std::nullopt);
    write_tables_start(w);
    w.str(0, "TABLE"); w.str(2, "LAYER"); w.str(5, "2"); w.i(70, 1);
    w.str(0, "LAYER"); w.str(5, "20"); w.str(2, "0"); w.i(70, 0); w.i(62, 7); w.str(6, "Continuous"); w.i(370, -3);
    w.str(0, "ENDTAB");
    write_block_records(w, "Room");
    w.str(0, "ENDSEC");

    // A closed polyline loop of a hatch boundary: `n` points around (cx, cy), the radius waving.
    auto loop = [&](int flag, int n, double cx, double cy, double r, double wave) {
      w.i(92, flag); w.i(72, 0); w.i(73, 1); w.i(93, n);
      for (int k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * k / n;
        const double rr = r * (1.0 + wave * std::sin(5.0 * a));
        w.d(10, cx + rr * std::cos(a)); w.d(20, cy + rr * std::sin(a));
      }
      w.i(97, 0);
    };
    auto hatch_head = [&](std::uint64_t h, int colour, std::string_view pattern, bool solid) {
      w.str(0, "HATCH"); w.handle(5, h); w.str(330, "60"); w.str(100, "AcDbEntity"); w.str(8, "0"); w.i(62, colour);
      w.str(100, "AcDbHatch"); w.d(10, 0.0); w.d(20, 0.0); w.d(30, 0.0); w.d(210, 0.0); w.d(220, 0.0); w.d(230, 1.0);
      w.str(2, pattern); w.i(70, solid ? 1 : 0); w.i(71, 0);
    };
    w.str(0, "SECTION"); w.str(2, "BLOCKS");
    write_space_blocks(w);
    write_block(w, "Room", 0x61, 0x60, 0x64, [&] {
      hatch_head(0x70, 3, "SOLID", true);
      w.i(91, 2);
      loop(3, 96, 0.0, 0.0, 10.0, 0.15);
      loop(2, 32, 1.0, 0.5, 3.0, 0.1);
      w.i(75, 0); w.i(76, 1); w.i(98, 0);
      hatch_head(0x71, 5, "ANSI31", false);
      w.i(91, 1);
      loop(3, 64, 18.0, 0.0, 6.0, 0.2);
      w.i(75, 0); w.i(76, 1); w.d(52, 0.0); w.d(41, 1.0); w.i(77, 0); w.i(78, 1);
      w.d(53, 45.0); w.d(43, 0.0); w.d(44, 0.0); w.d(45, -2.2450640303); w.d(46, 2.2450640303); w.i(79, 0);
      w.i(98, 0);
      w.str(0, "LWPOLYLINE"); w.handle(5, 0x72); w.str(330, "60"); w.str(100, "AcDbEntity"); w.str(8, "0");
      w.str(100, "AcDbPolyline"); w.i(90, 4); w.i(70, 1); w.d(43, 0.0);
      for (const auto& [x, y] : {std::pair{-12.0, -12.0}, {26.0, -12.0}, {26.0, 12.0}, {-12.0, 12.0}}) {
        w.d(10, x); w.d(20, y);
      }
    });
    w.str(0, "ENDSEC");

    w.str(0, "SECTION"); w.str(2, "ENTITIES");
    std::uint64_t next_handle = 0x100;
    for (std::size_t n = 0; n < insert_count; ++n) {
      const bool turned = n % 2 == 1;
      w.str(0, "INSERT"); w.handle(5, next_handle++); w.str(330, "1F"); w.str(100, "AcDbEntity"); w.str(8, "0");
      w.str(100, "AcDbBlockReference"); w.str(2, "Room");
      w.d(10, 30.0 * double(n % columns)); w.d(20, 30.0 * double(n / columns)); w.d(30, 0.0);
      const double scale = turned ? 0.75 : 1.0;
      w.d(41, scale); w.d(42, scale); w.d(43, 1.0);
      w.d(50, turned ? rng.next(0, 360) : 0.0);
    }
    w.str(0, "ENDSEC");
    write_objects_and_end(w);
  });
}

// How a chain drawing is written: without any handle (the reader gives every block its record and
// every record its handle as it reads), or as simple writers of AC1015 drawings write it, with a
// handle on every record but no BLOCK_RECORD table, so that the block records the reader makes wait
// for the handle fix-ups after the read.
enum class ChainForm : std::uint8_t { WithoutHandles, HandlesWithoutBlockRecords };

inline void write_block_chain_drawing(const std::filesystem::path& path, std::size_t blocks, std::size_t dimensions,
                                      ChainForm form = ChainForm::WithoutHandles) {
  write_drawing_file(path, [&](DxfWriter& w) {
    const bool handles = form == ChainForm::HandlesWithoutBlockRecords;
    std::uint64_t next_handle = 0x100;
    auto handle = [&] {
      if (handles) w.handle(5, next_handle++);
    };
    if (handles) {
      w.str(0, "SECTION"); w.str(2, "HEADER");
      w.str(9, "$ACADVER"); w.str(1, "AC1015");
      w.str(9, "$HANDSEED"); w.str(5, "FFFFFFF");
      w.str(0, "ENDSEC");
    }
    w.str(0, "SECTION"); w.str(2, "TABLES");
    w.str(0, "TABLE"); w.str(2, "APPID"); w.i(70, 2);
    for (const char* app : {"ACAD", "AcadAnnotative"}) { w.str(0, "APPID"); handle(); w.str(2, app); w.i(70, 0); }
    w.str(0, "ENDTAB");
    w.str(0, "ENDSEC");
    w.str(0, "SECTION"); w.str(2, "BLOCKS");
    for (std::size_t i = 0; i < blocks; ++i) {
      const std::string name = fmt::format("CHAIN{}", i);
      w.str(0, "BLOCK"); handle(); w.str(8, "0"); w.str(2, name); w.i(70, 0); w.d(10, 0.0); w.d(20, 0.0);
      w.d(30, 0.0); w.str(3, name);
      if (i + 1 < blocks) {
        w.str(0, "INSERT"); handle(); w.str(8, "0"); w.str(2, fmt::format("CHAIN{}", i + 1)); w.d(10, 0.0);
        w.d(20, 0.0); w.d(30, 0.0);
      } else {
        w.str(0, "LINE"); handle(); w.str(8, "0"); w.d(10, 0.0); w.d(20, 0.0); w.d(30, 0.0); w.d(11, 1.0);
        w.d(21, 0.0); w.d(31, 0.0);
      }
      w.str(0, "ENDBLK"); handle(); w.str(8, "0");
    }
    w.str(0, "ENDSEC");
    w.str(0, "SECTION"); w.str(2, "ENTITIES");
    for (std::size_t i = 0; i < dimensions; ++i) {
      const double x = static_cast<double>(i) * 10.0;
      w.str(0, "DIMENSION"); handle(); w.str(100, "AcDbEntity"); w.str(8, "0"); w.str(100, "AcDbDimension");
      w.str(2, "CHAIN0"); w.d(10, x + 5.0); w.d(20, 2.0); w.d(30, 0.0); w.d(11, x); w.d(21, 3.0); w.d(31, 0.0);
      w.i(70, 0); w.str(100, "AcDbAlignedDimension");
      w.d(13, x); w.d(23, 0.0); w.d(33, 0.0); w.d(14, x + 5.0); w.d(24, 0.0); w.d(34, 0.0);
      w.str(1001, "AcadAnnotative"); w.str(1000, "AnnotativeData"); w.str(1002, "{"); w.i(1070, 1); w.i(1070, 1);
      w.str(1002, "}");
    }
    w.str(0, "ENDSEC");
    w.str(0, "EOF");
  });
}

}  // namespace vorn_bench
