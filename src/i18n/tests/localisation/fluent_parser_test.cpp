// The Fluent syntax the resources use, and what a resource with mistakes keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "i18n/fluent/fluent_bundle.hpp"
#include "i18n/fluent/fluent_parser.hpp"

namespace {

using namespace vorn::i18n::fluent;

struct Formatted {
  std::string text;
  // Holds errors from formatting. Syntax errors stay in the parsed resource and do not show up
  // here.
  std::vector<std::string> errors;
};

// The text of message `id` (its value, or attribute `attribute`) in a bundle of the one resource.
Formatted format(const std::string& source, const std::string& id, const std::string& attribute = "") {
  // The entry and pattern pointers below point into this bundle, so the text is formatted before
  // it goes out of scope. The two bracketed replies tell a dropped message from one that lacks the
  // requested value or attribute.
  FluentBundle bundle("en-US");
  bundle.add_resource(parse_resource(source));
  const Entry* entry = bundle.message(id);
  if (!entry) return {"<no message>", {}};
  const Pattern* pattern = nullptr;
  if (attribute.empty()) {
    if (entry->value) pattern = &*entry->value;
  } else if (auto it = entry->attributes.find(attribute); it != entry->attributes.end()) {
    pattern = &it->second;
  }
  if (!pattern) return {"<no pattern>", {}};
  Formatted out;
  out.text = bundle.format_pattern(*pattern, out.errors);
  return out;
}

struct PatternCase {
  const char* name;
  std::string source;
  const char* id;
  const char* attribute;
  const char* text;
};

// Block text loses the indent its lines share: with 8 and 4 blanks, 4 are removed and the first
// line keeps 4. Quoted literals protect blanks, braces and leading dots. In a select, 1 falls into
// the English plural category "one", while 2 matches the key [2] itself. A missing $count picks
// the starred variant and is printed as {$count}.
const PatternCase pattern_cases[] = {
    {"plain value", "hello = Hello, world!\n", "hello", "", "Hello, world!"},
    {"attribute of a message without value", "msg =\n    .title = Title\n    .other = Other\n", "msg", "other", "Other"},
    {"trailing blanks dropped", "a = text   \n", "a", "", "text"},
    {"leading blanks dropped", "a =     text\n", "a", "", "text"},
    {"string literal keeps blanks", "a = {\"  \"}text\n", "a", "", "  text"},
    {"multi-line pattern", "a =\n    first\n    second\n", "a", "", "first\nsecond"},
    {"inline start then continuation", "a = first\n    second\n", "a", "", "first\nsecond"},
    {"deeper lines keep their extra indent", "a =\n    first\n      second\n", "a", "", "first\n  second"},
    {"first line deeper than the rest", "a =\n        first\n    second\n", "a", "", "    first\nsecond"},
    {"blank line inside kept", "a =\n    first\n\n    second\n", "a", "", "first\n\nsecond"},
    {"continuation of an attribute", "m =\n    .t = one\n        two\n    .u = three\n", "m", "t", "one\ntwo"},
    {"escapes in string literals", "a = {\"\\\"q\\\" \\\\ \\u00E4\\U01F600\"}\n", "a", "", "\"q\" \\ ä😀"},
    {"brace as string literal", "a = {\"{\"}x{\"}\"}\n", "a", "", "{x}"},
    {"number literal", "a = {42} and {-1.5}\n", "a", "", "42 and -1.5"},
    {"message reference", "b = Bee\na = A {b} C\n", "a", "", "A Bee C"},
    {"attribute reference", "b =\n    .x = Ex\na = {b.x}\n", "a", "", "Ex"},
    {"term reference", "-brand = Vorn\na = About {-brand}\n", "a", "", "About Vorn"},
    {"select takes the default without arguments",
     "a = {$count ->\n    [one] one file\n   *[other] {$count} files\n}\n", "a", "", "{$count} files"},
    {"select on a string literal", "a = {\"x\" ->\n    [x] ex\n   *[y] why\n}\n", "a", "", "ex"},
    {"select on a number by plural category", "a = {1 ->\n    [one] single\n   *[other] many\n}\n", "a", "", "single"},
    {"select on an exact number", "a = {2 ->\n    [2] two\n    [one] single\n   *[other] many\n}\n", "a", "", "two"},
    {"comments and blank lines", "# c\n## group\n### resource\n\na = x\n", "a", "", "x"},
    {"variant key of the default in the middle", "a = {\"z\" ->\n   *[y] why\n    [x] ex\n}\n", "a", "", "why"},
    {"line starting with a dot in a string literal", "a =\n    x\n    {\".\"}y\n", "a", "", "x\n.y"},
};

TEST(FluentParser, PatternsFormatAsWritten) {
  for (const PatternCase& c : pattern_cases) {
    Formatted f = format(c.source, c.id, c.attribute);
    // Compares the text alone, since the case with the missing $count formats with an unresolved
    // variable.
    EXPECT_EQ(f.text, c.text) << c.name;
  }
}

TEST(FluentParser, UnresolvedReferencesAreReportedAndShown) {
  Formatted variable = format("a = Hi {$name}!\n", "a");
  EXPECT_EQ(variable.text, "Hi {$name}!");
  EXPECT_EQ(variable.errors.size(), 1u);
  EXPECT_EQ(format("a = {nope}\n", "a").text, "{nope}");
  EXPECT_EQ(format("a = {-nope}\n", "a").text, "{-nope}");
  // An unresolved function is shown by name with empty parentheses; its argument is dropped.
  EXPECT_EQ(format("a = {NUMBER(3)}\n", "a").text, "{NUMBER()}");
  Formatted cycle = format("a = x{b}\nb = y{a}\n", "a");
  EXPECT_EQ(cycle.text, "xy{???}");
  EXPECT_FALSE(cycle.errors.empty());
}

TEST(FluentParser, ExpansionIsBounded) {
  // Each message doubles the one before: unbounded, the last would be 2^30 copies.
  std::string source = "m0 = abcdefgh\n";
  for (int i = 1; i <= 30; ++i)
    source += "m" + std::to_string(i) + " = {m" + std::to_string(i - 1) + "}{m" + std::to_string(i - 1) + "}\n";
  Formatted f = format(source, "m30");
  // Leaves room for 100 copies of the eight letters in m0, 800 bytes in all, where full expansion
  // would need 8 GiB.
  EXPECT_LE(f.text.size(), 100u * 8u);
  EXPECT_FALSE(f.errors.empty());
}

TEST(FluentParser, SyntaxErrorsDropOnlyTheirEntry) {
  std::string source =
      "good = Good\n"
      "bad = {\n"
      "also-good = Also\n"
      "!junk\n"
      "sel = {$x ->\n    [a] A\n}\n"
      "last =\n    .attr = Last\n"
      "-term-without-value =\n"
      "novalue =\n";
  Resource resource = parse_resource(source);
  std::vector<std::string> ids;
  for (const Entry& e : resource.messages) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"good", "also-good", "last"}));
  // Asserted rather than expected, because the lines below index into the vector.
  ASSERT_EQ(resource.errors.size(), 5u);
  EXPECT_EQ(resource.errors[0].line, 2u);
  EXPECT_EQ(resource.errors[1].line, 4u);
  EXPECT_EQ(resource.errors[2].line, 5u);
}

TEST(FluentParser, ManyErrorsKeepTheirLineNumbers) {
  std::string source;
  for (int i = 0; i < 2000; ++i) source += i % 2 ? "ok" + std::to_string(i) + " = x\n" : "!junk\n";
  Resource resource = parse_resource(source);
  EXPECT_EQ(resource.messages.size(), 1000u);
  ASSERT_EQ(resource.errors.size(), 1000u);
  EXPECT_EQ(resource.errors.front().line, 1u);
  EXPECT_EQ(resource.errors.back().line, 1999u);
}

TEST(FluentParser, DeepNestingIsRefused) {
  // Two hundred nested braces exceed the parser's depth limit. The entry is dropped as a whole
  // with a single error, and b after it is still read; three levels, further down, remain fine.
  std::string deep = "a = " + std::string(200, '{') + "\"x\"" + std::string(200, '}') + "\nb = B\n";
  Resource resource = parse_resource(deep);
  ASSERT_EQ(resource.messages.size(), 1u);
  EXPECT_EQ(resource.messages[0].id, "b");
  EXPECT_EQ(resource.errors.size(), 1u);
  EXPECT_EQ(format("a = {{{\"x\"}}}\n", "a").text, "x");
}

TEST(FluentParser, FirstDefinitionWins) {
  FluentBundle bundle("en-US");
  EXPECT_TRUE(bundle.add_resource(parse_resource("a = first\n")).empty());
  // The clash is reported through the returned list, and the first text stays in place.
  std::vector<std::string> clashes = bundle.add_resource(parse_resource("a = second\n"));
  EXPECT_EQ(clashes.size(), 1u);
  std::vector<std::string> errors;
  EXPECT_EQ(bundle.format_pattern(*bundle.message("a")->value, errors), "first");
}

}  // namespace
