#include "ui/modelpage.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/match/match_run.h"
#include "frontend/common/option_table.h"
#include "ui/application.h"
#include "ui/modelblock.h"
#include "ui/refusalwords.h"

namespace {

QLineEdit* quoteEdit(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setPlaceholderText("不填");
  return edit;
}

QString fromView(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QLabel* label(const char* text, QWidget* parent) {
  auto* caption = new QLabel(text, parent);
  caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return caption;
}

std::string textOf(const QLineEdit* edit) { return edit->text().trimmed().toStdString(); }

QComboBox* sideBox(const char* name, const QStringList& sides, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->addItems(sides);
  return box;
}

// A fixed-pitch font, so that the digits, signs and blanks of the blocks'
// columns line up. Noto Sans Mono CJK also sets a Chinese character two
// Latin ones wide, as the text output's padding counts it, so it comes
// first where it is installed; WenQuanYi Micro Hei Mono, which the package
// installs, sets it about 1.7 wide, leaving a line with more Chinese a
// little short.
QFont fixedFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFamilies({"Noto Sans Mono CJK SC", "WenQuanYi Micro Hei Mono", font.family()});
  font.setStyleHint(QFont::Monospace);
  return font;
}

}  // namespace

ModelPage::ModelPage(MainInputs mainInputs, QWidget* parent)
    : QWidget(parent), m_mainInputs(std::move(mainInputs)) {
  setObjectName("ModelPage");
  buildChoices();
  buildQuotes();
  buildOutput();

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addLayout(inputGrid());
  layout->addWidget(output, 1);

  connect(runButton, &QPushButton::clicked, this, &ModelPage::runModel);
}

void ModelPage::buildQuotes() {
  totalEdits = {quoteEdit("ouLine", this), quoteEdit("ouOver", this), quoteEdit("ouUnder", this)};
  handicapEdits = {quoteEdit("ahLine", this), quoteEdit("ahHome", this), quoteEdit("ahAway", this)};
  totalOfferSideBox = sideBox("totalOfferSide", {"大球", "小球"}, this);
  handicapOfferSideBox = sideBox("handicapOfferSide", {"主队", "客队"}, this);
  totalOfferEdit = quoteEdit("totalOffer", this);
  handicapOfferEdit = quoteEdit("handicapOffer", this);
  bankrollEdit = quoteEdit("bankroll", this);
  bankrollEdit->setPlaceholderText("100");
  bankrollEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ModelPage::buildOutput() {
  runButton = new QPushButton("模型计算", this);
  runButton->setObjectName("runButton");
  runButton->setAutoDefault(false);
  output = new QPlainTextEdit(this);
  output->setObjectName("modelOutput");
  output->setReadOnly(true);
  output->setFont(fixedFont());
  // A block's rows are columns: a long one scrolls rather than wraps.
  output->setLineWrapMode(QPlainTextEdit::NoWrap);
}

QGridLayout* ModelPage::inputGrid() {
  // Three rows of two-column pairs; the button stands at the right of all
  // three, so that the output keeps as much height as the first size allows.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(3);
  const std::array<QWidget*, 6> rows[] = {
      {label("去水：", this), marginBox, label("模型：", this), modelBox, label("ρ：", this), rhoEdit},
      {label("大小球盘口：", this), totalEdits[0], label("大球：", this), totalEdits[1], label("小球：", this),
       totalEdits[2]},
      {label("让球主队盘口：", this), handicapEdits[0], label("主队：", this), handicapEdits[1],
       label("客队：", this), handicapEdits[2]},
  };
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 6; ++column) grid->addWidget(rows[row][column], row, column);
  }
  // The formats of the quotes typed and of the prices shown.
  grid->addWidget(label("报价格式：", this), 3, 0);
  grid->addWidget(oddsFormatBox, 3, 1);
  grid->addWidget(label("显示格式：", this), 3, 2);
  grid->addWidget(priceFormatBox, 3, 3);
  // The offers, one per quoted market, each at its quote's line: the side
  // (大球 or 小球, 主队 or 客队) says which, then the price.
  grid->addWidget(label("投注：", this), 4, 0);
  grid->addWidget(offerField({totalOfferSideBox, totalOfferEdit, handicapOfferSideBox, handicapOfferEdit}), 4, 1,
                  1, 3);
  grid->addWidget(label("本金：", this), 4, 4);
  grid->addWidget(bankrollEdit, 4, 5);
  grid->addWidget(runButton, 0, 6, 5, 1);
  runButton->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  return grid;
}

void ModelPage::buildChoices() {
  marginBox = new QComboBox(this);
  marginBox->setObjectName("marginBox");
  for (const ModelChoice& choice : MarginChoices()) marginBox->addItem(fromView(choice.caption));
  modelBox = new QComboBox(this);
  modelBox->setObjectName("modelBox");
  for (const ModelChoice& choice : ScoreModelChoices()) modelBox->addItem(fromView(choice.caption));
  oddsFormatBox = new QComboBox(this);
  oddsFormatBox->setObjectName("oddsFormatBox");
  priceFormatBox = new QComboBox(this);
  priceFormatBox->setObjectName("priceFormatBox");
  for (const ModelChoice& choice : OddsFormatChoices()) {
    oddsFormatBox->addItem(fromView(choice.caption));
    priceFormatBox->addItem(fromView(choice.caption));
  }
  rhoEdit = new QLineEdit(this);
  rhoEdit->setObjectName("rhoEdit");
  rhoEdit->setPlaceholderText("自动");
  // ρ is Dixon–Coles' own correction: Poisson has none to set.
  const auto followModel = [this] {
    rhoEdit->setEnabled(ScoreModelChoices().at(modelBox->currentIndex()).word == "dixon-coles");
  };
  connect(modelBox, &QComboBox::currentIndexChanged, this, followModel);
  followModel();
}

QWidget* ModelPage::offerField(std::initializer_list<QWidget*> parts) {
  auto* field = new QWidget(this);
  auto* row = new QHBoxLayout(field);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(2);
  for (QWidget* part : parts) row->addWidget(part, qobject_cast<QLineEdit*>(part) != nullptr ? 1 : 0);
  // The column's width is set by the rows above; an offer takes what it
  // leaves rather than squeezing the quotes' fields.
  field->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return field;
}

ModelPageInputs ModelPage::inputs() const {
  ModelPageInputs inputs;
  inputs.margin = marginBox->currentIndex();
  inputs.model = modelBox->currentIndex();
  inputs.rho = textOf(rhoEdit);
  inputs.oddsFormat = oddsFormatBox->currentIndex();
  inputs.priceFormat = priceFormatBox->currentIndex();
  inputs.totalOfferSide = totalOfferSideBox->currentIndex();
  inputs.handicapOfferSide = handicapOfferSideBox->currentIndex();
  inputs.totalOffer = textOf(totalOfferEdit);
  inputs.handicapOffer = textOf(handicapOfferEdit);
  inputs.bankroll = textOf(bankrollEdit);
  for (int i = 0; i < 3; ++i) {
    inputs.total[i] = textOf(totalEdits[i]);
    inputs.handicap[i] = textOf(handicapEdits[i]);
  }
  return inputs;
}

// A Chinese refusal is a whole sentence and is shown as it is; an English
// message gets the main window's full stop.
void ModelPage::showError(const QString& text, bool engineMessage) {
  if (auto* application = qobject_cast<Application*>(QCoreApplication::instance())) {
    engineMessage ? application->showException(text) : application->showError(text);
    return;
  }
  const QString shown = engineMessage ? Application::messageText(text) : text;
  Application::makeErrorBox(shown, QCoreApplication::applicationName(), this)->exec();
}

// The shared check's refusal in the page's Chinese, a whole sentence shown
// as it is; a refusal without a code (none the page's inputs can make) in
// rara-cli's English, with the main window's full stop.
void ModelPage::showRefusal(const OptionError& error) {
  const std::optional<std::string> chinese = error.refusal() ? ChineseText(*error.refusal()) : std::nullopt;
  if (chinese) {
    showError(QString::fromStdString(*chinese), false);
  } else {
    showError(QString::fromUtf8(error.what()), true);
  }
}

void ModelPage::append(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) output->appendPlainText(QString::fromStdString(line));
  output->appendPlainText(QString());
}

void ModelPage::runModel() {
  const ModelPageInputs page = inputs();
  const ConversionRequest main = m_mainInputs();
  Options options;
  try {
    options = ModelRunOptions(page, main);
  } catch (const OptionError& error) {
    showRefusal(error);
    return;
  }
  const MatchRun run = RunOneMatch(options);
  append(ModelRunBlock(page, run));
  // The run's message already ends as the main window's box would end it.
  if (run.error) showError(QString::fromStdString(*run.error), false);
}
