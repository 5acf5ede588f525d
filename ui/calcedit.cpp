#include "ui/calcedit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/conversion_error.h"
#include "engine/number_text.h"
#include "ui/calculatorpad.h"

namespace {

constexpr int ButtonWidth = 21;

// |value| × 100 rounded to a whole number, halves away from zero, as decimal
// digits. The rounding looks at the first 18 significant digits of the
// extended value, not at its exact binary value: a typed 1.005, held as the
// nearest extended value, reads 1.00500000000000000 and rounds up whatever
// side of 1.005 that value lies on.
std::string hundredths(long double magnitude) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17Le", magnitude);
  std::string digits(1, buffer[0]);
  digits.append(buffer + 2, 17);
  const int exponent = std::atoi(std::strchr(buffer, 'e') + 1);

  const int keep = exponent + 1 + 2;  // digits of the whole part, then two decimals
  if (keep < 0) return "0";
  const bool roundUp = keep < static_cast<int>(digits.size()) && digits[keep] >= '5';
  std::string kept = keep < static_cast<int>(digits.size())
                         ? digits.substr(0, keep)
                         : digits + std::string(keep - digits.size(), '0');
  if (roundUp) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[i] == '9') kept[i--] = '0';
    if (i >= 0) {
      ++kept[i];
    } else {
      kept.insert(0, 1, '1');
    }
  }
  return kept.empty() ? "0" : kept;
}

// The ",0.##" pattern, with or without the grouping.
QString twoDecimals(long double value, bool grouped) {
  if (!std::isfinite(value)) return {};
  std::string digits = hundredths(std::fabs(value));
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  std::string whole = digits.substr(0, digits.size() - 2);
  std::string fraction = digits.substr(digits.size() - 2);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  fraction.erase(fraction.find_last_not_of('0') + 1);
  const bool zero = whole == "0" && fraction.empty();
  if (grouped) {
    for (int i = static_cast<int>(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, 1, ',');
  }
  std::string text = value < 0 && !zero ? "-" : "";
  text += whole;
  if (!fraction.empty()) text += "." + fraction;
  return QString::fromStdString(text);
}

QIcon calculatorIcon() {
  QPixmap picture(11, 13);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(0, 0, 10, 12);
  painter.fillRect(2, 2, 7, 3, Qt::darkGray);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      painter.fillRect(2 + column * 3, 6 + row * 2, 1, 1, Qt::black);
    }
  }
  return QIcon(picture);
}

// The characters a number may be typed with. A blank is none of them: the
// text is read with blanks at its ends dropped, but the text itself is what
// the calculate button hands on, so typing one in only hides it.
bool isTypableCharacter(QChar c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == 'E' || c == 'e' || c == '.' ||
         c == ',';
}

bool isLeavingReason(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

}  // namespace

CalcEdit::CalcEdit(QWidget* parent) : QLineEdit(parent) {
  m_button = new QToolButton(this);
  m_button->setObjectName("dropButton");
  m_button->setFocusPolicy(Qt::NoFocus);
  m_button->setCursor(Qt::ArrowCursor);
  m_button->setIcon(calculatorIcon());
  m_button->setIconSize(QSize(11, 13));
  setTextMargins(0, 0, ButtonWidth, 0);
  // Dropped text would bypass the paste rule.
  setAcceptDrops(false);

  m_pad = new CalculatorPad(this);
  m_pad->setDropButton(m_button);
  connect(m_button, &QToolButton::clicked, this, &CalcEdit::dropDown);
  connect(m_pad, &CalculatorPad::numberTaken, this, &CalcEdit::takeFromPad);
}

void CalcEdit::setValue(long double value) {
  m_value = value;
  setText(textFromValue(value));
  update();
}

QString CalcEdit::textFromValue(long double value) {
  return value == 0 ? QString() : twoDecimals(value, false);
}

QString CalcEdit::groupedText(long double value) { return twoDecimals(value, true); }

QString CalcEdit::displayedText() const { return groupedText(m_value); }

bool CalcEdit::readValue(const QString& text, long double* value) {
  QString plain = text.trimmed();
  plain.remove(',');
  if (plain.isEmpty() || plain == "-") {
    *value = 0;
    return true;
  }
  // The engine's reader throws for a text that is no number; here that only
  // means the text is refused.
  try {
    *value = StrictFloat(plain.toStdString());
    return true;
  } catch (const ConversionError&) {
    return false;
  }
}

bool CalcEdit::isAcceptableTyping(const QString& typed, const QString& text) {
  if (!std::all_of(typed.begin(), typed.end(), isTypableCharacter)) return false;
  long double ignored;
  if (!readValue(text, &ignored)) return false;
  QString plain = text;
  plain.remove(',');
  const qsizetype point = plain.indexOf('.');
  if (point < 0) return true;
  const qsizetype exponent = plain.indexOf('E', 0, Qt::CaseInsensitive);
  const qsizetype decimals = exponent > point ? exponent - point : plain.size() - point - 1;
  return decimals <= 2;
}

void CalcEdit::dropDown() {
  if (m_pad->isVisible()) return;
  if (!hasFocus()) setFocus(Qt::OtherFocusReason);
  long double start = 0;
  readValue(text(), &start);
  m_pad->popUp(static_cast<double>(start), this);
}

void CalcEdit::takeFromPad(double value) {
  setValue(value);
  selectAll();
}

void CalcEdit::restoreText() {
  setText(textFromValue(m_value));
  selectAll();
}

void CalcEdit::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    restoreText();
  } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Taken and dropped, so that no key of the window presses a button.
  } else if (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
    dropDown();
  } else if (event->matches(QKeySequence::Paste)) {
    pasteChecked(QGuiApplication::clipboard()->text());
  } else if (!event->text().isEmpty() && event->text().front().isPrint() &&
             !(event->modifiers() & Qt::ControlModifier)) {
    typeCharacter(event);
  } else {
    QLineEdit::keyPressEvent(event);
  }
}

void CalcEdit::typeCharacter(QKeyEvent* event) {
  QString result = text();
  const int start = hasSelectedText() ? selectionStart() : cursorPosition();
  result.replace(start, selectedText().size(), event->text());
  if (isAcceptableTyping(event->text(), result)) {
    QLineEdit::keyPressEvent(event);
  } else {
    QApplication::beep();
  }
}

void CalcEdit::pasteChecked(const QString& pasted) {
  const QString before = text();
  insert(pasted);
  long double value;
  if (readValue(text(), &value)) {
    m_value = value;
    return;
  }
  setText(before);
  selectAll();
  QApplication::beep();
}

// An input method (how text is typed on a Chinese desktop) would hand over
// whole strings past the key rule, such as a full-width "。" for ".": the
// input tells it that it takes no composed text, so every character comes
// as a key.
QVariant CalcEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImEnabled) return false;
  return QLineEdit::inputMethodQuery(query);
}

void CalcEdit::focusInEvent(QFocusEvent* event) {
  const bool entering = !m_editing;
  m_editing = true;
  if (entering) setText(textFromValue(m_value));
  QLineEdit::focusInEvent(event);
  if (entering && event->reason() != Qt::MouseFocusReason) selectAll();
  update();
}

void CalcEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (!isLeavingReason(event->reason())) return;
  m_pad->hide();
  m_editing = false;
  // Deleting characters is not filtered, so the text may read as no number
  // (say "e5" after deleting a digit); the value then stays as it was.
  long double value;
  if (readValue(text(), &value)) m_value = value;
  setText(textFromValue(m_value));
  update();
}

void CalcEdit::paintEvent(QPaintEvent* event) {
  if (m_editing) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this);
  area = area.marginsRemoved(textMargins()).adjusted(2, 0, -2, 0);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::Text));
  painter.drawText(area, Qt::AlignRight | Qt::AlignVCenter, displayedText());
}

void CalcEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
  m_button->setGeometry(width() - ButtonWidth - frame, frame, ButtonWidth, height() - 2 * frame);
}

// The standard menu's actions carry no names; Paste is the one whose text
// ends with the paste shortcut, which is how QLineEdit labels it.
QMenu* CalcEdit::createCheckedContextMenu() {
  QMenu* menu = createStandardContextMenu();
  const QString shortcut =
      '\t' + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* action : menu->actions()) {
    if (!action->text().endsWith(shortcut)) continue;
    action->setObjectName("edit-paste");
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this,
            [this] { pasteChecked(QGuiApplication::clipboard()->text()); });
  }
  return menu;
}

void CalcEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createCheckedContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// A middle click pastes the X11 selection.
void CalcEdit::mouseReleaseEvent(QMouseEvent* event) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() && !isReadOnly()) {
    deselect();
    pasteChecked(clipboard->text(QClipboard::Selection));
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}
