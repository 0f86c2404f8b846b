#pragma once

// The parsed form of a Fluent resource: messages and terms with their patterns and attributes.
// Only what formatting needs is kept (no comments, no spans, no call arguments).

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorn::i18n::fluent {

struct Variant;

struct Expression {
  enum class Kind {
    StringLiteral,      // `text`: the unescaped value
    NumberLiteral,      // `text`: the number as written
    VariableReference,  // `text`: the variable's name
    MessageReference,   // `text`: the message id, `attribute`: empty or the attribute id
    TermReference,      // `text`: the term id without "-", `attribute` as for messages
    FunctionReference,  // `text`: the function's name
    Placeable,          // `inner`: the nested expression
    Select,             // `inner`: the selector, `variants`: the variants with exactly one default
  };
  Kind kind = Kind::StringLiteral;
  std::string text;
  std::string attribute;
  std::unique_ptr<Expression> inner;
  std::vector<Variant> variants;
};

// Text, or a placeable when `placeable` is set.
struct PatternElement {
  std::string text;
  std::unique_ptr<Expression> placeable;
};

struct Pattern {
  std::vector<PatternElement> elements;
};

struct Variant {
  std::string key;
  bool numeric_key = false;
  bool is_default = false;
  Pattern value;
};

// A message or a term: an optional value and the attributes by id.
struct Entry {
  std::string id;
  std::optional<Pattern> value;
  std::map<std::string, Pattern, std::less<>> attributes;
};

struct SyntaxError {
  std::size_t line = 0;  // 1-based line of the entry that was dropped
  std::string text;
};

struct Resource {
  std::vector<Entry> messages;
  std::vector<Entry> terms;
  std::vector<SyntaxError> errors;  // one per dropped entry
};

}  // namespace vorn::i18n::fluent
