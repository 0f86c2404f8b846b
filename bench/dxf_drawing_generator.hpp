#pragma once

// Writes large ASCII DXF drawings (AC1015) for the benchmarks. write_benchmark_drawing: 20 layers and
// a block in the tables, then a mix of LINE, CIRCLE, ARC, LWPOLYLINE, TEXT and INSERT records.
// write_block_hatch_drawing: a block of hatches (a solid fill with a hole and a pattern fill) in a
// frame, placed by many references, every other one rotated and scaled. The same count always gives the same file.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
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

inline void write_benchmark_drawing(const std::filesystem::path& path, std::size_t entity_count) {
  std::filesystem::create_directories(path.parent_path());
  std::string temp = path.string() + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  {
    DxfWriter w(f);
    Lcg rng;
    std::uint64_t next_handle = 0x100;
    auto str = [&](int c, std::string_view v) { w.pair(c, v); };
    auto i = [&](int c, std::int64_t v) { w.pair(c, v); };
    auto d = [&](int c, double v) { w.pair(c, v); };

    str(0, "SECTION"); str(2, "HEADER");
    str(9, "$ACADVER"); str(1, "AC1015");
    str(9, "$DWGCODEPAGE"); str(3, "ANSI_1252");
    str(9, "$INSBASE"); d(10, 0.0); d(20, 0.0); d(30, 0.0);
    str(9, "$EXTMIN"); d(10, 0.0); d(20, 0.0); d(30, 0.0);
    str(9, "$EXTMAX"); d(10, 10000.0); d(20, 10000.0); d(30, 0.0);
    str(9, "$LTSCALE"); d(40, 1.0);
    str(9, "$CLAYER"); str(8, "0");
    str(9, "$HANDSEED"); str(5, "FFFFFFF");
    str(0, "ENDSEC");

    str(0, "SECTION"); str(2, "TABLES");
    str(0, "TABLE"); str(2, "LTYPE"); str(5, "5"); i(70, 1);
    str(0, "LTYPE"); str(5, "14"); str(2, "Continuous"); i(70, 0); str(3, "Solid line"); i(72, 65); i(73, 0); d(40, 0.0);
    str(0, "ENDTAB");
    str(0, "TABLE"); str(2, "LAYER"); str(5, "2"); i(70, 21);
    for (int l = 0; l <= 20; ++l) {
      str(0, "LAYER"); w.handle(5, 0x20 + static_cast<std::uint64_t>(l));
      str(2, l == 0 ? std::string("0") : fmt::format("Layer_{:02}", l));
      i(70, 0); i(62, 1 + l % 7); str(6, "Continuous"); i(370, -3);
    }
    str(0, "ENDTAB");
    str(0, "TABLE"); str(2, "STYLE"); str(5, "3"); i(70, 1);
    str(0, "STYLE"); str(5, "11"); str(2, "Standard"); i(70, 0); d(40, 0.0); d(41, 1.0); d(50, 0.0); i(71, 0);
    d(42, 2.5); str(3, "txt"); str(4, "");
    str(0, "ENDTAB");
    str(0, "TABLE"); str(2, "BLOCK_RECORD"); str(5, "1"); i(70, 3);
    str(0, "BLOCK_RECORD"); str(5, "1F"); str(2, "*Model_Space");
    str(0, "BLOCK_RECORD"); str(5, "1B"); str(2, "*Paper_Space");
    str(0, "BLOCK_RECORD"); str(5, "60"); str(2, "Marker");
    str(0, "ENDTAB");
    str(0, "ENDSEC");

    str(0, "SECTION"); str(2, "BLOCKS");
    auto block = [&](std::string_view name, std::uint64_t h, std::uint64_t owner, std::uint64_t end_h, bool body) {
      str(0, "BLOCK"); w.handle(5, h); w.handle(330, owner); str(100, "AcDbEntity"); str(8, "0");
      str(100, "AcDbBlockBegin"); str(2, name); i(70, 0); d(10, 0.0); d(20, 0.0); d(30, 0.0); str(3, name); str(1, "");
      if (body) {
        str(0, "CIRCLE"); w.handle(5, 0x62); w.handle(330, owner); str(100, "AcDbEntity"); str(8, "0");
        str(100, "AcDbCircle"); d(10, 0.0); d(20, 0.0); d(30, 0.0); d(40, 1.0);
        str(0, "LINE"); w.handle(5, 0x63); w.handle(330, owner); str(100, "AcDbEntity"); str(8, "0");
        str(100, "AcDbLine"); d(10, -1.0); d(20, 0.0); d(30, 0.0); d(11, 1.0); d(21, 0.0); d(31, 0.0);
      }
      str(0, "ENDBLK"); w.handle(5, end_h); w.handle(330, owner); str(100, "AcDbEntity"); str(8, "0");
      str(100, "AcDbBlockEnd");
    };
    block("*Model_Space", 0x40, 0x1F, 0x41, false);
    block("*Paper_Space", 0x42, 0x1B, 0x43, false);
    block("Marker", 0x61, 0x60, 0x64, true);
    str(0, "ENDSEC");

    str(0, "SECTION"); str(2, "ENTITIES");
    for (std::size_t n = 0; n < entity_count; ++n) {
      std::uint64_t h = next_handle++;
      std::string layer = fmt::format("Layer_{:02}", 1 + rng.pick(20));
      auto head = [&](std::string_view kind, std::string_view subclass) {
        str(0, kind); w.handle(5, h); str(330, "1F"); str(100, "AcDbEntity"); str(8, layer); str(100, subclass);
      };
      double x = rng.next(0, 10000), y = rng.next(0, 10000);
      switch (n % 6) {
        case 0:
          head("LINE", "AcDbLine");
          d(10, x); d(20, y); d(30, 0.0); d(11, x + rng.next(-50, 50)); d(21, y + rng.next(-50, 50)); d(31, 0.0);
          break;
        case 1:
          head("CIRCLE", "AcDbCircle");
          d(10, x); d(20, y); d(30, 0.0); d(40, rng.next(0.5, 40));
          break;
        case 2:
          head("ARC", "AcDbCircle");
          d(10, x); d(20, y); d(30, 0.0); d(40, rng.next(0.5, 40)); str(100, "AcDbArc");
          d(50, rng.next(0, 180)); d(51, rng.next(180, 360));
          break;
        case 3: {
          head("LWPOLYLINE", "AcDbPolyline");
          std::int64_t count = 3 + rng.pick(6);
          i(90, count); i(70, static_cast<std::int64_t>(rng.pick(2))); d(43, 0.0);
          for (std::int64_t v = 0; v < count; ++v) {
            d(10, x + rng.next(-30, 30)); d(20, y + rng.next(-30, 30));
          }
          break;
        }
        case 4:
          head("TEXT", "AcDbText");
          d(10, x); d(20, y); d(30, 0.0); d(40, 2.5); str(1, fmt::format("Label {}", n)); str(100, "AcDbText");
          break;
        default:
          head("INSERT", "AcDbBlockReference");
          str(2, "Marker"); d(10, x); d(20, y); d(30, 0.0); d(41, 1.0); d(42, 1.0); d(43, 1.0);
          d(50, rng.next(0, 360));
          break;
      }
    }
    str(0, "ENDSEC");
    str(0, "SECTION"); str(2, "OBJECTS");
    str(0, "DICTIONARY"); str(5, "C"); str(330, "0"); str(100, "AcDbDictionary"); i(281, 1);
    str(0, "ENDSEC");
    str(0, "EOF");
  }
  std::fclose(f);
  std::filesystem::rename(temp, path);
}

inline void write_block_hatch_drawing(const std::filesystem::path& path, std::size_t insert_count) {
  std::filesystem::create_directories(path.parent_path());
  std::string temp = path.string() + ".part";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return;
  {
    DxfWriter w(f);
    Lcg rng;
    auto str = [&](int c, std::string_view v) { w.pair(c, v); };
    auto i = [&](int c, std::int64_t v) { w.pair(c, v); };
    auto d = [&](int c, double v) { w.pair(c, v); };
    const std::size_t columns = std::max<std::size_t>(1, static_cast<std::size_t>(std::sqrt(double(insert_count))));

    str(0, "SECTION"); str(2, "HEADER");
    str(9, "$ACADVER"); str(1, "AC1015");
    str(9, "$DWGCODEPAGE"); str(3, "ANSI_1252");
    str(9, "$INSBASE"); d(10, 0.0); d(20, 0.0); d(30, 0.0);
    str(9, "$EXTMIN"); d(10, 0.0); d(20, 0.0); d(30, 0.0);
    str(9, "$EXTMAX"); d(10, 30.0 * double(columns)); d(20, 30.0 * double(insert_count / columns + 1)); d(30, 0.0);
    str(9, "$CLAYER"); str(8, "0");
    str(9, "$HANDSEED"); str(5, "FFFFFFF");
    str(0, "ENDSEC");

    str(0, "SECTION"); str(2, "TABLES");
    str(0, "TABLE"); str(2, "LTYPE"); str(5, "5"); i(70, 1);
    str(0, "LTYPE"); str(5, "14"); str(2, "Continuous"); i(70, 0); str(3, "Solid line"); i(72, 65); i(73, 0); d(40, 0.0);
    str(0, "ENDTAB");
    str(0, "TABLE"); str(2, "LAYER"); str(5, "2"); i(70, 1);
    str(0, "LAYER"); str(5, "20"); str(2, "0"); i(70, 0); i(62, 7); str(6, "Continuous"); i(370, -3);
    str(0, "ENDTAB");
    str(0, "TABLE"); str(2, "BLOCK_RECORD"); str(5, "1"); i(70, 3);
    str(0, "BLOCK_RECORD"); str(5, "1F"); str(2, "*Model_Space");
    str(0, "BLOCK_RECORD"); str(5, "1B"); str(2, "*Paper_Space");
    str(0, "BLOCK_RECORD"); str(5, "60"); str(2, "Room");
    str(0, "ENDTAB");
    str(0, "ENDSEC");

    // A closed polyline loop of a hatch boundary: `n` points around (cx, cy), the radius waving.
    auto loop = [&](int flag, int n, double cx, double cy, double r, double wave) {
      i(92, flag); i(72, 0); i(73, 1); i(93, n);
      for (int k = 0; k < n; ++k) {
        const double a = 6.283185307179586 * k / n;
        const double rr = r * (1.0 + wave * std::sin(5.0 * a));
        d(10, cx + rr * std::cos(a)); d(20, cy + rr * std::sin(a));
      }
      i(97, 0);
    };
    auto hatch_head = [&](std::uint64_t h, int colour, std::string_view pattern, bool solid) {
      str(0, "HATCH"); w.handle(5, h); str(330, "60"); str(100, "AcDbEntity"); str(8, "0"); i(62, colour);
      str(100, "AcDbHatch"); d(10, 0.0); d(20, 0.0); d(30, 0.0); d(210, 0.0); d(220, 0.0); d(230, 1.0);
      str(2, pattern); i(70, solid ? 1 : 0); i(71, 0);
    };
    str(0, "SECTION"); str(2, "BLOCKS");
    auto block_bounds = [&](std::string_view name, std::uint64_t h, std::uint64_t owner, std::uint64_t end_h, bool body) {
      str(0, "BLOCK"); w.handle(5, h); w.handle(330, owner); str(100, "AcDbEntity"); str(8, "0");
      str(100, "AcDbBlockBegin"); str(2, name); i(70, 0); d(10, 0.0); d(20, 0.0); d(30, 0.0); str(3, name); str(1, "");
      if (body) {
        hatch_head(0x70, 3, "SOLID", true);
        i(91, 2);
        loop(3, 96, 0.0, 0.0, 10.0, 0.15);
        loop(2, 32, 1.0, 0.5, 3.0, 0.1);
        i(75, 0); i(76, 1); i(98, 0);
        hatch_head(0x71, 5, "ANSI31", false);
        i(91, 1);
        loop(3, 64, 18.0, 0.0, 6.0, 0.2);
        i(75, 0); i(76, 1); d(52, 0.0); d(41, 1.0); i(77, 0); i(78, 1);
        d(53, 45.0); d(43, 0.0); d(44, 0.0); d(45, -2.2450640303); d(46, 2.2450640303); i(79, 0);
        i(98, 0);
        str(0, "LWPOLYLINE"); w.handle(5, 0x72); str(330, "60"); str(100, "AcDbEntity"); str(8, "0");
        str(100, "AcDbPolyline"); i(90, 4); i(70, 1); d(43, 0.0);
        for (const auto& [x, y] : {std::pair{-12.0, -12.0}, {26.0, -12.0}, {26.0, 12.0}, {-12.0, 12.0}}) {
          d(10, x); d(20, y);
        }
      }
      str(0, "ENDBLK"); w.handle(5, end_h); w.handle(330, owner); str(100, "AcDbEntity"); str(8, "0");
      str(100, "AcDbBlockEnd");
    };
    block_bounds("*Model_Space", 0x40, 0x1F, 0x41, false);
    block_bounds("*Paper_Space", 0x42, 0x1B, 0x43, false);
    block_bounds("Room", 0x61, 0x60, 0x64, true);
    str(0, "ENDSEC");

    str(0, "SECTION"); str(2, "ENTITIES");
    std::uint64_t next_handle = 0x100;
    for (std::size_t n = 0; n < insert_count; ++n) {
      const bool turned = n % 2 == 1;
      str(0, "INSERT"); w.handle(5, next_handle++); str(330, "1F"); str(100, "AcDbEntity"); str(8, "0");
      str(100, "AcDbBlockReference"); str(2, "Room");
      d(10, 30.0 * double(n % columns)); d(20, 30.0 * double(n / columns)); d(30, 0.0);
      const double scale = turned ? 0.75 : 1.0;
      d(41, scale); d(42, scale); d(43, 1.0);
      d(50, turned ? rng.next(0, 360) : 0.0);
    }
    str(0, "ENDSEC");
    str(0, "SECTION"); str(2, "OBJECTS");
    str(0, "DICTIONARY"); str(5, "C"); str(330, "0"); str(100, "AcDbDictionary"); i(281, 1);
    str(0, "ENDSEC");
    str(0, "EOF");
  }
  std::fclose(f);
  std::filesystem::rename(temp, path);
}

}  // namespace vorn_bench
