// Saves a picture of the window after one press of 计算 with the first
// inputs: rara_screenshot FILE.png. Run it on a real X server (Xvfb) so that
// the installed fonts draw the captions.
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <cstdio>

#include "ui/Unit1.h"
#include "ui/application.h"

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  application.setTitle("rara");
  if (argc != 2) {
    std::fprintf(stderr, "usage: rara_screenshot FILE.png\n");
    return 2;
  }
  TForm1 window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) return 1;
  QTest::mouseClick(window.Button1, Qt::LeftButton);
  QTest::qWait(200);
  return window.grab().save(argv[1]) ? 0 : 1;
}
