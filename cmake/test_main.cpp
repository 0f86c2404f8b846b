// Entry of every test program. The process locale is taken from the environment, as the GUI does,
// so that the suite run under a German or Turkish locale shows whether anything depends on it.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <stdexcept>

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  try {
    std::locale::global(std::locale(""));
  } catch (const std::runtime_error&) {
    // The named locale is not installed: keep the classic one.
  }
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
