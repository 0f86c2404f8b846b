/*
 * Turns an error text from the save check into the interface language. Fixed findings are matched
 * whole against a table; those that carry record names are matched against frames cut from the
 * check's own wording, and the names found go into the translated sentence. A text that fits
 * neither comes back unchanged.
 */
#include "previewer/save_check_texts.hpp"

#include <array>
#include <optional>
#include <utility>

#include "io/save/save_verification.hpp"

namespace vorn::previewer {
namespace {

template <std::size_t N>
using CheckArguments = std::array<std::pair<std::string_view, std::string_view>, N>;

struct CheckFinding {
  std::string_view check_text;
  std::string_view key;
};
// Each text is compared whole, so these findings must carry no variable part.
constexpr std::array<CheckFinding, 5> kCheckFindings{{
    {io::kVerifyIncompleteRecord, "save.checkIncompleteRecord"},
    {io::kVerifyBadGroupCode, "save.checkBadGroupCode"},
    {io::kVerifyBadHandle, "save.checkBadHandle"},
    {io::kVerifyMissingEof, "save.checkMissingEof"},
    {io::kVerifyBadHandleSeed, "save.checkBadHandleSeed"},
}};

// The words of a finding around its record names, taken from the check's own wording so that the
// two cannot drift apart: a marker byte stands in for each name.
struct CheckFrame {
  std::string before, between, after;
};
// The text must hold \x01, and \x02 only after it. "A \x01 B \x02 C" gives "A ", " B " and " C";
// without \x02, between stays empty.
CheckFrame check_frame_of(const std::string& worded) {
  const std::size_t first = worded.find('\x01');
  const std::size_t second = worded.find('\x02');
  CheckFrame frame;
  if (second == std::string::npos) {
    frame.before = worded.substr(0, first);
    frame.after = worded.substr(first + 1);
  } else {
    frame.before = worded.substr(0, first);
    frame.between = worded.substr(first + 1, second - first - 1);
    frame.after = worded.substr(second + 1);
  }
  return frame;
}

// The names the frame leaves in the error, or none when the error is not worded in the frame.
std::optional<std::pair<std::string_view, std::string_view>> check_names_in(std::string_view error, const CheckFrame& frame,
                                                                      bool two) {
  // The length check stops the two ends from sharing characters: with "ab" before and "bc" after,
  // "abc" would pass both tests, yet its inner length would wrap below zero.
  if (error.size() < frame.before.size() + frame.after.size() || !error.starts_with(frame.before) ||
      !error.ends_with(frame.after))
    return std::nullopt;
  // The names are views into the error and hold only as long as its storage does.
  const std::string_view inner = error.substr(frame.before.size(), error.size() - frame.before.size() - frame.after.size());
  if (!two) return std::pair{inner, std::string_view()};
  // Two names are split at the first place where the middle words occur.
  const std::size_t at = inner.find(frame.between);
  if (at == std::string_view::npos) return std::nullopt;
  return std::pair{inner.substr(0, at), inner.substr(at + frame.between.size())};
}

}  // namespace

std::string shown_save_error(const i18n::UiText& text, std::string_view error) {
  for (const CheckFinding& finding : kCheckFindings)
    if (error == finding.check_text) return text.get(finding.key);
  // The frames do not depend on the interface language, so they are built once, on the first call
  // that gets this far.
  static const CheckFrame zero = check_frame_of(io::verify_zero_handle_text("\x01"));
  static const CheckFrame owner = check_frame_of(io::verify_bad_owner_text("\x01"));
  static const CheckFrame duplicate = check_frame_of(io::verify_duplicate_handle_text("\x01", "\x02"));
  if (const auto names = check_names_in(error, zero, false)) {
    const CheckArguments<1> arguments{{{"record", names->first}}};
    return text.format("save.checkZeroHandle", arguments);
  }
  if (const auto names = check_names_in(error, owner, false)) {
    const CheckArguments<1> arguments{{{"record", names->first}}};
    return text.format("save.checkBadOwner", arguments);
  }
  if (const auto names = check_names_in(error, duplicate, true)) {
    const CheckArguments<2> arguments{{{"first", names->first}, {"second", names->second}}};
    return text.format("save.checkDuplicateHandle", arguments);
  }
  // Other save errors, such as those of the system, pass through as they are.
  return std::string(error);
}

}  // namespace vorn::previewer
