/*
 * Builds the data-logging window: three framed groups of channel check boxes laid out from the
 * channel table, an interval box with spin buttons, and four buttons. Loading copies the interval,
 * the logging state and each channel's availability and selection into the controls. The Log
 * button either stops logging or starts it from the ticked boxes and the interval text.
 * StopLogging can be called whether or not the window is open.
 */
#include "monitor/frmLogging.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/FormBuild.h"
#include "core/frmMain.h"
#include "monitor/DataLog.h"
#include "platform/runtime/NumberText.h"

namespace qmx {
namespace {

constexpr const char* kGroupCaptions[3] = {"Temperature Values", "Fan Values", "Voltage Values"};
// These are stretch factors for the three frames: the voltage frame gets twice the width of each
// other frame.
constexpr int kGroupColumns[3] = {1, 1, 2};
constexpr int kGroupRows = 12;  // the longest frame's column: every frame's boxes line up row by row

void SetStatus(const char* text) {
  // Without a main window, the status text is dropped.
  if (gMainWindow != nullptr) gMainWindow->SetStatusText(text);
}

}  // namespace

frmLogging::frmLogging() {
  setObjectName("frmLogging");
  setWindowTitle("Data Logging");

  auto* frames = new QHBoxLayout;
  std::array<QGridLayout*, 3> grids{};
  std::array<int, 3> counts{};
  for (std::size_t g = 0; g < fraGroup.size(); ++g) {
    fraGroup[g] = Named(new QGroupBox(kGroupCaptions[g], this), "fraGroup", static_cast<int>(g));
    grids[g] = new QGridLayout(fraGroup[g]);
    grids[g]->setVerticalSpacing(2);
    // Stretching the row after the last one keeps the boxes packed at the top.
    grids[g]->setRowStretch(kGroupRows, 1);
    frames->addWidget(fraGroup[g], kGroupColumns[g]);
  }
  for (int i = 0; i < kLogChannelCount; ++i) {
    const LogChannelInfo& info = LogChannelAt(i);
    const auto g = static_cast<std::size_t>(info.Group);
    chkLog[static_cast<std::size_t>(i)] = Named(new QCheckBox(info.Caption, fraGroup[g]), "chkLog", i);
    const int n = counts[g]++;
    // Boxes fill a column of 12 before starting the next, so a group's fourteenth box (n = 13)
    // goes to row 1, column 1.
    grids[g]->addWidget(chkLog[static_cast<std::size_t>(i)], n % kGroupRows, n / kGroupRows);
  }

  lblLogInt = Named(new QLabel("Interval (ms)", this), "lblLogInt");
  // The spin buttons stand against the box's right edge, so both share a holder of their own.
  auto* intervalHolder = new QWidget(this);
  txtLogInt = Named(new QLineEdit(intervalHolder), "txtLogInt");
  UpDown1 = Named(new kit::UpDown(intervalHolder), "UpDown1");
  UpDown1->setBuddy(txtLogInt);
  UpDown1->setRange(kLogIntervalMin, kLogIntervalMax);
  UpDown1->setIncrement(1);
  // The box's own height hint sets the holder's height.
  const int boxHeight = txtLogInt->sizeHint().height();
  txtLogInt->setGeometry(0, 0, 64, boxHeight);
  // The holder is the box's 64 pixels plus the spin buttons' width.
  intervalHolder->setFixedSize(64 + UpDown1->width(), boxHeight);

  cmdSelectAll = Named(new QPushButton("Select  All", this), "cmdSelectAll");
  cmdDeselectAll = Named(new QPushButton("Deselect All", this), "cmdDeselectAll");
  cmdLogData = Named(new QPushButton(kLogStartCaption, this), "cmdLogData");
  cmdClose = Named(new QPushButton("Close", this), "cmdClose");

  auto* controls = new QGridLayout;
  controls->addWidget(lblLogInt, 0, 0);
  controls->addWidget(intervalHolder, 0, 1);
  controls->setColumnStretch(2, 1);
  controls->addWidget(cmdSelectAll, 0, 3);
  controls->addWidget(cmdDeselectAll, 0, 4);
  controls->addWidget(cmdLogData, 1, 3);
  controls->addWidget(cmdClose, 1, 4);
  // The button keeps one width for both of its captions.
  cmdLogData->setMinimumWidth(
      std::max(cmdLogData->sizeHint().width(), cmdLogData->fontMetrics().horizontalAdvance(kLogStopCaption) + 24));

  auto* outer = new QVBoxLayout(this);
  outer->addLayout(frames, 1);
  outer->addLayout(controls);

  connect(cmdSelectAll, &QPushButton::clicked, this, [this] { cmdSelectAll_Click(); });
  connect(cmdDeselectAll, &QPushButton::clicked, this, [this] { cmdDeselectAll_Click(); });
  connect(cmdLogData, &QPushButton::clicked, this, [this] { cmdLogData_Click(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
}

void frmLogging::Form_Load() {
  SetFormSize(this, kWidthTwips, kHeightTwips);
  txtLogInt->setText(QString::fromStdString(num::Text(static_cast<double>(gLogInterval))));
  cmdLogData->setText(gLogActive ? kLogStopCaption : kLogStartCaption);
  for (std::size_t i = 0; i < chkLog.size(); ++i) {
    const LogChannel& channel = gLogChannel[i];
    // Only an Available of exactly 1.0 enables a box; an unavailable channel is shown unticked
    // whatever its Selected value.
    chkLog[i]->setEnabled(channel.Available == 1.0);
    chkLog[i]->setChecked(channel.Available == 1.0 && channel.Selected == 1.0);
  }
}

void frmLogging::cmdSelectAll_Click() {
  // Disabled boxes stay as they are.
  for (QCheckBox* box : chkLog)
    if (box->isEnabled()) box->setChecked(true);
}

void frmLogging::cmdDeselectAll_Click() {
  // Clears every box, disabled ones too.
  for (QCheckBox* box : chkLog) box->setChecked(false);
}

void frmLogging::cmdLogData_Click() {
  if (gLogActive) {
    StopLogging();
    return;
  }
  std::array<bool, kLogChannelCount> ticked{};
  for (std::size_t i = 0; i < chkLog.size(); ++i) ticked[i] = chkLog[i]->isChecked();
  // On any result other than Started, the caption and status bar are left unchanged.
  if (StartLogging(ticked, txtLogInt->text().toStdString()) != LogStart::Started) return;
  cmdLogData->setText(kLogStopCaption);
  SetStatus("Logging Enabled");
}

void frmLogging::cmdClose_Click() { windows::Unload(this); }

void StopLogging() {
  gLogActive = false;
  SetStatus("Ready");
  // The flag is cleared before the caption changes, whether or not the window is loaded.
  if (auto* form = windows::Find<frmLogging>()) form->cmdLogData->setText(kLogStartCaption);
}

}  // namespace qmx
