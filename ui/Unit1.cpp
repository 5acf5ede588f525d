#include "ui/Unit1.h"

#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/conversion_report.h"
#include "engine/number_text.h"
#include "ui/application.h"
#include "ui/calcedit.h"
#include "ui/memobox.h"
#include "ui/modelpage.h"
#include "ui/precisionbox.h"
#include "ui/ratedisplay.h"
#include "ui/shadowlabel.h"

TForm1* Form1 = nullptr;

namespace {

// The instructions page, eleven lines. There is no forum post to point to,
// so the two lines that once held its address say what 总水 is and which
// three lines each market shows. The third paragraph is one sentence broken
// inside 精确度, as the page has always shown it.
QString instructionsText() {
  const QStringList lines = {
      "计算方法：独立泊松进球模型，把主、客队的进球数看作两个相互独立的泊松变量，"
      "按欧赔（胜平负）去除抽水后的概率拟合它们的期望值。",
      "",
      "总水：一条盘口两边水位之和（主水加客水，大小球为大球加小球），"
      "结果按两边公平赔率的比例分配总水。",
      "每种盘口列出两边最接近五五开的三条线，即两边公平赔率之和最小的三条。",
      "",
      "调节“精确度”值，可以改变求根的精确程度，若取5，则期望值求根保留5位小数，精确",
      "度越高计算耗时越长",
      "",
      QString(47, ' '),
      "",  // no web site to name
      QString(39, ' ') + "程序设计：rara 开发者",
  };
  return lines.join('\n');
}

template <typename Control>
Control* place(Control* control, const char* name, int left, int top, int width, int height) {
  control->setObjectName(name);
  control->setGeometry(left, top, width, height);
  return control;
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
  setObjectName("Form1");
  setWindowTitle("rara");
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  QFont font = this->font();
  font.setPixelSize(12);
  setFont(font);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  buildGroupBox();
  buildPages();
  layout->addWidget(GroupBox1);
  layout->addWidget(PageControl1, 1);
  orderTabs();

  move(373, 281);
  resize(506, 405);
  es->setFocus();
}

void TForm1::buildGroupBox() {
  GroupBox1 = new QGroupBox("rara", this);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setFixedHeight(170);
  QGroupBox* g = GroupBox1;

  RxLabel1 = place(new ShadowLabel("主胜：", g), "RxLabel1", 15, 24, 59, 13);
  es = place(new CalcEdit(g), "es", 76, 21, 83, 21);
  RxLabel2 = place(new ShadowLabel("平局：", g), "RxLabel2", 177, 24, 60, 13);
  ep = place(new CalcEdit(g), "ep", 236, 21, 83, 21);
  RxLabel4 = place(new ShadowLabel("客胜：", g), "RxLabel4", 338, 24, 58, 13);
  ef = place(new CalcEdit(g), "ef", 394, 21, 83, 21);

  RxLabel5 = place(new ShadowLabel("主胜率：", g), "RxLabel5", 15, 56, 59, 13);
  ees = place(new RateDisplay(g), "ees", 76, 52, 83, 21);
  RxLabel6 = place(new ShadowLabel("平胜率：", g), "RxLabel6", 177, 56, 60, 13);
  eep = place(new RateDisplay(g), "eep", 236, 52, 83, 21);
  RxLabel7 = place(new ShadowLabel("客胜率：", g), "RxLabel7", 338, 56, 58, 13);
  eef = place(new RateDisplay(g), "eef", 394, 51, 83, 21);
  RxLabel8 = place(new ShadowLabel("反还率：", g), "RxLabel8", 15, 90, 59, 13);
  efh = place(new RateDisplay(g), "efh", 76, 85, 83, 21);

  RxLabel9 = place(new ShadowLabel("精确度：", g), "RxLabel9", 15, 130, 59, 13);
  ejqd = place(new PrecisionBox(g), "ejqd", 75, 126, 83, 22);
  RxLabel3 = place(new ShadowLabel("总水：", g), "RxLabel3", 177, 130, 60, 13);
  ezs = place(new CalcEdit(g), "ezs", 238, 126, 83, 21);
  Button1 = place(new QPushButton("计算", g), "Button1", 336, 127, 75, 21);

  es->setValue(1.22L);
  ep->setValue(5.35L);
  ef->setValue(12.29L);
  ezs->setValue(StrictFloat(DefaultTotalWaterText));
  // Neither default nor auto-default: Enter never presses it.
  Button1->setAutoDefault(false);
  Button1->setDefault(false);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
}

void TForm1::buildPages() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName("TabSheet1");
  TabSheet2 = new QWidget;
  TabSheet2->setObjectName("TabSheet2");
  Memo1 = new MemoBox(TabSheet1);
  Memo1->setObjectName("Memo1");
  Memo2 = new MemoBox(TabSheet2);
  Memo2->setObjectName("Memo2");
  Memo2->setPlainText(instructionsText());
  for (auto [sheet, memo] : {std::pair{TabSheet1, Memo1}, std::pair{TabSheet2, Memo2}}) {
    auto* fill = new QVBoxLayout(sheet);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(memo);
  }
  PageControl1->addTab(TabSheet1, "结果");
  PageControl1->addTab(TabSheet2, "说明");
  TabSheet3 = new ModelPage([this] { return request(); });
  TabSheet3->setObjectName("TabSheet3");
  PageControl1->addTab(TabSheet3, "模型");
  PageControl1->setCurrentWidget(TabSheet2);
}

// The total water comes after the button; Tab passes the read-only rate
// displays by. The tab set and its text boxes follow in the order they
// were made.
void TForm1::orderTabs() {
  QWidget* order[] = {es, ep, ef, ejqd, Button1, ezs};
  for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TForm1::ShowReturnRate(std::string text) { efh->setText(QString::fromStdString(text)); }
void TForm1::ShowHomeRate(std::string text) { ees->setText(QString::fromStdString(text)); }
void TForm1::ShowDrawRate(std::string text) { eep->setText(QString::fromStdString(text)); }
void TForm1::ShowAwayRate(std::string text) { eef->setText(QString::fromStdString(text)); }
void TForm1::AppendReportLine(std::string line) { Memo1->Add(QString::fromStdString(line)); }

// The button took the focus when it was pressed, so every input has just
// been left and holds the text of its value. The run's texts go into the
// controls in the order it made them; a failure is shown here, in the
// handler, so that no exception ever crosses Qt's event dispatch.
void TForm1::Button1Click() {
  PageControl1->setCurrentIndex(0);
  const ConversionReport report = RunConversion(request());
  DeliverReport(report, *this);
  if (report.failure) showFailure(QString::fromStdString(report.failure->message));
}

// The five inputs as a run reads them; the 模型 page reads them too.
ConversionRequest TForm1::request() const {
  ConversionRequest read;
  read.homeOddsText = es->text().toStdString();
  read.drawOddsText = ep->text().toStdString();
  read.awayOddsText = ef->text().toStdString();
  read.precision = ejqd->value();
  read.totalWaterText = ezs->text().toStdString();
  return read;
}

// Through the application's error display, captioned with its title; a
// program that runs the window without rara's application object still
// gets the box.
void TForm1::showFailure(const QString& message) {
  if (auto* application = qobject_cast<Application*>(QCoreApplication::instance())) {
    application->showException(message);
    return;
  }
  Application::makeErrorBox(Application::messageText(message), QCoreApplication::applicationName(), this)->exec();
}
