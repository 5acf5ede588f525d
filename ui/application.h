#pragma once

#include <QApplication>

#include <functional>
#include <memory>

class QMessageBox;

// The application object. It holds the title under which the desktop lists
// the program and every error box is captioned, and the error display that
// shows a failed run. The calculate button's handler shows its failures
// itself; no exception is let out of a handler, since Qt cannot carry one
// through its event dispatch.
class Application : public QApplication {
  Q_OBJECT

 public:
  // Shows a failure's text under a caption. Tests put in a recorder so that
  // no modal box waits for a click.
  using ErrorDisplay = std::function<void(const QString& text, const QString& caption)>;

  Application(int& argc, char** argv);

  // Installs Qt's Simplified Chinese texts (qtbase_zh_CN, from Qt's
  // translations folder) whatever the system's locale; the constructor does
  // this. False, and Qt's English texts, when the catalogue is missing.
  bool loadQtTranslations();

  QString title() const { return m_title; }
  void setTitle(const QString& title);

  void setErrorDisplay(ErrorDisplay display) { m_errorDisplay = std::move(display); }

  // Shows `message` through the error display, with a "." added where the
  // message does not end in one.
  void showException(const QString& message);

  // The text of the box for a failure's message: a "." is added to a
  // message whose last character comes after "." in character order, so a
  // sentence ends with a full stop and a text that already ends in
  // punctuation keeps it.
  //   "Floating point division by zero" -> "Floating point division by zero."
  //   "done." -> "done."   "why?" -> "why?."   "(x)" -> "(x)"   "" -> ""
  static QString messageText(const QString& message);

  // Shows `text` through the error display as it is: for messages written
  // as whole sentences of their own, such as the 模型 page's Chinese ones,
  // which a "." would spoil.
  void showError(const QString& text);

  // The box the default error display shows: the critical icon, one OK
  // button, modal for the whole application, over `parent` (the active
  // window, so the box appears on its monitor).
  static std::unique_ptr<QMessageBox> makeErrorBox(const QString& text, const QString& caption,
                                                   QWidget* parent);

 private:
  QString m_title;
  ErrorDisplay m_errorDisplay;
};
