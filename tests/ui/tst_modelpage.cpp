/*
 * Drives the window's third tab as a user would and holds its output against rara-cli's text for
 * the same match. init opens a fresh window for each test, fill writes the page's choices and
 * quotes, a click on runButton starts the run, and the result is read from outputLines or, for a
 * refusal, from m_shown. runCli makes the expected text in this process, so no rara-cli program is
 * started. Test rows therefore pair what goes into the page with the flags that mean the same.
 * Where a test sets no odds or water, the window's starting values are used.
 */
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <memory>
#include <sstream>
#include <vector>

#include "frontend/match/match_options.h"
#include "frontend/match/match_run.h"
#include "frontend/common/option_table.h"
#include "frontend/match/text_output.h"
#include "tests/ui/shown_window.h"
#include "tests/ui/test_main.h"
#include "ui/Unit1.h"
#include "ui/calcedit.h"
#include "ui/memobox.h"
#include "ui/modelpage.h"
#include "ui/ratedisplay.h"
#include "ui/refusalwords.h"

namespace {

// rara-cli's run of one match for the same odds and flags, through the
// option table as the command line reads them: its text output and what it
// fitted.
struct CliRun {
  QStringList lines;
  // The fitted numbers are kept apart from the lines because the page's head shows them in its own
  // wording. It can be empty, so has_value() is checked before it is read.
  std::optional<MarketModelResult> model;
  // Set when the run failed. lines is filled in that case too, so engineFailure can compare both
  // the message and the printed text.
  std::optional<std::string> error;
};

CliRun runCli(const QStringList& odds, const QString& water, const QStringList& flags) {
  OptionTexts texts(NameStyle::Flag);
  texts.set("--water", water.toStdString());
  // flags is a flat list of names and values in turn, hence the step of two; a last name without a
  // value would be passed over. {"--rho", "-0.1"} makes one call, and a second --offer makes a
  // second call.
  for (int i = 0; i + 1 < flags.size(); i += 2) texts.set(flags[i].toStdString(), flags[i + 1].toStdString());
  // OptionsOf throws OptionError for input it refuses, and nothing here catches it, so callers
  // pass only flags that get through. refusedAsCli calls OptionsOf itself for the others.
  const Options options =
      OptionsOf(texts, {odds[0].toStdString(), odds[1].toStdString(), odds[2].toStdString()});
  const MatchRun run = RunOneMatch(options);
  std::ostringstream out;
  // The price format comes from the parsed options, so a --price-format among the flags changes
  // the expected text.
  WriteText(run, false, out, options.priceFormat);
  QStringList lines = QString::fromStdString(out.str()).split('\n');
  lines.removeLast();  // after the last line break
  return {lines, run.report.model, run.error};
}

using Quote = QStringList;  // line and two prices; empty for no quote

// rara-cli's markets flags for the markets without a line and five
// likeliest scores, with `quoted` naming the line markets asked for too.
QStringList marketFlags(const QString& quoted = QString()) {
  // quoted is joined straight onto the list, so it must bring its own leading comma: ",totals"
  // gives "...,correct_score,totals".
  return {"--markets", "both_score,double_chance,draw_no_bet,correct_score" + quoted, "--correct-scores", "5"};
}

// The headings of the text's market blocks, the report's two included, in
// order; a heading is the market's name between runs of dashes.
QStringList headings(const QStringList& lines) {
  // The dash counts are part of the match: 18 before the name and 27 after it. \S takes dashes
  // too, so a heading with 19 in front would give a name that starts with a dash and fail the
  // comparison, and one with 17 would not be found at all.
  static const QRegularExpression heading("^-{18}(\\S+?)-{27}\\s*$");
  QStringList names;
  for (const QString& line : lines) {
    if (const QRegularExpressionMatch match = heading.match(line); match.hasMatch()) names << match.captured(1);
  }
  return names;
}

}  // namespace

class TestModelPage : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void pageBesideTheOthers();
  void choices_data();
  void choices();
  void startsEmpty();
  void rhoFollowsModel_data();
  void rhoFollowsModel();
  void runEqualsCliText_data();
  void runEqualsCliText();
  void runsStackUp();
  void inputError_data();
  void inputError();
  void formatsEqualCliText_data();
  void formatsEqualCliText();
  void formatInputError_data();
  void formatInputError();
  void refusedAsCli_data();
  void refusedAsCli();
  void engineFailure_data();
  void engineFailure();
  void fitsFirstSizeAndGrows();
  void offersEqualCliText_data();
  void offersEqualCliText();
  void offerInputError_data();
  void offerInputError();
  void residualsReadAsSharesInColumns();

 private:
  void fill(int margin, int model, const QString& rho, const Quote& total, const Quote& handicap);
  QStringList outputLines() const;

  // Owns the window and, through it, every widget the tests reach.
  std::unique_ptr<TForm1> m_form;
  // Borrowed from m_form's widget tree; valid from init until cleanup destroys the form.
  ModelPage* m_page = nullptr;
  // The message boxes the window asked for, in order, with text and caption. A test that expects a
  // clean run checks that it is empty, one that expects a refusal that it holds exactly one.
  std::vector<BoxMessage> m_shown;
};

// Qt Test calls this before each row of each test, so no row sees fields or output left by
// another. The page is made the current tab because the tests click, type and measure on it as it
// is shown.
void TestModelPage::init() {
  OpenWindow(m_form, m_shown);
  // A failed check returns only from the function it stands in, so a failure inside OpenWindow has
  // to be asked for here before m_form is used.
  if (QTest::currentTestFailed()) return;
  // Found by object name and type; findChild gives null if either differs, so the name TabSheet3
  // has to stay in step with the form.
  m_page = m_form->findChild<ModelPage*>("TabSheet3");
  QVERIFY(m_page != nullptr);
  m_form->PageControl1->setCurrentWidget(m_page);
}

// The form goes while m_shown, which was handed to OpenWindow with it, still exists. Left to the
// destructors, m_shown would go first, as it is declared later.
void TestModelPage::cleanup() { m_form.reset(); }

// margin and model are indices into the boxes, in the order choices_data lists. A quote is either
// empty, which clears its three fields, or has exactly three items: line, then the two prices.
// setText works on a disabled field too, so a rho can be left standing under Poisson. Formats,
// offers and bankroll are not touched; tests that need them set them after this call.
void TestModelPage::fill(int margin, int model, const QString& rho, const Quote& total, const Quote& handicap) {
  m_page->marginBox->setCurrentIndex(margin);
  m_page->modelBox->setCurrentIndex(model);
  m_page->rhoEdit->setText(rho);
  for (int i = 0; i < 3; ++i) {
    m_page->totalEdits[i]->setText(total.isEmpty() ? QString() : total[i]);
    m_page->handicapEdits[i]->setText(handicap.isEmpty() ? QString() : handicap[i]);
  }
}

QStringList TestModelPage::outputLines() const {
  QStringList lines = m_page->output->toPlainText().split('\n');
  // The memo's text ends in a line break, which split turns into one empty item at the end.
  // "a\nb\n" gives {"a", "b"}, and an empty output gives an empty list. Only one item goes, so
  // blank lines between blocks stay.
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// The third tab, after the two the window always had; the window still
// opens on the instructions.
void TestModelPage::pageBesideTheOthers() {
  // A window of its own, because init has already switched m_form to the model page and the
  // starting tab could not be seen there.
  TForm1 fresh;
  QCOMPARE(fresh.PageControl1->count(), 3);
  QCOMPARE(fresh.PageControl1->tabText(2), QString("模型"));
  QCOMPARE(fresh.PageControl1->widget(2), static_cast<QWidget*>(fresh.TabSheet3));
  QCOMPARE(fresh.PageControl1->currentWidget(), fresh.TabSheet2);
}

// The order matters beyond the labels: other tests choose by index. Margin 4 is Shin, model 1 is
// Dixon–Coles, and format 1 is Hong Kong, 2 Malay, 4 American and 5 fractions, so a moved item
// would make them run something else.
void TestModelPage::choices_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<QStringList>("items");
  QTest::newRow("margin") << "marginBox" << QStringList{"比例", "加法", "幂", "赔率比", "Shin"};
  QTest::newRow("model") << "modelBox" << QStringList{"泊松", "Dixon–Coles"};
  const QStringList formats = {"欧赔", "港赔", "马来赔", "印尼赔", "美式", "分数"};
  QTest::newRow("odds format") << "oddsFormatBox" << formats;
  QTest::newRow("price format") << "priceFormatBox" << formats;
}

// Fixed lists, the first item chosen: the defaults rara-cli has too.
void TestModelPage::choices() {
  QFETCH(QString, box);
  QFETCH(QStringList, items);
  // The box is looked up by object name, which has to equal the member name given in the row.
  auto* combo = m_page->findChild<QComboBox*>(box);
  QVERIFY(combo != nullptr);
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
  QCOMPARE(shown, items);
  QCOMPARE(combo->currentIndex(), 0);
  QVERIFY(!combo->isEditable());
}

// Empty fields carry a meaning in the other tests: no rho under Dixon–Coles asks for a fitted one,
// as the 自动 placeholder says, and three empty fields mean no quote.
void TestModelPage::startsEmpty() {
  QCOMPARE(m_page->rhoEdit->text(), QString());
  QCOMPARE(m_page->rhoEdit->placeholderText(), QString("自动"));
  for (QLineEdit* edit : m_page->totalEdits) QCOMPARE(edit->text(), QString());
  for (QLineEdit* edit : m_page->handicapEdits) QCOMPARE(edit->text(), QString());
  QCOMPARE(m_page->runButton->text(), QString("模型计算"));
  QVERIFY(m_page->output->isReadOnly());
  QCOMPARE(m_page->output->toPlainText(), QString());
}

void TestModelPage::rhoFollowsModel_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("poisson has no rho") << 0 << false;
  QTest::newRow("dixon-coles takes one") << 1 << true;
}

void TestModelPage::rhoFollowsModel() {
  QFETCH(int, model);
  QFETCH(bool, enabled);
  // A combo box signals a change only when the index differs. Going to the other model first makes
  // the second call a real change in both rows, also for index 0, which is where the box starts.
  m_page->modelBox->setCurrentIndex(1 - model);
  m_page->modelBox->setCurrentIndex(model);
  QCOMPARE(m_page->rhoEdit->isEnabled(), enabled);
}

// Each row holds the page's input and, in flags, the same run for rara-cli: indices 4 and 1 go
// with --margin shin and --model dixon-coles. A quote's three fields become one flag value joined
// by colons, and its line is given again in --total-lines or --handicap-lines so that rara-cli
// prints that market at the quoted line.
void TestModelPage::runEqualsCliText_data() {
  QTest::addColumn<QStringList>("odds");
  QTest::addColumn<QString>("water");
  QTest::addColumn<int>("margin");
  QTest::addColumn<int>("model");
  QTest::addColumn<QString>("rho");
  QTest::addColumn<Quote>("total");
  QTest::addColumn<Quote>("handicap");
  QTest::addColumn<QString>("choicesLine");
  QTest::addColumn<QStringList>("flags");
  QTest::addColumn<QStringList>("lineMarkets");  // headings of the quoted markets' blocks

  const QStringList first = {"1.22", "5.35", "12.29"};
  QTest::newRow("defaults") << first << "3.9" << 0 << 0 << "" << Quote() << Quote()
                            << "去水：比例  模型：泊松  ρ：不用"
                            << QStringList{"--margin", "proportional", "--model", "poisson"} + marketFlags()
                            << QStringList();
  // Dixon–Coles with an empty rho has it fitted: the head says 自动 and the flags hold no --rho. The
  // fixed-rho row after this one has both the number and the flag.
  QTest::newRow("shin, dixon-coles, fitted rho, over/under")
      << first << "3.9" << 4 << 1 << "" << Quote{"2.5", "1.9", "1.95"} << Quote()
      << "去水：Shin  模型：Dixon–Coles  ρ：自动"
      << QStringList{"--margin", "shin", "--model", "dixon-coles", "--ou", "2.5:1.9:1.95"} + marketFlags(",totals") +
             QStringList{"--total-lines", "2.5"}
      << QStringList{"大小球"};
  QTest::newRow("power, fixed rho, handicap")
      << QStringList{"2.1", "3.4", "3.6"} << "4" << 2 << 1 << "-0.1" << Quote() << Quote{"-0.25", "1.9", "1.95"}
      << "去水：幂  模型：Dixon–Coles  ρ：-0.1"
      << QStringList{"--margin", "power", "--model", "dixon-coles", "--rho", "-0.1", "--ah", "-0.25:1.9:1.95"} +
             marketFlags(",handicaps") + QStringList{"--handicap-lines", "-0.25"}
      << QStringList{"让球"};
  // Split lines are given to both sides as labels: 2.5/3 stands in the field, in --ou and in
  // --total-lines, so neither side is helped by a number worked out beforehand.
  QTest::newRow("odds-ratio, both quotes as labels")
      << first << "3.9" << 3 << 0 << "" << Quote{"2.5/3", "1.85", "2"} << Quote{"-1/1.5", "2", "1.85"}
      << "去水：赔率比  模型：泊松  ρ：不用"
      << QStringList{"--margin", "odds-ratio", "--model", "poisson", "--ou", "2.5/3:1.85:2", "--ah", "-1/1.5:2:1.85"} +
             marketFlags(",totals,handicaps") + QStringList{"--total-lines", "2.5/3", "--handicap-lines", "-1/1.5"}
      << QStringList{"大小球", "让球"};
  QTest::newRow("shin, dixon-coles, both quotes on quarter numbers")
      << QStringList{"2.4", "3.3", "3.1"} << "3.9" << 4 << 1 << "" << Quote{"2.75", "1.95", "1.9"}
      << Quote{"-0.25", "1.92", "1.98"} << "去水：Shin  模型：Dixon–Coles  ρ：自动"
      << QStringList{"--margin", "shin", "--model", "dixon-coles", "--ou", "2.75:1.95:1.9", "--ah", "-0.25:1.92:1.98"} +
             marketFlags(",totals,handicaps") + QStringList{"--total-lines", "2.75", "--handicap-lines", "-0.25"}
      << QStringList{"大小球", "让球"};
  // 1.5 is outside the range from -1 to 1 and would be refused under Dixon–Coles. Under Poisson it
  // is not even checked: the run goes through, the head says 不用 and the flags have no --rho.
  QTest::newRow("poisson drops a rho left from dixon-coles")
      << first << "3.9" << 1 << 0 << "1.5" << Quote() << Quote() << "去水：加法  模型：泊松  ρ：不用"
      << QStringList{"--margin", "additive", "--model", "poisson"} + marketFlags() << QStringList();
  // ρ = −0.9 allows no expectation above 1/0.9: the fit ends at that edge
  // and says so, as rara-cli does.
  QTest::newRow("a fixed rho that holds the fit at its edge")
      << first << "3.9" << 0 << 1 << "-0.9" << Quote() << Quote() << "去水：比例  模型：Dixon–Coles  ρ：-0.9"
      << QStringList{"--margin", "proportional", "--model", "dixon-coles", "--rho", "-0.9"} + marketFlags()
      << QStringList();
  // The flags carry the same values without blanks, so the run matches only if the page trims each
  // field. The head must show the trimmed rho as well.
  QTest::newRow("blanks around a quote")
      << first << "3.9" << 0 << 1 << " -0.2 " << Quote{" 2.5", "1.9 ", " 1.95 "} << Quote()
      << "去水：比例  模型：Dixon–Coles  ρ：-0.2"
      << QStringList{"--margin", "proportional", "--model", "dixon-coles", "--rho", "-0.2", "--ou", "2.5:1.9:1.95"} +
             marketFlags(",totals") + QStringList{"--total-lines", "2.5"}
      << QStringList{"大小球"};
}

// The block: the inputs used, the fit, then exactly what rara-cli prints
// for the same options, the markets of the run's grid after the report:
// always the same few, and a quoted market at its quoted line. The main window's own controls stay as they were.
void TestModelPage::runEqualsCliText() {
  QFETCH(QStringList, odds);
  QFETCH(QString, water);
  QFETCH(int, margin);
  QFETCH(int, model);
  QFETCH(QString, rho);
  QFETCH(Quote, total);
  QFETCH(Quote, handicap);
  QFETCH(QString, choicesLine);
  QFETCH(QStringList, flags);
  QFETCH(QStringList, lineMarkets);
  CalcEdit* inputs[] = {m_form->es, m_form->ep, m_form->ef};
  // The odds and the water are entered on the main window, where the page takes them from; fill
  // writes only the page's own controls.
  for (int i = 0; i < 3; ++i) inputs[i]->setValue(odds[i].toDouble());
  m_form->ezs->setValue(water.toDouble());
  fill(margin, model, rho, total, handicap);

  QTest::mouseClick(m_page->runButton, Qt::LeftButton);

  const CliRun cli = runCli(odds, water, flags);
  QVERIFY(!cli.error);
  // Must come before the reads through cli.model below, which are undefined on an empty optional.
  QVERIFY(cli.model.has_value());
  QVERIFY(m_shown.empty());
  const QStringList lines = outputLines();
  // Compared from the end, because the page puts its own head above rara-cli's text. With 10 head
  // lines and 40 from rara-cli, mid(10) has to equal all 40.
  QCOMPARE(lines.mid(lines.size() - cli.lines.size()), cli.lines);
  // Four rates and ten report lines, then the markets.
  QCOMPARE(cli.lines.indexOf(QRegularExpression("^-+双重机会-+$")), 14);
  // The blocks come in a fixed order, not the order asked for: --markets names both_score first,
  // yet 双重机会 leads and 双方进球 is third. The report's two headings stand in front, and quoted markets
  // come last.
  QCOMPARE(headings(lines),
           QStringList({"亚洲盘口", "大小球盘口", "双重机会", "平局退款", "双方进球", "波胆"}) + lineMarkets);
  QCOMPARE(lines[0], QString("—— 模型计算 ——"));
  // The numbers must read as they were entered: a water of 4 shows as 4, with no added decimals.
  QCOMPARE(lines[1], QString("主胜 %1  平局 %2  客胜 %3  总水 %4").arg(odds[0], odds[1], odds[2], water));
  QCOMPARE(lines[2], choicesLine);
  // Only the start is compared, as the two prices follow the line. The row with blanks around its
  // quote needs the trimmed() here.
  QVERIFY(lines[3].startsWith(total.isEmpty() ? "大小球：无" : "大小球：" + total[0].trimmed()));
  QVERIFY(lines[4].startsWith(handicap.isEmpty() ? "让球：无" : "让球：" + handicap[0].trimmed()));
  // The values come from rara-cli's fit, so page and command line must agree on both expectations
  // and rho to four places.
  QCOMPARE(lines[5], QString::asprintf("期望进球：主 %.4f  客 %.4f  ρ %.4f", cli.model->homeExpectation,
                                       cli.model->awayExpectation, cli.model->rho));
  QCOMPARE(lines[6], QString("残差（模型减市场）："));
  QVERIFY(lines[7].startsWith("  胜平负 "));
  // One residual row per quote given, none for a missing one. The two leading blanks in the
  // pattern keep the head's own 大小球： line from being counted.
  QCOMPARE(lines.filter(QRegularExpression("^  大小球 ")).size(), total.isEmpty() ? 0 : 1);
  QCOMPARE(lines.filter(QRegularExpression("^  让球 ")).size(), handicap.isEmpty() ? 0 : 1);

  QCOMPARE(m_form->Memo1->toPlainText(), QString());
  QCOMPARE(m_form->efh->text(), QString());
  QCOMPARE(m_form->PageControl1->currentWidget(), static_cast<QWidget*>(m_page));
}

// Each press appends its own block; the first stays above it.
void TestModelPage::runsStackUp() {
  fill(4, 1, "", {"2.5", "1.9", "1.95"}, {});
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);
  const QStringList once = outputLines();
  // Guards the comparison below: two empty or cut-short outputs would also satisfy it.
  QVERIFY(once.size() > 14);
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);
  // One blank line parts the blocks. The second block equals the first in full, so a run takes
  // nothing over from the one before it.
  QCOMPARE(outputLines(), once + QStringList{""} + once);
}

// Each row but the last has a single fault, so the message shows which check fired.
void TestModelPage::inputError_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<QString>("rho");
  QTest::addColumn<Quote>("total");
  QTest::addColumn<Quote>("handicap");
  QTest::addColumn<QString>("message");

  const Quote ou = {"2.5", "1.9", "1.95"};
  const QString quarter = "必须是0.25的倍数（如2.5、2.75或2.5/3）";
  QTest::newRow("total line not a quarter") << 0 << "" << Quote{"2.3", "1.9", "1.95"} << Quote()
                                           << "大小球盘口" + quarter;
  QTest::newRow("total line not a number") << 0 << "" << Quote{"x", "1.9", "1.95"} << Quote()
                                          << "大小球盘口" + quarter;
  // 0 and 30 are both multiples of 0.25 and so pass the quarter check; they fail only because the
  // range leaves out both ends. The price of 1 below is such an excluded end too.
  QTest::newRow("total line 0") << 0 << "" << Quote{"0", "1.9", "1.95"} << Quote()
                                << "大小球盘口必须大于0且小于30";
  QTest::newRow("total line 30") << 0 << "" << Quote{"30", "1.9", "1.95"} << Quote()
                                 << "大小球盘口必须大于0且小于30";
  QTest::newRow("over price 1") << 0 << "" << Quote{"2.5", "1", "1.95"} << Quote() << "大球赔率必须是大于1的数";
  // A comma is no decimal point: 1,95 is refused as a whole and not read as 1 or 1.95.
  QTest::newRow("under price text") << 0 << "" << Quote{"2.5", "1.9", "1,95"} << Quote()
                                    << "小球赔率必须是大于1的数";
  // A quote with some fields filled is an error, not a missing quote, so a forgotten price cannot
  // drop the quote without a word.
  QTest::newRow("total quote half given") << 0 << "" << Quote{"2.5", "", "1.95"} << Quote()
                                          << "大小球报价要有盘口、大球、小球三项，要么都填，要么都空";
  QTest::newRow("handicap line not a quarter") << 0 << "" << Quote() << Quote{"-0.3", "1.9", "1.95"}
                                              << "让球盘口" + quarter;
  // -15.5 is a multiple of 0.25, so it is the range that refuses it.
  QTest::newRow("handicap line beyond 15") << 0 << "" << Quote() << Quote{"-15.5", "1.9", "1.95"}
                                          << "让球盘口必须在-15到15之间";
  QTest::newRow("home price 0.9") << 0 << "" << Quote() << Quote{"-0.5", "0.9", "1.95"}
                                  << "让球主队赔率必须是大于1的数";
  QTest::newRow("away price empty") << 0 << "" << Quote() << Quote{"-0.5", "1.9", ""}
                                    << "让球报价要有主队盘口、主队、客队三项，要么都填，要么都空";
  QTest::newRow("rho not a number") << 1 << "abc" << ou << Quote() << "ρ必须是一个数，或留空表示自动";
  QTest::newRow("rho above 1") << 1 << "1.01" << ou << Quote() << "ρ必须在-1到1之间";
  QTest::newRow("rho below -1") << 1 << "-2" << Quote() << Quote() << "ρ必须在-1到1之间";
  // Rho, the total's line and both its prices are all wrong here, and the message is rho's: rho is
  // checked before the quotes, and checking stops at the first fault.
  QTest::newRow("first fault is named") << 1 << "5" << Quote{"2.3", "1", "1"} << Quote() << "ρ必须在-1到1之间";
}

// One box, captioned with the application title, with the page's message as
// it is written; nothing is run and nothing appended.
void TestModelPage::inputError() {
  QFETCH(int, model);
  QFETCH(QString, rho);
  QFETCH(Quote, total);
  QFETCH(Quote, handicap);
  QFETCH(QString, message);
  fill(0, model, rho, total, handicap);
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);
  // Exactly one box: a second would mean that checking went on after the refusal.
  QCOMPARE(m_shown.size(), size_t(1));
  QCOMPARE(m_shown[0].text, message);
  QCOMPARE(m_shown[0].caption, application()->title());
  QCOMPARE(m_page->output->toPlainText(), QString());
}

// The three rows are the same quote, 2.5 at 1.9 and 1.95, typed in different formats, which is why
// they share the decimal --ou flag.
void TestModelPage::formatsEqualCliText_data() {
  QTest::addColumn<int>("oddsFormat");
  QTest::addColumn<int>("priceFormat");
  QTest::addColumn<Quote>("total");
  QTest::addColumn<QString>("formatsLine");
  QTest::addColumn<QStringList>("flags");
  const QStringList ou = {"--ou", "2.5:1.9:1.95", "--total-lines", "2.5"};
  // A Hong Kong price leaves out the stake: 0.9 + 1 = 1.9 and 0.95 + 1 = 1.95. Decimal output is
  // the default, so no --price-format is given.
  QTest::newRow("typed in Hong Kong, shown in decimal")
      << 1 << 0 << Quote{"2.5", "0.9", "0.95"} << "报价格式：港赔  显示格式：欧赔" << ou;
  // A negative American price is the stake that wins 100: 1 + 100 / 111.111... = 1.9 and 1 + 100 /
  // 105.263... = 1.95. The long run of digits brings the converted prices close enough for the
  // printed text to agree.
  QTest::newRow("typed in American, shown in Malay")
      << 4 << 2 << Quote{"2.5", "-111.11111111111111111", "-105.26315789473684211"}
      << "报价格式：美式  显示格式：马来赔" << ou + QStringList{"--price-format", "malay"};
  // 9/10 and 19/20 are winnings per unit staked: 0.9 + 1 = 1.9 and 0.95 + 1 = 1.95.
  QTest::newRow("typed in fractions, shown in fractions")
      << 5 << 5 << Quote{"2.5", "9/10", "19/20"} << "报价格式：分数  显示格式：分数"
      << ou + QStringList{"--price-format", "fractional"};
}

// A quote typed in a book's format is the run of its decimal prices, and
// the block's prices are those rara-cli prints with --price-format; the
// block says which formats it used.
void TestModelPage::formatsEqualCliText() {
  QFETCH(int, oddsFormat);
  QFETCH(int, priceFormat);
  QFETCH(Quote, total);
  QFETCH(QString, formatsLine);
  QFETCH(QStringList, flags);
  fill(0, 0, "", total, {});
  m_page->oddsFormatBox->setCurrentIndex(oddsFormat);
  m_page->priceFormatBox->setCurrentIndex(priceFormat);
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);
  QVERIFY(m_shown.empty());
  const QStringList base = {"--margin", "proportional", "--model", "poisson", "--markets",
                            "both_score,double_chance,draw_no_bet,correct_score,totals", "--correct-scores", "5"};
  // These odds and this water are never set on the form in this test, so they have to equal the
  // values the window opens with.
  const CliRun cli = runCli({"1.22", "5.35", "12.29"}, "3.9", base + flags);
  QVERIFY(!cli.error);
  const QStringList lines = outputLines();
  QCOMPARE(lines.mid(lines.size() - cli.lines.size()), cli.lines);
  // In runEqualsCliText, where both formats stay decimal, index 5 is the 期望进球 line. Here the
  // formats line takes that place and moves the rest of the head down by one.
  QCOMPARE(lines[5], formatsLine);
  // The head keeps the quote as it was typed, so it shows -111.111... and not the 1.9 it was
  // converted to.
  QCOMPARE(lines[3], "大小球：" + total.join(' '));
}

// The line and the other price are valid in each row, so the price named in the message is the
// only fault. -1.1 and -110, for instance, are proper Indonesian and American prices.
void TestModelPage::formatInputError_data() {
  QTest::addColumn<int>("oddsFormat");
  QTest::addColumn<Quote>("handicap");
  QTest::addColumn<QString>("message");
  QTest::newRow("Hong Kong 0") << 1 << Quote{"-0.5", "0", "0.9"} << "让球主队赔率必须是大于0的港赔";
  // 0.9 passes as a Malay price and 1.5 does not, so the message has to name the away side.
  QTest::newRow("Malay 1.5") << 2 << Quote{"-0.5", "0.9", "1.5"} << "让球客队赔率必须是-1到1之间且不为0的马来赔";
  QTest::newRow("Indonesian 0.5") << 3 << Quote{"-0.5", "0.5", "-1.1"} << "让球主队赔率必须是不大于-1或不小于1的印尼赔";
  QTest::newRow("American 50") << 4 << Quote{"-0.5", "-110", "50"} << "让球客队赔率必须是不大于-100或不小于100的美式赔率";
  QTest::newRow("fraction over 0") << 5 << Quote{"-0.5", "5/0", "9/10"}
                                   << "让球主队赔率必须是分数赔率（如5/2、4/5或evens），分母不为0";
  // With fractions chosen, 1.9 is refused and not taken as a decimal price: the format is never
  // guessed from the text.
  QTest::newRow("decimal in a fraction's place") << 5 << Quote{"-0.5", "1.9", "9/10"}
                                                 << "让球主队赔率必须是分数赔率（如5/2、4/5或evens），分母不为0";
}

// A price its format cannot give gets the page's own Chinese sentence for
// that format; nothing is run.
void TestModelPage::formatInputError() {
  QFETCH(int, oddsFormat);
  QFETCH(Quote, handicap);
  QFETCH(QString, message);
  fill(0, 0, "", {}, handicap);
  m_page->oddsFormatBox->setCurrentIndex(oddsFormat);
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);
  QCOMPARE(m_shown.size(), size_t(1));
  QCOMPARE(m_shown[0].text, message);
  QCOMPARE(m_page->output->toPlainText(), QString());
}

// message has to be the page's text and also the Chinese for rara-cli's refusal of flags, so each
// row ties the two checks together.
void TestModelPage::refusedAsCli_data() {
  QTest::addColumn<int>("model");
  QTest::addColumn<QString>("rho");
  QTest::addColumn<Quote>("total");
  QTest::addColumn<Quote>("handicap");
  QTest::addColumn<QStringList>("flags");  // rara-cli's for the same input
  QTest::addColumn<QString>("message");

  const QStringList dixonColes = {"--model", "dixon-coles"};
  QTest::newRow("rho 2") << 1 << "2" << Quote() << Quote() << dixonColes + QStringList{"--rho", "2"}
                         << "ρ必须在-1到1之间";
  QTest::newRow("rho -1.5") << 1 << "-1.5" << Quote() << Quote() << dixonColes + QStringList{"--rho", "-1.5"}
                            << "ρ必须在-1到1之间";
  QTest::newRow("rho a word") << 1 << "auto" << Quote() << Quote() << dixonColes + QStringList{"--rho", "auto"}
                              << "ρ必须是一个数，或留空表示自动";
  // 16 and 29.75 lie inside the general range from 0 to 30 but above the model's limit of 15, so
  // they meet a different refusal from the 0 and 30 of inputError_data.
  QTest::newRow("total 16") << 0 << "" << Quote{"16", "1.9", "1.95"} << Quote()
                            << QStringList{"--ou", "16:1.9:1.95"} << "大小球盘口不能大于15：模型的比分每队最多15球";
  QTest::newRow("total 29.75") << 0 << "" << Quote{"29.75", "1.9", "1.95"} << Quote()
                               << QStringList{"--ou", "29.75:1.9:1.95"}
                               << "大小球盘口不能大于15：模型的比分每队最多15球";
  QTest::newRow("total 2.3") << 0 << "" << Quote{"2.3", "1.9", "1.95"} << Quote()
                             << QStringList{"--ou", "2.3:1.9:1.95"} << "大小球盘口必须是0.25的倍数（如2.5、2.75或2.5/3）";
  QTest::newRow("total 0") << 0 << "" << Quote{"0", "1.9", "1.95"} << Quote() << QStringList{"--ou", "0:1.9:1.95"}
                           << "大小球盘口必须大于0且小于30";
  QTest::newRow("over 1") << 0 << "" << Quote{"2.5", "1", "1.95"} << Quote() << QStringList{"--ou", "2.5:1:1.95"}
                          << "大球赔率必须是大于1的数";
  QTest::newRow("over without a line") << 0 << "" << Quote{"", "1.9", "1.95"} << Quote()
                                       << QStringList{"--ou", ":1.9:1.95"}
                                       << "大小球报价要有盘口、大球、小球三项，要么都填，要么都空";
  // Joined by colons, this quote has four parts, 2.5, 3, 1.9 and 1.95, where three are wanted. The
  // refusal is therefore the one for an incomplete quote, not one about the line.
  QTest::newRow("a colon in the line") << 0 << "" << Quote{"2.5:3", "1.9", "1.95"} << Quote()
                                       << QStringList{"--ou", "2.5:3:1.9:1.95"}
                                       << "大小球报价要有盘口、大球、小球三项，要么都填，要么都空";
  QTest::newRow("handicap -16") << 0 << "" << Quote() << Quote{"-16", "1.9", "1.95"}
                                << QStringList{"--ah", "-16:1.9:1.95"} << "让球盘口必须在-15到15之间";
  QTest::newRow("away price with a comma") << 0 << "" << Quote() << Quote{"-0.5", "1.9", "1,95"}
                                           << QStringList{"--ah", "-0.5:1.9:1,95"} << "让球客队赔率必须是大于1的数";
}

// Typed into the page, each input is refused by rara-cli's own check for the
// same flags: the page's Chinese is the words of the refusal rara-cli
// makes, and rara-cli makes one (usage, before any run).
void TestModelPage::refusedAsCli() {
  QFETCH(int, model);
  QFETCH(QString, rho);
  QFETCH(Quote, total);
  QFETCH(Quote, handicap);
  QFETCH(QStringList, flags);
  QFETCH(QString, message);
  m_page->modelBox->setCurrentIndex(model);
  // Key by key, unlike fill's setText, so the field itself has to let the text in. The model is
  // chosen first because the rho field is disabled under Poisson and would take no keys.
  QTest::keyClicks(m_page->rhoEdit, rho);
  for (int i = 0; i < 3; ++i) {
    if (!total.isEmpty()) QTest::keyClicks(m_page->totalEdits[i], total[i]);
    if (!handicap.isEmpty()) QTest::keyClicks(m_page->handicapEdits[i], handicap[i]);
  }
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);
  QCOMPARE(m_shown.size(), size_t(1));
  QCOMPARE(m_shown[0].text, message);
  QCOMPARE(m_page->output->toPlainText(), QString());

  OptionTexts texts(NameStyle::Flag);
  for (int i = 0; i + 1 < flags.size(); i += 2) texts.set(flags[i].toStdString(), flags[i + 1].toStdString());
  try {
    // Only the options are read here and no match is run. Getting past this call means that
    // rara-cli accepts what the page refused.
    OptionsOf(texts, {"1.22", "5.35", "12.29"});
    QFAIL("rara-cli takes the input");
  } catch (const OptionError& error) {
    // Has to precede the dereference below: the refusal is optional, and reading an empty one is
    // undefined.
    QVERIFY(error.refusal().has_value());
    // A refusal with no Chinese wording becomes an empty text here, which fails as a plain
    // mismatch with message.
    QCOMPARE(QString::fromStdString(ChineseText(*error.refusal()).value_or("")), message);
  }
}

void TestModelPage::engineFailure_data() {
  QTest::addColumn<QStringList>("odds");
  QTest::addColumn<QString>("rho");
  QTest::addColumn<QStringList>("flags");
  // Emptied odds are not caught by the checks on the options, on either side; they fail only once
  // the run has begun, which is what sets this apart from the refused inputs.
  QTest::newRow("home odds emptied") << QStringList{"", "5.35", "12.29"} << ""
                                     << QStringList{"--margin", "proportional", "--model", "dixon-coles"} + marketFlags();
}

// A failure the engine finds is shown as rara-cli's run shows it, after
// the block has recorded what the run was asked and what it made.
void TestModelPage::engineFailure() {
  QFETCH(QStringList, odds);
  QFETCH(QString, rho);
  QFETCH(QStringList, flags);
  CalcEdit* inputs[] = {m_form->es, m_form->ep, m_form->ef};
  for (int i = 0; i < 3; ++i) inputs[i]->setValue(odds[i].toDouble());
  fill(0, 1, rho, {}, {});
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);

  const CliRun cli = runCli(odds, "3.9", flags);
  QVERIFY(cli.error.has_value());
  QCOMPARE(m_shown.size(), size_t(1));
  // The engine's message is shown unchanged, not put into the page's Chinese as a refusal is.
  QCOMPARE(m_shown[0].text, QString::fromStdString(*cli.error));
  const QStringList lines = outputLines();
  QCOMPARE(lines[0], QString("—— 模型计算 ——"));
  // A failed run still prints, and the block ends with the same lines as rara-cli's text.
  QCOMPARE(lines.mid(lines.size() - cli.lines.size()), cli.lines);
}

// The page at the window's first size shows every control whole, and the
// output takes what the window gains.
void TestModelPage::fitsFirstSizeAndGrows() {
  m_form->resize(506, 405);
  // Lets the event loop handle the resize and the layout it causes; sizes read before that could
  // be the old ones.
  QTest::qWait(0);
  QVERIFY(m_page->output->height() > 40);
  // For each quote the last of its three fields stands in for the row.
  QWidget* controls[] = {m_page->marginBox,        m_page->modelBox,         m_page->rhoEdit,
                         m_page->totalEdits[2],    m_page->handicapEdits[2], m_page->runButton};
  for (QWidget* control : controls) {
    // mapTo gives the control's place in the page's own coordinates, also when it sits inside
    // another widget, so it can be held against the page's rect.
    const QRect inPage(control->mapTo(m_page, QPoint(0, 0)), control->size());
    QVERIFY2(m_page->rect().contains(inPage), qPrintable(control->objectName()));
    // Being inside the page is not enough: a layout short of room can squeeze a control below the
    // width it needs.
    QVERIFY2(control->width() >= control->minimumSizeHint().width(), qPrintable(control->objectName()));
  }
  const int height = m_page->output->height();
  m_form->resize(800, 600);
  QTest::qWait(0);
  // The window grows by 600 - 405 = 195, and all of it has to reach the output; a control row that
  // stretched would take part of it.
  QCOMPARE(m_page->output->height(), height + 195);
}

// Side 0 is over or home and side 1 is under or away. An empty price means no offer, whatever its
// side box shows, and an empty bankroll counts as 100 with no --bankroll flag.
void TestModelPage::offersEqualCliText_data() {
  QTest::addColumn<int>("oddsFormat");
  QTest::addColumn<int>("totalSide");
  QTest::addColumn<QString>("totalOffer");
  QTest::addColumn<int>("handicapSide");
  QTest::addColumn<QString>("handicapOffer");
  QTest::addColumn<QString>("bankroll");
  QTest::addColumn<QString>("offersLine");
  QTest::addColumn<QStringList>("flags");
  QTest::newRow("under at the total's line")
      << 0 << 1 << "2.2" << 0 << "" << "" << "投注：小球 2.2  本金 100"
      << QStringList{"--offer", "totals:under:2.5:2.2"};
  // The away offer keeps the line as quoted, from the home side: handicaps:away:-1.5, not 1.5.
  QTest::newRow("both, with a bankroll")
      << 0 << 0 << "1.8" << 1 << "2.5" << "1000" << "投注：大球 1.8  客队 2.5  本金 1000"
      << QStringList{"--offer", "totals:over:2.5:1.8", "--offer", "handicaps:away:-1.5:2.5", "--bankroll", "1000"};
  // The offer is read in the chosen odds format like the quotes: 0.9 + 1 gives the 1.9 in the
  // flag, while the head shows the 0.9 that was typed.
  QTest::newRow("a home price in Hong Kong odds")
      << 1 << 0 << "" << 0 << "0.9" << "" << "投注：主队 0.9  本金 100"
      << QStringList{"--offer", "handicaps:home:-1.5:1.9"};
}

// An offered price at a quoted line is rara-cli's --offer at that line: the
// block ends with the same 报价 rows, edge and stake, and its head says
// what was offered.
void TestModelPage::offersEqualCliText() {
  QFETCH(int, oddsFormat);
  QFETCH(int, totalSide);
  QFETCH(QString, totalOffer);
  QFETCH(int, handicapSide);
  QFETCH(QString, handicapOffer);
  QFETCH(QString, bankroll);
  QFETCH(QString, offersLine);
  QFETCH(QStringList, flags);
  // Both branches are the same quotes, so one set of flags serves all rows: 0.9, 0.95, 0.85 and
  // 1.05 in Hong Kong odds are 1.9, 1.95, 1.85 and 2.05.
  const bool hongKong = oddsFormat == 1;
  fill(0, 0, "", hongKong ? Quote{"2.5", "0.9", "0.95"} : Quote{"2.5", "1.9", "1.95"},
       hongKong ? Quote{"-1.5", "0.85", "1.05"} : Quote{"-1.5", "1.85", "2.05"});
  m_page->oddsFormatBox->setCurrentIndex(oddsFormat);
  m_page->totalOfferSideBox->setCurrentIndex(totalSide);
  m_page->totalOfferEdit->setText(totalOffer);
  m_page->handicapOfferSideBox->setCurrentIndex(handicapSide);
  m_page->handicapOfferEdit->setText(handicapOffer);
  m_page->bankrollEdit->setText(bankroll);
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);
  QVERIFY(m_shown.empty());

  const QStringList base = {"--margin", "proportional", "--model", "poisson", "--ou", "2.5:1.9:1.95", "--ah",
                            "-1.5:1.85:2.05", "--markets",
                            "both_score,double_chance,draw_no_bet,correct_score,totals,handicaps",
                            "--total-lines", "2.5", "--handicap-lines", "-1.5", "--correct-scores", "5"};
  const CliRun cli = runCli({"1.22", "5.35", "12.29"}, "3.9", base + flags);
  QVERIFY(!cli.error);
  const QStringList lines = outputLines();
  QCOMPARE(lines.mid(lines.size() - cli.lines.size()), cli.lines);
  // Looked for anywhere, because its place in the head shifts with the formats line, which the
  // Hong Kong row has as well.
  QVERIFY(lines.contains(offersLine));
  const int heading = lines.indexOf(QRegularExpression("^-+报价-+$"));
  // indexOf gives -1 when there is no such heading, and the count below would then be meaningless.
  QVERIFY(heading > 0);
  // Below the heading come one more line and then a row per offer. With 60 lines and the heading
  // at index 57, 60 - 57 - 2 leaves one row. It also shows that nothing follows the offers.
  QCOMPARE(lines.size() - heading - 2, flags.count("--offer"));
}

// The rows give no handicap quote, as offerInputError always passes an empty one to fill. That is
// why a handicap offer alone is a fault even with the total's quote filled in.
void TestModelPage::offerInputError_data() {
  QTest::addColumn<Quote>("total");
  QTest::addColumn<QString>("totalOffer");
  QTest::addColumn<QString>("handicapOffer");
  QTest::addColumn<QString>("bankroll");
  QTest::addColumn<QString>("message");
  const Quote ou = {"2.5", "1.9", "1.95"};
  QTest::newRow("an offer without its quote") << Quote() << "2.1" << "" << "" << "大小球投注赔率需要先填大小球报价";
  QTest::newRow("a handicap offer without its quote") << ou << "" << "1.9" << "" << "让球投注赔率需要先填让球报价";
  QTest::newRow("a price of 1") << ou << "1" << "" << "" << "大小球投注赔率必须是大于1的数";
  QTest::newRow("a price that is no number") << ou << "x" << "" << "" << "大小球投注赔率必须是大于1的数";
  // 0 is a number, so it gets the message about the range, while abc below gets the one about not
  // being a number.
  QTest::newRow("a bankroll of 0") << ou << "2.1" << "" << "0" << "本金必须是大于0的数";
  QTest::newRow("a bankroll that is no number") << ou << "2.1" << "" << "abc" << "本金必须是一个数";
}

void TestModelPage::offerInputError() {
  QFETCH(Quote, total);
  QFETCH(QString, totalOffer);
  QFETCH(QString, handicapOffer);
  QFETCH(QString, bankroll);
  QFETCH(QString, message);
  fill(0, 0, "", total, {});
  m_page->totalOfferEdit->setText(totalOffer);
  m_page->handicapOfferEdit->setText(handicapOffer);
  m_page->bankrollEdit->setText(bankroll);
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);
  QCOMPARE(m_shown.size(), size_t(1));
  QCOMPARE(m_shown[0].text, message);
  QCOMPARE(m_page->output->toPlainText(), QString());
}

// A fit that meets the market exactly leaves residuals of a few 1e-15;
// they read as shares to four places, in a fixed-pitch font in which the
// blocks' numbers line up.
void TestModelPage::residualsReadAsSharesInColumns() {
  fill(0, 0, "", {}, {});
  QTest::mouseClick(m_page->runButton, Qt::LeftButton);
  const QStringList lines = outputLines();
  // A share is either an unsigned number with four decimals or a negative one with some digit
  // other than 0. So 0.0000 and -0.0012 match, while -0.0000 does not, nor does anything with an
  // exponent such as -3e-15.
  const QRegularExpression shares("^  胜平负( \\d\\.\\d{4}| -0\\.\\d*[1-9]\\d*){3}$");
  QVERIFY2(shares.match(lines[7]).hasMatch(), qPrintable(lines[7]));
  // A digit, a sign, a point and a blank take one column each.
  const QFontMetricsF metrics(m_page->output->font());
  const qreal column = metrics.horizontalAdvance(' ');
  // A font that measures nothing would give 0 for each character and pass the comparisons below;
  // the family name is printed to show which font was used.
  QVERIFY2(column > 0, qPrintable(QFontInfo(m_page->output->font()).family()));
  for (const QString& text : {QString("0"), QString("8"), QString("-"), QString("+"), QString(".")}) {
    QCOMPARE(metrics.horizontalAdvance(text), column);
  }
}

// The .moc include stays below the class, because the generated code needs its full definition.
RARA_TEST_MAIN(TestModelPage)
#include "tst_modelpage.moc"
