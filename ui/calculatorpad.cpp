#include "ui/calculatorpad.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>

#include <algorithm>

namespace {

struct PadButton {
  const char* caption;
  PadKey key;
  int row, column, columnSpan;
};

// Row 0 holds the display; the keys sit below it like a pocket calculator.
constexpr PadButton PadButtons[] = {
    {"\u2190", PadKey::Back, 1, 0, 1},       {"C", PadKey::Clear, 1, 1, 1},
    {"\u221a", PadKey::SquareRoot, 1, 2, 1}, {"%", PadKey::Percent, 1, 3, 1},
    {"7", PadKey::Digit7, 2, 0, 1},          {"8", PadKey::Digit8, 2, 1, 1},
    {"9", PadKey::Digit9, 2, 2, 1},          {"\u00f7", PadKey::Divide, 2, 3, 1},
    {"4", PadKey::Digit4, 3, 0, 1},          {"5", PadKey::Digit5, 3, 1, 1},
    {"6", PadKey::Digit6, 3, 2, 1},          {"\u00d7", PadKey::Multiply, 3, 3, 1},
    {"1", PadKey::Digit1, 4, 0, 1},          {"2", PadKey::Digit2, 4, 1, 1},
    {"3", PadKey::Digit3, 4, 2, 1},          {"\u2212", PadKey::Subtract, 4, 3, 1},
    {"0", PadKey::Digit0, 5, 0, 1},          {"\u00b1", PadKey::ChangeSign, 5, 1, 1},
    {".", PadKey::Point, 5, 2, 1},           {"+", PadKey::Add, 5, 3, 1},
    {"1/x", PadKey::Reciprocal, 6, 0, 2},    {"=", PadKey::Equals, 6, 2, 2},
};

// Typed characters; Enter, Backspace, Delete and F9 are handled by key code.
// "@" and "r" follow the desktop calculators' keys for square root and
// reciprocal.
bool keyForText(QChar c, PadKey* key) {
  if (c.isDigit() && c.unicode() < 128) {
    *key = static_cast<PadKey>(static_cast<int>(PadKey::Digit0) + (c.unicode() - '0'));
    return true;
  }
  switch (c.unicode()) {
    case '.': case ',': *key = PadKey::Point; return true;
    case '+': *key = PadKey::Add; return true;
    case '-': *key = PadKey::Subtract; return true;
    case '*': *key = PadKey::Multiply; return true;
    case '/': *key = PadKey::Divide; return true;
    case '=': *key = PadKey::Equals; return true;
    case '%': *key = PadKey::Percent; return true;
    case '@': *key = PadKey::SquareRoot; return true;
    case 'r': case 'R': *key = PadKey::Reciprocal; return true;
    case 'c': case 'C': *key = PadKey::Clear; return true;
    default: return false;
  }
}

bool keyForCode(int code, PadKey* key) {
  switch (code) {
    case Qt::Key_Return: case Qt::Key_Enter: *key = PadKey::Equals; return true;
    case Qt::Key_Backspace: *key = PadKey::Back; return true;
    case Qt::Key_Delete: *key = PadKey::Clear; return true;
    case Qt::Key_F9: *key = PadKey::ChangeSign; return true;
    default: return false;
  }
}

}  // namespace

QPoint popupPosition(const QRect& anchor, const QSize& popup, const QRect& screen) {
  int x = anchor.left();
  int y = anchor.bottom() + 1;
  if (y + popup.height() > screen.bottom() + 1) y = anchor.top() - popup.height();
  x = std::max(screen.left(), std::min(x, screen.right() + 1 - popup.width()));
  y = std::max(screen.top(), std::min(y, screen.bottom() + 1 - popup.height()));
  return {x, y};
}

CalculatorPad::CalculatorPad(QWidget* owner) : QWidget(owner, Qt::Popup) {
  setObjectName("calculatorPad");
  addKeys();
}

void CalculatorPad::addKeys() {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(3, 3, 3, 3);
  grid->setSpacing(2);
  m_display = new QLabel(this);
  m_display->setObjectName("padDisplay");
  m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_display->setFrameShape(QFrame::Panel);
  m_display->setFrameShadow(QFrame::Sunken);
  m_display->setMinimumWidth(130);
  m_display->setBackgroundRole(QPalette::Base);
  m_display->setAutoFillBackground(true);
  grid->addWidget(m_display, 0, 0, 1, 4);
  for (const PadButton& b : PadButtons) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8(b.caption));
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const PadKey key = b.key;
    connect(button, &QToolButton::clicked, this, [this, key] { press(key); });
    grid->addWidget(button, b.row, b.column, 1, b.columnSpan);
  }
}

void CalculatorPad::popUp(double start, QWidget* anchor) {
  m_calculator = PadCalculator(start);
  m_display->setText(displayText());
  adjustSize();
  const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
  const QScreen* screen = anchor->screen();
  move(popupPosition(anchorRect, size(), screen->availableGeometry()));
  show();
}

QString CalculatorPad::displayText() const {
  return QString::fromStdString(m_calculator.display());
}

// "=", Enter and "%" complete a calculation and take its number, unless it
// ended in "Error": then the pad stays open for C or Esc.
void CalculatorPad::press(PadKey key) {
  m_calculator.press(key);
  m_display->setText(displayText());
  if ((key == PadKey::Equals || key == PadKey::Percent) && !m_calculator.hasError()) {
    take(m_calculator.value());
  }
}

void CalculatorPad::take(double value) {
  close();
  emit numberTaken(value);
}

void CalculatorPad::keyPressEvent(QKeyEvent* event) {
  PadKey key;
  if (keyForCode(event->key(), &key) ||
      (event->text().size() == 1 && keyForText(event->text().front(), &key))) {
    press(key);
    return;
  }
  // Esc closes a popup without taking anything.
  QWidget::keyPressEvent(event);
}

// Qt closes a popup on any click outside it. A click on the owner's drop
// button takes the number as well, and must not reach the button, or it
// would drop the pad down again at once.
void CalculatorPad::mousePressEvent(QMouseEvent* event) {
  if (m_dropButton && !rect().contains(event->position().toPoint())) {
    const QPoint onButton = m_dropButton->mapFromGlobal(event->globalPosition().toPoint());
    if (m_dropButton->rect().contains(onButton)) {
      setAttribute(Qt::WA_NoMouseReplay);
      take(m_calculator.value());
      return;
    }
  }
  QWidget::mousePressEvent(event);
}
