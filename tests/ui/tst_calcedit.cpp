/*
 * Tests the numeric input box: the text it makes from a value, what it lets the user type or
 * paste, how it tidies its text when the focus leaves, and how it works with its pop-up
 * calculator. Before each test, and each data row, a fresh window with two boxes is shown, the
 * first holding 1.22 and the focus; the second exists to take the focus away. Most tests drive the
 * first box with real key and mouse events and then read its text back. Since leaving the box is
 * what turns typed text into a value, several tests compare the text before and after that step.
 */
#include <QAction>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "tests/ui/input_method.h"
#include "tests/ui/test_main.h"
#include "ui/calcedit.h"
#include "ui/calculatorpad.h"

class TestCalcEdit : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void textFromValue_data();
  void textFromValue();
  void typing_data();
  void typing();
  void noInputMethod();
  void escapeRestoresText();
  void leaving_data();
  void leaving();
  void entering();
  void paste_data();
  void paste();
  void padTakesResult_data();
  void padTakesResult();
  void padDropButtonTakes_data();
  void padDropButtonTakes();
  void padStartsFromText_data();
  void padStartsFromText();
  void padClosesWithoutChange();
  void padBelowInput();

 private:
  // Works by key events alone, so the text passes the same checks as a user's typing. The box must
  // have the focus.
  void retype(const QString& text);

  // Owns both boxes through Qt's parent relation. The two pointers below are valid from init()
  // until cleanup().
  std::unique_ptr<QWidget> m_window;
  CalcEdit* m_edit = nullptr;
  CalcEdit* m_other = nullptr;
};

void TestCalcEdit::init() {
  m_window = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(m_window.get());
  m_edit = new CalcEdit;
  m_other = new CalcEdit;
  // Adding the boxes to the window's layout makes them children of the window, which deletes them
  // later.
  layout->addWidget(m_edit);
  layout->addWidget(m_other);
  m_edit->setFixedSize(120, 21);
  // Tests that expect nothing to change compare against this 1.22.
  m_edit->setValue(1.22L);
  m_window->move(100, 100);
  m_window->show();
  // A window that is not active cannot give a child the keyboard focus, so the wait has to come
  // before setFocus().
  QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
  m_edit->setFocus(Qt::TabFocusReason);
  QVERIFY(m_edit->hasFocus());
}

void TestCalcEdit::cleanup() { m_window.reset(); }

// Replaces the whole text by typing it.
void TestCalcEdit::retype(const QString& text) {
  m_edit->selectAll();
  QTest::keyClick(m_edit, Qt::Key_Backspace);
  QTest::keyClicks(m_edit, text);
}

// The plain text is what the user edits, the grouped one what is drawn when the box is not being
// edited. Both round to two decimals, halves away from zero, and drop trailing zeros: 2.675 gives
// 2.68 and 3.9 stays 3.9.
void TestCalcEdit::textFromValue_data() {
  QTest::addColumn<long double>("value");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("grouped");

  QTest::newRow("first odds") << 1.22L << "1.22" << "1.22";
  QTest::newRow("no trailing zero") << 3.9L << "3.9" << "3.9";
  QTest::newRow("whole") << 100.0L << "100" << "100";
  // An exact zero has an empty plain text, whereas 0.004 further down rounds to zero and still
  // gives "0".
  QTest::newRow("zero is empty but drawn") << 0.0L << "" << "0";
  QTest::newRow("one third") << 1.0L / 3 << "0.33" << "0.33";
  QTest::newRow("half up") << 2.675L << "2.68" << "2.68";
  QTest::newRow("half away from zero") << -2.675L << "-2.68" << "-2.68";
  QTest::newRow("typed 1.005") << 1.005L << "1.01" << "1.01";
  // 1.00499999999999989 in 18 digits.
  QTest::newRow("double nearest 1.005") << static_cast<long double>(1.005) << "1" << "1";
  // Rounding carries through the point, 999.995 to 1000.00, and the grouping has to see the
  // carried number to place its comma.
  QTest::newRow("carry into whole") << 999.995L << "1000" << "1,000";
  QTest::newRow("rounds to nothing") << 0.004L << "0" << "0";
  QTest::newRow("smallest that rounds up") << 0.005L << "0.01" << "0.01";
  QTest::newRow("thousands") << 1234567.891L << "1234567.89" << "1,234,567.89";
  QTest::newRow("negative thousands") << -1234.5L << "-1234.5" << "-1,234.5";
  // 1e20 lies above 2^64, about 1.8e19, so the digits cannot come from a 64-bit integer.
  QTest::newRow("beyond a double's digits") << 1e20L << "100000000000000000000"
                                            << "100,000,000,000,000,000,000";
}

void TestCalcEdit::textFromValue() {
  QFETCH(long double, value);
  QFETCH(QString, text);
  QFETCH(QString, grouped);
  QCOMPARE(CalcEdit::textFromValue(value), text);
  QCOMPARE(CalcEdit::groupedText(value), grouped);
}

// A refused character is dropped by itself and the rest of the typing goes on. At most two digits
// may follow the point, a comma not counted, so "1.2,3" is accepted.
void TestCalcEdit::typing_data() {
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");

  QTest::newRow("third decimal refused") << "1.22" << "5" << "1.22";
  QTest::newRow("digits") << "" << "12.3" << "12.3";
  QTest::newRow("letter refused") << "1" << "a" << "1";
  QTest::newRow("lone minus") << "" << "-" << "-";
  QTest::newRow("lone plus refused") << "" << "+" << "";
  QTest::newRow("second point refused") << "1.2" << "." << "1.2";
  QTest::newRow("grouping commas") << "1" << ",234.5" << "1,234.5";
  QTest::newRow("commas do not count as decimals") << "1.2" << ",3" << "1.2,3";
  QTest::newRow("exponent") << "1" << "e3" << "1e3";
  QTest::newRow("exponent after one decimal") << "1.2" << "E" << "1.2E";
  // The E is accepted after one decimal but not after two: "1.2E" can be typed, "1.22E" cannot.
  QTest::newRow("exponent after two decimals refused") << "1.22" << "E" << "1.22";
  QTest::newRow("blanks refused around a digit") << "" << " 5 " << "5";
  // Just the blank is lost; the 2 after it still arrives, which makes 12.
  QTest::newRow("blank after a number refused") << "1" << " 2" << "12";
  QTest::newRow("blank before a number refused") << "" << " " << "";
  QTest::newRow("ideographic blank refused") << "5" << QString(QChar(0x3000)) << "5";
  QTest::newRow("full-width digit refused") << "5" << QString(QChar(0xFF16)) << "5";
}

// keyClicks sends Latin-1 only; a character beyond it, as an input method
// or another keyboard layout gives it, goes as the text of an unknown key.
void TestCalcEdit::typing() {
  QFETCH(QString, start);
  QFETCH(QString, typed);
  QFETCH(QString, text);
  m_edit->setText(start);
  // Puts the cursor at the end with nothing selected, so the typed characters are added to the
  // start text instead of replacing it.
  m_edit->end(false);
  for (QChar c : typed) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(m_edit, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Click, m_edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
  QCOMPARE(m_edit->text(), text);
}

// The platform's input method asks the focused widget whether it takes
// composed text; a plain line edit does, the numeric box does not.
void TestCalcEdit::noInputMethod() {
  QLineEdit plain;
  // Shows that the query itself works, so the refusal on the next line comes from the numeric box
  // and not from the helper.
  QVERIFY(takesInputMethodText(&plain));
  QVERIFY(!takesInputMethodText(m_edit));
}

// Until the focus leaves, the value is still the old one, and Escape writes its text back and
// selects it whole, ready to be typed over.
void TestCalcEdit::escapeRestoresText() {
  retype("7.5");
  QCOMPARE(m_edit->text(), QString("7.5"));
  QTest::keyClick(m_edit, Qt::Key_Escape);
  QCOMPARE(m_edit->text(), QString("1.22"));
  QCOMPARE(m_edit->selectedText(), QString("1.22"));
}

// Leaving reads the text as a number and rewrites it from that number: "2.5e3" becomes 2500 and is
// drawn as 2,500. A text that holds no number yet, such as a lone minus, becomes zero, which is
// empty as text and drawn as 0.
void TestCalcEdit::leaving_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("drawn");

  QTest::newRow("emptied") << "" << "" << "0";
  QTest::newRow("lone minus") << "-" << "" << "0";
  QTest::newRow("thousands") << "1234.5" << "1234.5" << "1,234.5";
  QTest::newRow("typed grouping") << "12,345.67" << "12345.67" << "12,345.67";
  QTest::newRow("exponent") << "2.5e3" << "2500" << "2,500";
  QTest::newRow("trailing point") << "2." << "2" << "2";
  QTest::newRow("negative") << "-0.5" << "-0.5" << "-0.5";
}

void TestCalcEdit::leaving() {
  QFETCH(QString, typed);
  QFETCH(QString, text);
  QFETCH(QString, drawn);
  retype(typed);
  // Confirms that each typed character was accepted, so a failure further down concerns leaving
  // and not typing.
  QCOMPARE(m_edit->text(), typed);
  m_other->setFocus(Qt::TabFocusReason);
  QCOMPARE(m_edit->text(), text);
  QCOMPARE(m_edit->displayedText(), drawn);
  // Compares the stored value through its text, which avoids comparing long doubles for equality.
  QCOMPARE(CalcEdit::textFromValue(m_edit->value()), text);
}

// Coming in by the keyboard selects the whole text, while a mouse click just places the cursor.
// The focus is moved away before each try because a box that already has it is not entered again.
void TestCalcEdit::entering() {
  m_other->setFocus(Qt::TabFocusReason);
  m_edit->setFocus(Qt::BacktabFocusReason);
  QCOMPARE(m_edit->selectedText(), QString("1.22"));

  m_other->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(m_edit, Qt::LeftButton, {}, QPoint(5, 10));
  QVERIFY(m_edit->hasFocus());
  QVERIFY(!m_edit->hasSelectedText());
}

// A paste is judged as a whole, by a looser rule than typing: 1.005 goes in with three decimals
// and is rounded to 1.01 on leaving. A clipboard that is not a number changes nothing.
void TestCalcEdit::paste_data() {
  QTest::addColumn<QString>("clipboard");
  QTest::addColumn<bool>("throughMenu");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("textAfterLeaving");

  QTest::newRow("number") << "7.25" << false << "7.25" << "7.25";
  QTest::newRow("more decimals than typing allows") << "1.005" << false << "1.005" << "1.01";
  QTest::newRow("grouped") << "1,000.5" << false << "1,000.5" << "1000.5";
  QTest::newRow("not a number") << "abc" << false << "1.22" << "1.22";
  QTest::newRow("two points") << "1.2.3" << false << "1.22" << "1.22";
  // Pasting keeps its own rule: blanks at both ends still read as a number.
  QTest::newRow("number between blanks") << " 5 " << false << " 5 " << "5";
  QTest::newRow("number from the menu") << "8" << true << "8" << "8";
  QTest::newRow("no number from the menu") << "x1" << true << "1.22" << "1.22";
}

void TestCalcEdit::paste() {
  QFETCH(QString, clipboard);
  QFETCH(bool, throughMenu);
  QFETCH(QString, text);
  QFETCH(QString, textAfterLeaving);
  QGuiApplication::clipboard()->setText(clipboard);
  m_edit->selectAll();
  if (throughMenu) {
    // The menu is never shown; its action is triggered directly, and the pointer deletes the menu
    // afterwards.
    std::unique_ptr<QMenu> menu(m_edit->createCheckedContextMenu());
    QAction* pasteAction = nullptr;
    for (QAction* action : menu->actions()) {
      // Found by object name, because the caption is translated.
      if (action->objectName() == "edit-paste") pasteAction = action;
    }
    QVERIFY(pasteAction);
    pasteAction->trigger();
  } else {
    QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
  }
  QCOMPARE(m_edit->text(), text);
  // No row has 1.22 on its clipboard, so this text means the paste was refused. The selection made
  // above must then have survived as well.
  if (text == "1.22") QCOMPARE(m_edit->selectedText(), text);
  m_other->setFocus(Qt::TabFocusReason);
  QCOMPARE(m_edit->text(), textAfterLeaving);
}

void TestCalcEdit::padTakesResult_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("text");

  // Keys that do not complete the calculation are followed by Enter.
  QTest::newRow("one third, Enter") << "1/3" << "0.33";
  QTest::newRow("one third, =") << "1/3=" << "0.33";
  QTest::newRow("per cent") << "50%" << "0.5";
  QTest::newRow("result zero empties the text") << "2-2" << "";
}

void TestCalcEdit::padTakesResult() {
  QFETCH(QString, keys);
  QFETCH(QString, text);
  QTest::keyClick(m_edit, Qt::Key_Down, Qt::AltModifier);
  CalculatorPad* pad = m_edit->pad();
  QVERIFY(pad->isVisible());
  QTest::keyClicks(pad, keys);
  // "=" and "%" complete the calculation and close the pad by themselves, so a further Enter would
  // reach a pad that is no longer open.
  if (!keys.endsWith('=') && !keys.endsWith('%')) QTest::keyClick(pad, Qt::Key_Enter);
  QVERIFY(!pad->isVisible());
  QCOMPARE(m_edit->text(), text);
  QCOMPARE(m_edit->selectedText(), text);
  QVERIFY(m_edit->hasFocus());
}

void TestCalcEdit::padDropButtonTakes_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("text");
  // The number shown is taken as it stands and the pending operation is not carried out: after 5*3
  // the pad shows 3, and 3 is taken, not 15.
  QTest::newRow("number") << "5*3" << "3";
  QTest::newRow("error takes 0") << "1/0=" << "";
}

// A click on the input's button while the pad is open closes it and takes
// the number it shows.
void TestCalcEdit::padDropButtonTakes() {
  QFETCH(QString, keys);
  QFETCH(QString, text);
  QTest::mouseClick(m_edit->dropButton(), Qt::LeftButton);
  QVERIFY(m_edit->pad()->isVisible());
  QTest::keyClicks(m_edit->pad(), keys);
  // While a popup is open Qt hands every click to it, at the popup's
  // coordinates; QTest would send the click to the button itself.
  CalculatorPad* pad = m_edit->pad();
  QTest::mouseClick(pad, Qt::LeftButton, {},
                    pad->mapFromGlobal(m_edit->dropButton()->mapToGlobal(QPoint(10, 10))));
  QVERIFY(!pad->isVisible());
  QCOMPARE(m_edit->text(), text);
}

void TestCalcEdit::padStartsFromText_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("display");
  QTest::newRow("value") << "1.22" << "1.22";
  // The pad starts from the text being edited: the stored value is still 1.22 here, yet the pad
  // shows 2500, without the comma.
  QTest::newRow("typed, not yet left") << "2,500" << "2500";
  QTest::newRow("empty") << "" << "0";
}

void TestCalcEdit::padStartsFromText() {
  QFETCH(QString, typed);
  QFETCH(QString, display);
  retype(typed);
  QTest::mouseClick(m_edit->dropButton(), Qt::LeftButton);
  QVERIFY(m_edit->pad()->isVisible());
  QCOMPARE(m_edit->pad()->displayText(), display);
}

// Escape discards whatever the pad holds. An error behaves differently by route: "=" leaves the
// pad open with the error showing, while the button on the input closes it and takes 0.
void TestCalcEdit::padClosesWithoutChange() {
  QTest::keyClick(m_edit, Qt::Key_Down, Qt::AltModifier);
  QTest::keyClicks(m_edit->pad(), "9*9");
  QTest::keyClick(m_edit->pad(), Qt::Key_Escape);
  QVERIFY(!m_edit->pad()->isVisible());
  QCOMPARE(m_edit->text(), QString("1.22"));

  // An error is not taken by "=".
  QTest::keyClick(m_edit, Qt::Key_Down, Qt::AltModifier);
  QTest::keyClicks(m_edit->pad(), "1/0=");
  QVERIFY(m_edit->pad()->isVisible());
  QCOMPARE(m_edit->pad()->displayText(), QString("Error"));
  QTest::keyClick(m_edit->pad(), Qt::Key_Escape);
  QCOMPARE(m_edit->text(), QString("1.22"));
}

void TestCalcEdit::padBelowInput() {
  QTest::keyClick(m_edit, Qt::Key_Down, Qt::AltModifier);
  const QPoint offset = m_edit->pad()->geometry().topLeft() -
                       m_edit->mapToGlobal(QPoint(0, m_edit->height()));
  // The offscreen platform gives every window a two-pixel frame.
  QVERIFY2(offset.manhattanLength() <= 4, qPrintable(QString("%1,%2").arg(offset.x()).arg(offset.y())));
}

RARA_TEST_MAIN(TestCalcEdit)
#include "tst_calcedit.moc"
