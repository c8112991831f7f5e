// The case chart as it is painted: the value axis's title reads upwards in
// full beside the axis, not cut to the width of one line.
#include "run/gui/RunPanes.h"
#include "gui/framework/QtServices.h"
#include "gui/framework/QtText.h"
#include "host/CaseBarChartDrawing.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

TEST(CaseBarChartWidget, TheValueTitleReadsUpwardsInFull)
{
    CCaseBarChartWidget chart;
    chart.Model().Reset(MakeProfitCaption("$", "DAY"));
    chart.Model().SetCaseValue(1, 300);
    chart.Model().SetCaseValue(2, 120);
    chart.resize(420, 320);
    QImage image(chart.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    chart.render(&image);

    // The title's column: left of the value labels, right of the margin.
    FontSpec bold;
    bold.bold = true;
    const QFontMetrics metrics(CQtTextMetrics::ToQFont(bold));
    const int textWidth = metrics.horizontalAdvance(ToQString(chart.Model().GetVerticalTitle()));
    const int column = 10 + metrics.height() + 4;
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 10; x < column; ++x)
            if (qGray(image.pixel(x, y)) < 128)
            {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(bottom, 0) << "no title drawn";
    // Its ink runs up the column as long as the text is wide (less the
    // side bearings), and stays within one line's width.
    EXPECT_GE(bottom - top + 1, textWidth - 4) << textWidth;
    EXPECT_LE(right - left + 1, metrics.height());
}
