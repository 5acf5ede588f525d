#include "ui/application.h"

#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>

#include "engine/conversion_error.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  loadQtTranslations();
  m_errorDisplay = [](const QString& text, const QString& caption) {
    makeErrorBox(text, caption, QApplication::activeWindow())->exec();
  };
}

// The title is the application name, which the desktop shows for the
// program. The display name stays unset: Qt would append it to every window
// caption, and the main window's caption is its own.
void Application::setTitle(const QString& title) {
  m_title = title;
  setApplicationName(title);
}

void Application::showException(const QString& message) {
  m_errorDisplay(messageText(message), m_title);
}

void Application::showError(const QString& text) { m_errorDisplay(text, m_title); }

QString Application::messageText(const QString& message) {
  return QString::fromStdString(ShownMessage(message.toStdString()));
}

std::unique_ptr<QMessageBox> Application::makeErrorBox(const QString& text,
                                                       const QString& caption, QWidget* parent) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, caption, text, QMessageBox::Ok,
                                           parent);
  box->setWindowModality(Qt::ApplicationModal);
  return box;
}

// Qt's own texts, such as the edit menu of a text box and the buttons of a
// message box, in Simplified Chinese like the rest of the window. The
// catalogue is named outright rather than picked by the system's locale:
// the window is Chinese whatever language the desktop speaks.
bool Application::loadQtTranslations() {
  auto* translator = new QTranslator(this);
  if (translator->load("qtbase_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      installTranslator(translator)) {
    return true;
  }
  delete translator;
  return false;
}
