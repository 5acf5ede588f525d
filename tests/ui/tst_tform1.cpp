#include <QClipboard>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <vector>

#include "engine/conversion.h"
#include "tests/ui/shown_window.h"
#include "tests/ui/test_main.h"
#include "ui/Unit1.h"
#include "ui/calcedit.h"
#include "ui/memobox.h"
#include "ui/precisionbox.h"
#include "ui/ratedisplay.h"
#include "ui/shadowlabel.h"

namespace {

// What the engine itself delivers for a request, to compare the window with.
struct Delivered : ConversionResult {
  QString returnRate, homeRate, drawRate, awayRate;
  QStringList lines;
  QString failure;

  void ShowReturnRate(std::string text) override { returnRate = QString::fromStdString(text); }
  void ShowHomeRate(std::string text) override { homeRate = QString::fromStdString(text); }
  void ShowDrawRate(std::string text) override { drawRate = QString::fromStdString(text); }
  void ShowAwayRate(std::string text) override { awayRate = QString::fromStdString(text); }
  void AppendReportLine(std::string line) override { lines << QString::fromStdString(line); }
};

Delivered runEngine(const QString& home, const QString& draw, const QString& away, int precision,
                    const QString& water) {
  Delivered delivered;
  ConversionRequest request{home.toStdString(), draw.toStdString(), away.toStdString(), precision,
                            water.toStdString()};
  try {
    RunConversion(request, delivered);
  } catch (const ConversionError& failure) {
    delivered.failure = QString::fromUtf8(failure.what());
  }
  return delivered;
}

Delivered runEngineWithFirstInputs() { return runEngine("1.22", "5.35", "12.29", 3, "3.9"); }

}  // namespace

class TestTForm1 : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void startState();
  void controls_data();
  void controls();
  void tabOrder();
  void resizing();
  void enterAndEscPressNothing();
  void press();
  void secondPressAppendsAgain();
  void failedPress_data();
  void failedPress();
  void failureKeepsEarlierTexts();
  void failureStaysInsideTheHandler_data();
  void failureStaysInsideTheHandler();
  void precisionFromBox_data();
  void precisionFromBox();
  void longPasteIntoPrecision_data();
  void longPasteIntoPrecision();
  void hugeValueTyped_data();
  void hugeValueTyped();
  void hundredQuickPresses();

 private:
  void typeInto(CalcEdit* input, const QString& text);
  void checkDisplays(const Delivered& expected);

  std::unique_ptr<TForm1> m_form;
  std::vector<BoxMessage> m_shown;
};

void TestTForm1::init() { OpenWindow(m_form, m_shown); }

void TestTForm1::cleanup() { m_form.reset(); }

// Replaces the input's whole text by typing, as a user would.
void TestTForm1::typeInto(CalcEdit* input, const QString& text) {
  input->setFocus(Qt::TabFocusReason);
  QVERIFY(input->hasFocus());
  QCOMPARE(input->selectedText(), input->text());
  QTest::keyClick(input, Qt::Key_Backspace);
  QTest::keyClicks(input, text);
  QCOMPARE(input->text(), text);
}

void TestTForm1::checkDisplays(const Delivered& expected) {
  QCOMPARE(m_form->efh->text(), expected.returnRate);
  QCOMPARE(m_form->ees->text(), expected.homeRate);
  QCOMPARE(m_form->eep->text(), expected.drawRate);
  QCOMPARE(m_form->eef->text(), expected.awayRate);
}

void TestTForm1::startState() {
  TForm1& f = *m_form;
  QCOMPARE(f.windowTitle(), QString("rara"));
  QCOMPARE(f.size(), QSize(506, 405));
  QCOMPARE(f.pos(), QPoint(373, 281));
  QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet2);
  QCOMPARE(f.PageControl1->tabText(0), QString("结果"));
  QCOMPARE(f.PageControl1->tabText(1), QString("说明"));

  QVERIFY(f.es->hasFocus());
  QCOMPARE(f.es->selectedText(), QString("1.22"));
  QCOMPARE(f.ep->text(), QString("5.35"));
  QCOMPARE(f.ef->text(), QString("12.29"));
  QCOMPARE(f.ezs->text(), QString("3.9"));
  QCOMPARE(f.ejqd->text(), QString("3"));
  QCOMPARE(f.ejqd->value(), 3);
  for (RateDisplay* display : {f.ees, f.eep, f.eef, f.efh}) {
    QVERIFY(display->text().isEmpty());
    QVERIFY(display->isReadOnly());
  }
  QVERIFY(f.Memo1->toPlainText().isEmpty());

  const QStringList lines = f.Memo2->lines();
  QCOMPARE(lines.size(), 11);
  QCOMPARE(lines[1], QString());
  // The second paragraph explains the total water and the three lines.
  QVERIFY2(lines[2].startsWith("总水：") && lines[2].contains("之和"), qPrintable(lines[2]));
  QVERIFY2(lines[3].contains("三条"), qPrintable(lines[3]));
  QCOMPARE(lines[4], QString());
  QCOMPARE(lines[5],
           QString("调节“精确度”值，可以改变求根的精确程度，若取5，则期望值求根保留5位小数，精确"));
  QCOMPARE(lines[6], QString("度越高计算耗时越长"));
  QCOMPARE(lines[7], QString());
  QCOMPARE(lines[8], QString(47, ' '));
  QVERIFY(lines[0].contains("泊松"));
}

void TestTForm1::controls_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");

  QTest::newRow("GroupBox1") << "GroupBox1" << QRect(0, 0, 506, 170) << "rara";
  QTest::newRow("PageControl1") << "PageControl1" << QRect(0, 170, 506, 235) << "";
  QTest::newRow("RxLabel1") << "RxLabel1" << QRect(15, 24, 59, 13) << "主胜：";
  QTest::newRow("es") << "es" << QRect(76, 21, 83, 21) << "";
  QTest::newRow("RxLabel2") << "RxLabel2" << QRect(177, 24, 60, 13) << "平局：";
  QTest::newRow("ep") << "ep" << QRect(236, 21, 83, 21) << "";
  QTest::newRow("RxLabel4") << "RxLabel4" << QRect(338, 24, 58, 13) << "客胜：";
  QTest::newRow("ef") << "ef" << QRect(394, 21, 83, 21) << "";
  QTest::newRow("RxLabel5") << "RxLabel5" << QRect(15, 56, 59, 13) << "主胜率：";
  QTest::newRow("ees") << "ees" << QRect(76, 52, 83, 21) << "";
  QTest::newRow("RxLabel6") << "RxLabel6" << QRect(177, 56, 60, 13) << "平胜率：";
  QTest::newRow("eep") << "eep" << QRect(236, 52, 83, 21) << "";
  QTest::newRow("RxLabel7") << "RxLabel7" << QRect(338, 56, 58, 13) << "客胜率：";
  QTest::newRow("eef") << "eef" << QRect(394, 51, 83, 21) << "";
  QTest::newRow("RxLabel8") << "RxLabel8" << QRect(15, 90, 59, 13) << "反还率：";
  QTest::newRow("efh") << "efh" << QRect(76, 85, 83, 21) << "";
  QTest::newRow("RxLabel9") << "RxLabel9" << QRect(15, 130, 59, 13) << "精确度：";
  QTest::newRow("ejqd") << "ejqd" << QRect(75, 126, 83, 22) << "";
  QTest::newRow("RxLabel3") << "RxLabel3" << QRect(177, 130, 60, 13) << "总水：";
  QTest::newRow("ezs") << "ezs" << QRect(238, 126, 83, 21) << "";
  QTest::newRow("Button1") << "Button1" << QRect(336, 127, 75, 21) << "计算";
}

void TestTForm1::controls() {
  QFETCH(QString, name);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);
  auto* control = m_form->findChild<QWidget*>(name);
  QVERIFY(control);
  QCOMPARE(control->geometry(), geometry);
  if (auto* label = qobject_cast<ShadowLabel*>(control)) {
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->parentWidget(), m_form->GroupBox1);
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    QCOMPARE(button->text(), caption);
  } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
    QCOMPARE(box->title(), caption);
  }
}

void TestTForm1::tabOrder() {
  const QStringList expected = {"ep", "ef", "ejqd", "Button1", "ezs", "qt_tabwidget_tabbar",
                                "Memo2", "es"};
  QStringList visited;
  for (int i = 0; i < expected.size(); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  QCOMPARE(visited, expected);
}

void TestTForm1::resizing() {
  TForm1& f = *m_form;
  const QRect esBefore = f.es->geometry();
  const QRect buttonBefore = f.Button1->geometry();
  f.resize(800, 600);
  f.PageControl1->setCurrentIndex(0);
  QTest::qWait(0);
  QCOMPARE(f.GroupBox1->geometry(), QRect(0, 0, 800, 170));
  QCOMPARE(f.PageControl1->geometry(), QRect(0, 170, 800, 430));
  QCOMPARE(f.es->geometry(), esBefore);
  QCOMPARE(f.Button1->geometry(), buttonBefore);
  QCOMPARE(f.Memo1->geometry(), f.TabSheet1->rect());
  QVERIFY(f.TabSheet1->width() > 750 && f.TabSheet1->height() > 350);
}

void TestTForm1::enterAndEscPressNothing() {
  for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
    QTest::keyClick(m_form->es, Qt::Key(key));
    QTest::keyClick(m_form->Button1, Qt::Key(key));
  }
  QCOMPARE(m_form->PageControl1->currentWidget(), m_form->TabSheet2);
  QVERIFY(m_form->Memo1->toPlainText().isEmpty());
  QVERIFY(m_form->efh->text().isEmpty());
}

void TestTForm1::press() {
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);
  QVERIFY(m_shown.empty());
  QCOMPARE(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
  const Delivered expected = runEngineWithFirstInputs();
  QVERIFY(expected.failure.isEmpty());
  checkDisplays(expected);
  QCOMPARE(m_form->efh->text(), QString("92%"));
  QCOMPARE(m_form->ees->text(), QString("75%"));
  QCOMPARE(m_form->eep->text(), QString("17%"));
  QCOMPARE(m_form->eef->text(), QString("7%"));
  QCOMPARE(m_form->Memo1->lines(), expected.lines);
  QCOMPARE(expected.lines.size(), 10);
  QVERIFY(m_form->Memo1->textCursor().atEnd());
}

void TestTForm1::secondPressAppendsAgain() {
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);
  const Delivered expected = runEngineWithFirstInputs();
  QCOMPARE(m_form->Memo1->lines(), expected.lines + expected.lines);
  checkDisplays(expected);
}

void TestTForm1::failedPress_data() {
  QTest::addColumn<QString>("home");
  QTest::addColumn<QString>("draw");
  QTest::addColumn<QString>("away");
  QTest::addColumn<QString>("water");
  QTest::addColumn<QString>("message");

  QTest::newRow("home emptied") << "" << "5.35" << "12.29" << "3.9"
                                << "'' is not a valid floating point value.";
  QTest::newRow("total water emptied") << "1.22" << "5.35" << "12.29" << ""
                                       << "'' is not a valid floating point value.";
  QTest::newRow("reciprocals add up to 0") << "2" << "-4" << "-4" << "3.9"
                                           << "Floating point division by zero.";
}

void TestTForm1::failedPress() {
  QFETCH(QString, home);
  QFETCH(QString, draw);
  QFETCH(QString, away);
  QFETCH(QString, water);
  QFETCH(QString, message);
  typeInto(m_form->es, home);
  typeInto(m_form->ep, draw);
  typeInto(m_form->ef, away);
  typeInto(m_form->ezs, water);
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);

  QCOMPARE(m_shown.size(), size_t(1));
  QCOMPARE(m_shown[0].text, message);
  QCOMPARE(m_shown[0].caption, QString("rara"));
  QCOMPARE(m_form->PageControl1->currentWidget(), m_form->TabSheet1);
  const Delivered expected = runEngine(home, draw, away, 3, water);
  QCOMPARE(expected.failure + ".", message);
  checkDisplays(expected);
  QCOMPARE(m_form->Memo1->lines(), expected.lines);
  QCOMPARE(m_form->es->text(), home);
  QCOMPARE(m_form->ezs->text(), water);
}

void TestTForm1::failureKeepsEarlierTexts() {
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);
  typeInto(m_form->ep, "");
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);
  QCOMPARE(m_shown.size(), size_t(1));
  const Delivered first = runEngineWithFirstInputs();
  checkDisplays(first);
  QCOMPARE(m_form->Memo1->lines(), first.lines);

  // The event loop goes on: the next press runs again.
  typeInto(m_form->ep, "5.35");
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);
  QCOMPARE(m_shown.size(), size_t(1));
  QCOMPARE(m_form->Memo1->lines(), first.lines + first.lines);
}

void TestTForm1::failureStaysInsideTheHandler_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("lines");
  QTest::newRow("empty home odds") << "es" << "" << "'' is not a valid floating point value." << 0;
  QTest::newRow("zero draw odds") << "ep" << "0" << "Floating point division by zero." << 0;
  QTest::newRow("empty total water") << "ezs" << "" << "'' is not a valid floating point value." << 2;
}

// The handler itself shows a failed run's box and returns normally: nothing
// is thrown for Qt's event dispatch to carry.
void TestTForm1::failureStaysInsideTheHandler() {
  QFETCH(QString, input);
  QFETCH(QString, typed);
  QFETCH(QString, message);
  QFETCH(int, lines);
  auto* edit = m_form->findChild<CalcEdit*>(input);
  QVERIFY(edit);
  typeInto(edit, typed);
  QVERIFY_THROWS_NO_EXCEPTION(m_form->Button1Click());
  QCOMPARE(m_shown.size(), size_t(1));
  QCOMPARE(m_shown[0].text, message);
  QCOMPARE(m_shown[0].caption, QString("rara"));
  QCOMPARE(m_form->Memo1->lines().size(), lines);
  QCOMPARE(m_form->efh->text().isEmpty(), lines == 0);
}

void TestTForm1::precisionFromBox_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("precision");
  QTest::newRow("5") << "5" << 5;
  QTest::newRow("lone minus") << "-" << 3;
  QTest::newRow("9 is pulled back") << "9" << 7;
  QTest::newRow("beyond int is pulled back") << "99999999999" << 7;
}

// With a draw at 3.02 the fit at precision 3 rounds to other expectations
// than at 5 or more, so the report shows which precision the run used.
void TestTForm1::precisionFromBox() {
  QFETCH(QString, typed);
  QFETCH(int, precision);
  QVERIFY(runEngine("1.22", "3.02", "12.29", 3, "3.9").lines !=
          runEngine("1.22", "3.02", "12.29", 5, "3.9").lines);
  typeInto(m_form->ep, "3.02");
  m_form->ejqd->setFocus(Qt::TabFocusReason);
  m_form->ejqd->selectAll();
  QTest::keyClicks(m_form->ejqd, typed);
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);
  QCOMPARE(m_form->Memo1->lines(), runEngine("1.22", "3.02", "12.29", precision, "3.9").lines);
}

void TestTForm1::longPasteIntoPrecision_data() {
  QTest::addColumn<QString>("pasted");
  QTest::addColumn<QString>("left");
  QTest::addColumn<int>("precision");
  QTest::newRow("10,000 digits, beyond any int") << QString(10000, '9') << "7" << 7;
  QTest::newRow("10,000 letters and blanks") << QString("a b ").repeated(2500)
                                             << QString("a b ").repeated(2500) << 3;
}

// The box takes any paste whole and counts a text that is no int as 3 while
// it has the focus. Leaving it (the press takes the focus) pulls a whole
// number back to the bound it lies beyond and keeps any other text.
void TestTForm1::longPasteIntoPrecision() {
  QFETCH(QString, pasted);
  QFETCH(QString, left);
  QFETCH(int, precision);
  typeInto(m_form->ep, "3.02");
  m_form->ejqd->setFocus(Qt::TabFocusReason);
  m_form->ejqd->selectAll();
  QGuiApplication::clipboard()->setText(pasted);
  QTest::keyClick(m_form->ejqd, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(m_form->ejqd->text(), pasted);
  QCOMPARE(m_form->ejqd->value(), 3);
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);
  QCOMPARE(m_form->ejqd->text(), left);
  QVERIFY(m_shown.empty());
  QCOMPARE(m_form->Memo1->lines(), runEngine("1.22", "3.02", "12.29", precision, "3.9").lines);
}

void TestTForm1::hugeValueTyped_data() {
  QTest::addColumn<QString>("input");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("text");

  // The text keeps the value's 18 significant digits, and then zeros.
  QTest::newRow("home odds 1E300") << "es" << "1E300" << "1" + QString(300, '0');
  QTest::newRow("draw odds -1E300") << "ep" << "-1E300" << "-1" + QString(300, '0');
  QTest::newRow("total water 1E300") << "ezs" << "1E300" << "1" + QString(300, '0');
  QTest::newRow("odds 1.5E300") << "es" << "1.5E300" << "15" + QString(299, '0');
  QTest::newRow("away odds near the largest double") << "ef" << "1.7E308" << "17" + QString(307, '0');
}

// A huge value gets the text of the rule, a text that reads back to a value
// with the same text; a press then shows what the engine makes of it.
void TestTForm1::hugeValueTyped() {
  QFETCH(QString, input);
  QFETCH(QString, typed);
  QFETCH(QString, text);
  auto* edit = m_form->findChild<CalcEdit*>(input);
  QVERIFY(edit);
  typeInto(edit, typed);
  QTest::mouseClick(m_form->Button1, Qt::LeftButton);
  QCOMPARE(edit->text(), text);
  long double readBack = 0;
  QVERIFY(CalcEdit::readValue(edit->text(), &readBack));
  QCOMPARE(CalcEdit::textFromValue(readBack), edit->text());

  const Delivered expected = runEngine(m_form->es->text(), m_form->ep->text(), m_form->ef->text(), 3,
                                       m_form->ezs->text());
  checkDisplays(expected);
  QCOMPARE(m_form->Memo1->lines(), expected.lines);
  if (expected.failure.isEmpty()) {
    QVERIFY(m_shown.empty());
  } else {
    QCOMPARE(m_shown.size(), size_t(1));
    QCOMPARE(m_shown[0].text, Application::messageText(expected.failure));
  }
}

// Presses as fast as events come: each one runs whole before the next, so
// the results page gets the ten lines of each press in order.
void TestTForm1::hundredQuickPresses() {
  const Delivered expected = runEngineWithFirstInputs();
  QStringList all;
  for (int i = 0; i < 100; ++i) {
    QTest::mouseClick(m_form->Button1, Qt::LeftButton);
    QCoreApplication::processEvents();
    all += expected.lines;
  }
  QCOMPARE(all.size(), 1000);
  QCOMPARE(m_form->Memo1->lines(), all);
  checkDisplays(expected);
  QVERIFY(m_shown.empty());
  QVERIFY(m_form->Memo1->textCursor().atEnd());
}

RARA_TEST_MAIN(TestTForm1)
#include "tst_tform1.moc"
