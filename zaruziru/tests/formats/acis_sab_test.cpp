/*
 * Tests the binary SAB reader and writer token by token, then on payloads taken from a drawing.
 * SabBuilder lays out input and expected bytes by hand, sab_ok turns bytes into a model, and
 * record_bytes cuts one written record out of its file so that its tokens can be compared exactly.
 * Logicals get the most attention: the reader names them after record type and position, and the
 * writer has to turn those names back into the same one-byte tags.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>

#include "dxf_test_scanner.hpp"
#include "zaruziru/embedded/acis/acis_model.hpp"

namespace zaruziru {
namespace {

// Builds SAB bytes through chained calls that append to b. Nothing is validated, which lets tests
// produce cut-off or malformed data as easily as good files.
struct SabBuilder {
  std::vector<std::uint8_t> b;
  SabBuilder& raw(std::string_view s) {
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  SabBuilder& u8(std::uint8_t v) {
    b.push_back(v);
    return *this;
  }
  // Lowest byte first, whatever the host's byte order: 700 is 0x2BC and becomes BC 02 00 00.
  SabBuilder& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Appends the IEEE bit pattern lowest byte first and adds no tag, so a single real needs u8(6)
  // in front while a triple follows one tag with three calls.
  SabBuilder& f64(double d) {
    std::uint64_t v = std::bit_cast<std::uint64_t>(d);
    for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  // Writes tag, one-byte length and characters. The length is narrowed to eight bits, so s must
  // not exceed 255 bytes.
  SabBuilder& str(std::uint8_t tag, std::string_view s) {
    u8(tag).u8(static_cast<std::uint8_t>(s.size()));
    return raw(s);
  }
  // Lays out the signature, four 32-bit words starting with the version, three strings and two
  // tagged reals. There is no third real, so units_third stays empty after reading. The words are
  // fixed and do not follow the records a test adds; the reader accepts that.
  SabBuilder& header(std::uint32_t version = 700, std::string_view signature = "ACIS BinaryFile") {
    raw(signature).u32(version).u32(3).u32(1).u32(0);
    str(7, "viewer").str(7, "ACIS").str(7, "now");
    return u8(6).f64(1.0).u8(6).f64(1e-6);
  }
  // The end marker takes 18 bytes: tag, length and 16 characters. record_bytes relies on that
  // size.
  SabBuilder& end() { return str(13, "End-of-ACIS-data"); }
};

// A parse failure is reported without stopping the test, and an empty model is returned in place
// of the result.
AcisModel sab_ok(const std::vector<std::uint8_t>& bytes) {
  auto m = parse_sab(bytes);
  EXPECT_TRUE(m.has_value()) << (m ? "" : m.error().message);
  return m ? m->model : AcisModel{};
}

TEST(SabReader, Signatures) {
  // These 14 bytes match the start of an ASM file but the signature field is 15 bytes long, so the
  // input counts as cut off and not as a wrong signature.
  auto asm14 = std::vector<std::uint8_t>{'A', 'S', 'M', ' ', 'B', 'i', 'n', 'a', 'r', 'y', 'F', 'i', 'l', 'e'};
  EXPECT_EQ(parse_sab(asm14).error().reason, AcisParseErrorReason::Truncated);
  // The explicit length 15 includes the byte after the name, which brings the ASM signature to the
  // same size as "ACIS BinaryFile".
  auto asm_file = SabBuilder{}.header(700, std::string_view("ASM BinaryFile\x07", 15)).end().b;
  EXPECT_EQ(sab_ok(asm_file).product, "viewer");
  EXPECT_EQ(parse_sab(SabBuilder{}.raw("ACIS BinaryFilx").b).error().reason, AcisParseErrorReason::BadSignature);
  EXPECT_EQ(parse_sab(std::vector<std::uint8_t>{}).error().reason, AcisParseErrorReason::BadSignature);
}

TEST(SabReader, HeaderErrors) {
  auto bad = SabBuilder{}.raw("ACIS BinaryFile").u32(700).u32(0).u32(0).u32(0).u8(6).f64(1).b;
  auto e = parse_sab(bad).error();
  EXPECT_EQ(e.reason, AcisParseErrorReason::UnexpectedTag);
  EXPECT_EQ(e.tag, 6);
  // The signature takes 15 bytes and the four words 16, so the first tag sits at offset 31. A
  // string is expected there, not a real.
  EXPECT_EQ(e.offset, 31u);
  // The string claims 50 bytes and only three follow.
  auto cut = SabBuilder{}.raw("ACIS BinaryFile").u32(700).u32(0).u32(0).u32(0).u8(7).u8(50).raw("abc").b;
  EXPECT_EQ(parse_sab(cut).error().reason, AcisParseErrorReason::Truncated);
  // C3 opens a two-byte UTF-8 character, but 28 cannot continue it.
  auto utf = SabBuilder{}.raw("ACIS BinaryFile").u32(700).u32(0).u32(0).u32(0).u8(7).u8(2).u8(0xC3).u8(0x28).b;
  EXPECT_EQ(parse_sab(utf).error().reason, AcisParseErrorReason::InvalidText);
  auto ended = SabBuilder{}.raw("ACIS BinaryFile").u32(700).u32(0).u32(0).u32(0).b;
  // Tag 0 in an error stands for the end of the data, where no tag could be read.
  EXPECT_EQ(parse_sab(ended).error().tag, 0);
  // Tag 9 has a four-byte length. One this close to the 32-bit limit must be reported as
  // truncated; adding it to an offset in 32 bits would wrap round and seem to fit.
  auto big_string = SabBuilder{}.raw("ACIS BinaryFile").u32(700).u32(0).u32(0).u32(0).u8(9).u32(0xFFFFFFF0u).b;
  EXPECT_EQ(parse_sab(big_string).error().reason, AcisParseErrorReason::Truncated);
}

TEST(SabReader, RecordsNamesAndLength) {
  // Tag 14 is a name part with more to come and tag 13 the last part; they are joined with "-".
  // The pointer and integer that follow become attribute and record id, and tag 17 ends the
  // record, so just the real is left as a value.
  auto bytes = SabBuilder{}
                   .header()
                   .str(14, "plane")
                   .str(13, "surface")
                   .u8(12).u32(0xFFFFFFFF)
                   .u8(4).u32(5)
                   .u8(6).f64(2.5)
                   .u8(17)
                   .end()
                   .raw("trailing")
                   .b;
  auto parsed = parse_sab(bytes);
  ASSERT_TRUE(parsed);
  // Reading stops behind the end marker, so the eight bytes of "trailing" are not part of the
  // length.
  EXPECT_EQ(parsed->length, bytes.size() - 8);
  EXPECT_FALSE(parsed->model.units_third);
  ASSERT_EQ(parsed->model.records.size(), 1u);
  const auto& r = parsed->model.records[0];
  EXPECT_EQ(r.type_name, "plane-surface");
  EXPECT_EQ(r.first_name_part, "plane");
  EXPECT_FALSE(r.source_text);
  EXPECT_EQ(r.attribute, -1);
  EXPECT_EQ(r.record_id, 5);
  ASSERT_EQ(r.values.size(), 1u);
  // The reader keeps the token as raw bytes with its tag instead of decoding it to a real, so
  // writing can give back the same bytes.
  EXPECT_EQ(r.values[0].kind(), AcisValueKind::Binary);
  // A record cut off by the end of the data is accepted.
  auto open = SabBuilder{}.header().str(13, "body").u8(12).u32(1).b;
  EXPECT_EQ(sab_ok(open).records.size(), 1u);
  auto bad_tag = SabBuilder{}.header().str(13, "body").u8(30).b;
  EXPECT_EQ(parse_sab(bad_tag).error().reason, AcisParseErrorReason::UnexpectedTag);
  // A tag 14 part needs a closing tag 13 part, and here the data ends first.
  auto dangling = SabBuilder{}.header().str(14, "plane").b;
  EXPECT_EQ(parse_sab(dangling).error().tag, 0);
}

TEST(SabReader, SenseWords) {
  // Builds one record of the given type with bare logical tags and returns the words the reader
  // chose. The record has neither attribute nor id, and the first logical is still kept as its
  // first value.
  auto words = [](std::string_view type, std::vector<std::uint8_t> tags) {
    SabBuilder s;
    s.header();
    auto dash = type.find('-');
    if (dash != std::string_view::npos) s.str(14, type.substr(0, dash)).str(13, type.substr(dash + 1));
    else s.str(13, type);
    for (auto t : tags) s.u8(t);
    s.u8(17).end();
    std::vector<std::string> out;
    AcisModel model = sab_ok(s.b);
    for (const auto& v : model.records.at(0).values) {
      if (const auto* k = v.get_if<AcisValue::Keyword>()) out.push_back(k->text);
      else if (v.is<AcisValue::True>()) out.push_back("T");
      else if (v.is<AcisValue::False>()) out.push_back("F?");
    }
    return out;
  };
  using V = std::vector<std::string>;
  // Tag 11 is the true or forward sense and 10 the false or reversed one. The same tag reads
  // differently by type and place: the first 10 is "reversed" in a face but "reverse_v" in a plane
  // surface, and a lump has no sense words at all.
  EXPECT_EQ(words("edge", {11, 10}), (V{"forward", "F?"}));
  EXPECT_EQ(words("face", {10, 11}), (V{"reversed", "single"}));
  EXPECT_EQ(words("cone-surface", {11, 11, 10, 10}), (V{"I", "I", "reversed", "F"}));
  EXPECT_EQ(words("plane-surface", {10, 11}), (V{"reverse_v", "I"}));
  EXPECT_EQ(words("straight-curve", {11, 10}), (V{"I", "F"}));
  EXPECT_EQ(words("intcurve-curve", {11, 10}), (V{"forward", "F"}));
  EXPECT_EQ(words("lump", {11}), (V{"T"}));
}

TEST(SabReader, LegacyVersionIsUpgraded) {
  // A version 400 record has no id, and its first pointer is the attribute. The reader puts a null
  // pointer in front of the rest, so pointer 7 lands in the slot it has in newer files.
  auto bytes = SabBuilder{}.header(400).str(13, "body").u8(12).u32(0xFFFFFFFF).u8(12).u32(7).u8(17).end().b;
  auto m = sab_ok(bytes);
  EXPECT_EQ(m.records[0].values, (std::vector<AcisValue>{AcisValue::pointer(-1), AcisValue::pointer(7)}));
}

// Writes the record in a version 700 model and again without it, then uses the shorter file to
// find where the record starts. Both headers must have the same length, which is why version and
// units are carried over.
std::vector<std::uint8_t> record_bytes(const AcisRecord& record) {
  AcisModel m;
  m.set_version(700);
  m.records.push_back(record);
  auto all = write_sab(m);
  auto head = write_sab(AcisModel{m.version_major, 0, 0, 0, 0, false, {}, {}, {}, m.units, {}, {}});
  // The record sits between the header (without the end marker) and the end marker.
  std::size_t start = head.size() - 18;
  return std::vector<std::uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(start), all.end() - 18);
}

TEST(SabWriter, PacksCoordinateTriples) {
  // The integer 0 joins the triple as 0.0, as coordinates may be written without a decimal point.
  // The attribute and id come first in the expected bytes, then the record's own null pointer.
  AcisRecord point{"point", {AcisValue::pointer(-1), AcisValue::real(1.5), AcisValue::integer(0), AcisValue::real(2.0)},
                   {}, {}, 0, -1, -1};
  auto expected = SabBuilder{}.str(13, "point").u8(12).u32(0xFFFFFFFF).u8(4).u32(0xFFFFFFFF).u8(12).u32(0xFFFFFFFF)
                      .u8(19).f64(1.5).f64(0).f64(2).u8(17).b;
  EXPECT_EQ(record_bytes(point), expected);

  // A torus surface holds two triples, two single reals and a third triple. With 11 numbers the
  // last triple is complete and packed under tag 20; with 10 it is one short, so 7 to 10 are
  // written as single reals.
  auto torus = [](int numbers) {
    AcisRecord r{"torus-surface", {AcisValue::pointer(-1)}, {}, {}, 0, -1, -1};
    for (int i = 1; i <= numbers; ++i) r.values.push_back(AcisValue::real(i));
    return record_bytes(r);
  };
  SabBuilder eleven;
  eleven.str(14, "torus").str(13, "surface").u8(12).u32(0xFFFFFFFF).u8(4).u32(0xFFFFFFFF).u8(12).u32(0xFFFFFFFF);
  eleven.u8(19).f64(1).f64(2).f64(3).u8(20).f64(4).f64(5).f64(6).u8(6).f64(7).u8(6).f64(8);
  eleven.u8(20).f64(9).f64(10).f64(11).u8(17);
  EXPECT_EQ(torus(11), eleven.b);
  SabBuilder ten;
  ten.str(14, "torus").str(13, "surface").u8(12).u32(0xFFFFFFFF).u8(4).u32(0xFFFFFFFF).u8(12).u32(0xFFFFFFFF);
  ten.u8(19).f64(1).f64(2).f64(3).u8(20).f64(4).f64(5).f64(6);
  for (int i = 7; i <= 10; ++i) ten.u8(6).f64(i);
  ten.u8(17);
  EXPECT_EQ(torus(10), ten.b);
}

TEST(SabWriter, TokensBySenseWord) {
  struct Case {
    AcisValue value;
    std::vector<std::uint8_t> bytes;
  };
  // Words with a true or forward sense become tag 11 and their opposites tag 10, even when they
  // arrive as a counted string. Text without such a meaning is written as a tag 7 string with its
  // length.
  const Case cases[] = {
      {AcisValue::word("I"), {11}},
      {AcisValue::word("F"), {10}},
      {AcisValue::word("{"), {15}},
      {AcisValue::word("}"), {16}},
      {AcisValue::keyword("unknown"), {7, 7, 'u', 'n', 'k', 'n', 'o', 'w', 'n'}},
      {AcisValue::keyword("in"), {11}},
      {AcisValue::keyword("double"), {10}},
      {AcisValue::counted_string("forward"), {11}},
      {AcisValue::counted_string("abc"), {7, 3, 'a', 'b', 'c'}},
      // The names the reader gives to logicals stay logicals when written back.
      {AcisValue::keyword("I"), {11}},
      {AcisValue::keyword("F"), {10}},
      {AcisValue::keyword("forward_v"), {11}},
      {AcisValue::keyword("reverse_v"), {10}},
      {AcisValue::integer(-2), {4, 0xFE, 0xFF, 0xFF, 0xFF}},
      {AcisValue::terminator(), {17}},
      {AcisValue::binary(5, {1, 2, 3}), {5, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    AcisRecord r{"lump", {c.value}, {}, {}, 0, -1, -1};
    auto bytes = record_bytes(r);
    // Skips the 6 bytes of the name "lump", 5 of the attribute and 5 of the id, and drops the
    // closing tag 17. The terminator case therefore still shows a 17 of its own.
    std::vector<std::uint8_t> values(bytes.begin() + 16, bytes.end() - 1);
    EXPECT_EQ(values, c.bytes) << c.value.sat_text();
  }
}

TEST(SabWriter, SurfaceLogicalsSurviveARoundTrip) {
  auto bytes = SabBuilder{}
                   .header()
                   .str(14, "cone").str(13, "surface").u8(12).u32(0xFFFFFFFF).u8(4).u32(2)
                   .u8(19).f64(0).f64(0).f64(0).u8(11).u8(11).u8(10).u8(10).u8(17)
                   .str(14, "plane").str(13, "surface").u8(12).u32(0xFFFFFFFF).u8(4).u32(3)
                   .u8(10).u8(11).u8(17)
                   .end()
                   .b;
  auto first = sab_ok(bytes);
  auto second = sab_ok(write_sab(first));
  // Equal records show that names such as "reversed" and "reverse_v" went back to logical tags;
  // written as strings they would return as tag 7 tokens.
  EXPECT_EQ(first.records, second.records);
  EXPECT_EQ(write_sab(second), write_sab(first));
}

TEST(SabWriter, LongNamePartsAreCutAtCharacters) {
  AcisModel m;
  m.set_version(700);
  std::string name;
  for (int i = 0; i < 100; ++i) name += "\u00E9";  // 200 bytes
  // A name part holds at most 255 bytes. After the 200 bytes above, 18 of these three-byte
  // characters reach 254; a cut at 255 would leave one byte of the next, which the reader rejects
  // as invalid text.
  name += "\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC\u20AC";
  m.records.push_back({name, {}, {}, {}, 0, -1, -1});
  auto back = parse_sab(write_sab(m));
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(back->model.records[0].type_name.size(), 254u);
}

TEST(SabWriter, HeaderAndEndMarker) {
  AcisModel m;
  m.set_version(600);
  m.record_count = 9;
  m.body_count = 2;
  m.header_flag = true;
  m.units_third = 5.0;
  auto bytes = write_sab(m);
  auto back = sab_ok(bytes);
  EXPECT_EQ(back.record_count, 9u);
  EXPECT_EQ(back.body_count, 2u);
  EXPECT_TRUE(back.header_flag);
  EXPECT_EQ(back.units_third, 5.0);
  // From version 700 on the record count is written as 0, though the model still holds 9. The
  // older version 600 writes the real count.
  m.set_version(700);
  EXPECT_EQ(sab_ok(write_sab(m)).record_count, 0u);
  std::string tail(bytes.end() - 16, bytes.end());
  EXPECT_EQ(tail, "End-of-ACIS-data");
}

// Collects the SAB payloads of the ACDSDATA section: binary chunks after an "ASM_Data" entry.
std::vector<std::vector<std::uint8_t>> acds_sab_payloads(const std::vector<test::ScannedPair>& pairs) {
  std::vector<std::vector<std::uint8_t>> out;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].code != 2 || pairs[i].value != "ASM_Data") continue;
    std::string hex;
    // The search for the first chunk also stops at the next group 0 or 2, so an entry without data
    // cannot pick up the chunks of the one after it.
    std::size_t k = i + 1;
    while (k < pairs.size() && pairs[k].code != 310 && pairs[k].code != 0 && pairs[k].code != 2) ++k;
    // One payload is spread over consecutive 310 pairs, and their hex digits are joined before
    // decoding.
    for (; k < pairs.size() && pairs[k].code == 310; ++k) hex += pairs[k].value;
    if (!hex.empty()) out.push_back(test::hex_bytes(hex));
  }
  return out;
}

TEST(SabTestData, AcdsDataSolidsRewriteToTheSameModel) {
  auto path = test::testdata_path("peer-a/example_2018.dxf");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "test drawings missing";
  auto pairs = test::scan_dxf_pairs(path);
  ASSERT_TRUE(pairs);
  auto payloads = acds_sab_payloads(*pairs);
  ASSERT_FALSE(payloads.empty());
  for (const auto& payload : payloads) {
    auto parsed = parse_sab(payload);
    ASSERT_TRUE(parsed) << parsed.error().message;
    // A payload may go on after the end marker, so the parsed length can be smaller than its size.
    EXPECT_LE(parsed->length, payload.size());
    ASSERT_FALSE(parsed->model.records.empty());
    auto rewritten = write_sab(parsed->model);
    auto again = parse_sab(rewritten);
    ASSERT_TRUE(again);
    // Every token comes back as it was: binary tokens byte for byte, logicals as logicals.
    ASSERT_EQ(again->model.records.size(), parsed->model.records.size());
    for (std::size_t r = 0; r < parsed->model.records.size(); ++r)
      EXPECT_EQ(again->model.records[r].values, parsed->model.records[r].values) << parsed->model.records[r].type_name;
    EXPECT_EQ(write_sab(again->model), rewritten);
    // Through SAT and back the model keeps its records and types.
    auto sat = parse_sat(write_sat(parsed->model));
    ASSERT_TRUE(sat);
    // Just the count is compared, because SAT text cannot carry each binary token: those without a
    // text form become placeholders such as "<sab:1F:3>".
    EXPECT_EQ(sat->records.size(), parsed->model.records.size());
  }
}

}  // namespace
}  // namespace zaruziru
