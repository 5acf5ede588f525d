#include "ui/ratedisplay.h"

RateDisplay::RateDisplay(QWidget* parent) : QLineEdit(parent) {
  setEnabled(false);
  setFocusPolicy(Qt::NoFocus);
}
