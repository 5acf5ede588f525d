// How long a press of 计算 at precision 7 takes to reach the screen: the
// click, the whole run, and a synchronous repaint of the window, on the
// offscreen platform. The target is one frame, 16 ms.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <cstdio>

#include "ui/Unit1.h"
#include "ui/memobox.h"
#include "ui/precisionbox.h"

namespace {

void PressAtPrecisionSeven(benchmark::State& state) {
  TForm1 window;
  window.show();
  window.ejqd->setValue(7);
  for (auto _ : state) {
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    window.repaint();
    state.PauseTiming();
    window.Memo1->clear();  // keep every press appending to the same short page
    state.ResumeTiming();
  }
}
BENCHMARK(PressAtPrecisionSeven)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\ntarget: the press above within one frame, 16 ms\n");
  return 0;
}
