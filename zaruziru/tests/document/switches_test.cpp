/*
 * Checks how switches are read from environment variables: which values count as off, that names
 * are unique, and that changes to the environment show at the next call.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "zaruziru/switches/switches.hpp"

namespace zaruziru {
namespace {

TEST(Switches, OnOffRuleTurnsOffOnlyForTheFourWords) {
  // Running both defaults shows that a value that is set overrides the default, which counts only
  // when there is none. Matching is exact, so OFF and a leading space mean on.
  for (bool unset : {true, false}) {
    for (const char* off : {"0", "no", "off", "false"}) EXPECT_FALSE(switch_on_from(off, unset)) << off;
    for (const char* on : {"1", "yes", "", "OFF", "FALSE", " off"}) EXPECT_TRUE(switch_on_from(on, unset)) << on;
    EXPECT_EQ(switch_on_from(std::nullopt, unset), unset);
  }
}

TEST(Switches, EverySwitchHasANameOfItsOwn) {
  std::set<std::string> names;
  for (Switch s : all_switches()) {
    const std::string name(switch_name(s));
    EXPECT_FALSE(name.empty());
    // The insert reports false for a name already in the set, which is how a duplicate is caught.
    EXPECT_TRUE(names.insert(name).second) << name;
  }
  EXPECT_EQ(switch_name(Switch::WireGpuPatch), "VQS_WIRE_GPU_PATCH");
  EXPECT_EQ(switch_name(Switch::ViewCube), "VQS_VIEWCUBE");
}

TEST(Switches, AValueIsReadFromTheEnvironmentAtEachCall) {
  ::unsetenv("VQS_PAN_REUSE");
  EXPECT_FALSE(switch_present(Switch::PanReuse));
  EXPECT_TRUE(switch_on(Switch::PanReuse, true));
  ::setenv("VQS_PAN_REUSE", "off", 1);
  EXPECT_EQ(switch_value(Switch::PanReuse), "off");
  EXPECT_FALSE(switch_on(Switch::PanReuse, true));
  ::setenv("VQS_PAN_REUSE", "", 1);
  // A variable set to an empty value still counts as present and on, unlike one that is unset. The
  // test then removes the variable so that later tests in the process do not see it.
  EXPECT_TRUE(switch_present(Switch::PanReuse));
  EXPECT_TRUE(switch_on(Switch::PanReuse, true));
  ::unsetenv("VQS_PAN_REUSE");
}

}  // namespace
}  // namespace zaruziru
