// rara: the program users start. It shows the main window and runs the
// event loop until that window is closed; it reads no arguments, settings
// or files.
#include <QIcon>

#include "ui/Unit1.h"
#include "ui/application.h"

namespace {

// The installed desktop entry and icon are named after this; the desktop
// matches the running window to them by it (Wayland's app id).
constexpr const char* DesktopFileName = "org.rara.rara";

// The icon's sizes as built into the program, for desktops that show the
// window's own icon.
QIcon builtInIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QString(":/icons/%1x%1/%2.png").arg(size).arg(DesktopFileName), QSize(size, size));
  }
  return icon;
}

}  // namespace

int main(int argc, char* argv[]) {
  Application application(argc, argv);
  // There is no web address to put after the name.
  application.setTitle("rara");
  QGuiApplication::setDesktopFileName(DesktopFileName);
  QGuiApplication::setWindowIcon(QIcon::fromTheme(DesktopFileName, builtInIcon()));
  TForm1 window;
  Form1 = &window;
  window.show();
  return application.exec();
}
