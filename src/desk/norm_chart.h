#pragma once

// The bar chart of one incident: level (dBµV) and MER (dB) of each measured channel, with the
// norm's limits drawn across. A bar whose value fails its limit is drawn in the warning colour;
// a value that does not parse has no bar and its channel's label says so. The legend beside it
// is drawn by the chart itself: every limit by its own line style, the warning colours filled.

#include "lang/lang.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QChart;
class QChartView;

namespace morvex::desk {

struct ChartRow {
    QString channel;
    std::optional<double> level; // nullopt: empty or not a number
    std::optional<double> mer;
    bool levelFails = false;
    bool merFails = false;
    bool unparsed = false; // some value of the row was typed but does not parse
};

struct ChartLimits {
    double levelMin = 47;
    double levelMax = 70;
    double merMin = 21;
};

// One entry of the chart's legend: a filled swatch for bars, a line sample in the limit's own
// pen for a limit.
struct LegendEntry {
    QString name;
    QColor colour;
    Qt::PenStyle line = Qt::NoPen; // NoPen: a filled swatch
    QImage sample;                 // what the legend draws beside the name
};

class NormChart final : public QWidget {
    Q_OBJECT
public:
    explicit NormChart(Lang lang, QWidget* parent = nullptr);
    void setRows(const QList<ChartRow>& rows, const ChartLimits& limits);
    QChart* chart() const;
    // The categories as drawn under the bars, for tests.
    QStringList categories() const { return m_categories; }
    const QList<LegendEntry>& legend() const { return m_legend; }

private:
    Lang m_lang;
    QChartView* m_view;
    QWidget* m_legendBox;
    QStringList m_categories;
    QList<LegendEntry> m_legend;
};

} // namespace morvex::desk
