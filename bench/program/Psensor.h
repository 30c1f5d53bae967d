// psensor as the benchmark's other yardstick: a home of its own in which its window takes the screen
// with its graph pane open and the graphs of the two sensors that every machine has (CPU usage, free
// memory) ticked, and the check that its display really shows them. Without that home psensor starts
// with both graph boxes unticked and its graph pane collapsed: a sensor list, no graph.
#pragma once

#include <QImage>
#include <QRgb>
#include <QRect>
#include <string>
#include <vector>

namespace qmx::program {

struct PsensorSensor {
  const char* id;  // psensor's name for it in its sensor file
  QRgb colour;     // its curve's colour there
};
// libgtop's two, which psensor offers on every machine; their colours are psensor's own for them.
inline constexpr PsensorSensor kPsensorTicked[] = {{"gtop2 cpu usage", qRgb(0xef, 0x29, 0x29)},
                                                   {"gtop2 mem free", qRgb(0xfc, 0xaf, 0x3e)}};
// psensor's own graph background, written out so that the check knows it.
inline constexpr QRgb kPsensorGraphBackground = qRgb(0xe8, 0xe8, 0xa8);

// A new folder under /tmp set up as psensor's home; empty when it could not be made.
std::string MakePsensorHome();
void RemovePsensorHome(const std::string& home);
// The command line and environment that run psensor on `display` from that home: its own instance,
// its settings in files there, no session bus (so no tray icon on the desktop that runs the bench).
std::vector<std::string> PsensorCommand();
std::vector<std::string> PsensorEnvironment(const std::string& home, const std::string& display);

// What a picture of psensor's screen shows: the graph pane (the bounding box of its background
// colour, empty when there is none) and how many of the ticked sensors' curves are drawn inside it.
struct PsensorView {
  QRect graph;
  int curves = 0;
  int curvesTicked = 0;
  // A graph pane of a size to read, with every ticked sensor's curve in it.
  bool GraphsShown() const;
};
PsensorView InspectPsensorScreen(const QImage& screen);

}  // namespace qmx::program
