#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "tests/ui/test_main.h"
#include "ui/ratedisplay.h"

class TestRateDisplay : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void tabPassesItBy();
  void userCannotChangeIt_data();
  void userCannotChangeIt();
  void selectAndCopy();
  void longTextShowsStart_data();
  void longTextShowsStart();
  void contrastRatio_data();
  void contrastRatio();
  void mutedText_data();
  void mutedText();
  void readableGrey();

 private:
  std::unique_ptr<QWidget> m_window;
  QLineEdit* m_before = nullptr;
  RateDisplay* m_display = nullptr;
  QLineEdit* m_after = nullptr;
};

void TestRateDisplay::init() {
  m_window = std::make_unique<QWidget>();
  auto* layout = new QVBoxLayout(m_window.get());
  m_before = new QLineEdit;
  m_display = new RateDisplay;
  m_after = new QLineEdit;
  layout->addWidget(m_before);
  layout->addWidget(m_display);
  layout->addWidget(m_after);
  m_display->setFixedSize(83, 21);
  m_display->setText("92%");
  m_window->show();
  QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

void TestRateDisplay::cleanup() { m_window.reset(); }

void TestRateDisplay::tabPassesItBy() {
  m_before->setFocus();
  QTest::keyClick(m_before, Qt::Key_Tab);
  QVERIFY(m_after->hasFocus());
  QTest::keyClick(m_after, Qt::Key_Backtab);
  QVERIFY(m_before->hasFocus());
}

void TestRateDisplay::userCannotChangeIt_data() {
  QTest::addColumn<QTestEventList>("keys");

  QTestEventList digit;
  digit.addKeyClicks("5");
  QTest::newRow("typing") << digit;
  QTestEventList erase;
  erase.addKeyClick(Qt::Key_End);
  erase.addKeyClick(Qt::Key_Backspace);
  erase.addKeyClick(Qt::Key_Home);
  erase.addKeyClick(Qt::Key_Delete);
  QTest::newRow("Backspace and Delete") << erase;
  QTestEventList paste;
  paste.addKeyClick(Qt::Key_A, Qt::ControlModifier);
  paste.addKeyClick(Qt::Key_V, Qt::ControlModifier);
  QTest::newRow("paste over the whole text") << paste;
  QTestEventList cut;
  cut.addKeyClick(Qt::Key_A, Qt::ControlModifier);
  cut.addKeyClick(Qt::Key_X, Qt::ControlModifier);
  QTest::newRow("cut") << cut;
}

void TestRateDisplay::userCannotChangeIt() {
  QFETCH(QTestEventList, keys);
  QGuiApplication::clipboard()->setText("1");
  QTest::mouseClick(m_display, Qt::LeftButton, {}, QPoint(5, 5));
  QVERIFY(m_display->hasFocus());
  keys.simulate(m_display);
  QCOMPARE(m_display->text(), QString("92%"));
}

void TestRateDisplay::selectAndCopy() {
  QTest::mouseDClick(m_display, Qt::LeftButton, {}, QPoint(5, 10));
  QCOMPARE(m_display->selectedText(), QString("92"));

  QGuiApplication::clipboard()->clear();
  QTest::keyClick(m_display, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(m_display, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("92%"));
}

void TestRateDisplay::longTextShowsStart_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("huge rate") << "3.33333333333333E21%";
  QTest::newRow("tiny rate") << "3.33333333333333E-19%";
  QTest::newRow("short rate") << "75%";
}

// The caret sits before the first character and the box is scrolled to
// it, so the digits that lead are the ones in sight.
void TestRateDisplay::longTextShowsStart() {
  QFETCH(QString, text);
  m_display->setText(text);
  m_display->grab();  // lays the text out as drawn, scrolled to the caret
  QCOMPARE(m_display->cursorPosition(), 0);
  const QRect caret = m_display->inputMethodQuery(Qt::ImCursorRectangle).toRect();
  QVERIFY2(caret.left() < 8, qPrintable(QString::number(caret.left())));
  QCOMPARE(m_display->toolTip(), text);
}

void TestRateDisplay::contrastRatio_data() {
  QTest::addColumn<QColor>("first");
  QTest::addColumn<QColor>("second");
  QTest::addColumn<double>("ratio");

  QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
  QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
  QTest::newRow("equal colours") << QColor("#777777") << QColor("#777777") << 1.0;
  // The disabled grey of the old look.
  QTest::newRow("disabled text") << QColor("#bebebe") << QColor("#efefef") << 1.6164;
  QTest::newRow("mid grey on white") << QColor("#767676") << QColor(Qt::white) << 4.5422;
}

void TestRateDisplay::contrastRatio() {
  QFETCH(QColor, first);
  QFETCH(QColor, second);
  QFETCH(double, ratio);
  QVERIFY2(qAbs(RateDisplay::contrastRatio(first, second) - ratio) < 0.0005,
           qPrintable(QString::number(RateDisplay::contrastRatio(first, second), 'f', 4)));
}

void TestRateDisplay::mutedText_data() {
  QTest::addColumn<QColor>("text");
  QTest::addColumn<QColor>("background");
  QTest::addColumn<QColor>("muted");

  QTest::newRow("black on light grey") << QColor(Qt::black) << QColor("#efefef")
                                       << QColor("#545454");
  QTest::newRow("white on dark grey") << QColor(Qt::white) << QColor("#353535")
                                      << QColor("#b8b8b8");
  // Too little contrast to give any away: the text colour stays.
  QTest::newRow("light grey on lighter grey")
      << QColor("#999999") << QColor("#efefef") << QColor("#999999");
}

void TestRateDisplay::mutedText() {
  QFETCH(QColor, text);
  QFETCH(QColor, background);
  QFETCH(QColor, muted);
  const QColor result = RateDisplay::mutedText(text, background);
  QCOMPARE(result.name(), muted.name());
  if (result != text) QVERIFY(RateDisplay::contrastRatio(result, background) >= 4.5);
}

// The box is filled with the button-face grey, like a disabled box, and its
// text is greyed but at least 4.5 : 1 against that fill.
void TestRateDisplay::readableGrey() {
  const QPalette palette = m_display->palette();
  const QColor base = palette.color(QPalette::Base);
  const QColor text = palette.color(QPalette::Text);
  QCOMPARE(base, QApplication::palette().color(QPalette::Button));
  QVERIFY(text != QApplication::palette().color(QPalette::Text));
  const double ratio = RateDisplay::contrastRatio(text, base);
  QVERIFY2(ratio >= 4.5, qPrintable(QString("%1 on %2: %3 : 1")
                                        .arg(text.name(), base.name())
                                        .arg(ratio, 0, 'f', 2)));
  qInfo("rate text %s on %s, contrast %.2f : 1", qPrintable(text.name()), qPrintable(base.name()),
        ratio);
}

RARA_TEST_MAIN(TestRateDisplay)
#include "tst_ratedisplay.moc"
