#pragma once

#include <QPlainTextEdit>

// The multi-line boxes of the results and instructions pages: editable,
// wrapping long lines at the box's width and without scroll bars, with Tab
// moving on to the next control instead of typing a tab.
class MemoBox : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit MemoBox(QWidget* parent = nullptr);

  // Appends `line` as a line of its own after all the text in the box, ends
  // it with a line break and puts the caret behind it, so that the next line
  // typed or added starts on a fresh row.
  void Add(const QString& line);
  // The text's lines; a line break at the very end starts no further line.
  QStringList lines() const;
};
