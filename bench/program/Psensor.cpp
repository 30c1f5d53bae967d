#include "bench/program/Psensor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "bench/program/Processes.h"

namespace qmx::program {
namespace {

// Room for the sensor list at the right of the graph pane.
constexpr int kSensorListWidth = 360;

// psensor's colour text: 16 bits a channel.
std::string ColourText(QRgb colour) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x%02x%02x%02x", qRed(colour), qRed(colour), qGreen(colour),
                qGreen(colour), qBlue(colour), qBlue(colour));
  return text;
}

bool Near(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

}  // namespace

std::string MakePsensorHome() {
  char folder[] = "/tmp/qmx-psensor-XXXXXX";
  if (!mkdtemp(folder)) return {};
  const std::filesystem::path home = folder;
  std::error_code error;
  std::filesystem::create_directories(home / ".psensor", error);
  std::filesystem::create_directories(home / ".config/glib-2.0/settings", error);
  // Which sensors have their graph drawn, in psensor's own file.
  std::ofstream sensors(home / ".psensor/psensor.cfg");
  for (const PsensorSensor& sensor : kPsensorTicked)
    sensors << "[" << sensor.id << "]\ncolor=" << ColourText(sensor.colour) << "\ngraph_enabled=true\n\n";
  // Its settings, in the file that GLib's keyfile settings back end reads: the window takes the screen,
  // as the program's main window does, with the pane divider left of the sensor list.
  std::ofstream settings(home / ".config/glib-2.0/settings/keyfile");
  settings << "[apps/psensor]\n"
           << "interface-window-x=0\ninterface-window-y=0\n"
           << "interface-window-w=" << kScreenWidth << "\ninterface-window-h=" << kScreenHeight << "\n"
           << "interface-window-divider-pos=" << kScreenWidth - kSensorListWidth << "\n"
           << "graph-background-color='" << ColourText(kPsensorGraphBackground) << "'\n";
  if (!sensors.flush() || !settings.flush()) {
    RemovePsensorHome(home);
    return {};
  }
  return home;
}

void RemovePsensorHome(const std::string& home) {
  std::error_code error;
  if (!home.empty()) std::filesystem::remove_all(home, error);
}

std::vector<std::string> PsensorCommand() { return {"psensor", "--new-instance"}; }

std::vector<std::string> PsensorEnvironment(const std::string& home, const std::string& display) {
  return {"HOME=" + home,
          "XDG_CONFIG_HOME=" + home + "/.config",
          "XDG_CACHE_HOME=" + home + "/.cache",
          "XDG_DATA_HOME=" + home + "/.local/share",
          "GSETTINGS_BACKEND=keyfile",
          "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home + "/no-session-bus",
          "DISPLAY=" + display};
}

bool PsensorView::GraphsShown() const {
  return graph.width() >= 200 && graph.height() >= 100 && curvesTicked > 0 && curves == curvesTicked;
}

PsensorView InspectPsensorScreen(const QImage& screen) {
  const QImage image = screen.convertToFormat(QImage::Format_RGB32);
  PsensorView view;
  view.curvesTicked = static_cast<int>(std::size(kPsensorTicked));
  // The pane is where rows and columns run through its background; stray pixels of that colour
  // elsewhere make no row or column of it.
  std::vector<int> columns(image.width()), rows(image.height());
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (Near(image.pixel(x, y), kPsensorGraphBackground, 2)) ++columns[x], ++rows[y];
  // The first and last index whose count is at least half the largest; none when even the largest is
  // too few to be a pane's.
  auto span = [](const std::vector<int>& counts) -> std::pair<int, int> {
    const int most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (most < 20) return {0, -1};
    auto dense = [most](int count) { return count * 2 >= most; };
    const auto first = std::find_if(counts.begin(), counts.end(), dense) - counts.begin();
    const auto last = counts.rend() - std::find_if(counts.rbegin(), counts.rend(), dense) - 1;
    return {static_cast<int>(first), static_cast<int>(last)};
  };
  const auto [left, right] = span(columns);
  const auto [top, bottom] = span(rows);
  if (right < left || bottom < top) return view;
  const QRect box(QPoint(left, top), QPoint(right, bottom));
  // A pane is mostly its background, which grid lines and curves cross.
  long background = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) background += Near(image.pixel(x, y), kPsensorGraphBackground, 2);
  if (background * 2 < static_cast<long>(box.width()) * box.height()) return view;
  view.graph = box;
  for (const PsensorSensor& sensor : kPsensorTicked) {
    int pixels = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
      for (int x = box.left(); x <= box.right(); ++x) pixels += Near(image.pixel(x, y), sensor.colour, 40);
    // Curves are drawn smoothed: a few pixels keep the colour whole.
    if (pixels >= 3) ++view.curves;
  }
  return view;
}

}  // namespace qmx::program
