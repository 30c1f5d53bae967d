/*
 * Starts and stops child processes through posix_spawn, reads per-process and per-thread figures
 * from /proc, and finds a free X display for an Xvfb of its own. Stop, Wait and Running all go
 * through Reap, which sets pid to -1 and closes the captured streams, so a reaped Process is never
 * waited on twice and later calls on it return at once. StartXServer checks displays with
 * DisplayInUse, spawns Xvfb on a free one, and keeps it only once the lock file names the spawned
 * pid and the socket file exists.
 */
#include "bench/program/Processes.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace qmx::program {

// Each env entry replaces any inherited entry with the same name (the text before '=') and is then
// appended: an inherited "DISPLAY=:0" with env {"DISPLAY=:91"} leaves the child only DISPLAY=:91.
// On a failed pipe or spawn, pid is -1 and both streams are null.
Process Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool capture) {
  Process p;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // An entry without '=' has find return npos, so its whole text is the name.
    for (const std::string& add : env) replaced = replaced || add.substr(0, add.find('=')) == name;
    if (!replaced) environment.push_back(entry);
  }
  environment.insert(environment.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int output[2] = {-1, -1}, input[2] = {-1, -1};
  // Close-on-exec keeps these ends out of other children; the dup2 actions give the child fresh
  // descriptors 0 and 1 without that flag.
  if (capture && pipe2(output, O_CLOEXEC) != 0) return p;
  if (capture && pipe2(input, O_CLOEXEC) != 0) {
    close(output[0]);
    close(output[1]);
    return p;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (capture) {
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int failed = posix_spawnp(&p.pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent closes the child's ends, so reading out meets end-of-file once the child exits.
  if (capture) {
    close(output[1]);
    close(input[0]);
    if (failed) {
      close(output[0]);
      close(input[1]);
    } else {
      p.out = fdopen(output[0], "r");
      p.in = fdopen(input[1], "w");
    }
  }
  // posix_spawnp reports failure by its return value, and the pid it leaves then is not relied on.
  if (failed) p.pid = -1;
  return p;
}

namespace {

// Returns -2 while the child runs, and also for any waitpid result other than its pid. Otherwise
// it returns the exit status, or -1 after a signal.
int Reap(Process& p, bool block) {
  int status = 0;
  const pid_t done = waitpid(p.pid, &status, block ? 0 : WNOHANG);
  if (done != p.pid) return -2;  // still running
  p.pid = -1;
  for (std::FILE** pipe : {&p.out, &p.in}) {
    if (*pipe) std::fclose(*pipe);
    *pipe = nullptr;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Sends SIGTERM and polls every 50 ms, 40 times (about two seconds), before SIGKILL and a blocking
// reap.
int Stop(Process& p) {
  if (p.pid <= 0) return -1;
  kill(p.pid, SIGTERM);
  for (int i = 0; i < 40; ++i) {
    const int status = Reap(p, false);
    if (status != -2) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(p.pid, SIGKILL);
  Reap(p, true);
  return -1;
}

int Wait(Process& p) { return p.pid > 0 ? Reap(p, true) : -1; }

bool Running(Process& p) { return p.pid > 0 && Reap(p, false) == -2; }

// Sums the first schedstat field of each thread, which is nanoseconds on the processor. The '.'
// test skips "." and "..". A process that is gone gives 0.
double ProcessCpuSeconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return 0;
  double seconds = 0;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double onCpuNs = 0;
    if (stat >> onCpuNs) seconds += onCpuNs / 1e9;
  }
  closedir(dir);
  return seconds;
}

// Passing the pid as tid reads the main thread. A line "voluntary_ctxt_switches:\t12" gives 12,
// because atol skips the tab. An unreadable file leaves both counts 0.
ContextSwitches ThreadContextSwitches(pid_t pid, pid_t tid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid) + "/status");
  ContextSwitches c;
  std::string line;
  auto value = [&line](const char* key, long& out) {
    const std::string k = key;
    if (line.rfind(k, 0) == 0) out = std::atol(line.c_str() + k.size());
  };
  while (std::getline(status, line)) {
    value("voluntary_ctxt_switches:", c.voluntary);
    value("nonvoluntary_ctxt_switches:", c.involuntary);
  }
  return c;
}

// "VmRSS:\t 1234 kB" gives 1234; atol stops at the space before "kB".
long StatusKb(pid_t pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string key = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

double MonotonicSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// The loop runs once more when start equals the size, so a trailing empty entry is tried too.
// "/a::/b" tries "/a/x", "/x" and "/b/x".
bool OnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string file = folders.substr(start, end - start) + "/" + program;
    if (access(file.c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

namespace {

std::string LockFile(int number) { return "/tmp/.X" + std::to_string(number) + "-lock"; }
std::string SocketFile(int number) { return "/tmp/.X11-unix/X" + std::to_string(number); }

// The process that holds a display's lock: an X server writes its pid there.
pid_t LockHolder(int number) {
  // operator>> skips leading spaces; an unreadable or missing file gives -1.
  std::ifstream lock(LockFile(number));
  long pid = -1;
  return lock >> pid ? static_cast<pid_t>(pid) : -1;
}

}  // namespace

bool DisplayInUse(int number) {
  struct stat info{};
  if (stat(LockFile(number).c_str(), &info) == 0 || stat(SocketFile(number).c_str(), &info) == 0) return true;
  // Listening sockets, the abstract ones with '@' before their name, which is the line's last field.
  std::ifstream sockets("/proc/net/unix");
  // In /proc/net/unix the path is each line's last field. The space check makes the whole field
  // equal "@" plus the socket path, not merely end with it.
  const std::string abstract = "@" + SocketFile(number);
  std::string line;
  while (std::getline(sockets, line))
    if (line.size() > abstract.size() && line.compare(line.size() - abstract.size(), std::string::npos, abstract) == 0 &&
        line[line.size() - abstract.size() - 1] == ' ')
      return true;
  return false;
}

XServer StartXServer() {
  XServer server;
  if (!OnPath("Xvfb")) return server;
  const std::string screen = std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
  // Tries displays 90 through 139 in turn, skipping any that look used.
  for (int number = 90; number < 140; ++number) {
    if (DisplayInUse(number)) continue;
    server.process = Spawn({"Xvfb", ":" + std::to_string(number), "-screen", "0", screen, "-nolisten", "tcp"}, {}, false);
    if (server.process.pid <= 0) return server;
    struct stat info{};
    // 100 polls of 50 ms, about five seconds, for the lock and socket to appear.
    for (int i = 0; i < 100; ++i) {
      // Ours only when its lock names it: another server may have taken the display meanwhile.
      if (LockHolder(number) == server.process.pid && stat(SocketFile(number).c_str(), &info) == 0) {
        server.number = number;
        return server;
      }
      if (Reap(server.process, false) != -2) break;  // it ended: the display was taken meanwhile
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // On a server that already ended, Reap has cleared pid, so Stop sends nothing.
    Stop(server.process);
    // Reset so that, if every display fails, the result has pid -1 and number -1.
    server.process = {};
  }
  return server;
}

// Stop returns at once on a server that never started.
void StopXServer(XServer& server) {
  Stop(server.process);
  server.number = -1;
}

}  // namespace qmx::program
