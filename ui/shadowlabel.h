#pragma once

#include <QLabel>

// The captions in front of the inputs: fixed-size, right-aligned against the
// control they name, and drawn with a one-pixel shadow in the highlight
// colour, one pixel up and to the left of the text, which gives the raised
// look of the old desktop.
class ShadowLabel : public QLabel {
  Q_OBJECT

 public:
  explicit ShadowLabel(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};
