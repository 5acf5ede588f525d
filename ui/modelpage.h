#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>

#include "engine/conversion.h"
#include "frontend/common/option_table.h"
#include "ui/modelchoices.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The 模型 page: the market model on the main window's odds, precision and
// total water, with a margin method, a score model, ρ and optional
// over/under and handicap quotes chosen here. Each press of 模型计算 appends
// one block to the page's read-only output; an input of the page that will
// not do is refused by rara-cli's own checks, in Chinese, in a message box,
// and the run is not made. The main window's own controls are only read,
// never written. The output is set in a fixed-pitch font, so that the
// blocks' columns line up as in a terminal.
class ModelPage : public QWidget {
  Q_OBJECT

 public:
  // Reads the main window's inputs, as its own run reads them.
  using MainInputs = std::function<ConversionRequest()>;

  explicit ModelPage(MainInputs mainInputs, QWidget* parent = nullptr);

  QComboBox *marginBox, *modelBox, *oddsFormatBox, *priceFormatBox;
  QLineEdit* rhoEdit;
  std::array<QLineEdit*, 3> totalEdits;     // line, over, under
  std::array<QLineEdit*, 3> handicapEdits;  // home line, home, away
  // A book's price at each quoted line, its side, and the bankroll the
  // stakes are shares of: the block then shows each offer's edge and stake.
  QComboBox *totalOfferSideBox, *handicapOfferSideBox;
  QLineEdit *totalOfferEdit, *handicapOfferEdit, *bankrollEdit;
  QPushButton* runButton;
  QPlainTextEdit* output;

  // The page's inputs as typed, blanks at both ends dropped.
  ModelPageInputs inputs() const;

 public slots:
  // Checks the page's inputs, runs the model and appends its block; never
  // throws.
  void runModel();

 private:
  void buildChoices();
  void buildQuotes();
  void buildOutput();
  // The inputs and the button, laid out in rows of caption and control.
  QGridLayout* inputGrid();
  QWidget* offerField(std::initializer_list<QWidget*> parts);
  void showError(const QString& text, bool engineMessage);
  void showRefusal(const OptionError& error);
  void append(const std::vector<std::string>& lines);

  MainInputs m_mainInputs;
};
