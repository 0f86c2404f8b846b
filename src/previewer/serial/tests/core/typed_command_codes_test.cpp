/*
 * Feeds typed characters one by one to the code reader and checks what each one yields: a command
 * code, an erase, a path key or nothing yet. The buffer keeps the characters between calls, and
 * the time passed in decides whether they still belong together.
 */
#include <gtest/gtest.h>

#include "previewer/serial/typed_command_codes.hpp"

namespace vorn::previewer::serial {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Time is a plain value moved forward before each key, so pauses of seconds are tested without
// waiting.
struct Typist {
  TypedCodeBuffer buffer;
  Clock::time_point now{};
  bool path_drawing = false;
  TypedOutcome type(char32_t c, std::chrono::milliseconds after = 100ms) {
    now += after;
    return read_typed_character(buffer, c, now, path_drawing);
  }
};

// Erase, path key and pending outcomes all give nullopt.
std::optional<TypedCommandCode> code_of(const TypedOutcome& outcome) {
  if (const auto* code = std::get_if<typed_outcome::Code>(&outcome.what)) return code->entry.code;
  return std::nullopt;
}

TEST(TypedCommandCodes, CodesFromTypedKeys) {
  struct Case {
    const char* name;
    std::vector<std::pair<char32_t, std::chrono::milliseconds>> keys;
    std::optional<TypedCommandCode> last;
  };
  // A pause of 2 s still joins F and L, one of 3 s does not. A plus sign between the letters or a
  // stray Q before them does not spoil a code.
  const Case cases[] = {
      {"f l", {{U'f', 100ms}, {U'l', 100ms}}, TypedCommandCode::PlaceMarker},
      {"F, 3 s, L", {{U'F', 100ms}, {U'L', 3000ms}}, std::nullopt},
      {"F, 2 s, L", {{U'F', 100ms}, {U'L', 2000ms}}, TypedCommandCode::PlaceMarker},
      {"T O L", {{U'T', 100ms}, {U'O', 100ms}, {U'L', 100ms}}, TypedCommandCode::PlaceCounter},
      {"T O X", {{U'T', 100ms}, {U'O', 100ms}, {U'X', 100ms}}, TypedCommandCode::ExplodeText},
      {"b a t", {{U'b', 100ms}, {U'a', 100ms}, {U't', 100ms}}, TypedCommandCode::BatchPick},
      {"0 0", {{U'0', 100ms}, {U'0', 100ms}}, TypedCommandCode::MoveToOrigin},
      {"R + C", {{U'R', 100ms}, {U'+', 100ms}, {U'C', 100ms}}, TypedCommandCode::ResetCounter},
      {"Q R C", {{U'Q', 100ms}, {U'R', 100ms}, {U'C', 100ms}}, TypedCommandCode::ResetCounter},
  };
  for (const Case& c : cases) {
    Typist t;
    TypedOutcome last{};
    for (const auto& [key, after] : c.keys) last = t.type(key, after);
    EXPECT_EQ(code_of(last), c.last) << c.name;
  }
}

TEST(TypedCommandCodes, ResetTwiceEraseAndPathKeys) {
  Typist t;
  t.type(U'R');
  EXPECT_EQ(code_of(t.type(U'C')), TypedCommandCode::ResetCounter);
  t.type(U'R');
  EXPECT_EQ(code_of(t.type(U'C')), TypedCommandCode::ResetCounter);
  EXPECT_TRUE(std::holds_alternative<typed_outcome::Erase>(t.type(U'e').what));
  // The first E already acts as an erase yet stays in the buffer, so that a second E can complete
  // the code EE.
  EXPECT_EQ(t.buffer.text, "E");
  EXPECT_EQ(code_of(t.type(U'E')), TypedCommandCode::DeleteTemporary);
  EXPECT_TRUE(t.buffer.text.empty());

  t.path_drawing = true;
  // While a path is drawn, a letter like this one goes out at once in upper case and leaves the
  // buffer empty; F and L still make their code.
  const auto key = t.type(U'a');
  ASSERT_TRUE(std::holds_alternative<typed_outcome::PathKey>(key.what));
  EXPECT_EQ(std::get<typed_outcome::PathKey>(key.what).key, 'A');
  EXPECT_TRUE(t.buffer.text.empty());
  t.type(U'F');
  EXPECT_EQ(code_of(t.type(U'L')), TypedCommandCode::PlaceMarker);
}

}  // namespace
}  // namespace vorn::previewer::serial
