#pragma once

#include <QWidget>

#include "ui/padcalculator.h"

class QLabel;

// Where a drop-down of `popup` size goes for an input at `anchor` (both in
// global coordinates) on a screen whose free area is `screen`: below the
// input, left edges aligned; above it when there is no room below; moved
// left and up as far as needed to stay on the screen.
QPoint popupPosition(const QRect& anchor, const QSize& popup, const QRect& screen);

// The calculator pad that drops down from a numeric input, built like Qt's
// calendar popup: a Qt::Popup window owned by the input, which it tells
// about a number to take through numberTaken. Closing it in any other way
// (Esc, a click elsewhere) takes nothing.
class CalculatorPad : public QWidget {
  Q_OBJECT

 public:
  explicit CalculatorPad(QWidget* owner);

  // The button of the owner that drops the pad down. A click on it while the
  // pad is open closes the pad and takes its number (0 for "Error").
  void setDropButton(QWidget* button) { m_dropButton = button; }

  // Starts a new calculation from `start` and shows the pad under `anchor`.
  void popUp(double start, QWidget* anchor);

  QString displayText() const;

 signals:
  void numberTaken(double value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void addKeys();
  void press(PadKey key);
  void take(double value);

  PadCalculator m_calculator;
  QLabel* m_display = nullptr;
  QWidget* m_dropButton = nullptr;
};
