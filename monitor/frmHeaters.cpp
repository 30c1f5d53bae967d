/*
 * Builds the heater window: two framed groups that each hold a slider and a temperature label,
 * plus a Close button. Loading reads the heater levels once to place the sliders. After that, each
 * slider movement writes its heater's level, and SetHeaterLabels lets other code fill the two
 * labels while the window exists. gHeatersOpen is true from load to unload.
 */
#include "monitor/frmHeaters.h"

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"
#include "platform/runtime/NumberText.h"

namespace qmx {

frmHeaters::frmHeaters() {
  setObjectName("frmHeaters");
  setWindowTitle("Heater Control");

  Frame1 = Named(new QGroupBox(this), "Frame1");
  Frame2 = Named(new QGroupBox(this), "Frame2");
  Place(Frame1, 120, 120, 2655, 1455);
  Place(Frame2, 120, 1680, 2655, 1455);
  Label1 = Named(new QLabel("Heater1 PWM", Frame1), "Label1");
  Label2 = Named(new QLabel("Heater2 PWM", Frame2), "Label2");
  Place(Label1, 240, 360, 1200, 195);
  // Both labels share coordinates because each is placed inside its own frame.
  Place(Label2, 240, 360, 1200, 195);
  constexpr const char* kTempCaptions[2] = {"Remote1 = ", "Remote2 = "};
  const std::array<QGroupBox*, 2> frames{Frame1, Frame2};
  for (int i = 0; i < 2; ++i) {
    const auto n = static_cast<std::size_t>(i);
    sldHeater[n] = Named(new kit::GSlider(Qt::Horizontal, frames[n]), "sldHeater", i);
    Place(sldHeater[n], 240, 600, 2175, 375);
    // As wide as the slider: the timer's text ("Remote1 = -20.25°C") is longer than the caption.
    lblTemp[n] = Named(new QLabel(kTempCaptions[n], frames[n]), "lblTemp", i);
    Place(lblTemp[n], 240, 1080, 2175, 195);
    connect(sldHeater[n], &kit::GSlider::Change, this, [this, i] { sldHeater_Change(i); });
  }
  cmdClose = Named(new QPushButton("Close", this), "cmdClose");
  Place(cmdClose, 600, 3360, 1695, 375);
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmHeaters::Form_Load() {
  SetFormSize(this, kWidthTwips, kHeightTwips);
  const std::int16_t status = ReadHeaterLevels();
  // Only a real adapter reports levels; otherwise (simulation, another link, a failed read) the
  // transfer buffer holds other bytes and the sliders start at 0.
  const bool levels = !gSimulationMode && gLinkType == LinkUSB && status == 0;
  for (std::size_t i = 0; i < sldHeater.size(); ++i)
    sldHeater[i]->setValue(levels ? gTransferBuffer[i] / 2.0 : 0.0);
  gHeatersOpen = true;
}

void frmHeaters::Form_Unload() { gHeatersOpen = false; }

void frmHeaters::sldHeater_Change(int index) {
  // The slider's value is rounded halves-to-even before it is sent, so 12.5 goes out as 12;
  // indices 0 and 1 become heaters 1 and 2.
  auto level = static_cast<std::int32_t>(num::RoundEven(sldHeater[static_cast<std::size_t>(index)]->value()));
  SetHeaterLevel(index + 1, level);
}

void frmHeaters::cmdClose_Click() { windows::Unload(this); }

void SetHeaterLabels(const std::string& remote1, const std::string& remote2) {
  // With no heater window loaded, the texts are dropped.
  if (auto* form = windows::Find<frmHeaters>()) {
    form->lblTemp[0]->setText(QString::fromStdString(remote1));
    form->lblTemp[1]->setText(QString::fromStdString(remote2));
  }
}

}  // namespace qmx
