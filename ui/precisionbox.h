#pragma once

#include <QLineEdit>

#include "engine/conversion.h"

class QToolButton;

// The box for the precision of the expectation fit, 3 to 7. Unlike
// QSpinBox it keeps whatever the user typed until the box is left, and even
// then only pulls a whole number back into range: a text that is no whole
// number ("-", "3.5") stays as typed and counts as the minimum.
class PrecisionBox : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int Minimum = MinPrecision;
  static constexpr int Maximum = MaxPrecision;

  explicit PrecisionBox(QWidget* parent = nullptr);

  // The text read as a whole decimal number with an optional sign, unlimited;
  // Minimum for a text that is none (or lies beyond the int range).
  int value() const;
  void setValue(int value);
  // Adds `steps` to the value and writes the sum, limited to 3 to 7.
  void stepBy(int steps);

  QToolButton* upButton() const { return m_up; }
  QToolButton* downButton() const { return m_down; }

  // Reads a whole decimal number with an optional sign: "5" "+5" "-5".
  // False for "", "-", "3.5", " 5" and anything beyond the int range.
  static bool readWhole(const QString& text, int* value);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* makeButton(Qt::ArrowType arrow, int steps);

  QToolButton* m_up = nullptr;
  QToolButton* m_down = nullptr;
};
