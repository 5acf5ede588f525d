#pragma once

#include <QLineEdit>

// A line of text that only the program writes: the return rate and the
// three outcome rates. Disabled, so the user can neither focus, select nor
// edit it and the keyboard passes it by; the style draws it greyed.
class RateDisplay : public QLineEdit {
  Q_OBJECT

 public:
  explicit RateDisplay(QWidget* parent = nullptr);
};
