#include "ui/application.h"

#include <QMessageBox>

#include "engine/conversion_error.h"

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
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
