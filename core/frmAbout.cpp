/*
 * Builds the About window: captions and two clickable labels in a group box, with OK below. The
 * load step writes the version line, sizes and shows the window, then moves it relative to the
 * main window; a link click opens its page and turns it purple, and OK unloads the window.
 */
#include "core/frmAbout.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include "core/FormBuild.h"
#include "core/Version.h"
#include "core/frmMain.h"
#include "platform/runtime/Shell.h"

namespace qmx {
namespace {

const QColor kLinkBlue(0, 0, 192);
const QColor kVisitedPurple(128, 0, 128);

void SetTextColour(QLabel* label, const QColor& colour) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

LinkLabel* MakeLink(const char* name, const QString& text, QWidget* parent) {
  auto* link = Named(new LinkLabel(text, parent), name);
  link->setCursor(Qt::PointingHandCursor);
  SetTextColour(link, kLinkBlue);
  return link;
}

}  // namespace

// Only the left button emits clicked; every press is still passed on to QLabel.
void LinkLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit clicked();
  QLabel::mousePressEvent(event);
}

frmAbout::frmAbout() {
  setObjectName("frmAbout");
  setWindowTitle("About the  RVZ5180 Software");
  auto* frame = Named(new QGroupBox(this), "Frame1");
  auto* grid = new QGridLayout(frame);
  Label1 = Named(new QLabel(frame), "Label1");
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  Label2 = Named(Caption("Kestrani Inc. designs and makes the QMX6410 and its evaluation board.", frame), "Label2");
  Label4 = Named(Caption("For information on Systems Management devices click", frame), "Label4");
  lblSensorInfo = MakeLink("lblSensorInfo", "here", frame);
  Label5 = Named(Caption("Visit the KTN website at", frame), "Label5");
  Label6 = MakeLink("Label6", "www.kestrani.example", frame);
  grid->addWidget(Label1, 0, 0, 1, 2);
  grid->addWidget(Label2, 1, 0, 1, 2);
  grid->addWidget(Label4, 2, 0);
  // A link is as wide as its text, so only its text reacts.
  grid->addWidget(lblSensorInfo, 2, 1, Qt::AlignLeft);
  grid->addWidget(Label5, 3, 0);
  grid->addWidget(Label6, 3, 1, Qt::AlignLeft);
  // The links' column takes the spare width, so each link stays at the left next to its caption.
  grid->setColumnStretch(1, 1);
  cmdOK = Named(new QPushButton("OK", this), "cmdOK");
  auto* outer = new QGridLayout(this);
  outer->addWidget(frame, 0, 0, 1, 2);
  outer->addWidget(cmdOK, 1, 1);
  // The stretching first column pushes OK to the right under the frame.
  outer->setColumnStretch(0, 1);
  connect(lblSensorInfo, &LinkLabel::clicked, this, &frmAbout::lblSensorInfo_Click);
  connect(Label6, &LinkLabel::clicked, this, &frmAbout::Label6_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
}

void frmAbout::Form_Load() {
  Label1->setText(QString("QMX6410 Evaluation Software Version %1.%2.%3")
                      .arg(kVersionMajor)
                      .arg(kVersionMinor)
                      .arg(kVersionRevision));
  // Sized to its contents before showing, so the host builds its frame around that size.
  adjustSize();
  windows::Show(this);
  // Centred on the main window, 1500 twips above its middle, in the child area's coordinates.
  // Kept inside the area where it fits there.
  QWidget* outer = parentWidget() ? parentWidget() : this;
  if (gMainWindow != nullptr) {
    const QSize main = gMainWindow->frameGeometry().size();
    const QSize own = outer->frameGeometry().size();
    // With a 1200 x 900 main frame and a 400 x 300 window, Px(1500) is 100, so the place is (400,
    // 200).
    windows::MoveTo(this, {main.width() / 2 - own.width() / 2, main.height() / 2 - own.height() / 2 - Px(1500)});
  }
}

void frmAbout::Label6_Click() {
  rt::OpenUrl(kHomePage);
  // The purple lasts only while this window is loaded: loading it anew builds the link blue again.
  SetTextColour(Label6, kVisitedPurple);
}

void frmAbout::lblSensorInfo_Click() {
  rt::OpenUrl(kSensorPage);
  SetTextColour(lblSensorInfo, kVisitedPurple);
}

void frmAbout::cmdOK_Click() { windows::Unload(this); }

}  // namespace qmx
