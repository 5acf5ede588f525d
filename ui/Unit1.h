#pragma once

#include <QWidget>

#include <string>

#include "engine/conversion.h"

class CalcEdit;
class MemoBox;
class ModelPage;
class PrecisionBox;
class QGroupBox;
class QPushButton;
class QTabWidget;
class RateDisplay;
class ShadowLabel;

// The one window of rara: the odds, precision and total-water inputs at the
// top, the four rate displays, the calculate button, and below them the
// results and instructions pages. It is also the sink of a conversion run:
// each text the run delivers goes straight into its control.
//
// The controls keep the names users and the instructions know them by
// (es, ep, ef for the odds, ezs for the total water, ejqd for the precision,
// ees, eep, eef, efh for the rates); they are public like a designer form's.
class TForm1 : public QWidget, public ConversionResult {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  QGroupBox* GroupBox1;
  ShadowLabel *RxLabel1, *RxLabel2, *RxLabel3, *RxLabel4, *RxLabel5, *RxLabel6, *RxLabel7,
      *RxLabel8, *RxLabel9;
  CalcEdit *es, *ep, *ef, *ezs;
  RateDisplay *ees, *eep, *eef, *efh;
  PrecisionBox* ejqd;
  QPushButton* Button1;
  QTabWidget* PageControl1;
  QWidget *TabSheet1, *TabSheet2;
  MemoBox *Memo1, *Memo2;
  // The third page, 模型: the market model on this window's inputs.
  ModelPage* TabSheet3;

  void ShowReturnRate(std::string text) override;
  void ShowHomeRate(std::string text) override;
  void ShowDrawRate(std::string text) override;
  void ShowAwayRate(std::string text) override;
  void AppendReportLine(std::string line) override;

 public slots:
  // Runs one conversion from the inputs into the displays and the results
  // page. A failed run shows its message in the application's error box;
  // what it delivered before the failure stays. Never throws.
  void Button1Click();

 private:
  void showFailure(const QString& message);
  ConversionRequest request() const;
  void buildGroupBox();
  void buildPages();
  void orderTabs();
};

// The main window, created at start-up.
extern TForm1* Form1;
