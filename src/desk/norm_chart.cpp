#include "desk/norm_chart.h"

#include "lang/desk_texts.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QVBoxLayout>
#include <QValueAxis>

namespace morvex::desk {

namespace t = texts::desk;

namespace {

const QColor kLevel(31, 119, 180), kMer(23, 190, 207), kLevelFails(214, 39, 40), kMerFails(255, 120, 120),
    kMerLine(23, 150, 160);

QImage legendSample(const QColor& colour, Qt::PenStyle line) {
    QImage image(36, 14, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    if (line == Qt::NoPen) {
        p.fillRect(QRect(4, 1, 28, 12), colour);
    } else {
        p.setPen(QPen(colour, 2.0, line, Qt::FlatCap));
        p.drawLine(QPointF(0, 7), QPointF(36, 7));
    }
    return image;
}

} // namespace

NormChart::NormChart(Lang lang, QWidget* parent)
    : QWidget(parent), m_lang(lang), m_view(new QChartView(this)) {
    setObjectName(QStringLiteral("deskChart"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view, 1);
    m_legendBox = new QWidget;
    m_legendBox->setObjectName(QStringLiteral("deskChartLegend"));
    new QGridLayout(m_legendBox);
    layout->addWidget(m_legendBox, 0, Qt::AlignVCenter);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(220);
    setRows({}, ChartLimits{});
}

QChart* NormChart::chart() const {
    return m_view->chart();
}

void NormChart::setRows(const QList<ChartRow>& rows, const ChartLimits& limits) {
    auto* chart = new QChart;
    chart->setTitle(t::chartTitle.in(m_lang));
    // The legend is the widget beside the chart.
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);

    auto* level = new QBarSet(t::chartLevel.in(m_lang));
    auto* mer = new QBarSet(t::chartMer.in(m_lang));
    level->setColor(kLevel);
    mer->setColor(kMer);
    // Failing bars are "selected" bars in the warning colour.
    level->setSelectedColor(kLevelFails);
    mer->setSelectedColor(kMerFails);
    m_categories.clear();
    double top = limits.levelMax + 10;
    for (int i = 0; i < rows.size(); ++i) {
        const ChartRow& r = rows[i];
        level->append(r.level.value_or(0));
        mer->append(r.mer.value_or(0));
        if (r.levelFails) level->selectBar(i);
        if (r.merFails) mer->selectBar(i);
        top = std::max({top, r.level.value_or(0) + 5, r.mer.value_or(0) + 5});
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
    x->append(m_categories.isEmpty() ? QStringList{QStringLiteral(" ")} : m_categories);
    x->setTitleText(t::chartChannel.in(m_lang));
    chart->addAxis(x, Qt::AlignBottom);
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
    m_legend = {{t::chartLevel.in(m_lang), kLevel, Qt::NoPen, {}},
                {t::chartMer.in(m_lang), kMer, Qt::NoPen, {}},
                {t::chartLevelFails.in(m_lang), kLevelFails, Qt::NoPen, {}},
                {t::chartMerFails.in(m_lang), kMerFails, Qt::NoPen, {}},
                {t::chartLevelMin.in(m_lang).arg(limits.levelMin), kLevel, Qt::DashLine, {}},
                {t::chartLevelMax.in(m_lang).arg(limits.levelMax), kLevel, Qt::DotLine, {}},
                {t::chartMerMin.in(m_lang).arg(limits.merMin), kMerLine, Qt::DashDotLine, {}}};
    for (int i = 4; i < m_legend.size(); ++i) {
        const double value = i == 4 ? limits.levelMin : i == 5 ? limits.levelMax : limits.merMin;
        limitLine(value, m_legend[i].name, m_legend[i].colour, m_legend[i].line);
    }
    auto* grid = static_cast<QGridLayout*>(m_legendBox->layout());
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < m_legend.size(); ++i) {
        LegendEntry& e = m_legend[i];
        e.sample = legendSample(e.colour, e.line);
        auto* sample = new QLabel;
        sample->setPixmap(QPixmap::fromImage(e.sample));
        grid->addWidget(sample, i, 0);
        grid->addWidget(new QLabel(e.name), i, 1);
    }

    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

} // namespace morvex::desk
