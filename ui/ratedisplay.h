#pragma once

#include <QColor>
#include <QLineEdit>

// A line of text that only the program writes: the return rate and the
// three outcome rates, the main result of a run. The user can select and
// copy it but never change it, and Tab passes it by. It keeps the flat grey
// of the old disabled box, but its text is dark enough to read (at least
// MinimumContrast against the grey), it shows the start of a text too long
// for the box, and the whole text is its tooltip.
class RateDisplay : public QLineEdit {
  Q_OBJECT

 public:
  // The WCAG figure for normal-size text.
  static constexpr double MinimumContrast = 4.5;

  explicit RateDisplay(QWidget* parent = nullptr);

  // WCAG contrast ratio of two colours, from 1 (equal) to 21 (black on white).
  static double contrastRatio(const QColor& first, const QColor& second);
  // The text colour pulled towards the background for the greyed look, but
  // never so far that the contrast falls below MinimumContrast; the text
  // colour itself when it has no more than that.
  static QColor mutedText(const QColor& text, const QColor& background);

 private:
  void applyGreyLook();
  void showStart(const QString& text);
};
