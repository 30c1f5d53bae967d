// fanbridge from several threads at once, each pairing Initialise with Cleanup around a few chip
// calls as the header asks, over the stand-in libsmbus.so (LD_LIBRARY_PATH at the stand-in folder)
// and the emulated board. Built into the sanitized test build and, apart, into a small
// ThreadSanitizer build of its own (see scripts/test).
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <thread>
#include <vector>

#include "fanbridge/fanbridge.h"
#include "platform/board/board.h"

namespace {

constexpr int kChip = 0x2E;
constexpr int kThreads = 8;
// Enough pairings that lost counts and a binding cleared under another caller show as a crash or a
// wrong result; ThreadSanitizer sees the races themselves in far fewer, and runs each far slower.
#if defined(__SANITIZE_THREAD__)
constexpr int kPairsPerThread = 250;
#else
constexpr int kPairsPerThread = 4000;
#endif

bool SmbusLoaded() {
  void* handle = dlopen("libsmbus.so", RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) dlclose(handle);
  return handle != nullptr;
}

// One caller's pairing: every call made while its own pairing is open must reach the chip.
int WrongResultsOfOnePair() {
  int wrong = 0;
  wrong += Initialise() != 1;
  wrong += Get_SuperioId() != 3;
  wrong += Get_SuperioSn() != 5183;
  wrong += Get_CPUTemp() != 0;            // 0x40 with the offset of 64
  wrong += Get_CPUFan_Speed() != 337500;  // a count of 16
  wrong += Set_Auto() != 1;               // every thread sets the same mode
  wrong += Cleanup() != 1;
  return wrong;
}

TEST(FanbridgeThreads, PairedCallsFromSeveralThreadsReachTheLibraryAndLeaveItReleased) {
  unsetenv("QMX_BOARD_USB_CHIPS");
  unsetenv("QMX_BOARD_SMBUS_CHIPS");
  qmx_board_reset();
  ASSERT_EQ(qmx_board_set_register(kChip, 0x3D, 0x75), 0);
  ASSERT_EQ(qmx_board_set_register(kChip, 0x7C, 0x00), 0);
  ASSERT_EQ(qmx_board_set_register(kChip, 0x25, 0x40), 0);
  ASSERT_EQ(qmx_board_set_register(kChip, 0x28, 0x10), 0);
  ASSERT_EQ(qmx_board_set_register(kChip, 0x29, 0x00), 0);
  ASSERT_FALSE(SmbusLoaded());

  std::atomic<bool> go{false};
  std::atomic<int> wrong{0};
  std::atomic<int> pairs{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();  // all start together, so that pairings overlap
      for (int i = 0; i < kPairsPerThread; ++i) {
        wrong += WrongResultsOfOnePair();
        ++pairs;
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();

  EXPECT_EQ(pairs.load(), kThreads * kPairsPerThread);
  EXPECT_EQ(wrong.load(), 0);
  // Every pairing closed: nothing is bound and the library is released ...
  EXPECT_EQ(Get_SuperioId(), 0);
  EXPECT_FALSE(SmbusLoaded());
  // ... and the count is exactly 0, so that one more pairing binds and its Cleanup releases.
  ASSERT_EQ(Initialise(), 1);
  EXPECT_EQ(Get_SuperioId(), 3);
  EXPECT_EQ(Cleanup(), 1);
  EXPECT_EQ(Get_SuperioId(), 0);
  EXPECT_FALSE(SmbusLoaded());
}

}  // namespace
