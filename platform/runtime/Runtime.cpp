#include "platform/runtime/Runtime.h"

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace rt {
namespace {

MessageBoxHandler gMessageBoxHandler;
std::function<double()> gClock;
std::function<void(double)> gSleeper;
std::function<void(int)> gEndHandler;
std::function<void()> gBeforeEnd;
std::function<float()> gRandomSource;
std::uint32_t gRandomState = 0x2545F491u;  // fixed start: the program never seeds it

}  // namespace

Answer ShowQtMessageBox(const MessageRequest& request);  // MessageBoxQt.cpp

Answer MessageBox(const std::string& prompt, Buttons buttons, Icon icon, const std::string& title) {
  MessageRequest request{prompt, buttons, icon, title};
  if (gMessageBoxHandler) return gMessageBoxHandler(request);
  return ShowQtMessageBox(request);
}

void SetMessageBoxHandler(MessageBoxHandler handler) { gMessageBoxHandler = std::move(handler); }

double TimeOfDay() {
  if (gClock) return gClock();
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const double fraction = duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void SetClock(std::function<double()> clock) { gClock = std::move(clock); }

void Sleep(double milliseconds) {
  if (gSleeper) return gSleeper(milliseconds);
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(milliseconds));
}

void SetSleep(std::function<void(double)> sleeper) { gSleeper = std::move(sleeper); }

void EndProgram(int code) {
  if (gEndHandler) gEndHandler(code);
  if (gBeforeEnd) gBeforeEnd();
  std::fflush(nullptr);
  std::_Exit(code);
}

void SetEndHandler(std::function<void(int)> handler) { gEndHandler = std::move(handler); }
void SetBeforeEnd(std::function<void()> step) { gBeforeEnd = std::move(step); }

namespace {
// The write that passed the limit reports EFBIG by itself.
void OnFileSizeSignal(int) {}
}  // namespace

void FailWritesPastFileSizeLimit() {
  struct sigaction current {};
  if (sigaction(SIGXFSZ, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  // A handler rather than SIG_IGN: an ignored signal stays ignored in the programs this one starts
  // (a web browser for the About window's links), a handled one is back at its default there.
  struct sigaction action {};
  action.sa_handler = OnFileSizeSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGXFSZ, &action, nullptr);
}

float Rnd() {
  if (gRandomSource) return gRandomSource();
  // xorshift32; the top 24 bits give a float in [0, 1) exactly.
  gRandomState ^= gRandomState << 13;
  gRandomState ^= gRandomState >> 17;
  gRandomState ^= gRandomState << 5;
  return static_cast<float>(gRandomState >> 8) / 16777216.0f;
}

void ResetRandom(std::function<float()> source) {
  gRandomState = 0x2545F491u;
  gRandomSource = std::move(source);
}

void ResetSeams() {
  gMessageBoxHandler = nullptr;
  gClock = nullptr;
  gSleeper = nullptr;
  gEndHandler = nullptr;
  ResetRandom();
}

}  // namespace rt
