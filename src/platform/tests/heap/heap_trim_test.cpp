#include "platform/heap_trim.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace vorn::platform {
namespace {

// Each child process starts with the heap as this process has it, so the first trims of a child may
// be the ones that set the heap up.
TEST(HeapTrim, ThreadsThatGiveTheHeapBackAtOnceEndCleanly) {
  int failed_children = 0;
  for (int child = 0; child < 40; ++child) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::atomic<bool> go{false};
      std::vector<std::thread> threads;
      for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
          while (!go.load()) {
          }
          give_back_free_heap();
        });
      }
      go = true;
      for (auto& t : threads) t.join();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed_children;
  }
  EXPECT_EQ(failed_children, 0);
}

}  // namespace
}  // namespace vorn::platform
