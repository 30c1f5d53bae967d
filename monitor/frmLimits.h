// "Status and Limits": the status lights and alert masks on the first tab, and six gauges whose
// needles follow the measurements and whose sliders are the chip's limit registers.
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <array>

#include "core/WindowRegistry.h"
#include "monitor/LimitFormSubs.h"
#include "platform/kit/LGauge.h"
#include "platform/kit/Toggle.h"

namespace qmx {

class frmLimits : public Form {
  Q_OBJECT
 public:
  frmLimits();
  void Form_Load() override;
  void Form_Unload() override;

  void cmdClose_Click();
  void ggeRemote_LimitDragged();
  void ggeLocal_LimitDragged();
  void ggePECI_LimitDragged();
  void ggeFan_LimitDragged();
  void ggeTH1_LimitDragged();
  void ggeTH2_LimitDragged();
  void chkMask_Click(std::int16_t Index);

  QTabWidget* SSTab1;
  QGroupBox* Frame3;  // Status
  QGroupBox* Frame4;  // Temp Limits
  QGroupBox* Frame5;  // Tach Limit
  QGroupBox* Frame1;  // THLimits
  kit::LGauge* ggeRemote;
  kit::LGauge* ggeLocal;
  kit::LGauge* ggePECI;
  kit::LGauge* ggeFan;
  kit::LGauge* ggeTH1;
  kit::LGauge* ggeTH2;
  std::array<QLabel*, 6> Label6{};
  std::array<kit::Toggle*, kStatusLightCount> tglTempAlert{};
  std::array<QCheckBox*, kMaskBoxCount> chkMask{};
  std::array<QLabel*, 6> lblTemp{};  // indices 0, 1, 2, 4 and 5; 3 does not exist
  std::array<QLabel*, 22> lblTherm{};
  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label4;
  QLabel* Label5;
  QPushButton* cmdClose;
  // The TH limit codes last read, per TH gauge (sliders 2, 3, 4): an untouched slider writes these back.
  std::array<std::array<std::int16_t, 3>, 2> THCodesShown{};

  static constexpr int kWidthTwips = 6960;
  static constexpr int kHeightTwips = 7110;

 private:
  void BuildStatusTab();
  void BuildGauges();
  void LoadMaskBoxes();
};

}  // namespace qmx
