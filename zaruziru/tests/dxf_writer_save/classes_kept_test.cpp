// A drawing's CLASSES rows keep the file's own values: read from DXF they replace the values of the
// built-in table, and both writers write them. ezdxf reads the written DXF, our reader the DWG.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "../dwg_writer/round_trip_support.hpp"
#include "../dxf_writer/ezdxf_runner.hpp"
#include "../dxf_writer/writer_test_support.hpp"
#include "../support/test_drawings.hpp"
#include "zaruziru/classes/dxf_class.hpp"

namespace zaruziru {
namespace {

// Expected values of one CLASSES row, kept as plain literals so that the table can be constexpr.
// The tests never compare this struct directly: row_text turns it into text, and the classes read
// back go through the same function.
struct ClassValues {
  const char* name;
  const char* cpp_name;
  const char* application;
  std::uint16_t proxy_flags;
  bool was_a_proxy;
  bool is_an_entity;
};

// Rows whose values differ from the built-in table in each field, and a class the table lacks.
constexpr ClassValues kFileRows[] = {
    {"MESH", "AcDbSubDMesh", "Mesh maker", 7, false, true},
    {"ACAD_TABLE", "AcDbTable", "ObjectDBX Classes", 0, true, true},
    {"IMAGE", "AcDbRasterImage", "Raster app", 3, false, true},
    {"ACAD_PROXY_ENTITY_WRAPPER", "AcDbProxyEntityWrapper", "Wrapper app", 1, false, false},
    {"SCALE", "AcDbScale", "Scales", 1153, false, false},
    {"MYTHING", "MyDbThing", "My application", 2049, true, true},
};

// Joins the fields with bars, so one string comparison covers a whole row and a failure shows
// which field differs. The MESH row becomes "MESH|AcDbSubDMesh|Mesh maker|7|0|1". The two booleans
// are spelled 1 and 0 because fmt would print true and false, while the ezdxf script prints the
// numbers stored in the file.
std::string row_text(std::string_view name, std::string_view cpp_name, std::string_view application, int flags,
                     bool was_a_proxy, bool is_an_entity) {
  return fmt::format("{}|{}|{}|{}|{}|{}", name, cpp_name, application, flags, was_a_proxy ? 1 : 0, is_an_entity ? 1 : 0);
}

std::vector<std::string> wanted_rows() {
  std::vector<std::string> rows;
  for (const auto& r : kFileRows)
    rows.push_back(row_text(r.name, r.cpp_name, r.application, r.proxy_flags, r.was_a_proxy, r.is_an_entity));
  return rows;
}

// Looks the classes up by name in the order of kFileRows, so the order in which the drawing lists
// its classes does not matter and its other classes are ignored. An absent class yields text such
// as "MESH missing", which shows up as a mismatch instead of a null dereference.
std::vector<std::string> rows_of(const Document& d) {
  std::vector<std::string> rows;
  for (const auto& r : kFileRows) {
    const DxfClass* c = d.classes.get(r.name);
    rows.push_back(c ? row_text(c->dxf_name, c->cpp_class_name, c->application_name, c->proxy_flags, c->was_a_proxy,
                                c->is_an_entity)
                     : std::string(r.name) + " missing");
  }
  return rows;
}

// A DXF text whose CLASSES section holds the rows above: a new drawing written with them.
std::string file_with_own_classes() {
  Document d;
  for (const auto& r : kFileRows) {
    DxfClass c = DxfClass::new_named(r.name, r.cpp_name);
    c.application_name = r.application;
    c.proxy_flags = r.proxy_flags;
    c.was_a_proxy = r.was_a_proxy;
    c.is_an_entity = r.is_an_entity;
    c.item_class_id = r.is_an_entity ? kEntityItemClassId : kObjectItemClassId;
    // A class the new drawing already lists is overwritten in place, since add_if_absent is for
    // names not yet in the list. The assignment replaces the whole record, so the listed class
    // number is copied into the new one first; without that the row would lose its own number.
    if (DxfClass* listed = d.classes.get_mut(r.name)) {
      c.class_number = listed->class_number;
      *listed = c;
    } else {
      d.classes.add_if_absent(std::move(c));
    }
  }
  return writer_test::file_bytes(d);
}

TEST(ClassesKept, TheBuiltInTableHoldsTheValuesOfItsRows) {
  DxfClassList list;
  list.add_default_classes();
  std::size_t own_application = 0;
  std::size_t flagged = 0;
  std::size_t entities = 0;
  for (const DxfClass& c : list) {
    // Each comparison adds 0 or 1, so these sums count rows. The totals below are fixed numbers:
    // adding, removing or changing a row of the built-in table can require updating them.
    own_application += c.application_name != "ObjectDBX Classes";
    flagged += c.proxy_flags != 0;
    entities += c.is_an_entity;
    // The item class id must agree with the entity flag in every row; file_with_own_classes
    // derives it by the same rule.
    EXPECT_EQ(c.item_class_id, c.is_an_entity ? kEntityItemClassId : kObjectItemClassId) << c.dxf_name;
  }
  // 53 named applications and 7 descriptive texts.
  EXPECT_EQ(own_application, 60u);
  EXPECT_EQ(flagged, 32u);
  EXPECT_EQ(entities, 49u);
  // Returns a copy of the named row and dereferences the lookup unchecked, so it may only be asked
  // for names the table holds.
  const auto row = [&](std::string_view name) { return *list.get(name); };
  EXPECT_TRUE(row("ACAD_PROXY_ENTITY_WRAPPER").is_an_entity);
  EXPECT_TRUE(row("mcsDbObject").is_an_entity);
  EXPECT_TRUE(row("Format").is_an_entity);
  EXPECT_FALSE(row("ACAD_PROXY_OBJECT_WRAPPER").is_an_entity);
  EXPECT_EQ(row("ACAD_TABLE").proxy_flags, 1025);
  EXPECT_EQ(row("MESH").proxy_flags, 4095);
  EXPECT_EQ(row("IMAGE").proxy_flags, 127);
  EXPECT_EQ(row("IMAGE").application_name, "ISM");
  EXPECT_EQ(row("WIPEOUT").proxy_flags, 127);
  EXPECT_EQ(row("SCALE").proxy_flags, 1153);
  EXPECT_EQ(row("MULTILEADER").application_name, "ACDB_MLEADER_CLASS");
  EXPECT_EQ(row("CSACDOCUMENTOPTIONS").application_name, "\"DERU003_CSAPP\"");
  EXPECT_EQ(row("AEC_REFEDIT_STATUS_TRACKER").application_name, "AecArchBase");
}

// Checks the rows after a first read, after a DXF write and second read, and after a DWG round
// trip. The DWG is made from the first read, not from the second, so a failure there does not
// depend on the DXF writer. The ezdxf check comes last because it may skip the test, and by then
// the in-process checks have run.
TEST(ClassesKept, DxfAndDwgWriteTheValuesTheFileGave) {
  auto read = read_dxf_bytes(file_with_own_classes());
  ASSERT_TRUE(read.has_value()) << read.error().message();
  EXPECT_EQ(rows_of(read->document), wanted_rows());

  const std::string written = writer_test::file_bytes(read->document);
  auto again = read_dxf_bytes(written);
  ASSERT_TRUE(again.has_value()) << again.error().message();
  EXPECT_EQ(rows_of(again->document), wanted_rows());

  const test_support::RoundTrip dwg = test_support::write_and_read(read->document);
  EXPECT_EQ(rows_of(dwg.document), wanted_rows());

  // A folder of this run's own: the suite also runs under another locale at the same time.
  const auto dir = std::filesystem::temp_directory_path() / ("zaruziru-classes-kept-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "classes.dxf";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Python opens it. Binary mode keeps the bytes as the writer produced them.
  std::ofstream(path, std::ios::binary) << written;
  const auto python = writer_test::python_with_ezdxf(dir);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
  std::string names;
  // Builds "MESH,ACAD_TABLE,IMAGE,..." as a single argument that the script splits at the commas,
  // so a class name in kFileRows must not contain one. The script prints in this order, which is
  // also the order of wanted_rows.
  for (const auto& r : kFileRows) names += std::string(names.empty() ? "" : ",") + r.name;
  const std::string script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
found = {c.dxf.name: c for c in doc.classes}
for name in sys.argv[2].split(','):
    c = found.get(name)
    if c is None:
        print(name, 'missing')
        continue
    d = c.dxf
    print(f'{d.name}|{d.cpp_class_name}|{d.app_name}|{d.flags}|{d.was_a_proxy}|{d.is_an_entity}')
)";
  ASSERT_EQ(writer_test::run({*python, "-c", script, path.string(), names}, dir / "out.txt"), 0)
      << writer_test::read_text(dir / "out.txt");
  // Python's print ends each line with a newline, the last one included, so each wanted row gets
  // one too.
  std::string wanted;
  for (const auto& row : wanted_rows()) wanted += row + "\n";
  EXPECT_EQ(writer_test::read_text(dir / "out.txt"), wanted);
  std::filesystem::remove_all(dir);
}

// Rows of real files that the 16-bit model once lost: proxy flags with the high bits set, and a class
// that has no DXF name. DXF keeps them as the file wrote them; DWG's field is 16 bits wide.
struct FileRow {
  const char* file;
  const char* name;
  const char* cpp_name;
  // Signed and 32 bits wide, because values such as -64511 do not fit the 16-bit field of
  // ClassValues.
  std::int32_t proxy_flags;
  std::int32_t instance_count;
};

constexpr FileRow kRowsOfFiles[] = {
    {"peer-a/2000/PolyLine3D.dxf", "EXACXREFPANELOBJECT", "ExAcXREFPanelObject", -64511, 0},
    {"peer-a/2000/PolyLine3D.dxf", "NPOCOLLECTION", "AcDbImpNonPersistentObjectsCollection", -64383, 0},
    {"peer-b/xclip.dxf", "", "DbBEditSession", 0, 3},
    {"peer-b/BlockClipped_OriginOffset.dxf", "", "DbBEditSession", 0, 3},
};

// Both names must match: a row without a DXF name can only be told apart by its C++ class name.
// The result points into the document's class list and must not outlive it.
const DxfClass* class_of(const Document& d, const FileRow& row) {
  for (const DxfClass& c : d.classes)
    if (c.dxf_name == row.name && c.cpp_class_name == row.cpp_name) return &c;
  return nullptr;
}

// Unlike row_text this includes the instance count and leaves out the application and the two
// booleans, so the two forms cannot be compared with each other. The ezdxf script below prints the
// same four fields.
std::string file_row_text(const DxfClass* c) {
  return c ? fmt::format("{}|{}|{}|{}", c->dxf_name, c->cpp_class_name, c->proxy_flags, c->instance_count)
           : std::string("missing");
}

TEST(ClassesKept, RowsOfRealFilesKeepFlagsPastSixteenBitsAndRowsWithoutAName) {
  const auto dir = std::filesystem::temp_directory_path() / ("zaruziru-classes-rows-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto python = writer_test::python_with_ezdxf(dir);
  for (const FileRow& row : kRowsOfFiles) {
    SCOPED_TRACE(std::string(row.file) + " " + row.cpp_name);
    const std::string wanted = fmt::format("{}|{}|{}|{}", row.name, row.cpp_name, row.proxy_flags, row.instance_count);
    auto read = read_dxf_file(test_support::testdata() / row.file);
    ASSERT_TRUE(read.has_value()) << read.error().message();
    EXPECT_EQ(file_row_text(class_of(read->document, row)), wanted);

    const std::string written = writer_test::file_bytes(read->document);
    auto again = read_dxf_bytes(written);
    ASSERT_TRUE(again.has_value()) << again.error().message();
    EXPECT_EQ(file_row_text(class_of(again->document, row)), wanted);

    const test_support::RoundTrip dwg = test_support::write_and_read(read->document);
    // Only the low 16 bits of the flags are expected back from DWG: -64511 & 0xFFFF is 1025 and
    // -64383 & 0xFFFF is 1153. Flags of 0 stay 0, and the names and the instance count come back
    // unchanged.
    EXPECT_EQ(file_row_text(class_of(dwg.document, row)),
              fmt::format("{}|{}|{}|{}", row.name, row.cpp_name, row.proxy_flags & 0xFFFF, row.instance_count));

    // Without ezdxf the loop goes on, so the reader and both writers are still checked for every
    // row; the skip is reported only after the loop.
    if (!python) continue;
    const auto path = dir / "rows.dxf";
    std::ofstream(path, std::ios::binary) << written;
    const std::string script = R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
rows = [c.dxf for c in doc.classes if c.dxf.name == sys.argv[2] and c.dxf.cpp_class_name == sys.argv[3]]
for d in rows:
    print(f'{d.name}|{d.cpp_class_name}|{d.flags}|{d.instance_count}')
if not rows:
    print('missing')
)";
    ASSERT_EQ(writer_test::run({*python, "-c", script, path.string(), row.name, row.cpp_name}, dir / "out.txt"), 0)
        << writer_test::read_text(dir / "out.txt");
    EXPECT_EQ(writer_test::read_text(dir / "out.txt"), wanted + "\n");
  }
  // The folder is removed before the skip, because GTEST_SKIP returns from the test at once.
  std::filesystem::remove_all(dir);
  if (!python) GTEST_SKIP() << "python3 with ezdxf is not installed";
}

}  // namespace
}  // namespace zaruziru
