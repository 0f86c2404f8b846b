// References to records the file does not get: a saved file never points at a handle without a
// record. Reactors are left out, single references written as the null handle.
#include <string>

#include <gtest/gtest.h>

#include "zaruziru/entities/records/curves.hpp"
#include "zaruziru/objects/dictionary_objects.hpp"
#include "round_trip_support.hpp"
#include "checksum_verifier.hpp"

namespace zaruziru {
namespace missing_references_test {

std::string notes_text(const DwgWriteReport& report) {
  std::string notes;
  for (const auto& n : report.notes.entries()) notes += n.message + "\n";
  return notes;
}

TEST(MissingReferences, ReactorsLeftOutAndReferencesNulled) {
  for (CadVersion version : {CadVersion::AC1014, CadVersion::AC1015, CadVersion::AC1018, CadVersion::AC1021,
                             CadVersion::AC1024, CadVersion::AC1032}) {
    SCOPED_TRACE(std::string(code_text(version)));
    Document d = Document::with_version(version);
    constexpr Handle kLost{0x7FFF0};
    constexpr Handle kAlsoLost{0x7FFF1};

    DictionaryVar var;
    var.handle = d.allocate_handle();
    var.value = "kept";
    var.reactors = {kLost};
    var.xdictionary_handle = kAlsoLost;
    const Handle var_handle = var.handle;
    d.insert_object(std::make_shared<DictionaryVar>(var));

    Line line({0, 0, 0}, {1, 1, 0});
    line.common.extra_mut().reactors = {kLost, var_handle, kAlsoLost};
    const Handle line_handle = *d.add_entity(line);

    const auto r = test_support::write_and_read(d);
    test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
    const std::string notes = notes_text(r.report);
    for (Handle h : {kLost, kAlsoLost})
      EXPECT_NE(notes.find(fmt::format("0x{:X}: no record of the file has this handle", h.value)), std::string::npos)
          << notes;

    const AnyEntity* back = r.document.get_entity(line_handle);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->common.extra().reactors, std::vector<Handle>{var_handle});
    const auto* var_back = r.document.get_object_as<DictionaryVar>(var_handle);
    ASSERT_NE(var_back, nullptr);
    EXPECT_EQ(var_back->value, "kept");
    EXPECT_TRUE(var_back->reactors.empty());
    EXPECT_FALSE(var_back->xdictionary_handle.has_value() && var_back->xdictionary_handle->value != 0);

    // The read-back document has no such reference left: it is written in one go, with the same bytes.
    DwgWriteReport again;
    const auto first = write_dwg_bytes(r.document, &again);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(notes_text(again).find("no record of the file"), std::string::npos) << notes_text(again);
  }
}

// A drawing whose references all name records is written as before, without a note.
TEST(MissingReferences, NoNoteWhenEveryReferenceResolves) {
  Document d = Document::with_version(CadVersion::AC1018);
  DictionaryVar var;
  var.handle = d.allocate_handle();
  var.value = "v";
  const Handle var_handle = var.handle;
  d.insert_object(std::make_shared<DictionaryVar>(var));
  Line line({0, 0, 0}, {1, 0, 0});
  line.common.extra_mut().reactors = {var_handle};
  d.add_entity(line);
  const auto r = test_support::write_and_read(d);
  test_support::expect_clean_read(r, test_support::verify_checksums(r.bytes));
  EXPECT_EQ(notes_text(r.report).find("no record of the file"), std::string::npos);
}

}  // namespace missing_references_test
}  // namespace zaruziru
