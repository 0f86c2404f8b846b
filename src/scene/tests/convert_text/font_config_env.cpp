// The tests' own font configuration, set before any test asks for a font.
#include <cstdlib>

namespace {

const bool font_config_set = [] {
  setenv("FONTCONFIG_FILE", VORN_TEST_FONTCONFIG, 1);
  return true;
}();

}  // namespace
