// The line chart of one parameter column over the newest draws, painted:
// the values draw by draw, the mean as a dashed line, the highest and the
// lowest value marked, and a title line that names the parameter and states
// its mean and range, so that a saved picture says what it shows. However
// many draws it shows, a paint draws no more than the pixels can show: where
// several draws share a pixel column, their lowest and highest value.
#pragma once

#include "trends/numberTrend.h"

#include <QWidget>

class ParamChart : public QWidget {
    Q_OBJECT
public:
    explicit ParamChart(QWidget* parent = nullptr);

    // The series shown and the caption it is shown under.
    void setSeries(ParamSeries series, const QString& caption);
    const ParamSeries& series() const { return m_series; }
    // The title line: the caption, the draws, the mean and the range.
    QString title() const;

    QSize sizeHint() const override { return {900, 420}; }
    QSize minimumSizeHint() const override { return {320, 200}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ParamSeries m_series;
    QString m_caption;
};
