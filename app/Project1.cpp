// rara: the program users start. It shows the main window and runs the
// event loop until that window is closed; it reads no arguments, settings
// or files.
#include "ui/Unit1.h"
#include "ui/application.h"

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  // There is no web address to put after the name.
  application.setTitle("rara");
  TForm1 window;
  Form1 = &window;
  window.show();
  return application.exec();
}
