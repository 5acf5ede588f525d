/*
 * Draws the caption twice in place of QLabel's own painting, so a pixmap, rich text or word wrap
 * would not show.
 */
#include "ui/shadowlabel.h"

#include <QPainter>

ShadowLabel::ShadowLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignRight | Qt::AlignTop);
  setTextFormat(Qt::PlainText);
}

void ShadowLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = contentsRect();
  const int flags = static_cast<int>(alignment());
  painter.setPen(palette().color(QPalette::Light));
  painter.drawText(area.translated(-1, -1), flags, text());
  // Must come second, so the text covers the shadow where they overlap.
  painter.setPen(palette().color(foregroundRole()));
  painter.drawText(area, flags, text());
}
