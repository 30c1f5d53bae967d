/*
 * Draws the toolbar images and the window icon with QPainter onto transparent pixmaps, so no image
 * files are needed. ToolbarIcon compares the key against fixed names in turn, and any key that
 * matches none of them, empty or not, gets the bell from the final branch. AppIcon draws one
 * design in a 32-unit space at three pixmap sizes, scaling the painter for each, and collects them
 * in one icon.
 */
#include "core/ToolbarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

namespace qmx {

QIcon ToolbarIcon(const QString& key) {
  QPixmap pixmap(16, 16);
  // A new QPixmap's contents are undefined, so filling it with transparent first lets the toolbar
  // background show around the shapes.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor ink(40, 60, 110);
  // This pen outlines every shape drawn later until a branch sets another pen.
  p.setPen(QPen(ink, 1.2));
  if (key == "Save") {  // a floppy disk
    p.setBrush(QColor(70, 110, 190));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 2, 8, 4.5));
    p.setBrush(QColor(220, 220, 220));
    p.drawRect(QRectF(4, 9, 8, 5));
  } else if (key == "FanControl") {  // a fan with three blades
    p.setBrush(QColor(90, 150, 220));
    for (int i = 0; i < 3; ++i) {
      p.save();
      p.translate(8, 8);
      // Each pass rotates about the centre (8, 8) by 0, 120 and 240 degrees; save and restore stop
      // the rotations adding up from blade to blade.
      p.rotate(i * 120);
      p.drawEllipse(QRectF(-2.5, -7, 5, 7));
      p.restore();
    }
    p.setBrush(ink);
    p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
  } else if (key == "Graph") {  // a trace over axes
    p.drawLine(QPointF(2, 1), QPointF(2, 14));
    p.drawLine(QPointF(2, 14), QPointF(15, 14));
    p.setPen(QPen(QColor(200, 40, 40), 1.6));
    p.drawPolyline(QPolygonF({{3, 11}, {6, 6}, {9, 9}, {12, 3}, {15, 5}}));
  } else if (key == "RegMap") {  // a table of cells
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    for (double y : {5.5, 9.5}) p.drawLine(QPointF(1.5, y), QPointF(14.5, y));
    p.drawLine(QPointF(6, 1.5), QPointF(6, 14.5));
  } else if (key == "Switches") {  // a slide switch
    p.setBrush(QColor(230, 230, 230));
    p.drawRoundedRect(QRectF(1.5, 5, 13, 6), 3, 3);
    p.setBrush(QColor(60, 160, 80));
    p.drawEllipse(QPointF(11, 8), 2.5, 2.5);
  } else if (key == "Config") {  // a gear
    p.setBrush(QColor(150, 150, 160));
    QPainterPath gear;
    // Sixteen points alternate between radius 5.2 and 7.0 every 22.5 degrees (pi / 8), giving
    // eight teeth; i = 1 lands at radius 7.0 at 22.5 degrees.
    for (int i = 0; i < 16; ++i) {
      const double a = i * M_PI / 8;
      const double r = (i % 2) ? 7.0 : 5.2;
      const QPointF pt(8 + r * std::cos(a), 8 + r * std::sin(a));
      if (i == 0) gear.moveTo(pt);
      else gear.lineTo(pt);
    }
    gear.closeSubpath();
    p.drawPath(gear);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 8), 2, 2);
  } else if (key == "GPIO") {  // a connector with pins
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(QRectF(2, 5, 12, 6));
    p.setPen(QPen(QColor(230, 190, 60), 1.5));
    for (double x : {4.0, 7.0, 10.0, 13.0}) p.drawLine(QPointF(x - 0.5, 1), QPointF(x - 0.5, 5));
  } else if (key == "Heaters") {  // heat waves over a plate
    p.setPen(QPen(QColor(220, 80, 30), 1.4));
    for (double x : {4.0, 8.0, 12.0}) {
      QPainterPath wave;
      wave.moveTo(x, 11);
      wave.cubicTo(x - 2, 8, x + 2, 6, x, 2);
      p.drawPath(wave);
    }
    p.setPen(QPen(ink, 1.5));
    p.drawLine(QPointF(1, 14), QPointF(15, 14));
  } else if (key == "AFC") {  // a transfer curve: flat, ramp, flat
    p.drawLine(QPointF(1.5, 1), QPointF(1.5, 14.5));
    p.drawLine(QPointF(1.5, 14.5), QPointF(15, 14.5));
    p.setPen(QPen(QColor(40, 140, 60), 1.6));
    p.drawPolyline(QPolygonF({{2, 12}, {6, 12}, {11, 4}, {15, 4}}));
  } else {  // the alert bell
    p.setBrush(QColor(240, 190, 40));
    QPainterPath bell;
    bell.moveTo(3, 12);
    bell.cubicTo(4, 10, 4, 3, 8, 3);
    bell.cubicTo(12, 3, 12, 10, 13, 12);
    bell.closeSubpath();
    p.drawPath(bell);
    p.setBrush(ink);
    p.drawEllipse(QPointF(8, 13.5), 1.5, 1.5);
  }
  return QIcon(pixmap);
}

QIcon AppIcon() {
  QIcon icon;
  for (int size : {16, 32, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The scale lets one set of coordinates serve all three sizes: at 16 each unit is half a
    // pixel, and at 64 each unit is two pixels.
    p.scale(size / 32.0, size / 32.0);
    // Pins on all four sides of a dark package, a blue mark and a gauge needle on top.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 200, 205));
    for (int i = 0; i < 4; ++i) {
      // Pins start at 8.5, 13, 17.5 and 22 and are 2 wide each, so the last ends at 24, inside the
      // package's span from 6 to 26.
      const double at = 8.5 + i * 4.5;
      p.drawRect(QRectF(at, 1, 2, 6));
      p.drawRect(QRectF(at, 25, 2, 6));
      p.drawRect(QRectF(1, at, 6, 2));
      p.drawRect(QRectF(25, at, 6, 2));
    }
    p.setBrush(QColor(35, 40, 55));
    p.drawRoundedRect(QRectF(6, 6, 20, 20), 2.5, 2.5);
    p.setBrush(QColor(70, 140, 230));
    p.drawEllipse(QPointF(16, 16), 6.5, 6.5);
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16, 16), QPointF(19.5, 11.5));
    // The painter is ended before addPixmap, so the drawing is finished and the pixmap is no
    // longer being painted when the icon takes it.
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace qmx
