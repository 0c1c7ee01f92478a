// The parameter course (参数走势) with 全部 over a long history: the window's
// work on one choice of 参数, timed in two parts, each the median of --runs:
// the draws it can read and the chosen column's series taken from the
// history, and one paint of the chart at the window's opening size. Two
// columns of Tarvik's history are charted, the one of widest range and one
// whose values spread over ±1.5e9 (a foreign database), each at 3,000 and
// 30,000 draws.
//
// Target on one core (`taskset -c 0 param_chart`): a paint under 50 ms at
// 30,000 draws.
//
//   param_chart [--runs N]
//
// Exit status 1 when a figure misses its target.
#include "history/readableDraws.h"
#include "trends/numberTrend.h"
#include "ui/trends/paramChart.h"
#include "workload.h"

#include <QApplication>
#include <QImage>


namespace {

constexpr double kTargetMs = 50;
// The chart's size in the window at its opening size.
constexpr QSize kChartSize(1078, 472);

// The parameter column of `history` whose values spread widest.
QString widestColumn(const History& history) {
    QString widest;
    qint64 spread = -1;
    for (int c = 0; c < history.columnNames().size(); ++c) {
        if (history.isNumberColumn(c)) continue;
        const auto [low, high] = std::minmax_element(history.values(c).begin(), history.values(c).end());
        if (qint64(*high) - *low > spread) {
            spread = qint64(*high) - *low;
            widest = history.columnNames()[c];
        }
    }
    return widest;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = bench::windowRuns(argc, argv, 9).runs;
    QApplication app(argc, argv);

    const GameProfile& p = tarvikProfile();
    std::mt19937 rng(30000);
    History history = bench::randomHistory(p, 30000, rng);
    const QString widest = widestColumn(history);
    // A column of values over ±1.5e9, put in place of the last catalogue column.
    const QString foreign = history.columnNames().last();
    {
        std::uniform_int_distribution<int> wide(-1500000000, 1500000000);
        History wideHistory(p);
        std::vector<int> values(size_t(history.columnNames().size()));
        for (int r = 0; r < history.count(); ++r) {
            for (int c = 0; c < int(values.size()); ++c)
                values[size_t(c)] = history.values(c)[size_t(r)];
            values.back() = wide(rng);
            wideHistory.append(history.issues()[r], values);
        }
        history = std::move(wideHistory);
    }

    ParamChart chart;
    chart.resize(kChartSize);
    QImage image(kChartSize, QImage::Format_ARGB32_Premultiplied);
    bench::Targets targets;
    for (const QString& column : {widest, foreign}) {
        for (const int draws : {200, 1000, 3000, 30000}) {
            std::vector<double> series, paint;
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer clock;
                clock.start();
                const ReadableDraws readable(history, {column});
                chart.setSeries(paramSeries(readable.history(), column, draws), column);
                series.push_back(bench::msSince(clock));
                clock.restart();
                chart.render(&image);
                paint.push_back(bench::msSince(clock));
            }
            const QByteArray what = QStringLiteral("%1 over %2 draws").arg(column).arg(draws).toUtf8();
            std::printf("%-44s %9.2f ms  series taken from the history\n", what.constData(),
                        bench::median(series));
            targets.check(QByteArray(what + ", one paint").constData(), bench::median(paint), "ms",
                          kTargetMs);
        }
    }
    return targets.exitCode();
}
