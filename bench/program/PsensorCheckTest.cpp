// The bench's check of psensor's screen, on pictures laid out as psensor's window is: a sensor list
// with its colour swatches at the right and, when its pane is open, the graph on its background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>

#include "bench/program/Psensor.h"

namespace qmx::program {
namespace {

constexpr QRgb kWindowGrey = qRgb(246, 245, 244);
constexpr QRgb kGrid = qRgb(116, 116, 84);

void Fill(QImage& image, const QRect& area, QRgb colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) image.setPixel(x, y, colour);
}

// A curve as psensor smooths it: a wavy line a pixel thick, its edges blended into the background.
void Curve(QImage& image, const QRect& pane, QRgb colour, int baseline) {
  for (int x = std::max(pane.left() + 1, pane.right() - 120); x < pane.right(); ++x) {
    const int y = baseline + (x % 9) - 4;
    image.setPixel(x, y, colour);
    image.setPixel(x, y + 1, qRgb((qRed(colour) + 232) / 2, (qGreen(colour) + 232) / 2, (qBlue(colour) + 168) / 2));
  }
}

struct Screen {
  const char* what;
  int paneWidth;   // 0: the pane collapsed
  int curves;      // how many of the ticked sensors' curves are drawn in it
  bool strayBackground;
  bool shown;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.what; }

class PsensorScreen : public ::testing::TestWithParam<Screen> {};

TEST_P(PsensorScreen, CountsAsGraphsShownOnlyWithAnOpenPaneAndEveryTickedCurveInIt) {
  const Screen& s = GetParam();
  QImage image(1920, 1080, QImage::Format_RGB32);
  image.fill(kWindowGrey);
  // The sensor list: a swatch of each sensor's colour, whether or not its graph is ticked.
  for (std::size_t i = 0; i < std::size(kPsensorTicked); ++i)
    Fill(image, QRect(1800, 60 + 24 * static_cast<int>(i), 52, 20), kPsensorTicked[i].colour);
  // Below the pane and in the list, where antialiased text might come out in the graph's colour.
  if (s.strayBackground)
    for (int i = 0; i < 50; ++i) image.setPixel(20 + 38 * i, 1040 + (i % 5) * 8, kPsensorGraphBackground);
  const QRect pane(26, 30, s.paneWidth, 1000);
  if (s.paneWidth > 0) {
    Fill(image, pane, kPsensorGraphBackground);
    for (int x = pane.left() + 300; x < pane.right(); x += 300) Fill(image, QRect(x, pane.top(), 1, pane.height()), kGrid);
    for (int i = 0; i < s.curves; ++i) Curve(image, pane, kPsensorTicked[i].colour, 100 + 250 * i);
  }

  const PsensorView view = InspectPsensorScreen(image);
  EXPECT_EQ(view.GraphsShown(), s.shown) << s.what;
  EXPECT_EQ(view.curvesTicked, static_cast<int>(std::size(kPsensorTicked)));
  if (s.paneWidth >= 200) {
    EXPECT_EQ(view.graph, pane) << s.what;
    EXPECT_EQ(view.curves, s.curves) << s.what;  // the swatches outside the pane are no curves
  } else if (s.paneWidth == 0) {
    EXPECT_TRUE(view.graph.isEmpty()) << s.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PsensorScreen,
    ::testing::Values(Screen{"a fresh home: the pane collapsed, the list only", 0, 0, false, false},
                      Screen{"a fresh home, with stray pixels of the graph's colour", 0, 0, true, false},
                      Screen{"the pane open before the first curves", 1530, 0, false, false},
                      Screen{"the pane open, one graph box of two ticked", 1530, 1, false, false},
                      Screen{"the pane open with both curves", 1530, 2, false, true},
                      Screen{"both curves, stray pixels of the graph's colour elsewhere", 1530, 2, true, true},
                      Screen{"both curves in a pane dragged down to a sliver", 40, 2, false, false}),
    [](const ::testing::TestParamInfo<Screen>& info) {
      std::string name;
      for (const char* c = info.param.what; *c != '\0'; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        else if (!name.empty() && name.back() != '_') name += '_';
      return name;
    });

}  // namespace
}  // namespace qmx::program
