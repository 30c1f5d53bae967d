// The About window: name, version and the maker's two web links.
#pragma once

#include <QLabel>
#include <QPushButton>

#include "core/WindowRegistry.h"

namespace qmx {

// A label that reports clicks and shows a pointing hand: the About window's web links.
class LinkLabel : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

class frmAbout : public Form {
  Q_OBJECT
 public:
  frmAbout();
  void Form_Load() override;
  void Label6_Click();
  void lblSensorInfo_Click();
  void cmdOK_Click();

  static constexpr const char* kHomePage = "https://www.kestrani.example/";
  static constexpr const char* kSensorPage = "https://www.kestrani.example/products/systems-management/";

  QLabel* Label1;
  QLabel* Label2;
  QLabel* Label4;
  LinkLabel* lblSensorInfo;
  QLabel* Label5;
  LinkLabel* Label6;
  QPushButton* cmdOK;
};

}  // namespace qmx
