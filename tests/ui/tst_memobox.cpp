/*
 * Tests MemoBox from outside: typed text and lines passed to Add must read back through lines(),
 * long lines must wrap with no scroll bar shown, and Tab must leave the box. Each test builds its
 * own boxes, so no state passes between them. add() runs once per row of add_data, while the other
 * two need a window on screen before layout or focus can be checked.
 */
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

#include <memory>

#include "tests/ui/test_main.h"
#include "ui/memobox.h"

class TestMemoBox : public QObject {
  Q_OBJECT

 private slots:
  void add_data();
  void add();
  void wrapsWithoutScrollBars();
  void tabMovesOn();
};

void TestMemoBox::add_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("added");
  QTest::addColumn<QStringList>("lines");

  QTest::newRow("into an empty box") << "" << QStringList{"a", "b"} << QStringList{"a", "b"};
  QTest::newRow("after typed text") << "typed" << QStringList{"a"} << QStringList{"typed", "a"};
  QTest::newRow("after a typed line break")
      << "typed\n" << QStringList{"a"} << QStringList{"typed", "a"};
  QTest::newRow("empty line kept") << "" << QStringList{"", "a"} << QStringList{"", "a"};
  QTest::newRow("trailing blanks kept") << "" << QStringList{"head  "} << QStringList{"head  "};
}

void TestMemoBox::add() {
  QFETCH(QString, typed);
  QFETCH(QStringList, added);
  QFETCH(QStringList, lines);
  MemoBox memo;
  memo.setPlainText(typed);
  for (const QString& line : added) memo.Add(line);
  QCOMPARE(memo.lines(), lines);
  QVERIFY(memo.textCursor().atEnd());
  // Add ends its line with a break: the cursor stands in a last block of its own, which lines()
  // leaves out.
  QCOMPARE(memo.textCursor().block().previous().text(), added.last());
}

void TestMemoBox::wrapsWithoutScrollBars() {
  MemoBox memo;
  memo.resize(120, 60);
  for (int i = 0; i < 20; ++i) memo.Add("a line much longer than the box is wide");
  memo.show();
  // Scroll bars in a hidden window never count as visible, so the checks below mean something only
  // after this.
  QVERIFY(QTest::qWaitForWindowExposed(&memo));
  QVERIFY(memo.document()->firstBlock().layout()->lineCount() > 1);
  QVERIFY(!memo.horizontalScrollBar()->isVisible());
  QVERIFY(!memo.verticalScrollBar()->isVisible());
}

void TestMemoBox::tabMovesOn() {
  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* memo = new MemoBox;
  auto* next = new MemoBox;
  layout->addWidget(memo);
  layout->addWidget(next);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  memo->setFocus();
  QTest::keyClick(memo, Qt::Key_Tab);
  QVERIFY(next->hasFocus());
  QVERIFY(memo->toPlainText().isEmpty());
}

RARA_TEST_MAIN(TestMemoBox)
#include "tst_memobox.moc"
