#include "ui/memobox.h"

#include <QTextBlock>

MemoBox::MemoBox(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
}

void MemoBox::Add(const QString& line) {
  QTextCursor cursor(document());
  cursor.movePosition(QTextCursor::End);
  // An empty last block is an empty box or a text that ends with a break.
  const bool onFreshRow = document()->lastBlock().text().isEmpty();
  cursor.insertText((onFreshRow ? "" : "\n") + line + "\n");
  setTextCursor(cursor);
}

QStringList MemoBox::lines() const {
  QString text = toPlainText();
  if (text.isEmpty()) return {};
  if (text.endsWith('\n')) text.chop(1);
  return text.split('\n');
}
