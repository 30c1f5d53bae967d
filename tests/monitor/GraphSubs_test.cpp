// The graph updates on six bare charts: legend texts, trace visibility, values in every trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "monitor/GraphSubs.h"
#include "platform/kit/Strip.h"

namespace qmx {
namespace {

// Owns kGraphCount bare charts and fills one fixed snapshot. UpdateGraphs writes values, legends
// and visibility into the charts through the non-owning pointers in charts.
class GraphSubsTest : public ::testing::Test {
 protected:
  GraphSubsTest() {
    for (int i = 0; i < kGraphCount; ++i) {
      owned[i] = std::make_unique<kit::Strip>();
      // Each read of a chart's clock adds 50 ms to the shared nowMs, so every sample gets a later
      // time than the one before, across all charts. The lambda captures this, so the charts must
      // not outlive the fixture.
      owned[i]->setClock([this] { return nowMs += 50; });
      charts[i] = owned[i].get();
    }
    snapshot.Temperature = {0.25f, 24.5f, -12.0f};
    snapshot.FanSpeed = 2450;
    snapshot.DutyCycle = {37, 100};
    snapshot.Voltage = {1.234f, 0.5f, -0.5f, 1.1f, 12.0f, 0.0f};
  }
  // Legend slots are numbered from 1 and do not follow trace indices one to one. On chart 3 the
  // Tach2 text is legend 6, while its value lands in trace 4.
  std::vector<std::string> Legends(int chart) const {
    std::vector<std::string> texts;
    for (int n = 1; n <= 7; ++n) texts.push_back(charts[chart]->legendText(n).toStdString());
    return texts;
  }

  qint64 nowMs = 0;
  std::array<std::unique_ptr<kit::Strip>, kGraphCount> owned;
  GraphCharts charts{};
  MeasurementSnapshot snapshot;
};

using Texts = std::vector<std::string>;

// Numbers drop a leading zero (.25, .5) and trailing zeros (-12). With the tach flag set, Tach2
// shows RPM and TH2 reads as disabled. With it clear, Tach2 reads as disabled and TH2 shows its
// voltage.
TEST_F(GraphSubsTest, LegendTextsOfEveryChartFollowTachEnable) {
  const std::string remote = "Remote = .25°C", local = "Local = 24.5°C", peci = "PECI = -12°C";
  const std::string pwm1 = "PWM1=37%", pwm2 = "PWM2=100%";
  struct Case {
    bool tach;
    std::string tach2;
    std::string th2;
  };
  for (const Case& c : {Case{true, "Tach2 = 2450 RPM", "TH2 is Disabled"},
                        Case{false, "Tach2 is disabled", "TH2 = .5V"}}) {
    SCOPED_TRACE(c.tach ? "TCH_EN set" : "TCH_EN clear");
    UpdateGraphs(charts, snapshot, c.tach);
    EXPECT_EQ(Legends(0), (Texts{remote, local, peci, "", "", "", ""}));
    EXPECT_EQ(Legends(1), (Texts{c.tach2, "", "", "", "", "", ""}));
    EXPECT_EQ(Legends(2), (Texts{pwm1, pwm2, "", "", "", "", ""}));
    EXPECT_EQ(Legends(3), (Texts{remote, local, peci, "", "", c.tach2, ""}));
    EXPECT_EQ(Legends(4), (Texts{remote, local, peci, "", "", pwm1, pwm2}));
    EXPECT_EQ(Legends(5), (Texts{"TH1 = 1.234V", c.th2, "ICPU = -.5V", "VCPU = 1.1V", "PCPU = 12V", "EN/VTT = 0V", ""}));

    // Only the Tach2 traces (chart 1 trace 0, chart 3 trace 4) and the TH2 trace (chart 5 trace 1)
    // follow the flag. The other traces checked here stay visible in both states.
    EXPECT_EQ(charts[1]->isTraceVisible(0), c.tach);
    EXPECT_EQ(charts[3]->isTraceVisible(4), c.tach);
    EXPECT_EQ(charts[5]->isTraceVisible(1), !c.tach);
    for (int t : {0, 1, 2}) EXPECT_TRUE(charts[3]->isTraceVisible(t));
    for (int t : {0, 2, 3, 4, 5}) EXPECT_TRUE(charts[5]->isTraceVisible(t));
  }
}

TEST_F(GraphSubsTest, EveryTraceReceivesItsValueEvenWhenHidden) {
  struct Trace {
    int chart, trace;
    double value;
  };
  const std::vector<Trace> written = {
      {0, 0, 0.25}, {0, 1, 24.5}, {0, 2, -12},  {1, 0, 2450},  {2, 0, 37},   {2, 1, 100},   {3, 0, 0.25},
      {3, 1, 24.5}, {3, 2, -12},  {3, 4, 2450}, {4, 0, 0.25},  {4, 1, 24.5}, {4, 2, -12},   {4, 4, 37},
      {4, 5, 100},  {5, 0, 1.234}, {5, 1, 0.5}, {5, 2, -0.5},  {5, 3, 1.1},  {5, 4, 12},    {5, 5, 0}};
  // One update per flag state gives every used trace two samples, including the traces hidden in
  // one of the two states.
  for (bool tach : {true, false}) UpdateGraphs(charts, snapshot, tach);  // Tach2 and TH2 each hidden once
  std::size_t traces = 0;
  // Counts the traces holding any sample on every chart. That count must equal the 21 listed, so
  // no unlisted trace receives a value.
  for (int c = 0; c < kGraphCount; ++c)
    for (int t = 0; t < kit::Strip::kTraceCount; ++t) traces += charts[c]->traceSize(t) > 0;
  EXPECT_EQ(traces, written.size());  // nothing lands in a trace that no chart uses
  for (const Trace& w : written) {
    SCOPED_TRACE("chart " + std::to_string(w.chart) + " trace " + std::to_string(w.trace));
    EXPECT_EQ(charts[w.chart]->traceSize(w.trace), 2u);
    EXPECT_FLOAT_EQ(charts[w.chart]->lastValue(w.trace), w.value);
  }
}

// A second update replaces each legend with the newest value. Zero still prints as a digit ("0
// RPM", "0%"), and -0.5 prints as "-.5".
TEST_F(GraphSubsTest, LegendFollowsTheNewestValues) {
  UpdateGraphs(charts, snapshot, true);
  snapshot.Temperature[0] = -0.5f;
  snapshot.FanSpeed = 0;
  snapshot.DutyCycle[0] = 0;
  UpdateGraphs(charts, snapshot, true);
  EXPECT_EQ(charts[0]->legendText(1), "Remote = -.5°C");
  EXPECT_EQ(charts[3]->legendText(6), "Tach2 = 0 RPM");
  EXPECT_EQ(charts[4]->legendText(6), "PWM1=0%");
  EXPECT_FLOAT_EQ(charts[0]->lastValue(0), -0.5);
}

TEST(GraphSubsNames, VoltageChannelNames) {
  const std::vector<std::pair<int, const char*>> cases = {{-1, ""},     {0, "TH1"},  {1, "TH2"}, {2, "ICPU"},
                                                          {3, "VCPU"},  {4, "PCPU"}, {5, "EN/VTT"}, {6, ""}};
  // Any index outside 0 to 5, on either side, gives an empty name.
  for (const auto& [index, name] : cases) EXPECT_EQ(VoltageChannelName(std::int16_t(index)), name) << index;
}

TEST(GraphSubsPeriod, UpdateBoxText) {
  const std::vector<std::pair<const char*, std::optional<std::int16_t>>> cases = {
      {"200", 200},   {"0", std::nullopt},     {"-5", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
      {"0.3", 0},     {"0.4", 0},              {"75.5", 76},         {"74.5", 74},          {"40000", 32767},
      {"32767.4", 32767}, {"1e9", 32767},      {" 120ms", 120},      {"10", 10}};
  // Only a typed number of 0 or below, or text that is not a number, gives no period. "0.3" and
  // "0.4" still give 0, because rounding comes after that check. Halves round to even (75.5 to 76,
  // 74.5 to 74), values clamp at 32767, and a leading blank and a trailing unit are accepted.
  for (const auto& [text, period] : cases) EXPECT_EQ(GraphPeriodFromText(text), period) << '"' << text << '"';
}

}  // namespace
}  // namespace qmx
