#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "tests/ui/test_main.h"
#include "ui/ratedisplay.h"

class TestRateDisplay : public QObject {
  Q_OBJECT

 private slots:
  void userCannotReachIt();
};

void TestRateDisplay::userCannotReachIt() {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* before = new QLineEdit;
  auto* display = new RateDisplay;
  auto* after = new QLineEdit;
  layout->addWidget(before);
  layout->addWidget(display);
  layout->addWidget(after);
  display->setText("92%");
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));

  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  QVERIFY(after->hasFocus());
  QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(after->hasFocus());
  QTest::mouseDClick(display, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(!display->hasSelectedText());
  QTest::keyClicks(display, "5");
  QCOMPARE(display->text(), QString("92%"));
}

RARA_TEST_MAIN(TestRateDisplay)
#include "tst_ratedisplay.moc"
