// The program benchmark's command line, and its child processes, each of which the benchmark starts
// with --phase: a phase of the program or the bare window measured for a fixed real time, one start
// timed, or a look at psensor's screen. Each prints the lines that the benchmark reads.
#pragma once

#include <string>

namespace qmx::program {

struct BenchArgs {
  double seconds = 60;
  int graphMs = 50;
  int starts = 5;
  bool offscreen = false;
  std::string eventLoop;  // "glib", "unix" or empty: the program's default
  bool compareEventLoops = false;
  std::string psensorShot;  // where the picture of psensor's screen goes
  // In a child: "bare", "main", "startup", "graph-on-top", "all", "start" or "psensor-check".
  std::string phase;
  double spawnedAt = 0;
  double checkSeconds = 0;  // psensor-check: how long to wait for its graphs
};

BenchArgs ParseBenchArgs(int argc, char** argv);
// Runs the child that `phase` names, under the QApplication that the caller made; its exit code.
int RunBenchChild(const BenchArgs& a);

}  // namespace qmx::program
