/*
 * Feeds one MeasurementSnapshot into the graph window's six strip charts and rewrites their
 * legends. Chart 0 shows the temperatures, 1 the fan speed, 2 the duty cycles and 5 the voltages;
 * chart 3 repeats the temperatures with the fan speed, and chart 4 repeats them with the duty
 * cycles. In every chart, legend entry k + 1 names trace k, except the extra traces of charts 3
 * and 4, whose legend entries are 6 and up. ShareGraphHistories uses the same trace numbers that
 * the updates write to.
 */
#include "monitor/GraphSubs.h"

#include <cmath>
#include <limits>

#include "core/WindowRegistry.h"
#include "monitor/frmGraph.h"
#include "platform/kit/Strip.h"
#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

// Legend values drop the leading blank: ".25", "-.5", "2450".
QString Value(double value) { return QString::fromStdString(num::Text(value)); }
QString Value(float value) { return QString::fromStdString(num::Text(value)); }

void AddTemperatures(const GraphCharts& c, const MeasurementSnapshot& s) {
  static const char* const names[3] = {"Remote", "Local", "PECI"};
  for (int i = 0; i < 3; ++i) {
    const float t = s.Temperature[i];
    // Trace i of charts 0, 3 and 4 receives the same value; legend entry 0 is left untouched.
    for (int chart : {0, 3, 4}) c[chart]->addValue(i, t);
    const QString legend = QString(names[i]) + " = " + Value(t) + "°C";
    for (int chart : {0, 3, 4}) c[chart]->setLegendText(i + 1, legend);
  }
}

// Chart 3 keeps its Tach2 trace as number 4 and names it in legend entry 6.
void AddFanSpeed(const GraphCharts& c, const MeasurementSnapshot& s, bool tachEnabled) {
  const double speed = s.FanSpeed;
  // The speed is added even while Tach2 is off; the trace is only hidden, so the history keeps
  // running.
  c[1]->addValue(0, speed);
  c[3]->addValue(4, speed);
  c[1]->setTraceVisible(0, tachEnabled);
  c[3]->setTraceVisible(4, tachEnabled);
  const QString legend = tachEnabled ? "Tach2 = " + Value(speed) + " RPM" : QString("Tach2 is disabled");
  c[1]->setLegendText(1, legend);
  c[3]->setLegendText(6, legend);
}

void AddDutyCycles(const GraphCharts& c, const MeasurementSnapshot& s) {
  for (int j = 0; j < 2; ++j) {
    const double duty = s.DutyCycle[j];
    c[2]->addValue(j, duty);
    // Chart 4 holds the duty cycles as traces 4 and 5, with legend entries 6 and 7.
    c[4]->addValue(j + 4, duty);
    // For example, fan 0 at 40 % gives "PWM1=40%".
    const QString legend = "PWM" + Value(double(j + 1)) + "=" + Value(duty) + "%";
    c[2]->setLegendText(j + 1, legend);
    c[4]->setLegendText(j + 6, legend);
  }
}

// Pin 25 is either the Tach2 input or the TH2 input: with Tach2 on, TH2 carries nothing.
void AddVoltages(const GraphCharts& c, const MeasurementSnapshot& s, bool tachEnabled) {
  for (int k = 0; k < 6; ++k) {
    const float v = s.Voltage[k];
    c[5]->addValue(k, v);
    c[5]->setLegendText(k + 1, VoltageChannelName(std::int16_t(k)) + " = " + Value(v) + "V");
    // The TH2 legend is first written with its value and then overwritten while Tach2 is on.
    if (k == 1) {
      if (tachEnabled) c[5]->setLegendText(2, "TH2 is Disabled");
      c[5]->setTraceVisible(1, !tachEnabled);
    }
  }
}

}  // namespace

void ShareGraphHistories(const GraphCharts& c) {
  // Traces 0 to 2 of charts 3 and 4 take their histories from chart 0's traces 0 to 2.
  for (int i = 0; i < 3; ++i)
    for (int chart : {3, 4}) c[chart]->shareTrace(i, *c[0], i);
  c[3]->shareTrace(4, *c[1], 0);
  for (int j = 0; j < 2; ++j) c[4]->shareTrace(j + 4, *c[2], j);
}

void UpdateGraphs(const GraphCharts& charts, const MeasurementSnapshot& snapshot, bool tachEnabled) {
  AddTemperatures(charts, snapshot);
  AddFanSpeed(charts, snapshot, tachEnabled);
  AddDutyCycles(charts, snapshot);
  AddVoltages(charts, snapshot, tachEnabled);
}

void UpdateGraphs() {
  // Nothing happens while no graph window is registered.
  if (auto* form = windows::Find<frmGraph>())
    UpdateGraphs(form->stpGraph, gSnapshot, gTachEnabled);
}

QString VoltageChannelName(std::int16_t index) {
  static const char* const names[6] = {"TH1", "TH2", "ICPU", "VCPU", "PCPU", "EN/VTT"};
  return index >= 0 && index < 6 ? QString(names[index]) : QString();
}

std::optional<std::int16_t> GraphPeriodFromText(std::string_view text) {
  const double value = num::LeadingNumber(text);
  if (!(value > 0)) return std::nullopt;  // also a NaN
  constexpr double kMax = std::numeric_limits<std::int16_t>::max();
  // Rounding happens before the cap and the cast: "2.5" gives 2 and "40000" gives 32767.
  return std::int16_t(std::min(num::RoundEven(value), kMax));
}

}  // namespace qmx
