#include <QImage>
#include <QTest>

#include "tests/ui/test_main.h"
#include "ui/shadowlabel.h"

namespace {

// The label drawn without anti-aliasing in three pure colours: blue text,
// red highlight, white ground.
QImage picture(const QString& caption, int width) {
  ShadowLabel label(caption);
  label.resize(width, 13);
  QFont font = label.font();
  font.setPixelSize(11);
  font.setStyleStrategy(QFont::NoAntialias);
  label.setFont(font);
  QPalette palette = label.palette();
  palette.setColor(QPalette::Window, Qt::white);
  palette.setColor(QPalette::WindowText, Qt::blue);
  palette.setColor(QPalette::Light, Qt::red);
  label.setPalette(palette);
  label.setAutoFillBackground(true);
  return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The box around the pixels of one colour.
QRect pixelsOf(const QImage& image, QRgb colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
    }
  }
  return box;
}

const QRgb Text = qRgb(0, 0, 255);
const QRgb Shadow = qRgb(255, 0, 0);

}  // namespace

class TestShadowLabel : public QObject {
  Q_OBJECT

 private slots:
  void shadowUpAndLeft_data();
  void shadowUpAndLeft();
};

void TestShadowLabel::shadowUpAndLeft_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<int>("width");
  QTest::newRow("home win") << "主胜：" << 59;
  QTest::newRow("return rate") << "反还率：" << 59;
}

void TestShadowLabel::shadowUpAndLeft() {
  QFETCH(QString, caption);
  QFETCH(int, width);
  const QImage image = picture(caption, width);
  const QRect text = pixelsOf(image, Text);
  QVERIFY(!text.isEmpty());
  QCOMPARE(pixelsOf(image, Shadow).topLeft(), text.topLeft() - QPoint(1, 1));
  // Right-aligned: a box 30 pixels wider moves the text 30 pixels right.
  QCOMPARE(pixelsOf(picture(caption, width + 30), Text), text.translated(30, 0));
}

RARA_TEST_MAIN(TestShadowLabel)
#include "tst_shadowlabel.moc"
