// The test programs' leak check, run at the end of their main: what it must still find and what it
// must leave alone. The cases run one at a time (the CTest entries beside the test entry name them).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// A block that nothing points to any more once the test is over: its program must fail.
TEST(LeakCheck, ABlockNobodyFreesFailsTheProgram) {
  void* volatile block = std::malloc(4321);
  block = nullptr;
  (void)block;
}

// A block held only by a thread that still waits when main ends is in use, not lost.
TEST(LeakCheck, ABlockAWaitingThreadHoldsIsNoLeak) {
  std::thread([] {
    void* volatile held = std::malloc(4321);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    (void)held;
  }).detach();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace
