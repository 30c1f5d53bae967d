/*
 * Builds the four-tab status and limits window. The first tab lays out status lights and mask
 * boxes from a table of groups, and the other three hold gauges whose sliders are the limits. An
 * event filter on each page keeps that tab's frame at fixed tab-control coordinates. Loading reads
 * the limits and the mask registers; dragging a slider writes that gauge's limits, and clicking a
 * mask box rewrites the whole mask register its group shares. The constructor builds the status
 * tab and gauges before connecting, because the connections take the pointers those builders set.
 */
#include "monitor/frmLimits.h"

#include <QEvent>
#include <QTabBar>

#include "core/FormBuild.h"
#include "core/General.h"
#include "core/USBStuff.h"

namespace qmx {
namespace {

constexpr const char* kGaugeTip = "Drag the sliders to change the limits";
constexpr const char* kLightTip = "Interrupt Status: Green=OK, Red=Bad, Invisible=Disabled";

// Every tab's frame stands at the same place, given in the tab control's own coordinates.
constexpr int kFrameLeft = 360, kFrameTop = 720, kFrameWidth = 6135, kFrameHeight = 4815;
constexpr int kGaugeTop = 720, kGaugeHeight = 3735, kGaugeLabelTop = 480;
constexpr int kRowPitch = 240, kLabelGap = 45;
constexpr int kLightWidth = 255, kLightHeight = 180, kMaskSide = 255;
constexpr int kHeadingWidth = 1215;

// One row of the "Status" tab: its label (array and index) and caption; the light is the row's
// running number, the mask box the running number among the rows that have one.
struct Row {
  bool therm;  // lblTherm, else lblTemp
  int label;
  const char* caption;
  bool mask;
};
// A heading and its column of rows. Rows start one pitch below the heading and step kRowPitch
// twips apart, so the General group's rows sit at 720, 960, 1200 and on.
struct Group {
  const char* heading;
  int headingTop;
  int headingLeft;
  int labelLeft;  // the row labels run from here to just left of the lights
  int lightLeft;
  int maskLeft;
  std::initializer_list<Row> rows;
};

// Read in order, the table gives 27 lights and 19 mask boxes. The running numbers count across
// groups, so the first mask box is TACH in ALERT 1 and FAULT 4's CLIM carries light 24.
const Group kGroups[] = {
    {"General", 480, 960, 120, 1320, 0,
     {{false, 1, "RDY", false}, {false, 0, "PWRGD", false}, {false, 2, "ALERT", false},
      {false, 4, "FAULT", false}, {false, 5, "PH3_ON", false}, {true, 6, "PH4_ON", false}}},
    {"ALERT 1", 480, 2880, 1680, 3240, 3600,
     {{true, 0, "TACH", true}, {true, 1, "PECI_COMM", true}, {true, 2, "PECI_DATA", true},
      {true, 3, "OC_CHNG", true}, {true, 4, "OC1", false}, {true, 5, "OC2", false}}},
    {"ALERT 2", 480, 4680, 3900, 5100, 5400,
     {{true, 7, "REMOTE", true}, {true, 8, "LOCAL", true}, {true, 9, "TH1", true}, {true, 10, "TH2", true},
      {true, 11, "PECI", true}, {true, 12, "ICPU", true}, {true, 13, "DIODE", true}}},
    {"FAULT 3", 2880, 960, 120, 1380, 1680,
     {{true, 14, "REMOTE", true}, {true, 15, "LOCAL", true}, {true, 16, "TH1", true}, {true, 17, "TH2", true},
      {true, 18, "PECI", true}}},
    {"FAULT 4", 2880, 2880, 1980, 3240, 3600,
     {{true, 19, "CLIM", true}, {true, 20, "PWRGD_FLT", true}, {true, 21, "CROWBAR", true}}},
};

// Keeps a tab page's frame where the design puts it in the tab control's own coordinates. The page
// itself sits below the tab bar and inside the pane's border, known only once the control is laid
// out: the frame is placed again whenever the page is shown or resized.
class FrameOnTabControl : public QObject {
 public:
  FrameOnTabControl(QTabWidget* tabs, QWidget* page, QWidget* frame)
      : QObject(page), tabs_(tabs), page_(page), frame_(frame) {
    // The filter is owned by the page through its QObject parent, so it is destroyed with the
    // page.
    page->installEventFilter(this);
    // Until the first layout: the page's top is about the tab bar's height down.
    Place(frame, kFrameLeft, kFrameTop - Twips(tabs->tabBar()->sizeHint().height()), kFrameWidth, kFrameHeight);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == page_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize ||
                             event->type() == QEvent::Move)) {
      // Subtracting the page's offset within the tab control from the design point gives the
      // frame's place inside the page, so its position on the tab control stays the same whatever
      // room the tab bar and border take.
      const QPoint pageOnTabs = page_->mapTo(tabs_, QPoint(0, 0));
      frame_->move(QPoint(Px(kFrameLeft), Px(kFrameTop)) - pageOnTabs);
    }
    // Returning false lets the page go on handling its own show, resize and move events.
    return false;
  }

 private:
  QTabWidget* tabs_;
  QWidget* page_;
  QWidget* frame_;
};

QGroupBox* TabFrame(QTabWidget* tabs, const char* tab, const char* name) {
  // The page has no parent until addTab takes it into the tab control.
  auto* page = new QWidget;
  tabs->addTab(page, tab);
  auto* frame = Named(new QGroupBox(page), name);
  new FrameOnTabControl(tabs, page, frame);
  return frame;
}

// One colour per kind of limit on every gauge, whichever slider number carries it.
const QColor kLowColour(0x15, 0x65, 0xC0);
const QColor kHighColour(0xE6, 0x6A, 0x00);
const QColor kThermColour(0xC6, 0x28, 0x28);

// Slider 4 always carries the third limit; the low and high slider numbers are passed in because
// the TH gauges swap them.
void LowHighTherm(kit::LGauge* gauge, int low, int high, const QString& therm, const QString& unit) {
  gauge->setSliderRole(low, kLowColour, "Low limit", unit);
  gauge->setSliderRole(high, kHighColour, "High limit", unit);
  gauge->setSliderRole(4, kThermColour, therm, unit);
}

kit::LGauge* Gauge(QGroupBox* frame, const char* name, int left, int width, double low, double high) {
  auto* gauge = Named(new kit::LGauge(frame), name);
  gauge->setRange(low, high);
  gauge->setToolTip(kGaugeTip);
  Place(gauge, left, kGaugeTop, width, kGaugeHeight);
  return gauge;
}

}  // namespace

frmLimits::frmLimits() {
  setObjectName("frmLimits");
  setWindowTitle("Status and Limits");

  SSTab1 = Named(new QTabWidget(this), "SSTab1");
  Place(SSTab1, 0, 0, 6855, 5895);
  Frame3 = TabFrame(SSTab1, "Status", "Frame3");
  Frame4 = TabFrame(SSTab1, "Temp Limits", "Frame4");
  Frame5 = TabFrame(SSTab1, "Tach Limit", "Frame5");
  Frame1 = TabFrame(SSTab1, "THLimits", "Frame1");
  // The window opens on the Status tab.
  SSTab1->setCurrentIndex(0);

  cmdClose = Named(new QPushButton("Close", this), "cmdClose");
  Place(cmdClose, 2880, 6120, 1335, 375);

  BuildStatusTab();
  BuildGauges();

  connect(cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });
  connect(ggeRemote, &kit::LGauge::LimitDragged, this, [this] { ggeRemote_LimitDragged(); });
  connect(ggeLocal, &kit::LGauge::LimitDragged, this, [this] { ggeLocal_LimitDragged(); });
  connect(ggePECI, &kit::LGauge::LimitDragged, this, [this] { ggePECI_LimitDragged(); });
  connect(ggeFan, &kit::LGauge::LimitDragged, this, [this] { ggeFan_LimitDragged(); });
  connect(ggeTH1, &kit::LGauge::LimitDragged, this, [this] { ggeTH1_LimitDragged(); });
  connect(ggeTH2, &kit::LGauge::LimitDragged, this, [this] { ggeTH2_LimitDragged(); });
  for (std::size_t i = 0; i < chkMask.size(); ++i)
    connect(chkMask[i], &QCheckBox::clicked, this, [this, i] { chkMask_Click(static_cast<std::int16_t>(i)); });
}

void frmLimits::BuildStatusTab() {
  // The five headings are created up front so that the order of kGroups assigns them Label1 to
  // Label5.
  QLabel* headings[] = {Label1 = new QLabel(Frame3), Label2 = new QLabel(Frame3), Label3 = new QLabel(Frame3),
                        Label4 = new QLabel(Frame3), Label5 = new QLabel(Frame3)};
  int light = 0;
  int mask = 0;
  int group = 0;
  for (const Group& g : kGroups) {
    QLabel* heading = Named(headings[group], QString("Label%1").arg(group + 1));
    ++group;
    heading->setText(g.heading);
    Place(heading, g.headingLeft, g.headingTop, kHeadingWidth, 255);
    int top = g.headingTop + kRowPitch;
    for (const Row& r : g.rows) {
      // A reference into the chosen array, so the new label lands at the index the table gives.
      QLabel*& label = r.therm ? lblTherm[static_cast<std::size_t>(r.label)] : lblTemp[static_cast<std::size_t>(r.label)];
      label = Named(new QLabel(r.caption, Frame3), r.therm ? "lblTherm" : "lblTemp", r.label);
      label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // A label runs to 45 twips short of its light: in General, 1320 - 45 - 120 leaves 1155
      // twips.
      Place(label, g.labelLeft, top, g.lightLeft - kLabelGap - g.labelLeft, kRowPitch);

      auto* toggle = Named(new kit::Toggle(Frame3), "tglTempAlert", light);
      toggle->setToolTip(kLightTip);
      // Centred in the row: (240 - 180) / 2 puts the light 30 twips below the row's top.
      Place(toggle, g.lightLeft, top + (kRowPitch - kLightHeight) / 2, kLightWidth, kLightHeight);
      tglTempAlert[static_cast<std::size_t>(light++)] = toggle;

      if (r.mask) {
        auto* box = Named(new QCheckBox(Frame3), "chkMask", mask);
        // The box is taller than the row, so (240 - 255) / 2 truncates to -7 and the box starts 7
        // twips above the row's top.
        Place(box, g.maskLeft, top + (kRowPitch - kMaskSide) / 2, kMaskSide, kMaskSide);
        chkMask[static_cast<std::size_t>(mask++)] = box;
      }
      top += kRowPitch;
    }
  }
}

void frmLimits::BuildGauges() {
  const char* titles[] = {"Remote", "Local", "PECI", "TACH2", "TH1", "TH2"};
  ggeRemote = Gauge(Frame4, "ggeRemote", 720, 1200, -64, 191);
  ggeLocal = Gauge(Frame4, "ggeLocal", 2520, 1200, -64, 191);
  ggePECI = Gauge(Frame4, "ggePECI", 4320, 1200, -128, 1);
  ggeFan = Gauge(Frame5, "ggeFan", 2400, 1320, 0, 12000);
  // The fan gauge has only slider 3, its minimum.
  ggeFan->setSliders({3});
  ggeFan->setSliderRole(3, kLowColour, "Minimum", "rpm");
  ggeTH1 = Gauge(Frame1, "ggeTH1", 1440, 1320, 0, 2.25);
  ggeTH2 = Gauge(Frame1, "ggeTH2", 3600, 1320, 0, 2.25);
  // Remote and Local share one labelling; PECI's third limit is titled Tcontrol instead.
  for (kit::LGauge* gauge : {ggeRemote, ggeLocal}) LowHighTherm(gauge, 2, 3, "Therm/Fault limit", "°C");
  LowHighTherm(ggePECI, 2, 3, "Tcontrol", "°C");
  for (kit::LGauge* gauge : {ggeTH1, ggeTH2}) LowHighTherm(gauge, 3, 2, "Therm/Fault limit", "V");
  const kit::LGauge* gauges[] = {ggeRemote, ggeLocal, ggePECI, ggeFan, ggeTH1, ggeTH2};
  // Each title is created in its gauge's frame with the gauge's x and width, so it stays centred
  // over the gauge at 480 twips.
  for (std::size_t i = 0; i < Label6.size(); ++i) {
    auto* label = Named(new QLabel(titles[i], gauges[i]->parentWidget()), "Label6", static_cast<int>(i));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(gauges[i]->x(), Px(kGaugeLabelTop), gauges[i]->width(), Px(255));
    Label6[i] = label;
  }
}

void frmLimits::Form_Load() {
  // gLimitsOpen is set only after the limits and mask boxes have been read.
  SetFixedFormSize(this, kWidthTwips, kHeightTwips);
  RefreshTempLimits();
  RefreshTachLimit();
  RefreshTHLimits();
  LoadMaskBoxes();
  gLimitsOpen = true;
}

void frmLimits::Form_Unload() { gLimitsOpen = false; }

void frmLimits::cmdClose_Click() { windows::Unload(this); }

void frmLimits::ggeRemote_LimitDragged() { WriteRemoteLimits(); }
void frmLimits::ggeLocal_LimitDragged() { WriteLocalLimits(); }
void frmLimits::ggePECI_LimitDragged() { WritePECILimits(); }
void frmLimits::ggeFan_LimitDragged() { WriteTachLimit(); }
void frmLimits::ggeTH1_LimitDragged() { WriteTH1Limits(); }
void frmLimits::ggeTH2_LimitDragged() { WriteTH2Limits(); }

// The boxes come from one block read; setting them is no click, so nothing is written.
void frmLimits::LoadMaskBoxes() {
  // Four consecutive registers land in gTransferBuffer; MaskBoxBit maps each box to a byte of that
  // buffer and a bit within it.
  ReadRegisterBlock(gDeviceAddress, kFirstMaskRegister, 4);
  for (int i = 0; i < kMaskBoxCount; ++i) {
    const BitPlace place = MaskBoxBit(i);
    const bool set = ((gTransferBuffer[static_cast<std::size_t>(place.byte)] >> place.bit) & 1) != 0;
    chkMask[static_cast<std::size_t>(i)]->setChecked(set);
  }
}

// Rebuilds the whole mask register from its group's boxes, keeping the bits no box owns.
void frmLimits::chkMask_Click(std::int16_t Index) {
  // Out-of-range indices return before touching chkMask.
  if (Index < 0 || Index >= kMaskBoxCount) return;
  const std::int32_t reg = MaskRegister(Index);
  std::int32_t bits = 0;
  // Every box on the same register is gathered, not only the clicked one: ticked boxes on bits 1
  // and 3 give 0x0A.
  for (int i = 0; i < kMaskBoxCount; ++i) {
    if (MaskRegister(i) != reg || !chkMask[static_cast<std::size_t>(i)]->isChecked()) continue;
    bits |= 1 << MaskBoxBit(i).bit;
  }
  UpdateRegister(gDeviceAddress, reg, MaskKeptBits(reg), bits);
}

}  // namespace qmx
