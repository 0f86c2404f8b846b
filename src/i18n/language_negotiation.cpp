#include "i18n/language_negotiation.hpp"

#include <algorithm>

namespace vorn::i18n {

namespace {

bool subtag_matches(const std::string& range, const std::string& value, bool value_is_range) {
  return range.empty() || range == value || (value_is_range && value.empty());
}

// Every subtag `a` has equals r's; a subtag `a` lacks matches anything. With both as ranges a
// subtag either side lacks matches anything.
bool matches(const LanguageId& a, const LanguageId& r, bool both_ranges) {
  return subtag_matches(a.language, r.language, both_ranges) && subtag_matches(a.script, r.script, both_ranges) &&
         subtag_matches(a.region, r.region, both_ranges) &&
         (a.variants.empty() || a.variants == r.variants || (both_ranges && r.variants.empty()));
}

class Selection {
 public:
  Selection(std::span<const LanguageId> available) : remaining_(available.begin(), available.end()) {}

  // Moves every remaining language that the test accepts to the selection, in available order.
  template <typename Test>
  void take(Test test) {
    auto it = remaining_.begin();
    while (it != remaining_.end()) {
      if (test(*it)) {
        selected_.push_back(*it);
        it = remaining_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::vector<LanguageId>& selected() { return selected_; }

 private:
  std::vector<LanguageId> remaining_;
  std::vector<LanguageId> selected_;
};

}  // namespace

std::vector<LanguageId> negotiate_languages(std::span<const LanguageId> requested,
                                            std::span<const LanguageId> available, const LanguageId& default_language) {
  Selection selection(available);
  for (LanguageId r : requested) {
    selection.take([&](const LanguageId& a) { return a == r; });
    selection.take([&](const LanguageId& a) { return matches(a, r, false); });
    if (r.language.empty()) continue;
    LanguageId maximized = add_likely_subtags(r);
    if (maximized != r) {
      r = maximized;
      selection.take([&](const LanguageId& a) { return matches(a, r, false); });
    }
    r.variants.clear();
    selection.take([&](const LanguageId& a) { return matches(a, r, true); });
    r.region.clear();
    maximized = add_likely_subtags(r);
    if (maximized != r) {
      r = maximized;
      selection.take([&](const LanguageId& a) { return matches(a, r, false); });
    }
    r.region.clear();
    selection.take([&](const LanguageId& a) { return matches(a, r, true); });
  }
  std::vector<LanguageId>& selected = selection.selected();
  if (std::find(selected.begin(), selected.end(), default_language) == selected.end())
    selected.push_back(default_language);
  return selected;
}

}  // namespace vorn::i18n
