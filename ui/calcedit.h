#pragma once

#include <QLineEdit>

class CalculatorPad;
class QMenu;
class QToolButton;

// The numeric input for the odds and the total water: a value and the text
// that the calculate button reads. The text is always written from the value
// by one rule (at most two decimals, halves away from zero, empty for 0), so
// what the engine parses is what the user was shown. While the input is not
// being edited it draws the value with thousands grouping instead; a button
// at its right end (or Alt+Down) drops down a calculator pad.
class CalcEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit CalcEdit(QWidget* parent = nullptr);

  // The value is kept in the 80-bit extended format, like the engine's
  // intermediate values.
  long double value() const { return m_value; }
  void setValue(long double value);

  // What the input draws while it is not being edited.
  QString displayedText() const;
  CalculatorPad* pad() const { return m_pad; }
  QToolButton* dropButton() const { return m_button; }
  void dropDown();
  // The standard menu with its Paste bound to the paste rule.
  QMenu* createCheckedContextMenu();

  // The text written for a value: 1.225 -> "1.23", -1.005 -> "-1.01",
  // 1234.5 -> "1234.5", 1/3 -> "0.33", 0 -> "", 0.004 -> "0".
  static QString textFromValue(long double value);
  // The same with "," between groups of three digits, and 0 -> "0":
  // 1234.5 -> "1,234.5".
  static QString groupedText(long double value);
  // Reads a text into a value: blanks at both ends and every "," dropped,
  // "" and "-" read as 0, anything else must be a number by the engine's
  // number rule. False when it is not.
  static bool readValue(const QString& text, long double* value);
  // Whether typing `typed` may lead to `text`: every typed character is a
  // digit, "+", "-", "E", "e", "." or ",", and the text reads as a number
  // with at most two characters after its "." (up to and including an "E"
  // there). ("5", "1.25") -> true, (" ", "1.2 ") -> false,
  // ("5", "1.225") -> false.
  static bool isAcceptableTyping(const QString& typed, const QString& text);

 protected:
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void typeCharacter(QKeyEvent* event);
  void pasteChecked(const QString& pasted);
  void restoreText();
  void takeFromPad(double value);

  long double m_value = 0;
  // True from entering the input until leaving it. Focus that only moves
  // to another window or to the pad and back is no leaving.
  bool m_editing = false;
  QToolButton* m_button = nullptr;
  CalculatorPad* m_pad = nullptr;
};
