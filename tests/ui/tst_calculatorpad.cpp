#include <QLabel>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "tests/ui/test_main.h"
#include "ui/calculatorpad.h"

// The pad on its own, driven by keys: "n" stands for F9 (change of sign),
// "<" for Backspace and "E" for Enter; every other character is typed.
class TestCalculatorPad : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void display_data();
  void display();
  void completion_data();
  void completion();
  void clickOutsideTakesNothing();
  void dropButtonTakes();
  void buttons();
  void position_data();
  void position();

 private:
  void press(const QString& keys);

  // Owns the button and the pad as its children, so resetting it in cleanup() ends the life of
  // both raw pointers below.
  std::unique_ptr<QWidget> m_owner;
  QWidget* m_button = nullptr;
  CalculatorPad* m_pad = nullptr;
};

void TestCalculatorPad::init() {
  m_owner = std::make_unique<QWidget>();
  m_owner->setGeometry(100, 100, 300, 400);
  m_button = new QWidget(m_owner.get());
  m_button->setGeometry(200, 10, 21, 21);
  m_pad = new CalculatorPad(m_owner.get());
  m_pad->setDropButton(m_button);
  m_owner->show();
  QVERIFY(QTest::qWaitForWindowActive(m_owner.get()));
  m_pad->popUp(0, m_owner.get());
  QVERIFY(m_pad->isVisible());
}

void TestCalculatorPad::cleanup() { m_owner.reset(); }

void TestCalculatorPad::press(const QString& keys) {
  for (QChar c : keys) {
    if (c == 'n') {
      QTest::keyClick(m_pad, Qt::Key_F9);
    } else if (c == '<') {
      QTest::keyClick(m_pad, Qt::Key_Backspace);
    } else if (c == 'E') {
      QTest::keyClick(m_pad, Qt::Key_Enter);
    } else {
      QTest::keyClicks(m_pad, QString(c));
    }
  }
}

void TestCalculatorPad::display_data() {
  QTest::addColumn<double>("start");
  QTest::addColumn<QString>("keys");
  QTest::addColumn<QString>("display");

  QTest::newRow("start") << 1.22 << "" << "1.22";
  QTest::newRow("typing replaces the start") << 1.22 << "7" << "7";
  QTest::newRow("one third") << 0.0 << "1/3=" << "0.333333333333333";
  // There is no operator precedence: 2+3 gives 5 first, then 5*4 gives 20.
  QTest::newRow("left to right") << 0.0 << "2+3*4=" << "20";
  QTest::newRow("second operation replaces the first") << 0.0 << "7+*2=" << "14";
  QTest::newRow("negative result") << 0.0 << "5-8=" << "-3";
  // As doubles the sum is 0.30000000000000004; the display's limit of fifteen digits turns it into
  // 0.3.
  QTest::newRow("decimal sum") << 0.0 << "0.1+0.2=" << "0.3";
  QTest::newRow("division by zero") << 0.0 << "1/0=" << "Error";
  QTest::newRow("zero by zero") << 0.0 << "0/0=" << "Error";
  QTest::newRow("square root") << 0.0 << "9@" << "3";
  QTest::newRow("root of a negative number") << 0.0 << "4n@" << "Error";
  QTest::newRow("reciprocal") << 0.0 << "4r" << "0.25";
  QTest::newRow("reciprocal of 0") << 0.0 << "0r" << "Error";
  // After an error both the 5 and the + are ignored, and just clearing brings the display back to
  // 0.
  QTest::newRow("error holds until cleared") << 0.0 << "1/0=5+" << "Error";
  QTest::newRow("clear") << 0.0 << "1/0=c" << "0";
  QTest::newRow("backspace") << 0.0 << "123<<" << "1";
  QTest::newRow("backspace to nothing") << 0.0 << "4<" << "0";
  QTest::newRow("one point only") << 0.0 << "1.5.5" << "1.55";
  QTest::newRow("sign") << 0.0 << "12n" << "-12";
  QTest::newRow("sign twice") << 0.0 << "12nn" << "12";
  // After a plus the per cent refers to the first number: 10% of 200 is 20, and 200+20 gives 220.
  // After a times it is a plain hundredth, 200*0.1 = 20.
  QTest::newRow("per cent of the sum") << 0.0 << "200+10%" << "220";
  QTest::newRow("per cent of a product") << 0.0 << "200*10%" << "20";
  // Seventeen digits are typed and the last two are dropped, not rounded in.
  QTest::newRow("fifteen digits at most") << 0.0 << "12345678901234567" << "123456789012345";
}

void TestCalculatorPad::display() {
  QFETCH(double, start);
  QFETCH(QString, keys);
  QFETCH(QString, display);
  // The pad is already open from init(); popping it up again gives it the row's start value.
  m_pad->popUp(start, m_owner.get());
  press(keys);
  QCOMPARE(m_pad->displayText(), display);
  // The reported text and the label the user sees must agree.
  QCOMPARE(m_pad->findChild<QLabel*>("padDisplay")->text(), display);
}

void TestCalculatorPad::completion_data() {
  QTest::addColumn<QString>("keys");
  QTest::addColumn<bool>("taken");
  QTest::addColumn<double>("value");

  QTest::newRow("=") << "6*7=" << true << 42.0;
  QTest::newRow("Enter") << "6*7E" << true << 42.0;
  QTest::newRow("%") << "25%" << true << 0.25;
  QTest::newRow("Enter on a plain number") << "8E" << true << 8.0;
  QTest::newRow("operation only") << "6*7" << false << 0.0;
  QTest::newRow("error stays open") << "1/0E" << false << 0.0;
}

void TestCalculatorPad::completion() {
  QFETCH(QString, keys);
  QFETCH(bool, taken);
  QFETCH(double, value);
  QSignalSpy spy(m_pad, &CalculatorPad::numberTaken);
  press(keys);
  QCOMPARE(spy.size(), taken ? 1 : 0);
  QCOMPARE(m_pad->isVisible(), !taken);
  // The spy has an entry to read just when a number was taken.
  if (taken) QCOMPARE(spy[0][0].toDouble(), value);
}

void TestCalculatorPad::clickOutsideTakesNothing() {
  QSignalSpy spy(m_pad, &CalculatorPad::numberTaken);
  press("5");
  // An open popup receives clicks outside itself too, at its own coordinates, so a negative
  // position is a click beyond its top left corner.
  QTest::mouseClick(m_pad, Qt::LeftButton, {}, QPoint(-20, -20));
  QVERIFY(!m_pad->isVisible());
  QCOMPARE(spy.size(), 0);

  m_pad->popUp(0, m_owner.get());
  press("5");
  QTest::keyClick(m_pad, Qt::Key_Escape);
  QVERIFY(!m_pad->isVisible());
  // The same spy covers both halves, so the count must still be zero after Escape.
  QCOMPARE(spy.size(), 0);
}

void TestCalculatorPad::dropButtonTakes() {
  QSignalSpy spy(m_pad, &CalculatorPad::numberTaken);
  press("5+4");
  const QPoint onButton = m_pad->mapFromGlobal(m_button->mapToGlobal(QPoint(10, 10)));
  QTest::mouseClick(m_pad, Qt::LeftButton, {}, onButton);
  QVERIFY(!m_pad->isVisible());
  QCOMPARE(spy.size(), 1);
  // The operation is left pending: the pad shows 4 after 5+4, and 4 is taken, not 9.
  QCOMPARE(spy[0][0].toDouble(), 4.0);
}

void TestCalculatorPad::buttons() {
  QSignalSpy spy(m_pad, &CalculatorPad::numberTaken);
  for (const char* caption : {"1", "\u00f7", "4", "="}) {
    QToolButton* button = nullptr;
    for (QToolButton* b : m_pad->findChildren<QToolButton*>()) {
      // The buttons are looked up by caption, so the caption and the key it stands for are tested
      // together: 1 ÷ 4 = gives 0.25.
      if (b->text() == QString::fromUtf8(caption)) button = b;
    }
    QVERIFY2(button, caption);
    QTest::mouseClick(button, Qt::LeftButton);
  }
  QCOMPARE(spy.size(), 1);
  QCOMPARE(spy[0][0].toDouble(), 0.25);
}

// The pad goes directly under the anchor, 100+21 = 121, if it fits. From 700 it would end at
// 721+170 = 891, beyond 768, so it goes above at 700-170 = 530. At 577 it ends at exactly 768,
// which still fits. On the right it is pushed back to 1024-150 = 874.
void TestCalculatorPad::position_data() {
  QTest::addColumn<QRect>("anchor");
  QTest::addColumn<QPoint>("position");
  // A 150 x 170 pad on a 1024 x 768 screen.
  QTest::newRow("below") << QRect(100, 100, 83, 21) << QPoint(100, 121);
  QTest::newRow("above when no room below") << QRect(100, 700, 83, 21) << QPoint(100, 530);
  QTest::newRow("just fits below") << QRect(100, 577, 83, 21) << QPoint(100, 598);
  QTest::newRow("kept inside on the right") << QRect(950, 100, 83, 21) << QPoint(874, 121);
  QTest::newRow("kept inside on the left") << QRect(-30, 100, 83, 21) << QPoint(0, 121);
}

void TestCalculatorPad::position() {
  QFETCH(QRect, anchor);
  QFETCH(QPoint, position);
  // The pad size and screen are passed in, so the result does not depend on the display the tests
  // run on.
  QCOMPARE(popupPosition(anchor, QSize(150, 170), QRect(0, 0, 1024, 768)), position);
}

RARA_TEST_MAIN(TestCalculatorPad)
#include "tst_calculatorpad.moc"
