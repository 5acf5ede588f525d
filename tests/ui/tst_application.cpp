/*
 * Tests how the application object words, builds and delivers error messages, and that Qt's own
 * captions come out in Chinese. The wording and the box are checked through static functions
 * without showing anything, while the delivery test replaces the error display with a recorder and
 * raises a message through the running application object. That object comes from the main
 * function at the end of the file, so the tests rely on being started through it.
 */
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/test_main.h"

namespace {

// A text literal whole, NUL bytes included.
template <std::size_t N>
QString whole(const char (&text)[N]) {
  // N counts the literal's closing NUL, which is left off. The explicit length keeps a NUL in the
  // middle, where a conversion from a plain char pointer would stop.
  return QString::fromStdString(std::string(text, N - 1));
}

}  // namespace

class TestApplication : public QObject {
  Q_OBJECT

 private slots:
  void messageText_data();
  void messageText();
  void errorBox();
  void failureIsShownWhole();
  void qtTextsAreChinese();
};

// A full stop is added after a letter, a digit or a slash, but not after a quote, a point or a
// hyphen, and an empty message stays empty.
void TestApplication::messageText_data() {
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("text");

  QTest::newRow("not a number") << "'' is not a valid floating point value"
                                << "'' is not a valid floating point value.";
  QTest::newRow("division by zero") << "Floating point division by zero"
                                    << "Floating point division by zero.";
  QTest::newRow("ends in a quote") << "'abc'" << "'abc'";
  QTest::newRow("ends in a point") << "done." << "done.";
  QTest::newRow("ends in a digit") << "code 7" << "code 7.";
  QTest::newRow("ends in a slash") << "a/" << "a/.";
  QTest::newRow("ends in a hyphen") << "a-" << "a-";
  QTest::newRow("empty") << "" << "";
  QTest::newRow("NUL byte inside")
      << whole("'1\0x' is not a valid floating point value") << whole("'1\0x' is not a valid floating point value.");
}

void TestApplication::messageText() {
  QFETCH(QString, message);
  QFETCH(QString, text);
  QCOMPARE(Application::messageText(message), text);
}

void TestApplication::errorBox() {
  QWidget window;
  const auto box = Application::makeErrorBox("Floating point overflow.", "rara", &window);
  QCOMPARE(box->text(), QString("Floating point overflow."));
  QCOMPARE(box->windowTitle(), QString("rara"));
  QCOMPARE(box->icon(), QMessageBox::Critical);
  QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(box->windowModality(), Qt::ApplicationModal);
  QCOMPARE(box->parentWidget(), &window);
}

// The error display gets the message with its full stop, NUL bytes and all,
// under the application's title.
void TestApplication::failureIsShownWhole() {
  std::vector<std::pair<QString, QString>> shown;
  application()->setErrorDisplay(
      [&shown](const QString& text, const QString& caption) { shown.emplace_back(text, caption); });
  const QString message = whole("'\0' is not a valid floating point value");
  application()->showException(message);
  QCOMPARE(shown.size(), size_t(1));
  QCOMPARE(shown[0].first, message + ".");
  // The message has 39 characters, counting the NUL between the quotes, and the full stop makes
  // 40. A text cut at the NUL would fail here.
  QCOMPARE(shown[0].first.size(), 40);
  QCOMPARE(shown[0].second, QString("rara"));
}

// CTest runs the window's tests under the C locale, so this also shows that
// the Chinese texts do not depend on the desktop's language.
void TestApplication::qtTextsAreChinese() {
  // Under a Chinese system locale the checks below would prove nothing, so the test fails at once
  // there.
  QVERIFY(QLocale::system().language() != QLocale::Chinese);

  QMessageBox box(QMessageBox::Critical, "rara", "Floating point overflow.", QMessageBox::Ok);
  QCOMPARE(box.button(QMessageBox::Ok)->text(), QString("确定"));

  QLineEdit edit("1.22");
  const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    // Qt puts the shortcut after a tab in the action's text, so the part before the tab is the
    // caption alone.
    if (!action->isSeparator()) texts << action->text().section('\t', 0, 0);
  }
  QCOMPARE(texts, QStringList({"撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除",
                               "全选"}));
}

RARA_TEST_MAIN(TestApplication)
#include "tst_application.moc"
