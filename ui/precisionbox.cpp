/*
 * Implements a line edit for a small whole number, with two stacked step buttons inside its right
 * edge. Typing is filtered by character only, so an unfinished or out-of-range text may stand
 * while the box has focus. Keys and buttons both change the number through stepBy, which reads the
 * text, adds and writes back a limited value. The text is the only state: value() parses it anew
 * at each call, and leaving the box pulls a whole number into range.
 */
#include "ui/precisionbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

constexpr int ButtonWidth = 15;
// A held button steps again after 400 ms and then every 100 ms.
constexpr int RepeatDelayMs = 400;
constexpr int RepeatIntervalMs = 100;

bool isTakenCharacter(QChar c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

PrecisionBox::PrecisionBox(QWidget* parent) : QLineEdit(parent) {
  m_up = makeButton(Qt::UpArrow, 1);
  m_down = makeButton(Qt::DownArrow, -1);
  m_up->setObjectName("upButton");
  m_down->setObjectName("downButton");
  setTextMargins(0, 0, ButtonWidth, 0);
  setValue(Minimum);
}

QToolButton* PrecisionBox::makeButton(Qt::ArrowType arrow, int steps) {
  auto* button = new QToolButton(this);
  button->setArrowType(arrow);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::ArrowCursor);
  button->setAutoRepeat(true);
  button->setAutoRepeatDelay(RepeatDelayMs);
  button->setAutoRepeatInterval(RepeatIntervalMs);
  // The button itself takes no focus, so a press hands it to the box; leaving the box afterwards
  // then runs focusOutEvent's range check.
  connect(button, &QToolButton::pressed, this, [this] {
    if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  });
  connect(button, &QToolButton::clicked, this, [this, steps] { stepBy(steps); });
  return button;
}

bool PrecisionBox::readWhole(const QString& text, int* value) {
  const std::string plain = text.toStdString();
  const char* first = plain.data();
  const char* last = first + plain.size();
  // from_chars takes a "-" but no "+".
  if (first != last && *first == '+' && last - first > 1 && first[1] != '-') ++first;
  // from_chars stops at the first character it can't use: "3.5" stores 3 and ends at the point, so
  // only end == last tells it from "3". The stored value therefore counts only when the result is
  // true.
  const auto [end, error] = std::from_chars(first, last, *value);
  return error == std::errc() && end == last;
}

// True only for a whole number outside the range, with the nearer limit in *bound: "12" gives
// Maximum. For "5", "-" or "3.5" it is false and *bound stays unset.
bool PrecisionBox::boundBeyond(const QString& text, int* bound) {
  int whole;
  if (readWhole(text, &whole)) {
    if (whole >= Minimum && whole <= Maximum) return false;
    *bound = whole < Minimum ? Minimum : Maximum;
    return true;
  }
  // Too many digits for an int, but still a whole number: its sign says
  // which bound it lies beyond.
  static const QRegularExpression longWhole("^[+-]?[0-9]+$");
  if (!longWhole.match(text).hasMatch()) return false;
  *bound = text.startsWith('-') ? Minimum : Maximum;
  return true;
}

int PrecisionBox::value() const {
  int value;
  return readWhole(text(), &value) ? value : Minimum;
}

void PrecisionBox::setValue(int value) {
  setText(QString::number(std::clamp(value, Minimum, Maximum)));
}

void PrecisionBox::stepBy(int steps) {
  // Wider than int, so that a step up from the largest int can't overflow before the clamp.
  long long from = value();
  // A whole number too long for an int lies far beyond the bound its sign
  // points to, and a step from it lands on that bound.
  int bound;
  if (!readWhole(text(), &bound) && boundBeyond(text(), &bound)) {
    from = bound == Maximum ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
  }
  const long long sum = from + steps;
  setValue(static_cast<int>(std::clamp<long long>(sum, Minimum, Maximum)));
}

void PrecisionBox::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    stepBy(key == Qt::Key_Up ? 1 : -1);
    return;
  }
  // Swallowed here, so QLineEdit never emits returnPressed for it.
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    QApplication::beep();
    return;
  }
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && typed.front().isPrint() &&
                         !(event->modifiers() & Qt::ControlModifier);
  if (printable && !std::all_of(typed.begin(), typed.end(), isTakenCharacter)) {
    QApplication::beep();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

// Keys only: an input method's composed text would pass the key rule by.
QVariant PrecisionBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return false;
  return QLineEdit::inputMethodQuery(query);
}

void PrecisionBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // Switching windows or opening a popup such as the context menu isn't leaving the box, so the
  // typed text stays.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
    return;
  }
  int bound;
  if (boundBeyond(text(), &bound)) setValue(bound);
}

void PrecisionBox::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  const int left = width() - ButtonWidth - frame;
  const int half = (height() - 2 * frame) / 2;
  m_up->setGeometry(left, frame, ButtonWidth, half);
  // The lower button takes the odd pixel: height 23 with frame 1 gives 10 above and 11 below.
  m_down->setGeometry(left, frame + half, ButtonWidth, height() - 2 * frame - half);
}
