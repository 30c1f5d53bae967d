// The graph window "Graphing": six strip charts, one shown at a time, fed by the master timer.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <cstdint>

#include "core/WindowRegistry.h"
#include "monitor/GraphSubs.h"
#include "platform/kit/Strip.h"
#include "platform/kit/UpDown.h"

namespace qmx {

class frmGraph : public Form {
  Q_OBJECT
 public:
  frmGraph();
  void Form_Load() override;
  void Form_Unload() override;
  void cmbGraph_Click();
  void txtUpdate_Change();

  QLabel* lblSelectGraph;
  QComboBox* cmbGraph;
  QLabel* lblUpdateRate;
  QLineEdit* txtUpdate;
  kit::UpDown* UpDown1;
  GraphCharts stpGraph{};

 private:
  void ShowGraph(std::int16_t index);
};

}  // namespace qmx
