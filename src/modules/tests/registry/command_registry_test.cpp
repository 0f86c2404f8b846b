// The command-name records registered before main.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "modules/command_registry.hpp"

namespace {

using namespace vorn::modules;

TEST(CommandRegistry, AllRecordsInReverseRegistrationOrder) {
  std::vector<const CommandNames*> records;
  // Addresses are kept so that records can be reached by position. New nodes go in front, so
  // record n of 128 stands at index 128 - n.
  for (const CommandNames& record : command_registry()) records.push_back(&record);
  // Fatal on a mismatch, since the fixed index further down relies on this count.
  ASSERT_EQ(records.size(), 128u);
  std::size_t names = 0;
  std::map<std::size_t, int> sizes;
  std::map<std::string_view, int> occurrences;
  for (const CommandNames* record : records) {
    names += record->names.size();
    ++sizes[record->names.size()];
    for (std::string_view name : record->names) {
      ++occurrences[name];
      EXPECT_GE(name.size(), 1u);
      EXPECT_LE(name.size(), 16u);
      for (char c : name) EXPECT_TRUE((c >= 'A' && c <= 'Z') || c == '2' || c == '3' || c == '_') << name;
    }
  }
  // Agrees with the sizes below: 109 + 11*2 + 5*3 + 6 + 21 + 319 = 492. Six names occur twice,
  // which leaves 486 different ones.
  EXPECT_EQ(names, 492u);
  EXPECT_EQ(occurrences.size(), 486u);
  EXPECT_EQ(sizes, (std::map<std::size_t, int>{{1, 109}, {2, 11}, {3, 5}, {6, 1}, {21, 1}, {319, 1}}));
  // Record 128 was registered last and comes first; record 1 comes last.
  ASSERT_EQ(records.front()->names.size(), 1u);
  EXPECT_EQ(records.front()->names[0], "ID");
  EXPECT_EQ(records.back()->names.size(), 319u);
  EXPECT_EQ(records.back()->names.front(), "ALIASEDIT");
  EXPECT_EQ(records.back()->names.back(), "ZS");
  EXPECT_EQ(records[127 - 75]->names.size(), 6u);  // record 76, the solids
  EXPECT_EQ(records[127 - 75]->names[0], "BOX");
  for (const char* twice : {"OBJECTSCALE", "BASE", "COPYBASE", "EXTRIM", "QP", "QUICKPRINT"})
    EXPECT_EQ(occurrences[twice], 2) << twice;
  EXPECT_EQ(occurrences["P"], 1);
  EXPECT_EQ(occurrences["FINDNONPURGEABLE"], 1);
}

TEST(CommandRegistry, ConcurrentSubmissionsAllArrive) {
  static const std::string_view names[] = {"X"};
  static const CommandNames record{names};
  CommandRegistry registry;
  // Sized once and never grown, because the list links the nodes by address.
  std::vector<CommandRegistryNode> nodes(4000, CommandRegistryNode{&record});
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Thread 1 takes nodes 1, 5, 9 and so on, 1000 per thread. The shares are disjoint, as
      // submitting a node twice would overwrite its next link.
      for (int i = t; i < 4000; i += 4) registry.submit(nodes[static_cast<std::size_t>(i)]);
    });
  for (std::thread& thread : threads) thread.join();
  std::size_t count = 0;
  // A link lost in a race between two submissions would make the walk come out short of 4000.
  for (const CommandNames& r : registry) count += &r == &record;
  EXPECT_EQ(count, 4000u);
}

}  // namespace
