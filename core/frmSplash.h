// The splash window: product, version and the device search's progress while the main window loads.
#pragma once

#include <QLabel>
#include <QWidget>

namespace qmx {

class frmSplash : public QWidget {
  Q_OBJECT
 public:
  frmSplash();
  void Form_Load();

  // The progress bar's width in twips; the bar is drawn at that width.
  void SetProgressWidth(int twips);
  int ProgressWidth() const { return progressTwips_; }
  static constexpr int kProgressDesignWidth = 5535;

  QLabel* Image1;
  QLabel* Image2;
  QLabel* lblProductName;
  QLabel* lblVersion;
  QLabel* lblPlatform;
  QLabel* lblProgInfo;
  QLabel* lblProgress;

 private:
  int progressTwips_ = 0;
};

inline frmSplash* gSplash = nullptr;

}  // namespace qmx
