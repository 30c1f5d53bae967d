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
  std::FILE* in = nullptr;   // its standard input, when captured
};

// Starts `argv` (searched on PATH) with `env` added to this process's environment ("NAME=value").
// When `capture`, its standard output comes to `out` and its standard input from `in`; otherwise its
// output, like its standard error, goes nowhere.
Process Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool capture);
// Asks it to end, then makes it; returns its exit status (-1 when it had to be killed or never ran).
int Stop(Process& process);
// Waits for it to end by itself; returns its exit status, -1 when it did not exit normally.
int Wait(Process& process);
// Whether it is still running (one that ended is reaped).
bool Running(Process& process);

// CPU time of every thread of a process, from the scheduler's nanosecond counts.
double ProcessCpuSeconds(pid_t pid);
// Wake-ups of one thread: the times it gave up the processor to wait (voluntary context switches),
// and the times it was preempted.
struct ContextSwitches {
  long voluntary = 0;
  long involuntary = 0;
};
ContextSwitches ThreadContextSwitches(pid_t pid, pid_t tid);
// A "kB" field of a process's status ("VmRSS", "VmHWM"); -1 when it cannot be read.
long StatusKb(pid_t pid, const char* field);

double MonotonicSeconds();
bool OnPath(const std::string& program);

// The X servers' screen: full-HD, 24 bits.
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

// Whether anything may be using display :n: its lock file, its socket file, or its abstract socket
// (which another mount namespace's server holds without a file here).
bool DisplayInUse(int number);

// An X server of its own (Xvfb) on the first display from :90 on that nothing uses, the others started
// here included; number < 0 when none started. The server that answers there is the one started
// here: its lock names it.
struct XServer {
  Process process;
  int number = -1;
  std::string Display() const { return ":" + std::to_string(number); }
};
XServer StartXServer();
void StopXServer(XServer& server);

}  // namespace qmx::program
