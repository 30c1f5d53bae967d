// The PECI Configuration window: collects its changes and writes them on Apply or OK.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <array>
#include <string>
#include <string_view>

#include "core/WindowRegistry.h"
#include "platform/kit/UpDown.h"

namespace qmx {

// A signed register byte as the number boxes show it: 0x80 -> "-128", 0x20 -> "32".
std::string SignedByteText(int registerValue);
// A number box's value: the number at the start of its text to the nearest whole number, halves
// to even; 0 when there is none.
double BoxNumber(std::string_view text);
// The register byte of a signed box; numbers beyond -128 to 127 are held at the nearer end.
int SignedBoxByte(std::string_view text);
// The hysteresis field, held within 0 to 15 so that it never reaches the register's upper bits.
int HysteresisField(std::string_view text);

class frmPECI : public Form {
  Q_OBJECT
 public:
  frmPECI();
  void Form_Load() override;

  void cmdApply_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  QTabWidget* SSTab1;
  QGroupBox *Frame3, *Frame1, *Frame2;
  QCheckBox* chkPECIMonitor;
  QComboBox *cmbAveraging, *cmbTrange, *cmbCPUCount;
  std::array<QComboBox*, 4> cmbDomain{};
  QLineEdit *txtHyst, *txtTcontrol, *txtTmin;
  std::array<QLineEdit*, 4> txtOffset{};
  kit::UpDown *UpDown1, *UpDown2, *UpDown3, *UpDown4, *UpDown5, *UpDown6, *UpDown7;
  std::array<QLabel*, 10> Label2{};  // captions of the "General" and "CPU/Domain" frames
  std::array<QLabel*, 4> Label1{};   // captions of the "Offset" frame
  QPushButton *cmdOK, *cmdCancel, *cmdApply;

  static constexpr int kWidthTwips = 8220;
  static constexpr int kHeightTwips = 7260;

 private:
  QGroupBox* BuildGeneralFrame();
  QGroupBox* BuildDomainFrame();
  QGroupBox* BuildOffsetFrame();
  // A number box with its spin buttons, side by side.
  QWidget* NumberBox(QLineEdit*& box, const QString& name, kit::UpDown*& spin, const QString& spinName, int minimum,
                     int maximum);
};

}  // namespace qmx
