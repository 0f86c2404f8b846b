// Metafiles written by other programs: the OLE frame of a drawing saved by a CAD program (a WMF
// holding one stretched DIB), and EMF and WMF files that Inkscape and fig2dev write from a drawing of
// coloured shapes and text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "zaruziru/embedded/ole_presentation/ole_presentation.hpp"
#include "zaruziru/embedded/compound_file/byte_view.hpp"
#include "zaruziru/entities/ole2frame_compound.hpp"
#include "zaruziru/entities/records/images.hpp"
#include "zaruziru/io/dxf/reader/dxf_reader.hpp"
#include "zaruziru/io/dwg/dwg_reader.hpp"
#include "scene/model/gdi/dib.hpp"
#include "scene/model/gdi/emf.hpp"
#include "scene/model/gdi/metafile_text.hpp"
#include "scene/model/gdi/wmf.hpp"
#include "scene/model/ole_picture.hpp"

namespace vorn::scene::gdi {
namespace {

namespace fs = std::filesystem;

// The cast to size_t comes before the multiplication, so the offset is not computed in 32 bits.
// Nothing checks x and y against the raster, so callers must keep them below its width and height.
std::array<int, 4> tool_pixel(const RgbaRaster& r, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = r.pixels.data() + (static_cast<std::size_t>(y) * r.width + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// The metafile of the frame's first presentation stream, its header (clipboard format, target
// device, aspect, sizes) skipped.
std::vector<std::uint8_t> ole_frame_metafile(const zaruziru::Document& document) {
  // Entities that are not OLE frames, and frames without the wanted stream, are passed over. A
  // frame whose compound file has no tree ends the search with an empty result, which the test
  // reports as a failure.
  for (const auto& entity : document.iter_entities()) {
    const auto* frame = entity->get_if<zaruziru::Ole2Frame>();
    if (!frame) continue;
    const zaruziru::CompoundFile file = zaruziru::ole2frame_compound_file(frame->ole_data);
    if (!file.tree) return {};
    for (const zaruziru::CompoundNode& node : file.tree->root.children) {
      const auto* stream = std::get_if<zaruziru::CompoundStream>(&node.v);
      // The name starts with the control byte 2. The escape ends there because the letter O is not
      // a hex digit.
      if (!stream || stream->name != "\x02OlePres000") continue;
      const auto* raw = std::get_if<zaruziru::CompoundRawStream>(&stream->payload);
      if (!raw) return {};
      const std::vector<std::uint8_t> bytes = zaruziru::collect_sorted_entries(raw->bytes);
      const zaruziru::ByteView v(bytes);
      // The clipboard format is either a marker of 0xFFFFFFFE or above followed by a four-byte
      // identifier, 8 bytes in all, or a length followed by that many bytes of name. A length of 5
      // puts the next field at 9, a length of 0 at 4.
      std::size_t at = *v.u32(0) >= 0xFFFFFFFEu ? 8 : 4 + *v.u32(0);
      // The target device's size counts its own four bytes, so a stored 0 must still move on by 4.
      at += std::max<std::uint32_t>(*v.u32(at), 4);
      // Six 32-bit fields lie between the target device and the data size, hence 24 to the size
      // and 28 to the data.
      const std::size_t size = *v.u32(at + 24);
      at += 28;
      // The end is capped at the stream's end, in case the stored size promises more bytes than
      // there are.
      return std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + size)));
    }
  }
  return {};
}

// The 300 × 199 bitmap of the frame's one DIBSTRETCHBLT record.
std::optional<RgbaRaster> stretched_dib(std::span<const std::uint8_t> wmf) {
  std::size_t at = 0;
  // A placeable file has 22 more bytes in front of the ordinary 18-byte header, so the first
  // record is at 40 instead of 18.
  if (wmf.size() >= 22 && wmf[0] == 0xD7 && wmf[1] == 0xCD) at = 22;
  at += 18;
  while (at + 6 <= wmf.size()) {
    const std::size_t words = wmf[at] | wmf[at + 1] << 8 | wmf[at + 2] << 16 | static_cast<std::size_t>(wmf[at + 3]) << 24;
    const std::uint16_t function = static_cast<std::uint16_t>(wmf[at + 4] | wmf[at + 5] << 8);
    // Sizes count 16-bit words and include the three words of size and function. A smaller value
    // is refused because a size of 0 would keep the loop at the same record forever.
    if (words < 3 || at + words * 2 > wmf.size()) break;
    // The bitmap follows 6 bytes of size and function and 20 bytes of parameters: a four-byte
    // raster operation and eight 16-bit coordinates and extents.
    if (function == 0x0B41) return decode_dib(wmf.subspan(at + 26, words * 2 - 26));
    at += words * 2;
  }
  return std::nullopt;
}

// The same drawing is read from DXF and from DWG, and the metafile of each must pass every check.
TEST(ToolMetafiles, TheDrawingsOleFramePlaysItsStretchedBitmapUpright) {
  const fs::path folder = fs::path(VORN_TESTDATA_DIR) / "peer-a" / "2000";
  std::vector<std::vector<std::uint8_t>> metafiles;
  auto dxf = zaruziru::read_dxf_file(folder / "TS1.dxf");
  ASSERT_TRUE(dxf);
  metafiles.push_back(ole_frame_metafile(dxf->document));
  auto dwg = zaruziru::read_dwg_file(folder / "TS1.dwg");
  ASSERT_TRUE(dwg);
  metafiles.push_back(ole_frame_metafile(dwg->document));
  for (const auto& wmf : metafiles) {
    ASSERT_FALSE(wmf.empty());
    const auto presentation = zaruziru::classify_metafile(wmf);
    ASSERT_TRUE(presentation);
    ASSERT_EQ(presentation->kind, zaruziru::PresentationKind::Wmf);
    const auto dib = stretched_dib(presentation->data);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->width, 300u);
    EXPECT_EQ(dib->height, 199u);
    const auto raster = play_wmf(wmf);
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->width, 1600u);
    // The height keeps the bitmap's proportions: 1600 × 199 / 300 is 1061.3, cut to 1061.
    EXPECT_EQ(raster->height, 1061u);
    // Sampled on a grid, the picture matches the bitmap scaled, and not the bitmap upside down.
    long upright = 0, flipped = 0;
    int samples = 0;
    for (std::uint32_t y = 20; y < 1061; y += 40)
      for (std::uint32_t x = 20; x < 1600; x += 40) {
        const auto got = tool_pixel(*raster, x, y);
        // Integer division picks the source pixel: x 820 gives column 153, y 1060 gives row 198,
        // the last one. The turned sample then reads row 0.
        const auto same = tool_pixel(*dib, x * 300 / 1600, y * 199 / 1061);
        const auto turned = tool_pixel(*dib, x * 300 / 1600, 198 - y * 199 / 1061);
        for (int c = 0; c < 3; ++c) {
          upright += std::abs(got[c] - same[c]);
          flipped += std::abs(got[c] - turned[c]);
        }
        ++samples;
      }
    // Requiring a fourfold gap also fails a picture too symmetric to tell up from down, where both
    // sums would be close.
    EXPECT_LT(upright, flipped / 4);
    // The grid has 40 × 27 = 1080 samples, so the mean is over 3240 channel values and the summed
    // difference must stay below 38880.
    EXPECT_LT(upright / (samples * 3), 12);
  }
}

// A font service drawing every glyph as a square, so that text records leave pixels of their colour.
MetafileFontServices square_fonts() {
  MetafileFontServices fonts;
  fonts.resolve_system_font = [](const std::string& name) { return std::optional<std::string>(name); };
  fonts.truetype_glyph = [](const std::string&, char32_t) {
    // Two triangles make up the square, 9 units wide with an advance of 10, which leaves a narrow
    // gap between letters.
    return std::make_shared<const GlyphOutline>(GlyphOutline{{{0, 0}, {9, 0}, {9, 9}, {0, 0}, {9, 9}, {0, 9}}, 10});
  };
  return fonts;
}

struct ToolFiles {
  fs::path folder;
  ToolFiles() {
    // mkdtemp writes the final name over the X characters, so the pattern has to be a modifiable
    // string.
    std::string pattern = (fs::temp_directory_path() / "vorn-metafiles-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    // The unnamed stream is closed at the end of the statement, so the drawing is complete on disk
    // before a program reads it.
    std::ofstream(folder / "shapes.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"100\" viewBox=\"0 0 200 100\">\n"
           " <rect x=\"10\" y=\"10\" width=\"50\" height=\"40\" fill=\"#ff0000\"/>\n"
           " <circle cx=\"110\" cy=\"30\" r=\"20\" fill=\"#0000ff\"/>\n"
           " <polygon points=\"150,10 190,10 190,50 150,50\" fill=\"#00ff00\" stroke=\"#000000\" stroke-width=\"2\"/>\n"
           " <text x=\"20\" y=\"85\" font-family=\"DejaVu Sans\" font-size=\"20\" fill=\"#ff00ff\">Vorn</text>\n"
           "</svg>\n";
    // A filled square in fig2dev's units (1200 a inch): red fill (colour 4), black outline.
    std::ofstream(folder / "square.fig") << "#FIG 3.2\nLandscape\nCenter\nInches\nLetter\n100.00\nSingle\n-2\n1200 2\n"
                                            "2 3 0 1 0 4 50 -1 20 0.000 0 0 -1 0 0 5\n"
                                            " 1200 1200 2400 1200 2400 2400 1200 2400 1200 1200\n";
    const std::string svg = (folder / "shapes.svg").string();
    for (const char* type : {"emf", "wmf"}) {
      // With HOME set to the temporary folder, whatever Inkscape stores under its home directory
      // is removed along with it.
      const std::string command = std::string("LC_ALL=C HOME=") + folder.string() + " inkscape --export-type=" + type +
                                  " --export-filename=" + (folder / (std::string("shapes.") + type)).string() + " " + svg +
                                  " >/dev/null 2>&1";
      // After one failure the remaining commands are not run, and ok stays false.
      ok = ok && std::system(command.c_str()) == 0;
    }
    const std::string fig = "LC_ALL=C fig2dev -L emf " + (folder / "square.fig").string() + " " + (folder / "square.emf").string();
    ok = ok && std::system(fig.c_str()) == 0;
  }
  ~ToolFiles() {
    // With an error code remove_all reports failures without throwing a filesystem error, which
    // would end the program if it left a destructor.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  std::vector<std::uint8_t> bytes(const char* name) const {
    // A file that cannot be opened gives an empty vector.
    std::ifstream in(folder / name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  // Initialised before the constructor's body runs, although declared last, so the commands there
  // start from true.
  bool ok = true;
};

const ToolFiles& tool_files() {
  // Built on the first call and kept until the program exits, so the tests share one run of the
  // external programs and one outcome.
  static const ToolFiles files;
  return files;
}

TEST(ToolMetafiles, InkscapeShapesHaveTheirFillColoursAndTextLeavesItsColour) {
  ASSERT_TRUE(tool_files().ok);
  const MetafileFontServices saved = metafile_font_services();
  set_metafile_font_services(square_fonts());
  for (const char* name : {"shapes.emf", "shapes.wmf"}) {
    SCOPED_TRACE(name);
    const std::vector<std::uint8_t> bytes = tool_files().bytes(name);
    const auto raster = std::string(name).ends_with("emf") ? play_emf(bytes) : play_wmf(bytes);
    ASSERT_TRUE(raster);
    // The page is 200 × 100 units.
    const auto at = [&](double x, double y) {
      // Maps page units to pixels: on a raster 1600 wide, x 35 reads column 280. Coordinates must
      // stay below 200 and 100.
      return tool_pixel(*raster, static_cast<std::uint32_t>(x / 200 * raster->width), static_cast<std::uint32_t>(y / 100 * raster->height));
    };
    // The first three points are the middles of the shapes, away from blended edges and the
    // polygon's outline. The fourth lies below the text's baseline at 85 and must still be white.
    EXPECT_EQ(at(35, 30), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(at(110, 30), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(at(170, 30), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(at(100, 92), (std::array<int, 4>{255, 255, 255, 255}));
    int text = 0;
    for (double y = 62; y < 90; y += 0.5)
      for (double x = 18; x < 110; x += 0.5) text += at(x, y) == std::array<int, 4>{255, 0, 255, 255};
    EXPECT_GT(text, 100);
  }
  set_metafile_font_services(saved);
}

TEST(ToolMetafiles, Fig2devSquareIsFilled) {
  ASSERT_TRUE(tool_files().ok);
  const auto raster = play_emf(tool_files().bytes("square.emf"));
  ASSERT_TRUE(raster);
  // The square is the drawing's only object, so the middle of the picture falls in its fill, clear
  // of the black outline.
  EXPECT_EQ(tool_pixel(*raster, raster->width / 2, raster->height / 2), (std::array<int, 4>{255, 0, 0, 255}));
}

}  // namespace
}  // namespace vorn::scene::gdi
