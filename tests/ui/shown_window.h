#pragma once

#include <QString>
#include <QTest>

#include <memory>
#include <vector>

#include "ui/Unit1.h"
#include "tests/ui/test_main.h"

// A message the window would have put up in a box.
struct BoxMessage {
  QString text, caption;
};

// Shows a new main window in `form` and waits until it is active; the
// messages it would put up in a box go to `shown` instead, emptied first,
// for the test to read. Called from a test's init(), where a failed wait
// fails the test.
inline void OpenWindow(std::unique_ptr<TForm1>& form, std::vector<BoxMessage>& shown) {
  shown.clear();
  application()->setErrorDisplay(
      [&shown](const QString& text, const QString& caption) { shown.push_back({text, caption}); });
  form = std::make_unique<TForm1>();
  form->show();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
}
