// Seams between the program and its platform: message boxes, time of day, waiting, program end,
// the pseudo-random generator. Each has a production form and a form that tests can set.
// Plain C++: the device link uses it without Qt.
#pragma once

#include <functional>
#include <string>

namespace rt {

enum class Buttons { OK, YesNo };
enum class Icon { None, Critical, Exclamation };
enum class Answer { OK, Yes, No };

struct MessageRequest {
  std::string prompt;
  Buttons buttons;
  Icon icon;
  std::string title;
};

using MessageBoxHandler = std::function<Answer(const MessageRequest&)>;

// Shows a modal message box and returns the button the user chose.
Answer MessageBox(const std::string& prompt, Buttons buttons, Icon icon, const std::string& title);
// An empty handler restores the real box.
void SetMessageBoxHandler(MessageBoxHandler handler);

// Time of day in seconds since midnight.
double TimeOfDay();
void SetClock(std::function<double()> clock);

// Sleeps for a short while without processing window events.
void Sleep(double milliseconds);
void SetSleep(std::function<void(double)> sleeper);

// Ends the program with the given exit code; never returns.
[[noreturn]] void EndProgram(int code);
// Tests install a handler that throws, so that the end is observed without leaving the process.
// A handler that returns is followed by the real end.
void SetEndHandler(std::function<void(int)> handler);
// The real end syncs the settings store first; the Qt layer installs that step.
void SetBeforeEnd(std::function<void()> step);

// A write past the process's file-size limit (ulimit -f) raises SIGXFSZ, whose default action ends
// the program mid-write. After this call such a write fails with EFBIG instead, as one to a full
// disk does. The program calls it at start-up; a disposition that is not the default is left alone.
void FailWritesPastFileSizeLimit();

// Pseudo-random number r with 0 <= r < 1. Unseeded: every run gives the same sequence.
float Rnd();
// Restarts the sequence; a non-empty source replaces the generator (tests).
void ResetRandom(std::function<float()> source = {});

// Puts every seam back to its production form.
void ResetSeams();

}  // namespace rt
