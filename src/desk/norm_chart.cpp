/*
 * Shows an incident's channels as paired bars with limit lines across them. Each setRows call
 * builds a complete new chart, with bars, axes and lines in that order, swaps it into the view and
 * deletes the one before, so nothing is carried over between incidents. The verdicts come
 * ready-made in the rows; here they just pick colours and label marks.
 */
#include "desk/norm_chart.h"

#include "lang/desk_texts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QVBoxLayout>
#include <QValueAxis>

namespace morvex::desk {

namespace t = texts::desk;

NormChart::NormChart(Lang lang, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_view(new QChartView(this)) {
    setObjectName(QStringLiteral("deskChart"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(220);
    // Gives the empty chart its title, axes and limit lines before an incident is chosen.
    setRows({}, ChartLimits{});
}

QChart* NormChart::chart() const {
    return m_view->chart();
}

void NormChart::setRows(const QList<ChartRow>& rows, const ChartLimits& limits) {
    auto* chart = new QChart;
    chart->setTitle(t::chartTitle.in(m_lang));
    // Five entries: beside the plot they keep their whole names.
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setAnimationOptions(QChart::NoAnimation);

    auto* level = new QBarSet(t::chartLevel.in(m_lang));
    auto* mer = new QBarSet(t::chartMer.in(m_lang));
    level->setColor(QColor(31, 119, 180));
    mer->setColor(QColor(23, 190, 207));
    // Failing bars are "selected" bars in the warning colour.
    level->setSelectedColor(QColor(214, 39, 40));
    mer->setSelectedColor(QColor(255, 120, 120));
    m_categories.clear();
    // The scale leaves 10 above the upper level limit and grows for taller bars: with a limit of
    // 70 it ends at 80, and a level of 78 raises it to 83.
    double top = limits.levelMax + 10;
    for (int i = 0; i < rows.size(); ++i) {
        const ChartRow& r = rows[i];
        // A missing value is added as 0 and not left out, because selectBar(i) relies on bar i
        // belonging to row i.
        level->append(r.level.value_or(0));
        mer->append(r.mer.value_or(0));
        if (r.levelFails) level->selectBar(i);
        if (r.merFails) mer->selectBar(i);
        top = std::max({top, r.level.value_or(0) + 5, r.mer.value_or(0) + 5});
        // A row without a channel name is labelled by its position, counted from 1. The question
        // mark takes precedence over the cross when both apply.
        QString label = r.channel.isEmpty() ? QStringLiteral("%1").arg(i + 1) : r.channel;
        if (r.unparsed)
            label += QStringLiteral(" (?)");
        else if (r.levelFails || r.merFails)
            label += QStringLiteral(" ✗");
        m_categories.append(label);
    }
    auto* bars = new QBarSeries;
    bars->append(level);
    bars->append(mer);
    chart->addSeries(bars);

    auto* x = new QBarCategoryAxis;
    // With no rows the axis gets one blank category to span. m_categories itself stays empty.
    x->append(m_categories.isEmpty() ? QStringList{QStringLiteral(" ")} : m_categories);
    x->setTitleText(t::chartChannel.in(m_lang));
    chart->addAxis(x, Qt::AlignBottom);
    // A series can be attached only to an axis of the same chart, so both are added to the chart
    // first.
    bars->attachAxis(x);
    auto* y = new QValueAxis;
    y->setRange(0, top);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setTitleText(QStringLiteral("dBµV / dB"));
    chart->addAxis(y, Qt::AlignLeft);
    bars->attachAxis(y);

    // The limits as lines from the first to the last category (bar axes place category i at x = i).
    const double left = -0.5, right = std::max<qsizetype>(rows.size(), 1) - 0.5;
    auto limitLine = [&](double value, const QString& name, QColor colour, Qt::PenStyle style) {
        auto* line = new QLineSeries;
        line->setName(name);
        line->append(left, value);
        line->append(right, value);
        QPen pen(colour, 2.0, style);
        line->setPen(pen);
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
    };
    limitLine(limits.levelMin, t::chartLevelMin.in(m_lang).arg(limits.levelMin), QColor(31, 119, 180),
              Qt::DashLine);
    limitLine(limits.levelMax, t::chartLevelMax.in(m_lang).arg(limits.levelMax), QColor(31, 119, 180),
              Qt::DotLine);
    limitLine(limits.merMin, t::chartMerMin.in(m_lang).arg(limits.merMin), QColor(23, 150, 160),
              Qt::DashLine);

    // Fetched before the swap, since setChart hands ownership of the previous chart back to the
    // caller; without the delete, each call would leak one.
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

} // namespace morvex::desk
