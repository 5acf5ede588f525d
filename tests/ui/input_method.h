#pragma once

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QWidget>

// Whether the platform's input method would hand composed text to `widget`:
// the question it asks the widget that has the focus.
inline bool takesInputMethodText(QWidget* widget) {
  QInputMethodQueryEvent query(Qt::ImEnabled);
  QApplication::sendEvent(widget, &query);
  return query.value(Qt::ImEnabled).toBool();
}
