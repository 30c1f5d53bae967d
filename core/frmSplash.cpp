#include "core/frmSplash.h"

#include <QFrame>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <functional>

#include "core/Twips.h"
#include "core/USBStuff.h"
#include "core/Version.h"

namespace qmx {
namespace {

// Our own pictures: a soft blue background and a small chip logo.
QPixmap Background(int w, int h) {
  QPixmap pixmap(w, h);
  QPainter p(&pixmap);
  QLinearGradient gradient(0, 0, 0, h);
  gradient.setColorAt(0, QColor(236, 242, 252));
  gradient.setColorAt(1, QColor(196, 212, 240));
  p.fillRect(pixmap.rect(), gradient);
  p.setPen(QPen(QColor(170, 190, 225), 1));
  for (int x = -h; x < w; x += 24) p.drawLine(x, h, x + h, 0);
  return pixmap;
}

QPixmap Logo(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const int pin = size / 10;
  p.setPen(QPen(QColor(90, 90, 90), 2));
  for (int i = 0; i < 4; ++i) {
    const int at = size / 4 + i * size / 7;
    p.drawLine(at, 0, at, pin * 2);
    p.drawLine(at, size - pin * 2, at, size);
    p.drawLine(0, at, pin * 2, at);
    p.drawLine(size - pin * 2, at, size, at);
  }
  p.setBrush(QColor(40, 60, 110));
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(pin * 2, pin * 2, size - pin * 4, size - pin * 4), 4, 4);
  p.setPen(Qt::white);
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(size / 5);
  p.setFont(font);
  p.drawText(pixmap.rect(), Qt::AlignCenter, "QMX");
  return pixmap;
}

// A picture made when it is first painted: until the splash is on screen nobody sees it, and the
// window shows only once the device search lets events through.
class Picture : public QLabel {
 public:
  Picture(QWidget* parent, const char* name, const QRect& geometry, std::function<QPixmap(QSize)> make)
      : QLabel(parent), make_(std::move(make)) {
    setObjectName(name);
    setGeometry(geometry);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (picture_.isNull()) picture_ = make_(size());
    QPainter(this).drawPixmap(0, 0, picture_);
  }

 private:
  std::function<QPixmap(QSize)> make_;
  QPixmap picture_;
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, double points, bool bold) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QFont font = label->font();
  font.setPointSizeF(points);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

}  // namespace

frmSplash::frmSplash() : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("frmSplash");
  setWindowTitle(QString());
  setFixedSize(Px(7350), Px(4410));

  Image2 = new Picture(this, "Image2", rect(), [](QSize size) { return Background(size.width(), size.height()); });
  auto* border = new QFrame(this);
  border->setGeometry(rect());
  border->setFrameStyle(QFrame::Box | QFrame::Plain);

  Image1 = new Picture(this, "Image1", QRect(Px(300), Px(300), 64, 64), [](QSize size) { return Logo(size.width()); });

  lblProductName = MakeLabel(this, "lblProductName", "Product", 18, true);
  lblProductName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblProductName->setGeometry(Px(1500), Px(350), Px(5600), Px(1100));
  lblProductName->setWordWrap(true);
  lblVersion = MakeLabel(this, "lblVersion", "Version", 12, true);
  lblVersion->setGeometry(Px(1500), Px(1550), Px(5400), Px(400));
  lblPlatform = MakeLabel(this, "lblPlatform", "Windows XP/2000", 12, false);
  lblPlatform->setGeometry(Px(1500), Px(2000), Px(5400), Px(400));

  lblProgInfo = MakeLabel(this, "lblProgInfo", "x", 8.25, true);
  lblProgInfo->move(Px(900), Px(3050));
  lblProgInfo->adjustSize();
  lblProgInfo->hide();

  // The progress bar inside the rectangle of Line1 to Line4.
  auto* frame = new QFrame(this);
  frame->setGeometry(Px(900) - 2, Px(3420) - 2, Px(kProgressDesignWidth) + 4, Px(255) + 4);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  lblProgress = new QLabel(this);
  lblProgress->setObjectName("lblProgress");
  // A plain fill: cheaper to paint at each step of the bar than a style sheet.
  QPalette fill = lblProgress->palette();
  fill.setColor(QPalette::Window, QColor(128, 128, 255));
  lblProgress->setPalette(fill);
  lblProgress->setAutoFillBackground(true);
  // Each step of the bar repaints only the strip it adds: the fill already drawn stays as it was.
  lblProgress->setAttribute(Qt::WA_StaticContents);
  lblProgress->setGeometry(Px(900), Px(3420), 0, Px(255));
  lblProgress->hide();
}

void frmSplash::Form_Load() {
  move(Px(2000), Px(2000));
  lblVersion->setText(QString("Version %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision));
  lblProductName->setText(kAppTitle);
}

void frmSplash::SetProgressWidth(int twips) {
  progressTwips_ = twips;
  lblProgress->resize(Px(twips), lblProgress->height());
}

}  // namespace qmx
