#include "ui/ratedisplay.h"

#include <cmath>

namespace {

// The text colour moves towards the background by at most 7 steps of 5%:
// enough to look greyed next to the inputs' black.
constexpr int LargestPullSteps = 7;
constexpr double PullStep = 0.05;

// Relative luminance of an sRGB colour.
double luminance(const QColor& colour) {
  const auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

QColor mix(const QColor& from, const QColor& to, double pull) {
  const auto channel = [pull](double a, double b) { return a + (b - a) * pull; };
  return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                          channel(from.blueF(), to.blueF()));
}

}  // namespace

RateDisplay::RateDisplay(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // A click may focus it, so that its text can be selected and copied with
  // the keyboard too; Tab never stops on it.
  setFocusPolicy(Qt::ClickFocus);
  applyGreyLook();
  connect(this, &QLineEdit::textChanged, this, &RateDisplay::showStart);
}

double RateDisplay::contrastRatio(const QColor& first, const QColor& second) {
  const double a = luminance(first) + 0.05;
  const double b = luminance(second) + 0.05;
  return a > b ? a / b : b / a;
}

QColor RateDisplay::mutedText(const QColor& text, const QColor& background) {
  for (int steps = LargestPullSteps; steps > 0; --steps) {
    const QColor muted = mix(text, background, steps * PullStep);
    if (contrastRatio(muted, background) >= MinimumContrast) return muted;
  }
  return text;
}

// The box is filled with the window's own button-face grey, as a disabled
// box is, and the text is a dark grey instead of the faint disabled one.
void RateDisplay::applyGreyLook() {
  QPalette greyed = palette();
  const QColor face = greyed.color(QPalette::Active, QPalette::Button);
  greyed.setColor(QPalette::Base, face);
  greyed.setColor(QPalette::Text, mutedText(greyed.color(QPalette::Active, QPalette::Text), face));
  setPalette(greyed);
}

// A rate such as 3.33333333333333E21% is wider than the box: its start
// carries the digits that matter, and the tooltip carries the rest.
void RateDisplay::showStart(const QString& text) {
  setCursorPosition(0);
  setToolTip(text);
}
