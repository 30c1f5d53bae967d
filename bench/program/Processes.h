// Other processes for the benchmark: the X servers it starts, the comparison program, its own
// children. Plain POSIX, no Qt, so that the parent never loads a platform plugin.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

namespace qmx::program {

struct Process {
  pid_t pid = -1;
  std::FILE* out = nullptr;  // its standard output, when captured
};

// Starts `argv` (searched on PATH) with `env` added to this process's environment ("NAME=value").
// Its standard output comes to `out` when `capture`; otherwise, like its standard error, it goes nowhere.
Process Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool capture);
// Asks it to end, then makes it; returns its exit status (-1 when it had to be killed or never ran).
int Stop(Process& process);
// Waits for it to end by itself; returns its exit status, -1 when it did not exit normally.
int Wait(Process& process);

// CPU time of every thread of a process, from the scheduler's nanosecond counts.
double ProcessCpuSeconds(pid_t pid);
// Wake-ups of one thread: the times it gave up the processor to wait (voluntary context switches),
// and the times it was preempted.
struct ContextSwitches {
  long voluntary = 0;
  long involuntary = 0;
};
ContextSwitches ThreadContextSwitches(pid_t pid, pid_t tid);

double MonotonicSeconds();
bool OnPath(const std::string& program);

// An X server of its own on a free display (Xvfb, full-HD, 24 bits); number < 0 when none started.
struct XServer {
  Process process;
  int number = -1;
  std::string Display() const { return ":" + std::to_string(number); }
};
XServer StartXServer(int firstNumber);
void StopXServer(XServer& server);

}  // namespace qmx::program
