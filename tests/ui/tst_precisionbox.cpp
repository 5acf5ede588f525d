#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include "tests/ui/input_method.h"
#include "tests/ui/test_main.h"
#include "ui/precisionbox.h"

class TestPrecisionBox : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void typing_data();
  void typing();
  void noInputMethod();
  void leaving_data();
  void leaving();
  void boundBeyond_data();
  void boundBeyond();
  void stepping_data();
  void stepping();
  void heldButtonRepeats();
  void pasteIsNotFiltered();

 private:
  std::unique_ptr<QWidget> m_window;
  PrecisionBox* m_box = nullptr;
  QLineEdit* m_other = nullptr;
};

void TestPrecisionBox::init() {
  m_window = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(m_window.get());
  m_box = new PrecisionBox;
  m_box->setFixedSize(83, 22);
  m_other = new QLineEdit;
  layout->addWidget(m_box);
  layout->addWidget(m_other);
  m_window->show();
  QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
  m_box->setFocus(Qt::TabFocusReason);
  QCOMPARE(m_box->text(), QString("3"));
}

void TestPrecisionBox::cleanup() { m_window.reset(); }

void TestPrecisionBox::typing_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");

  QTest::newRow("digit") << "5" << "5";
  QTest::newRow("signs and point") << "+-." << "+-.";
  QTest::newRow("letters refused") << "4a" << "4";
  QTest::newRow("blank refused") << " 6" << "6";
  QTest::newRow("comma refused") << "5,5" << "55";
}

void TestPrecisionBox::typing() {
  QFETCH(QString, typed);
  QFETCH(QString, text);
  m_box->selectAll();
  QTest::keyClicks(m_box, typed);
  QTest::keyClick(m_box, Qt::Key_Enter);
  QCOMPARE(m_box->text(), text);
}

// The platform's input method asks the focused widget whether it takes
// composed text; a plain line edit does, the numeric box does not.
void TestPrecisionBox::noInputMethod() {
  QLineEdit plain;
  QVERIFY(takesInputMethodText(&plain));
  QVERIFY(!takesInputMethodText(m_box));
}

void TestPrecisionBox::leaving_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("value");

  QTest::newRow("in range") << "5" << "5" << 5;
  QTest::newRow("above") << "9" << "7" << 7;
  QTest::newRow("below") << "-5" << "3" << 3;
  QTest::newRow("signed in range") << "+6" << "+6" << 6;
  QTest::newRow("lone minus stays") << "-" << "-" << 3;
  QTest::newRow("fraction stays") << "3.5" << "3.5" << 3;
  QTest::newRow("empty stays") << "" << "" << 3;
  QTest::newRow("beyond int, above") << "99999999999" << "7" << 7;
  QTest::newRow("beyond int, signed above") << "+99999999999" << "7" << 7;
  QTest::newRow("beyond int, below") << "-99999999999" << "3" << 3;
  QTest::newRow("beyond the largest long") << QString(40, '9') << "7" << 7;
  QTest::newRow("leading zeros in range stay") << "000000000000000000005"
                                               << "000000000000000000005" << 5;
}

void TestPrecisionBox::leaving() {
  QFETCH(QString, typed);
  QFETCH(QString, text);
  QFETCH(int, value);
  m_box->selectAll();
  QTest::keyClick(m_box, Qt::Key_Backspace);
  QTest::keyClicks(m_box, typed);
  QCOMPARE(m_box->text(), typed);
  m_other->setFocus(Qt::TabFocusReason);
  QCOMPARE(m_box->text(), text);
  QCOMPARE(m_box->value(), value);
}

void TestPrecisionBox::boundBeyond_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("beyond");
  QTest::addColumn<int>("bound");

  QTest::newRow("in range") << "5" << false << 0;
  QTest::newRow("just above") << "8" << true << 7;
  QTest::newRow("zero") << "0" << true << 3;
  QTest::newRow("largest int") << "2147483647" << true << 7;
  QTest::newRow("one past the largest int") << "2147483648" << true << 7;
  QTest::newRow("one below the smallest int") << "-2147483649" << true << 3;
  QTest::newRow("10,000 digits") << QString(10000, '9') << true << 7;
  QTest::newRow("plus and minus") << "+-99999999999" << false << 0;
  QTest::newRow("fraction") << "99999999999.5" << false << 0;
  QTest::newRow("trailing blank") << "99999999999 " << false << 0;
  QTest::newRow("lone minus") << "-" << false << 0;
  QTest::newRow("empty") << "" << false << 0;
}

void TestPrecisionBox::boundBeyond() {
  QFETCH(QString, text);
  QFETCH(bool, beyond);
  QFETCH(int, bound);
  int found = 0;
  QCOMPARE(PrecisionBox::boundBeyond(text, &found), beyond);
  if (beyond) QCOMPARE(found, bound);
}

void TestPrecisionBox::stepping_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("text");

  QTest::newRow("Up") << "3" << "Up" << "4";
  QTest::newRow("Down") << "5" << "Down" << "4";
  QTest::newRow("Up at the maximum") << "7" << "Up" << "7";
  QTest::newRow("Down at the minimum") << "3" << "Down" << "3";
  QTest::newRow("from an out-of-range text") << "9" << "Down" << "7";
  QTest::newRow("from no whole number") << "-" << "Up" << "4";
  QTest::newRow("Down from beyond int") << "99999999999" << "Down" << "7";
  QTest::newRow("Up from below int") << "-99999999999" << "Up" << "3";
  QTest::newRow("up button") << "5" << "upButton" << "6";
  QTest::newRow("down button") << "5" << "downButton" << "4";
}

void TestPrecisionBox::stepping() {
  QFETCH(QString, typed);
  QFETCH(QString, control);
  QFETCH(QString, text);
  m_box->selectAll();
  QTest::keyClicks(m_box, typed);
  if (control == "Up" || control == "Down") {
    QTest::keyClick(m_box, control == "Up" ? Qt::Key_Up : Qt::Key_Down);
  } else {
    QTest::mouseClick(m_box->findChild<QToolButton*>(control), Qt::LeftButton);
  }
  QCOMPARE(m_box->text(), text);
}

// Four steps need the first repeat after 400 ms and then at least two more;
// a second of holding gives them even on a busy machine.
void TestPrecisionBox::heldButtonRepeats() {
  QTest::mousePress(m_box->upButton(), Qt::LeftButton);
  QTest::qWait(1000);
  QTest::mouseRelease(m_box->upButton(), Qt::LeftButton);
  QCOMPARE(m_box->text(), QString("7"));
}

void TestPrecisionBox::pasteIsNotFiltered() {
  QGuiApplication::clipboard()->setText("a b");
  m_box->selectAll();
  QTest::keyClick(m_box, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(m_box->text(), QString("a b"));
  QCOMPARE(m_box->value(), 3);
}

RARA_TEST_MAIN(TestPrecisionBox)
#include "tst_precisionbox.moc"
