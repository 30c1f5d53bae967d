// fanbridge from several threads at once over the stand-in libsmbus.so (LD_LIBRARY_PATH at the
// stand-in folder) and the emulated board: callers that pair Initialise with Cleanup as the header
// asks, and callers that also call the chip functions while another thread may be releasing the
// library. Built into the sanitized test build and, apart, into a small ThreadSanitizer build of
// its own (see scripts/test).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "fanbridge/fanbridge.h"
#include "platform/board/board.h"

namespace {

constexpr int kChip = 0x2E;
// Enough pairings that lost counts and a binding cleared under another caller show as a crash or a
// wrong result; ThreadSanitizer sees the races themselves in far fewer, and runs each far slower.
#if defined(__SANITIZE_THREAD__)
constexpr int kPairsPerThread = 250;
#else
constexpr int kPairsPerThread = 4000;
#endif

// What the chip functions give while bound, on the board that the fixture sets up.
constexpr std::int32_t kCPUTemp = 25;          // 0x59 with the offset of 64
constexpr std::int32_t kCPUFanSpeed = 337500;  // a count of 16

bool SmbusLoaded() {
  void* handle = dlopen("libsmbus.so", RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// Calls made outside the caller's own pairing: each gives the bound result or 0, never anything
// else. Returns how many were bound.
int BoundResultsOutsideAPairing(std::atomic<int>& wrong) {
  const std::int32_t temp = Get_CPUTemp();
  const std::int32_t set = Set_CPUFan_Speed(50);  // every thread writes the same duty
  wrong += temp != kCPUTemp && temp != 0;
  wrong += set != 1 && set != 0;
  return (temp == kCPUTemp) + (set == 1);
}

// One caller's pairing: every call made while its own pairing is open must reach the chip.
int WrongResultsOfOnePair() {
  int wrong = 0;
  wrong += Initialise() != 1;
  wrong += Get_SuperioId() != 3;
  wrong += Get_SuperioSn() != 5183;
  wrong += Get_CPUTemp() != kCPUTemp;
  wrong += Get_CPUFan_Speed() != kCPUFanSpeed;
  wrong += Set_Auto() != 1;  // every thread sets the same mode
  wrong += Cleanup() != 1;
  return wrong;
}

// Runs each body on a thread of its own, all starting together so that their calls overlap.
void RunTogether(const std::vector<std::function<void()>>& bodies) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (const auto& body : bodies) {
    threads.emplace_back([&go, &body] {
      while (!go.load()) std::this_thread::yield();
      body();
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();
}

class FanbridgeThreads : public ::testing::Test {
 protected:
  void SetUp() override {
    unsetenv("QMX_BOARD_USB_CHIPS");
    unsetenv("QMX_BOARD_SMBUS_CHIPS");
    qmx_board_reset();
    ASSERT_EQ(qmx_board_set_register(kChip, 0x3D, 0x75), 0);
    ASSERT_EQ(qmx_board_set_register(kChip, 0x7C, 0x00), 0);
    ASSERT_EQ(qmx_board_set_register(kChip, 0x25, 0x59), 0);
    ASSERT_EQ(qmx_board_set_register(kChip, 0x28, 0x10), 0);
    ASSERT_EQ(qmx_board_set_register(kChip, 0x29, 0x00), 0);
    ASSERT_FALSE(SmbusLoaded());
  }

  // Every pairing closed: nothing is bound and the library is released, and the count is exactly
  // 0, so that one more pairing binds and its Cleanup releases.
  static void ExpectReleased() {
    EXPECT_EQ(Get_SuperioId(), 0);
    EXPECT_FALSE(SmbusLoaded());
    ASSERT_EQ(Initialise(), 1);
    EXPECT_EQ(Get_SuperioId(), 3);
    EXPECT_EQ(Cleanup(), 1);
    EXPECT_EQ(Get_SuperioId(), 0);
    EXPECT_FALSE(SmbusLoaded());
  }

  // Each thread runs its pairings, with rounds of calls outside its own pairing after each one.
  static void RunPairings(int threads, int pairsPerThread, int callsBetween) {
    std::atomic<int> wrong{0};
    std::atomic<int> pairs{0};
    RunTogether(std::vector<std::function<void()>>(threads, [&] {
      for (int i = 0; i < pairsPerThread; ++i) {
        wrong += WrongResultsOfOnePair();
        ++pairs;
        for (int j = 0; j < callsBetween; ++j) BoundResultsOutsideAPairing(wrong);
      }
    }));

    EXPECT_EQ(pairs.load(), threads * pairsPerThread);
    EXPECT_EQ(wrong.load(), 0);
    ExpectReleased();
  }
};

TEST_F(FanbridgeThreads, PairedCallsFromSeveralThreadsReachTheLibraryAndLeaveItReleased) {
  RunPairings(8, kPairsPerThread, 0);
}

// One thread binds and releases over and over while eight others call the chip functions without
// a pairing of their own: a call that starts while bound must finish on a loaded library, and one
// that starts unbound must give 0.
TEST_F(FanbridgeThreads, CallsBesideAThreadThatBindsAndReleasesGiveTheirValueOrZero) {
  constexpr int kCallers = 8;
  // The binder binds and releases this often at least, and then on until the callers have met the
  // binding this often, so that calls overlap releases however the threads are scheduled; bounded
  // all the same.
  constexpr int kBindings = 100;
  constexpr int kMaxBindings = 2000;
  constexpr int kBoundResults = 200;
  std::atomic<int> wrong{0};
  std::atomic<int> bound{0};
  std::atomic<bool> stop{false};
  int cycles = 0;
  std::vector<std::function<void()>> bodies(kCallers, [&] {
    while (!stop.load()) bound += BoundResultsOutsideAPairing(wrong);
  });
  bodies.emplace_back([&] {
    for (; cycles < kBindings || (bound.load() < kBoundResults && cycles < kMaxBindings);
         ++cycles) {
      wrong += Initialise() != 1;
      wrong += Cleanup() != 1;
    }
    stop = true;
  });
  RunTogether(bodies);

  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GE(bound.load(), kBoundResults) << "after " << cycles << " bindings";
  ExpectReleased();
}

// Sixteen threads each pair their own Initialise with Cleanup and also call between their pairings,
// when another thread's pairing may or may not be open. Many calls between pairings, so that all
// sixteen are often outside one and the library is released under the others' calls.
TEST_F(FanbridgeThreads, CallsBetweenEachThreadsOwnPairingsGiveTheirValueOrZero) {
  RunPairings(16, 20, 64);
}

// A caller forks while six of its threads call the chip functions and one pairs Initialise with
// Cleanup: each child has only the forking thread, so a call count or a lock that another thread
// held at the fork would never be given back there. Every other time the forking thread forks with
// a pairing of its own open, which the child reads through and closes, often as the last one there
// while the callers' calls were in flight at the fork. Every child also pairs Initialise with
// Cleanup of its own and reads through it. A child that waits longer than a time-out is ended and
// counted as hung, and forking stops there. The parent's threads go on as before.
TEST_F(FanbridgeThreads, AChildForkedBesideCallersPairsAndReadsOfItsOwn) {
  constexpr int kCallers = 6;
  constexpr int kForks = 20;
  constexpr unsigned kChildSeconds = 20;  // a child that works needs a small part of a second
  std::atomic<int> wrong{0};
  std::atomic<bool> stop{false};
  int hung = 0;
  int failed = 0;
  std::vector<std::function<void()>> bodies(kCallers, [&] {
    while (!stop.load()) BoundResultsOutsideAPairing(wrong);
  });
  bodies.emplace_back([&] {
    while (!stop.load()) {
      wrong += Initialise() != 1;
      wrong += Cleanup() != 1;
    }
  });
  bodies.emplace_back([&] {
    for (int i = 0; i < kForks && hung == 0; ++i) {
      const bool ownPairing = i % 2 == 1;
      if (ownPairing) wrong += Initialise() != 1;
      const pid_t child = fork();
      if (child == 0) {
        alarm(kChildSeconds);  // SIGALRM's default action ends a child that waits for ever
        int childWrong = 0;
        if (ownPairing) {
          childWrong += Get_SuperioId() != 3;
          childWrong += Cleanup() != 1;
        }
        childWrong += WrongResultsOfOnePair();
        _exit(childWrong == 0 ? 0 : 1);
      }
      if (ownPairing) wrong += Cleanup() != 1;
      int status = 0;
      if (child < 0 || waitpid(child, &status, 0) != child) {
        ++failed;
        break;
      }
      if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) ++hung;
      else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    }
    stop = true;
  });
  RunTogether(bodies);

  EXPECT_EQ(hung, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(wrong.load(), 0);
  ExpectReleased();
}

}  // namespace
