// Saves a picture of the window: rara_screenshot FILE.png takes it after one
// press of 计算 with the first inputs; rara_screenshot --model FILE.png takes
// the 模型 page after one run of the market model, with Dixon–Coles and an
// over/under quote, scrolled to the markets at the foot of its block. Run it
// on a real X server (Xvfb) so that the installed fonts draw the captions.
#include <QComboBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <cstdio>
#include <cstring>

#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/modelpage.h"

namespace {

void runModelPage(TForm1& window) {
  ModelPage* page = window.TabSheet3;
  window.PageControl1->setCurrentWidget(page);
  page->modelBox->setCurrentIndex(1);
  const char* quote[] = {"2.5", "1.9", "1.95"};
  for (int i = 0; i < 3; ++i) page->totalEdits[i]->setText(quote[i]);
  // A book's under at the same line, with its edge and stake at the foot.
  page->totalOfferSideBox->setCurrentIndex(1);
  page->totalOfferEdit->setText("2.1");
  QTest::mouseClick(page->runButton, Qt::LeftButton);
  // The foot of the block: the likeliest scores, the fair over/under at the
  // quoted line and the offer, which the results page of the main window
  // does not show.
  // One line up from the end, so the blank line after the block is not shown.
  QScrollBar* scroll = page->output->verticalScrollBar();
  scroll->setValue(scroll->maximum() - 1);
}

}  // namespace

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  application.setTitle("rara");
  const bool model = argc == 3 && std::strcmp(argv[1], "--model") == 0;
  if (argc != 2 && !model) {
    std::fprintf(stderr, "usage: rara_screenshot [--model] FILE.png\n");
    return 2;
  }
  TForm1 window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  if (model) {
    // The block's offer line is wider than the window's first size; a user
    // reading it enlarges the window, and so does the picture.
    window.resize(720, 600);
    runModelPage(window);
  } else {
    QTest::mouseClick(window.Button1, Qt::LeftButton);
  }
  QTest::qWait(200);
  return window.grab().save(argv[argc - 1]) ? 0 : 1;
}
