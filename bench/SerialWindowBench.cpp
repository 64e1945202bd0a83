// The serial window after a long session of 512-character lines: the cost of adding one
// received line, and of the repaint that follows it, must not grow with the session.

#include "serial/CSerialView.h"

#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>

namespace {

constexpr int LineCharacters = 512;

QString ReceivedLine()
{
    return QStringLiteral("< ") + QString(LineCharacters, QLatin1Char('x'));
}

// Feeds the window `lines` lines as a session would, the event loop running in between.
void Feed(CSerialView& view, int64_t lines)
{
    for (int64_t i = 0; i < lines; ++i) {
        view.AppendLine(ReceivedLine());
        if (i % 100 == 0)
            QApplication::processEvents();
    }
    QApplication::processEvents();
}

// Adding the line, with the layout its scrolling into view forces; the repaint is left out.
void BM_AppendAfterLines(benchmark::State& state)
{
    CSerialView view;
    view.show();
    Feed(view, state.range(0));
    const QString line = ReceivedLine();
    for (auto _ : state) {
        view.AppendLine(line);
        state.PauseTiming();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["lines"] = double(view.List()->count());
}

// The repaint after one added line: the event loop paints once, whatever the lines before.
void BM_RepaintAfterLines(benchmark::State& state)
{
    CSerialView view;
    view.show();
    Feed(view, state.range(0));
    const QString line = ReceivedLine();
    for (auto _ : state) {
        state.PauseTiming();
        view.AppendLine(line);
        state.ResumeTiming();
        QApplication::processEvents();
    }
    state.counters["lines"] = double(view.List()->count());
}

BENCHMARK(BM_AppendAfterLines)->Arg(120)->Arg(3220)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RepaintAfterLines)->Arg(120)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
