// The automatic fan control window: each fan's controlling sources, minimum, maximum and manual
// duty and MIN flag, the Remote and Local Tmin, Trange, hysteresis and THERM limits, every edit
// written to the chip at once, and the fan's temperature-to-duty transfer curves with their
// hysteresis steps and live operating points.
#pragma once

#include <array>
#include <cstdint>

#include "core/WindowRegistry.h"
#include "monitor/AutoGraphPoints.h"
#include "monitor/FanControl.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kit {
class Strip;
class UpDown;
}  // namespace kit

namespace qmx {

class frmAutoGraph : public Form {
  Q_OBJECT
 public:
  static constexpr int kTempTabs = 5;   // Remote, Local, PECI, TH1, TH2
  static constexpr int kSpinTabs = 2;   // only Remote and Local have settings of their own

  frmAutoGraph();

  void Form_Load() override;
  void Form_Unload() override;
  void cmdCancel_Click();

  // Settings.
  void ClearFanRecords();
  void GetTempSettings();
  void ReadFanSettings();
  void FillSourceEntry(std::int16_t Bit, SourceEntry& Entry, std::int16_t Fan);
  void CheckSourceBox(std::int16_t Fan, std::int16_t Code);
  // ReadFanSettings, then DrawTransferCurves.
  void Refresh();
  void tbPWM_Click(std::int16_t PreviousTab);

  // The user's edits; each writes its register at once.
  void txtMinPWM_Change(std::int16_t Index);
  void txtMaxPWM_Change(std::int16_t Index);
  void txtManualPWM_Change(std::int16_t Index);
  void chkMinSpeed_Click(std::int16_t Index);
  void chkPWM1Con_Click(std::int16_t Index);
  void chkPWM2Con_Click(std::int16_t Index);
  void txtTmin_Change(std::int16_t Index);
  void txtTHERM_Change(std::int16_t Index);
  void txtTminHyst_Change(std::int16_t Index);
  void cmbTrange_Click(std::int16_t Index);

  // The plot (frmAutoGraphPlot.cpp). The master timer calls PlotAFCTemps every 0.5 s.
  void PlotAFCTemps();
  void DrawTransferCurves();
  void SetGraphCaptions(std::int16_t Fan);
  float GetRampSpan(std::int16_t Fan, std::int16_t Source) const;
  float GetPWMAtTherm(std::int16_t Fan, std::int16_t Source) const;
  void PlotCurvePoints(TransferTables& Tables, std::int16_t& Count);

  FanRecordSet FanRecords{};
  bool Loaded = false;

  QTabWidget* tbTemp;
  std::array<QLineEdit*, kTempTabs> txtTmin{};
  std::array<QComboBox*, kTempTabs> cmbTrange{};
  std::array<QLineEdit*, kTempTabs> txtTminHyst{};
  std::array<QLineEdit*, kTempTabs> txtTHERM{};
  std::array<kit::UpDown*, kSpinTabs> udTmin{}, udTminHyst{}, udTHERM{};

  QTabWidget* tbPWM;
  std::array<QLineEdit*, kFanCount> txtMinPWM{}, txtMaxPWM{}, txtManualPWM{};
  std::array<kit::UpDown*, kFanCount> udMinPWM{}, udMaxPWM{}, udManualPWM{};
  std::array<QCheckBox*, kFanCount> chkMinSpeed{};
  std::array<QCheckBox*, kSourceSlots> chkPWM1Con{}, chkPWM2Con{};

  kit::Strip* stpGraph;
  QPushButton* cmdCancel;

 private:
  void BuildTempTab(int index);
  void BuildFanTab(int fan);
  void BuildGraph();
  std::array<QCheckBox*, kSourceSlots>& SourceBoxes(int fan) { return fan == 0 ? chkPWM1Con : chkPWM2Con; }
  // Writes the typed duty of a box, then shows what the chip holds.
  void WriteDuty(QLineEdit* box, std::int32_t reg);
  void WriteSources(int fan);
  int CurrentFan() const;
};

}  // namespace qmx
