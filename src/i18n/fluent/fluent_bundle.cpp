#include "i18n/fluent/fluent_bundle.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include <fmt/format.h>
#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

namespace vorn::i18n::fluent {

namespace {

// Like other Fluent runtimes, one formatting resolves at most this many placeables, so that
// messages referring to one another cannot grow a text without bound.
constexpr std::size_t max_placeables = 100;

// What a select expression compares with its variant keys. With both members empty nothing
// matches, and the default variant is taken.
struct SelectorValue {
  std::optional<std::string> text;
  std::optional<double> number;
};

// The whole text must be a number: "12" gives 12, "12a" gives none.
std::optional<double> parse_number(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

class Formatter {
 public:
  Formatter(const FluentBundle& bundle, std::vector<std::string>& errors) : bundle_(bundle), errors_(errors) {}

  void pattern(const Pattern& pattern, std::string& out) {
    // Patterns are told apart by address. Only those still open count, so a message may be used
    // twice in a row, but not inside itself.
    if (std::find(travelled_.begin(), travelled_.end(), &pattern) != travelled_.end()) {
      errors_.push_back("cyclic reference");
      out += "{???}";
      return;
    }
    travelled_.push_back(&pattern);
    for (const PatternElement& element : pattern.elements) {
      if (!element.placeable) {
        out += element.text;
        continue;
      }
      if (++placeables_ > max_placeables) {
        // Reported once, at placeable 101. The enclosing patterns count on past it and stop at
        // their own next placeable without a second error.
        if (placeables_ == max_placeables + 1) errors_.push_back("too many placeables");
        // Leaves the loop rather than the method, so that the pattern is still taken off the
        // stack.
        break;
      }
      expression(*element.placeable, out);
    }
    travelled_.pop_back();
  }

 private:
  void reference(const Expression& e, const Entry* entry, std::string_view prefix, std::string& out) {
    std::string name = std::string(prefix) + e.text + (e.attribute.empty() ? "" : "." + e.attribute);
    const Pattern* target = nullptr;
    // Points into the stored entry, not at a copy, because the cycle check compares addresses.
    if (entry && e.attribute.empty() && entry->value) target = &*entry->value;
    if (entry && !e.attribute.empty()) {
      auto it = entry->attributes.find(e.attribute);
      if (it != entry->attributes.end()) target = &it->second;
    }
    if (!target) {
      errors_.push_back(fmt::format("unknown reference: {}", name));
      out += "{" + name + "}";
      return;
    }
    pattern(*target, out);
  }

  void expression(const Expression& e, std::string& out) {
    switch (e.kind) {
      case Expression::Kind::StringLiteral:
      case Expression::Kind::NumberLiteral:
        // A number appears as it was written: "1.0" stays "1.0".
        out += e.text;
        return;
      case Expression::Kind::VariableReference:
        errors_.push_back(fmt::format("unknown variable: ${}", e.text));
        out += "{$" + e.text + "}";
        return;
      case Expression::Kind::MessageReference:
        reference(e, bundle_.message(e.text), "", out);
        return;
      case Expression::Kind::TermReference:
        reference(e, bundle_.term(e.text), "-", out);
        return;
      case Expression::Kind::FunctionReference:
        errors_.push_back(fmt::format("unknown function: {}()", e.text));
        out += "{" + e.text + "()}";
        return;
      case Expression::Kind::Placeable:
        expression(*e.inner, out);
        return;
      case Expression::Kind::Select:
        pattern(chosen_variant(e).value, out);
        return;
    }
  }

  SelectorValue selector_value(const Expression& selector) {
    SelectorValue value;
    switch (selector.kind) {
      case Expression::Kind::StringLiteral:
        value.text = selector.text;
        break;
      case Expression::Kind::NumberLiteral:
        value.number = parse_number(selector.text);
        break;
      // The term's attribute is formatted into a text of its own, so it is compared with the keys
      // and not shown.
      case Expression::Kind::TermReference: {
        std::string text;
        reference(selector, bundle_.term(selector.text), "-", text);
        value.text = std::move(text);
        break;
      }
      case Expression::Kind::VariableReference:
        errors_.push_back(fmt::format("unknown variable: ${}", selector.text));
        break;
      default:
        errors_.push_back("unsupported selector");
        break;
    }
    return value;
  }

  const Variant& chosen_variant(const Expression& select) {
    SelectorValue value = selector_value(*select.inner);
    std::optional<std::string> category;
    // Under English rules 1 gives "one" and 5 gives "other", which then match variants with those
    // names as keys.
    if (value.number && bundle_.plural_rules_) {
      std::string text;
      bundle_.plural_rules_->select(*value.number).toUTF8String(text);
      category = std::move(text);
    }
    // The first match in list order wins, even after the default variant. The list must not be
    // empty; the parser sees to that.
    const Variant* fallback = &select.variants.front();
    for (const Variant& variant : select.variants) {
      if (variant.is_default) fallback = &variant;
      // Numeric keys compare by value, so [1.0] matches 1, but a text selector "1" does not match
      // [1].
      if (variant.numeric_key) {
        if (value.number && parse_number(variant.key) == value.number) return variant;
      } else if ((value.text && *value.text == variant.key) || (category && *category == variant.key)) {
        return variant;
      }
    }
    return *fallback;
  }

  const FluentBundle& bundle_;
  std::vector<std::string>& errors_;
  std::vector<const Pattern*> travelled_;
  std::size_t placeables_ = 0;
};

// If the tag or its rules cannot be loaded, the rules stay null, and number selectors match
// numeric keys only.
FluentBundle::FluentBundle(std::string_view locale) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale icu_locale = icu::Locale::forLanguageTag(icu::StringPiece(locale.data(), static_cast<int32_t>(locale.size())), status);
  if (U_SUCCESS(status)) {
    plural_rules_.reset(icu::PluralRules::forLocale(icu_locale, status));
    if (U_FAILURE(status)) plural_rules_.reset();
  }
}

// Defined here, where icu::PluralRules is a complete type, as the unique_ptr needs to delete it.
FluentBundle::~FluentBundle() = default;
FluentBundle::FluentBundle(FluentBundle&&) noexcept = default;
FluentBundle& FluentBundle::operator=(FluentBundle&&) noexcept = default;

std::vector<std::string> FluentBundle::add_resource(Resource resource) {
  std::vector<std::string> clashes;
  // Stored before indexing, since the maps keep pointers to the entries and those must point into
  // the bundle's own copy.
  const Resource& stored = resources_.emplace_back(std::move(resource));
  for (const Entry& message : stored.messages)
    if (!messages_.emplace(message.id, &message).second)
      clashes.push_back(fmt::format("message \"{}\" is defined twice", message.id));
  for (const Entry& term : stored.terms)
    if (!terms_.emplace(term.id, &term).second) clashes.push_back(fmt::format("term \"-{}\" is defined twice", term.id));
  return clashes;
}

const Entry* FluentBundle::message(std::string_view id) const {
  auto it = messages_.find(id);
  return it == messages_.end() ? nullptr : it->second;
}

const Entry* FluentBundle::term(std::string_view id) const {
  auto it = terms_.find(id);
  return it == terms_.end() ? nullptr : it->second;
}

std::string FluentBundle::format_pattern(const Pattern& pattern, std::vector<std::string>& errors) const {
  // The common case, a plain text, without the formatter's bookkeeping.
  if (pattern.elements.size() == 1 && !pattern.elements.front().placeable) return pattern.elements.front().text;
  std::string out;
  Formatter(*this, errors).pattern(pattern, out);
  return out;
}

}  // namespace vorn::i18n::fluent
