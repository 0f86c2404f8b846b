// The English UI literal table, its en-US values and `tr` in several UI languages.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>

#include "i18n/i18n_log.hpp"
#include "i18n/localization_assets.hpp"
#include "i18n/localizer.hpp"
#include "i18n/tr.hpp"
#include "i18n/ui_literal_table.hpp"

// Counts the allocations of the current thread while a test asks for it.
namespace {
// Checks the chain from an English UI literal to the text shown: the literal is looked up byte for
// byte in a table, the row's message and attribute are looked up in a Localizer, and the first
// loaded language that has the attribute supplies the text. Most tests build their own Localizer
// from the embedded assets; one uses the process-wide localiser, which reads the environment on
// first use. The log sink and the allocation counters are shared state, so tests switch them on
// only around the calls they observe.
thread_local bool counting_allocations = false;
thread_local std::size_t allocations = 0;
}  // namespace

// Replaces the global allocator for the whole test program, so it must behave normally while
// counting is off. A size of 0 is raised to 1 because malloc(0) may return null, which would be
// mistaken for exhausted memory and throw.
void* operator new(std::size_t size) {
  if (counting_allocations) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
// Memory now comes from malloc, so both the plain and the sized delete must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace vorn::i18n;

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in a
// function that returns one. A failed load is therefore reported, and the localiser is still
// handed back.
std::unique_ptr<Localizer> localizer_of(std::vector<std::string> languages) {
  auto localizer = std::make_unique<Localizer>("quorvane", *parse_language_id("en-US"));
  std::vector<LanguageId> ids;
  for (const std::string& l : languages) ids.push_back(*parse_language_id(l));
  EXPECT_TRUE(localizer->load(EmbeddedAssets{}, ids).has_value());
  return localizer;
}

// The en-US value of a literal by the rule: each brace placeholder becomes a numbered marker, each
// percent placeholder a named one.
std::string en_value_by_rule(std::string_view literal) {
  std::string out;
  // Only brace placeholders advance this number; percent placeholders carry their own name.
  // "<{:.0}>  [{count} items]" becomes "<__vqs_fmt_0__>  [__vqs_fmt_1__ items]", so whatever
  // stands between plain braces is dropped.
  int next = 0;
  for (std::size_t i = 0; i < literal.size(); ++i) {
    // The bounds test comes before the look at the next character, so a literal ending in '%' is
    // not read past its end. "%{angle}" becomes "__vqs_arg_angle__".
    bool percent = literal[i] == '%' && i + 1 < literal.size() && literal[i + 1] == '{';
    std::size_t open = percent ? i + 1 : i;
    if (literal[open] == '{') {
      // Searches for either brace, so that an opening brace met before the closing one shows this
      // is no simple placeholder. In that case, or when no brace follows, the current character is
      // copied as it stands.
      std::size_t close = literal.find_first_of("{}", open + 1);
      if (close != std::string_view::npos && literal[close] == '}') {
        if (percent)
          out += "__vqs_arg_" + std::string(literal.substr(open + 1, close - open - 1)) + "__";
        else
          out += "__vqs_fmt_" + std::to_string(next++) + "__";
        // Moves to the closing brace; the loop's own increment then steps past it.
        i = close;
        continue;
      }
    }
    out += literal[i];
  }
  return out;
}

// A row whose en-US value does not follow from its literal by the rule of en_value_by_rule, and so
// has to be written out.
struct WordedApart {
  const char* message;
  const char* attribute;
  const char* value;
};

// The differences are of several kinds: "TopLeft" is split into "Top left", the cube faces are in
// capitals without their prefix, and one value loses the trailing space of its literal. Changing
// such an en-US value means changing its entry here.
const WordedApart worded_apart[] = {
    {"common", "bottomcenter", "Bottom center"},
    {"common", "bottomleft", "Bottom left"},
    {"common", "bottomright", "Bottom right"},
    {"common", "mtext", "Mtext"},
    {"common", "middleleft", "Middle left"},
    {"common", "middleright", "Middle right"},
    {"common", "requires-0-or-1-or-multiple-or-single", "Requires 0 OR 1 OR MULTIPLE OR SINGLE."},
    {"common", "requires-single-or-multiple", "Requires Single or Multiple."},
    {"common", "topcenter", "Top center"},
    {"common", "topleft", "Top left"},
    {"common", "topright", "Top right"},
    {"draw", "image-specify-insertion-point-name", "IMAGE  Specify insertion point (__vqs_arg_name__):"},
    {"modal", "subject-still-has-count-obj-deleting-will-also",
     "__vqs_arg_subject__ still __vqs_arg_has__ __vqs_arg_count__ __vqs_arg_obj__.\nDeleting will also remove "
     "__vqs_arg_those__ from the drawing. Continue?"},
    {"modal", "this-drawing-contains-count-aec-civil-objects",
     "This drawing contains __vqs_arg_count__ AEC/Civil objects that \"__vqs_arg_target__\" cannot store, so they "
     "will not be saved.\nTo keep them, save in the source version (__vqs_arg_src_version__)."},
    {"styles", "basepoint", "Base point"},
    {"styles", "blockextents", "Block extents"},
    {"styles", "bottomline", "Bottom line"},
    {"styles", "bottomofbottomline", "Bottom of bottom line"},
    {"styles", "bottomoftoplineunderlineall", "Bottom of top line underline all"},
    {"styles", "bottomoftoplineunderlinebottomline", "Bottom of top line underline bottom line"},
    {"styles", "bottomoftoplineunderlinetopline", "Bottom of top line underline top line"},
    {"styles", "centeroftext", "Center of text"},
    {"styles", "centeroftextoverline", "Center of text overline"},
    {"styles", "contentfirst", "Content first"},
    {"styles", "leaderfirst", "Leader first"},
    {"styles", "leaderheadfirst", "Leader head first"},
    {"styles", "leadertailfirst", "Leader tail first"},
    {"styles", "middlecenter", "Middle center"},
    {"styles", "middleofbottomline", "Middle of bottom line"},
    {"styles", "middleoftext", "Middle of text"},
    {"styles", "middleoftopline", "Middle of top line"},
    {"styles", "paralleltolastleaderline", "Parallel to last leader line"},
    {"styles", "straightlinesegments", "Straight line segments"},
    {"styles", "topoftopline", "Top of top line"},
    {"view", "viewcube-back", "BACK"},
    {"view", "viewcube-bottom", "BOTTOM"},
    {"view", "viewcube-front", "FRONT"},
    {"view", "viewcube-left", "LEFT"},
    {"view", "viewcube-right", "RIGHT"},
    {"view", "viewcube-top", "TOP"},
};

TEST(UiLiterals, EveryRowHasItsEnUsValue) {
  std::unique_ptr<Localizer> english = localizer_of({"en-US"});
  std::map<std::pair<std::string, std::string>, std::string> apart;
  // The key needs both parts, since an attribute name can occur under two messages:
  // "requires-single-or-multiple" exists in common and in annotate. An entry whose key matches no
  // row is never used, which shows up as a count below 40.
  for (const WordedApart& w : worded_apart) apart[{w.message, w.attribute}] = w.value;
  int equal = 0, markers_only = 0, worded = 0;
  for (const UiLiteralRow& row : ui_literal_rows()) {
    std::string value = english->attribute_text(row.message, row.attribute);
    auto it = apart.find({std::string(row.message), std::string(row.attribute)});
    if (it != apart.end()) {
      ++worded;
      EXPECT_EQ(value, it->second) << row.literal;
    } else {
      // Rows not listed apart must follow the rule exactly. They are then counted by whether the
      // rule changed anything: with no placeholder, value and literal are equal.
      EXPECT_EQ(value, en_value_by_rule(row.literal)) << row.literal;
      (value == row.literal ? equal : markers_only) += 1;
    }
  }
  // The three counts add up to the table's 3170 rows, so adding a literal means raising one of
  // them as well as the totals in TableInvariants.
  EXPECT_EQ(equal, 2550);
  EXPECT_EQ(markers_only, 580);
  EXPECT_EQ(worded, 40);
}

TEST(UiLiterals, TableInvariants) {
  std::span<const UiLiteralRow> rows = ui_literal_rows();
  ASSERT_EQ(rows.size(), 3170u);
  // The numbers sum to 3170. Moving a row to another message changes two of them, although the
  // total stays the same.
  const std::map<std::string, int> per_message = {
      {"annotate", 138}, {"clipboard", 8},   {"command", 32},   {"command-line", 2}, {"common", 730},
      {"dimstyle", 95},  {"draw", 223},      {"errors", 3},     {"file", 67},        {"groups", 3},
      {"inquiry", 73},   {"insert", 82},     {"layers", 191},   {"layout", 23},      {"manage", 12},
      {"modal", 25},     {"model", 58},      {"modify", 132},   {"options", 5},      {"plot", 37},
      {"plugins", 49},   {"properties", 582}, {"selection", 4}, {"style-manager", 87}, {"styles", 217},
      {"ui", 99},        {"view", 193},
  };
  std::map<std::string, int> counted;
  std::map<std::size_t, int> per_length;
  std::set<std::string_view> literals;
  std::set<std::pair<std::string_view, std::string_view>> pairs;
  int non_ascii = 0, line_breaks = 0, leading_spaces = 0, trailing_space = 0;
  for (const UiLiteralRow& row : rows) {
    ++counted[std::string(row.message)];
    // Lengths are in bytes, not characters: the ellipsis in "Manage…" takes three in UTF-8.
    ++per_length[row.literal.size()];
    // insert reports false for a value already present, so a repeated literal fails here. A
    // literal must lead to one row only.
    EXPECT_TRUE(literals.insert(row.literal).second) << row.literal;
    // Two literals sharing a message and attribute could not be given different texts, so the pair
    // has to be unique too.
    EXPECT_TRUE(pairs.insert({row.message, row.attribute}).second) << row.attribute;
    EXPECT_LE(row.attribute.size(), 69u);
    // "style-manager", at 13 bytes, reaches this limit.
    EXPECT_LE(row.message.size(), 13u);
    // The high bit is set in every byte of a non-ASCII UTF-8 character. Each row adds at most one,
    // however many such characters it has; the three counters below work the same way.
    non_ascii += std::any_of(row.literal.begin(), row.literal.end(), [](char c) { return c & 0x80; });
    line_breaks += row.literal.find('\n') != std::string_view::npos;
    leading_spaces += row.literal.starts_with(' ');
    trailing_space += row.literal.ends_with(' ');
    // Round trip: looking up a row's own literal must lead back to that row.
    EXPECT_EQ(english_ui_text_to_message(row.literal), (UiLiteralMessage{row.message, row.attribute}));
  }
  EXPECT_EQ(counted, per_message);
  // The shortest literal has 2 bytes and the longest 166. The lookup cases "x" and 167 times 'a'
  // lie just outside that range.
  EXPECT_EQ(per_length.begin()->first, 2u);
  EXPECT_EQ(per_length.rbegin()->first, 166u);
  EXPECT_EQ(per_length[10], 153);
  EXPECT_EQ(per_length[12], 148);
  EXPECT_EQ(per_length[11], 133);  // "vorn ready." among them
  EXPECT_EQ(non_ascii, 108);
  EXPECT_EQ(line_breaks, 51);
  EXPECT_EQ(leading_spaces, 50);
  EXPECT_EQ(trailing_space, 3);
}

// The texts a user reads name the program "vorn", never a name an earlier release had.
TEST(UiLiterals, TextsNameTheProgramByItsOwnName) {
  // The search is case-sensitive, so the lower-case resource name "quorvane.ftl" would not count
  // as a hit.
  const auto names_an_earlier_product = [](std::string_view text) {
    return text.find("Quorvane") != std::string_view::npos || text.find("Tavrostel") != std::string_view::npos;
  };
  int naming_vorn = 0;
  for (const UiLiteralRow& row : ui_literal_rows()) {
    EXPECT_FALSE(names_an_earlier_product(row.literal)) << row.literal;
    // Counts rows that contain the name, not occurrences, so a literal naming it twice adds one.
    naming_vorn += row.literal.find("vorn") != std::string_view::npos;
  }
  EXPECT_EQ(naming_vorn, 7);
  for (const LocalizationAsset& asset : localization_asset_table())
    EXPECT_FALSE(names_an_earlier_product(asset.bytes)) << asset.path;
}

struct LookupCase {
  std::string text;
  std::optional<UiLiteralMessage> row;
};

// Neither case, surrounding spaces nor line endings are normalised: "Land\nXML" is found and
// "Land\r\nXML" is not. A trailing space can even select another row, as the two "Requires Single
// or Multiple." entries show. Placeholders are plain bytes and not wildcards, so "UCS: {}" is
// found while "UCS: Top" is not.
const LookupCase lookup_cases[] = {
    {"Up", UiLiteralMessage{"common", "up"}},
    {"UP", std::nullopt},
    {"up", std::nullopt},
    {" Up", std::nullopt},
    {"Up ", std::nullopt},
    {"ViewCube Top", UiLiteralMessage{"view", "viewcube-top"}},
    {"ViewCube top", std::nullopt},
    {"Land\nXML", UiLiteralMessage{"insert", "land-xml"}},
    {"Land\r\nXML", std::nullopt},
    {"Manage…", UiLiteralMessage{"ui", "manage-picker-title-case"}},
    {"Manage...", UiLiteralMessage{"ui", "manage-menu-period-title-case"}},
    {"Requires Single or Multiple. ", UiLiteralMessage{"common", "requires-single-or-multiple"}},
    {"Requires Single or Multiple.", UiLiteralMessage{"annotate", "requires-single-or-multiple"}},
    {"", std::nullopt},
    {"x", std::nullopt},
    {std::string(167, 'a'), std::nullopt},
    {"    {:?}", UiLiteralMessage{"view", "message"}},
    {"UCS: {}", UiLiteralMessage{"common", "ucs"}},
    {"UCS: World", UiLiteralMessage{"common", "ucs-world"}},
    {"UCS: Top", std::nullopt},
    {"Zoom Extents", UiLiteralMessage{"common", "zoom-extents"}},
    {"Angle = %{angle}°", UiLiteralMessage{"inquiry", "angle-angle"}},
    {"3D Polyline", UiLiteralMessage{"draw", "value-3d-polyline"}},
    {"No plot style table loaded. Load or create one first.",
     UiLiteralMessage{"file", "no-plot-style-table-loaded-load-or-create-one"}},
    {"ARRAYPOLAR  Enter total angle in degrees <{:.0}>  [{count} items]:",
     UiLiteralMessage{"modify", "arraypolar-enter-total-angle-in-degrees-0-coun"}},
    {"Qt theme:", UiLiteralMessage{"options", "qt-theme"}},
    {"Changing a base colour switches to Custom. Qt derives every component shade from these six colours.",
     UiLiteralMessage{"common", "changing-a-base-colour-switches-to-custom-qt-d"}},
};

TEST(UiLiterals, LookupsMatchBytesExactly) {
  for (const LookupCase& c : lookup_cases) EXPECT_EQ(english_ui_text_to_message(c.text), c.row) << c.text;
}

TEST(UiLiterals, LookupsAllocateNothing) {
  // The strings are built before counting starts, so their own allocations stay out of the result.
  std::vector<std::string> texts;
  for (const UiLiteralRow& row : ui_literal_rows()) texts.emplace_back(row.literal);
  texts.emplace_back("not a literal of the table");
  allocations = 0;
  counting_allocations = true;
  std::size_t found = 0;
  // Nothing but lookups may run while counting is on. The checks wait until it is off again,
  // because the test framework may allocate too.
  for (const std::string& text : texts) found += english_ui_text_to_message(text).has_value();
  counting_allocations = false;
  // There are 3171 texts; the last one is not in the table, so a miss is covered by the allocation
  // count as well.
  EXPECT_EQ(found, 3170u);
  EXPECT_EQ(allocations, 0u);
}

struct TrCase {
  std::vector<std::string> languages;
  const char* top;
  const char* left;
};

// Each label is expected from the first language in its list. Where two languages share a word, as
// with SUPERIOR in pt-BR and es-ES, the second label tells them apart.
const TrCase view_cube_cases[] = {
    {{"en-US"}, "TOP", "LEFT"},
    {{"de-DE", "en-US"}, "OBEN", "LINKS"},
    {{"ja-JP", "en-US"}, "上面", "左面"},
    {{"zh-CN", "en-US"}, "上", "左"},
    {{"fr-FR", "en-US"}, "DESSUS", "GAUCHE"},
    {{"pt-BR", "en-US"}, "SUPERIOR", "ESQUERDA"},
    {{"es-ES", "en-US"}, "SUPERIOR", "IZQUIERDA"},
    {{"nl-NL", "en-US"}, "BOVEN", "LINKS"},
    {{"ru-RU", "en-US"}, "СВЕРХУ", "СЛЕВА"},
    {{"tr-TR", "en-US"}, "ÜST", "SOL"},
    {{"ar-SA", "en-US"}, "أعلى", "يسار"},
    {{"hi-IN", "en-US"}, "ऊपर", "बायाँ"},
};

// Every built-in language names the six faces in its own words: none is left with the English label.
TEST(Tr, ViewCubeLabelsTranslatedInEveryBuiltInLanguage) {
  const std::unique_ptr<Localizer> english = localizer_of({"en-US"});
  for (const char* locale : {"ar-SA", "de-DE", "es-ES", "fr-FR", "hi-IN", "ja-JP", "nl-NL", "pt-BR", "ru-RU", "tr-TR", "zh-CN"}) {
    const std::unique_ptr<Localizer> l = localizer_of({locale, "en-US"});
    for (const char* face : {"ViewCube Top", "ViewCube Bottom", "ViewCube Front", "ViewCube Back", "ViewCube Right", "ViewCube Left"}) {
      // A face missing from a language would fall back to the English label, which makes both
      // sides equal and fails here. That is why en-US itself is not in the list of locales.
      EXPECT_NE(tr(*l, face), tr(*english, face)) << locale << " " << face;
    }
  }
}

TEST(Tr, ViewCubeLabelsInTheFirstLoadedLanguage) {
  for (const TrCase& c : view_cube_cases) {
    std::unique_ptr<Localizer> l = localizer_of(c.languages);
    EXPECT_EQ(tr(*l, "ViewCube Top"), c.top) << c.languages.front();
    EXPECT_EQ(tr(*l, "ViewCube Left"), c.left) << c.languages.front();
  }
  std::unique_ptr<Localizer> german = localizer_of({"de-DE", "en-US"});
  std::vector<std::string> labels;
  for (const char* face : {"ViewCube Top", "ViewCube Bottom", "ViewCube Front", "ViewCube Back", "ViewCube Right", "ViewCube Left"})
    labels.push_back(tr(*german, face));
  // The expected labels follow the order of the faces in the loop above: top, bottom, front, back,
  // right, left.
  EXPECT_EQ(labels, (std::vector<std::string>{"OBEN", "UNTEN", "VORNE", "HINTEN", "RECHTS", "LINKS"}));
  // Only Japanese is requested here, without en-US after it, and loading still succeeds.
  std::unique_ptr<Localizer> japanese = localizer_of({"ja-JP"});
  EXPECT_EQ(tr(*japanese, "ViewCube Back"), "背面");
  std::unique_ptr<Localizer> chinese = localizer_of({"zh-CN"});
  EXPECT_EQ(tr(*chinese, "ViewCube Back"), "后");
  // Texts without a translation fall back to English.
  EXPECT_EQ(tr(*german, "Zoom Extents"), "Zoom Extents");
}

TEST(Tr, EnglishResults) {
  std::unique_ptr<Localizer> english = localizer_of({"en-US"});
  // A text that differs from a table literal in one letter's case has no row, and tr returns it
  // unchanged.
  EXPECT_EQ(tr(*english, "ViewCube top"), "ViewCube top");
  EXPECT_EQ(tr(*english, ""), "");
  EXPECT_EQ(tr(*english, "Zoom Extents"), "Zoom Extents");
  // Placeholders come back as markers, not as values: "{}" turns into "__vqs_fmt_0__".
  EXPECT_EQ(tr(*english, "UCS: {}"), "UCS: __vqs_fmt_0__");
  // The literals with and without the trailing space belong to different rows, yet both have the
  // same English text.
  EXPECT_EQ(tr(*english, "Requires Single or Multiple. "), "Requires Single or Multiple.");
  EXPECT_EQ(tr(*english, "Requires Single or Multiple."), "Requires Single or Multiple.");
  EXPECT_EQ(tr(*english, "TopLeft"), "Top left");
  EXPECT_EQ(tr(*english, "    {:?}"), "    __vqs_fmt_0__");
  EXPECT_EQ(tr(*english, "DIMSPACE  Select dimension to space (%{count} selected, Enter when done):"),
            "DIMSPACE  Select dimension to space (__vqs_arg_count__ selected, Enter when done):");
}

TEST(Tr, TheProcessLocalizerFollowsTheDesktop) {
  // The first use builds the process's localiser from the environment of that moment.
  ::setenv("LANGUAGE", "de_AT:en_GB", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  // This form of tr takes no localiser and uses the process's own. No earlier test may call it, or
  // the environment set above would come too late. de_AT leads to de-DE and en_GB to en-US, while
  // C.UTF-8 adds nothing.
  std::string top = tr("ViewCube Top");
  EXPECT_EQ(top, "OBEN");
  std::vector<std::string> loaded;
  for (const LanguageId& id : localizer().loaded_languages()) loaded.push_back(id.text());
  EXPECT_EQ(loaded, (std::vector<std::string>{"de-DE", "en-US"}));
  EXPECT_EQ(tr("not a literal"), "not a literal");
}

TEST(Localizer, MissingAttributesAndLogging) {
  std::vector<std::string> logged;
  // The sink refers to the local vector, so the previous sink must be put back before that vector
  // is destroyed. Each line is copied into a string, because the view need not outlive the call.
  LogSink previous = set_log_sink([&](std::string_view line) { logged.emplace_back(line); });
  std::unique_ptr<Localizer> english = localizer_of({"en-US"});
  // A missing attribute yields a readable message instead of an empty string, and writes one log
  // line. The successful lookup after it logs nothing, hence the single entry expected below.
  EXPECT_EQ(english->attribute_text("view", "no-such-attribute"),
            "No localization for message id: \"view\" and attribute id: \"no-such-attribute\"");
  EXPECT_EQ(english->attribute_text("language", "chinese-simplified"), "Chinese (Simplified)");
  set_log_sink(std::move(previous));
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("no-such-attribute"), std::string::npos);
}

// A source of hand-written resources.
class TestAssets final : public AssetSource {
 public:
  // The transparent comparison lets find take a string_view without building a string. The views
  // handed out by the methods point into this map, so they are valid only while their entries live
  // unchanged.
  std::map<std::string, std::string, std::less<>> files_by_path;
  std::vector<std::string_view> file_names() const override {
    std::vector<std::string_view> names;
    for (const auto& [path, bytes] : files_by_path) names.push_back(path);
    return names;
  }
  // An unknown path gives an empty list and not an error, so the localiser can tell that a
  // language has no resource.
  std::vector<std::string_view> files(std::string_view path) const override {
    auto it = files_by_path.find(path);
    if (it == files_by_path.end()) return {};
    return {it->second};
  }
};

TEST(Localizer, LoadingRulesAndErrors) {
  LanguageId en = *parse_language_id("en-US"), de = *parse_language_id("de-DE"), fr = *parse_language_id("fr-FR");
  TestAssets assets;
  // The unfinished "broken" entry is a syntax error on purpose. It costs one log line, while
  // loading succeeds and the message "m" before it stays usable.
  assets.files_by_path["en-US/quorvane.ftl"] = "m =\r\n    .a = English a\r\n    .b = English b\r\nbroken = {\r\n";
  // German leaves out the attribute b, so that fallback is tested for a single attribute: a comes
  // from German and b from English.
  assets.files_by_path["de-DE/quorvane.ftl"] = "m =\r\n    .a = Deutsch a\r\n";
  std::vector<std::string> logged;
  LogSink previous = set_log_sink([&](std::string_view line) { logged.emplace_back(line); });
  Localizer localizer("quorvane", en);
  ASSERT_TRUE(localizer.load(assets, {fr, de, en}).has_value());  // fr has no resource: left out
  EXPECT_EQ(localizer.loaded_languages(), (std::vector<LanguageId>{de, en}));
  EXPECT_EQ(localizer.attribute_text("m", "a"), "Deutsch a");
  EXPECT_EQ(localizer.attribute_text("m", "b"), "English b");
  EXPECT_EQ(logged.size(), 1u);  // the syntax error of "broken"

  EXPECT_EQ(localizer.load(assets, {}).error().kind, LocalizerError::Kind::NoLanguages);
  TestAssets without_english;
  without_english.files_by_path["de-DE/quorvane.ftl"] = "m =\r\n    .a = x\r\n";
  // German is available, but the fallback language has no file, and that alone makes the load
  // fail.
  EXPECT_EQ(localizer.load(without_english, {de, en}).error().kind, LocalizerError::Kind::MissingFallback);
  TestAssets latin1 = assets;
  // 0xE4 opens a three-byte sequence in UTF-8 and a carriage return cannot continue it, so the
  // file is not valid UTF-8.
  latin1.files_by_path["de-DE/quorvane.ftl"] = "m =\r\n    .a = \xE4\r\n";
  EXPECT_EQ(localizer.load(latin1, {de, en}).error().kind, LocalizerError::Kind::NotUtf8);
  // Now both files are invalid, and the result is the kind Several instead of the first error
  // found.
  latin1.files_by_path["en-US/quorvane.ftl"] = "\xFF";
  EXPECT_EQ(localizer.load(latin1, {de, en}).error().kind, LocalizerError::Kind::Several);
  // Failed loads leave the loaded set as it was.
  EXPECT_EQ(localizer.attribute_text("m", "a"), "Deutsch a");

  // Negotiates against the languages the assets hold: de-CH selects de-DE, and en-US follows as
  // fallback. The result lists what was selected, not what was asked for.
  auto selected = localizer.negotiate_and_load(assets, {*parse_language_id("de-CH")});
  ASSERT_TRUE(selected.has_value());
  EXPECT_EQ(*selected, (std::vector<LanguageId>{de, en}));
  set_log_sink(std::move(previous));
}

TEST(Localizer, SelectingAUiLanguage) {
  Localizer localizer("quorvane", *parse_language_id("en-US"));
  ASSERT_TRUE(select_ui_language(localizer, UiLanguage::Japanese).has_value());
  EXPECT_EQ(localizer.attribute_text("view", "viewcube-top"), "上面");
  // Selecting Japanese loads two languages, although only one was named.
  EXPECT_EQ(localizer.loaded_languages().size(), 2u);
  // A new selection replaces the loaded set; if it were added behind Japanese, the label would
  // still be the Japanese one.
  ASSERT_TRUE(select_ui_language(localizer, UiLanguage::English).has_value());
  EXPECT_EQ(localizer.attribute_text("view", "viewcube-top"), "TOP");
  EXPECT_EQ(ui_language_locale(UiLanguage::ChineseSimplified), "zh-CN");
  EXPECT_EQ(ui_language_label_id(UiLanguage::ChineseSimplified), "chinese-simplified");
}

}  // namespace
