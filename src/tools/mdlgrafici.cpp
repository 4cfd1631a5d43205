/*
 * Turns a ChartData of labelled rows and two series into either a new Qt Charts QChart or the
 * series of an existing 3D bars or surface graph. fnBuildChart picks pies, scatter or the
 * cartesian builder by code, and each builder creates its own axes. fnFillBars and fnFillSurface
 * first restyle the graph's active theme and remove its old series, then add two new ones and
 * scale the value axis with roundTop. In every builder the first series is handled before the
 * second, in FirstColour, and the second in SecondColour.
 */
#include "mdlgrafici.h"

#include "monthaxisformatter.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QScatterSeries>
#include <QValueAxis>
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/Q3DSurface>
#include <QtDataVisualization/Q3DTheme>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QBarDataProxy>
#include <QtDataVisualization/QCategory3DAxis>
#include <QtDataVisualization/QSurface3DSeries>
#include <QtDataVisualization/QSurfaceDataProxy>
#include <QtDataVisualization/QValue3DAxis>

#include <algorithm>
#include <cmath>

namespace mdlGrafici {

namespace {

// The largest value of either series, never below 0: empty or all-negative data give 0.
double largest(const ChartData &data)
{
    double top = 0;
    for (const QList<double> *series : {&data.first, &data.second})
        for (double value : *series)
            top = std::max(top, value);
    return top;
}

// The number of segments the 3D value axes are split into; roundTop works per segment so each tick
// lands on a round figure.
constexpr int ValueSegments = 4;

// The smallest round figure (1, 2, 2.5 or 5 times a power of ten per segment) that holds value.
float roundTop(double value)
{
    // Example: 37,000 over four segments is 9,250 each; the magnitude is 1,000 and the first step
    // reaching 9,250 is 10, so the top is 40,000. A value under 1 is raised to 1, giving 0.25 per
    // segment, step 2.5 at magnitude 0.1, and a top of 1.
    const double perSegment = std::max(1.0, value) / ValueSegments;
    const double magnitude = std::pow(10.0, std::floor(std::log10(perSegment)));
    for (double step : {1.0, 2.0, 2.5, 5.0, 10.0}) {
        if (step * magnitude >= perSegment)
            return float(step * magnitude * ValueSegments);
    }
    return float(10 * magnitude * ValueSegments);
}

// A value axis from 0 to a round figure above the largest value.
QValueAxis *valueAxis(const ChartData &data)
{
    auto *axis = new QValueAxis;
    // The 1.0 floor keeps the range non-empty when every value is 0; applyNiceNumbers then widens
    // it to round ticks.
    axis->setRange(0, std::max(1.0, largest(data)));
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f \u20ac"));
    axis->setGridLineColor(QColor(0xdd, 0xdd, 0xdd));
    return axis;
}

QBarCategoryAxis *monthAxis(const ChartData &data)
{
    auto *axis = new QBarCategoryAxis;
    // Categories follow the labels in order, so row i falls in category i.
    axis->append(data.labels);
    return axis;
}

QLineSeries *lineOf(const QList<double> &values, const QString &name, const QColor &colour,
                    bool steps)
{
    auto *line = new QLineSeries;
    line->setName(name);
    for (int row = 0; row < values.size(); ++row) {
        // A plain line puts row i at x = i, the centre of its category; steps put two points half
        // a category on either side.
        if (steps) {
            // Level across the whole column, rising or falling at its edges.
            line->append(row - 0.5, values.at(row));
            line->append(row + 0.5, values.at(row));
        } else {
            line->append(row, values.at(row));
        }
    }
    QPen pen(colour);
    pen.setWidth(3);
    line->setPen(pen);
    return line;
}

QBarSet *barSetOf(const QList<double> &values, const QString &name, const QColor &colour)
{
    auto *set = new QBarSet(name);
    for (double value : values)
        *set << value;
    set->setColor(colour);
    // The border is the fill with its brightness divided by 1.3.
    set->setBorderColor(colour.darker(130));
    return set;
}

void attach(QChart *chart, QAbstractSeries *series, QAbstractAxis *x, QAbstractAxis *y)
{
    // The series is added to the chart before its axes are attached, and both axes are already in
    // the chart by then.
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// Rows on a category axis, two series as bars, lines, areas or steps.
void buildCartesian(QChart *chart, int code, const ChartData &data)
{
    QBarCategoryAxis *x = monthAxis(data);
    QValueAxis *y = valueAxis(data);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    const bool steps = code == IncrementoScala2D;
    // Barre2D groups both series as bars; Combinazione2D makes only the first series bars and
    // draws the second as a line over them.
    if (code == Barre2D || code == Combinazione2D) {
        auto *bars = new QBarSeries;
        bars->append(barSetOf(data.first, data.firstName, FirstColour));
        if (code == Barre2D)
            bars->append(barSetOf(data.second, data.secondName, SecondColour));
        attach(chart, bars, x, y);
        if (code == Combinazione2D)
            attach(chart, lineOf(data.second, data.secondName, SecondColour, false), x, y);
        return;
    }
    if (code == Area2D) {
        // Each area has the series' line as its upper edge and no lower series, so it fills down
        // to the axis.
        for (const auto &[values, name, colour] :
             {std::tuple{&data.first, data.firstName, FirstColour},
              std::tuple{&data.second, data.secondName, SecondColour}}) {
            auto *area = new QAreaSeries(lineOf(*values, name, colour, false));
            area->setName(name);
            QColor fill = colour;
            // Alpha 110 of 255 lets the area added first show through the one added after it.
            fill.setAlpha(110);
            area->setBrush(fill);
            area->setPen(QPen(colour, 2));
            attach(chart, area, x, y);
        }
        return;
    }
    // Lines and steps; the steps take the whole width of each column.
    if (steps)
        x->setRange(data.labels.value(0), data.labels.value(data.labels.size() - 1));
    attach(chart, lineOf(data.first, data.firstName, FirstColour, steps), x, y);
    attach(chart, lineOf(data.second, data.secondName, SecondColour, steps), x, y);
}

void buildScatter(QChart *chart, const ChartData &data)
{
    auto *x = new QCategoryAxis;
    // Labels sit on their values, so row i's label is under x = i + 1, where its point is drawn.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int row = 0; row < data.labels.size(); ++row)
        x->append(data.labels.at(row), row + 1);
    // Half a unit either side keeps the end points off the edges: twelve rows run from 0.5 to
    // 12.5.
    x->setRange(0.5, data.labels.size() + 0.5);
    QValueAxis *y = valueAxis(data);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (const auto &[values, name, colour] :
         {std::tuple{&data.first, data.firstName, FirstColour},
          std::tuple{&data.second, data.secondName, SecondColour}}) {
        auto *points = new QScatterSeries;
        points->setName(name);
        points->setColor(colour);
        points->setBorderColor(colour.darker(130));
        points->setMarkerSize(13);
        for (int row = 0; row < values->size(); ++row)
            points->append(row + 1, values->at(row));
        attach(chart, points, x, y);
    }
}

// One pie per series, side by side, its slices the rows.
void buildPies(QChart *chart, const ChartData &data)
{
    int index = 0;
    for (const auto &[values, name, colour] :
         {std::tuple{&data.first, data.firstName, FirstColour},
          std::tuple{&data.second, data.secondName, SecondColour}}) {
        auto *pie = new QPieSeries;
        pie->setName(name);
        // The first pie is centred at 26% of the width and the second at 74%; the captions use the
        // same fractions.
        pie->setHorizontalPosition(index == 0 ? 0.26 : 0.74);
        pie->setVerticalPosition(0.56);
        pie->setPieSize(0.58);
        // The total sums every value, negatives included, while only positive values become
        // slices.
        double total = 0;
        for (double value : *values)
            total += value;
        // Which series the pie stands for, written above it.
        auto *caption = new QGraphicsSimpleTextItem(name, chart);
        QFont bold = caption->font();
        bold.setBold(true);
        bold.setPointSize(bold.pointSize() + 2);
        caption->setFont(bold);
        caption->setBrush(colour);
        const double across = index == 0 ? 0.26 : 0.74;
        // plotAreaChanged fires on each change of the plot area, and every time the caption is
        // re-centred over its pie at the top of that area.
        QObject::connect(
            chart, &QChart::plotAreaChanged, chart, [caption, across](const QRectF &area) {
                const QRectF box = caption->boundingRect();
                caption->setPos(area.left() + area.width() * across - box.width() / 2, area.top());
            });
        // Shares use Italian number formatting with no decimals: 7.4 prints as 7.
        const QLocale locale(QLocale::Italian, QLocale::Italy);
        for (int row = 0; row < values->size(); ++row) {
            // Months at zero or below get no slice, so a pie can have fewer slices than rows, or
            // none.
            if (values->at(row) <= 0)
                continue;
            // "GEN 7%": the month and its share of the year.
            const QString share = locale.toString(100.0 * values->at(row) / total, 'f', 0);
            QPieSlice *slice = pie->append(
                data.labels.at(row) + QLatin1Char(' ') + share + QLatin1Char('%'), values->at(row));
            // Shades of the series' colour, month after month.
            slice->setColor(
                QColor::fromHsv(colour.hsvHue(), 90 + (row * 13) % 160, 250 - (row * 11) % 110));
            slice->setBorderColor(Qt::white);
            // Slices under 2% of the total get no label, so small months do not crowd the arms.
            slice->setLabelVisible(total > 0 && values->at(row) / total >= 0.02);
            slice->setLabelArmLengthFactor(0.12);
        }
        chart->addSeries(pie);
        ++index;
    }
    // The legend is hidden; the captions and slice labels name what is shown.
    chart->legend()->hide();
}

Q3DTheme *themeFor(QAbstract3DGraph &graph)
{
    // The active theme is changed in place, and the order matters: setType applies the Qt preset
    // first, then the white backgrounds, grid colour and font override it.
    Q3DTheme *theme = graph.activeTheme();
    theme->setType(Q3DTheme::ThemeQt);
    theme->setBackgroundColor(Qt::white);
    theme->setWindowColor(Qt::white);
    theme->setLabelBackgroundEnabled(false);
    theme->setGridLineColor(QColor(0xcc, 0xcc, 0xcc));
    theme->setFont(QFont(QStringLiteral("DejaVu Sans"), 26));
    return theme;
}

} // namespace

const QList<ChartTypeEntry> &fnChartTypes()
{
    // Built once on first use; codes 10 to 13 and 15 are not offered.
    static const QList<ChartTypeEntry> types = {
        {Barre3D, "Barre 3D"},
        {Barre2D, "Barre 2D"},
        {LineeNastro3D, "Linee Nastro 3D"},
        {LineeNastro2D, "Linee Nastro 2D"},
        {Area3D, "Area 3D"},
        {Area2D, "Area 2D"},
        {IncrementoScala3D, "Incremento Scala 3D"},
        {IncrementoScala2D, "Incremento Scala 2D"},
        {Combinazione3D, "Combinazione 3D"},
        {Combinazione2D, "Combinazione 2D"},
        {Torte2D, "Torte 2D"},
        {Dispersione2D, "Dispersione 2D XY"},
    };
    return types;
}

bool fnIs3D(int code)
{
    return code == Barre3D || code == LineeNastro3D || code == Area3D ||
           code == IncrementoScala3D || code == Combinazione3D;
}

bool fnIsSurface(int code)
{
    // Of the 3D types, Barre3D and Combinazione3D are left out and are drawn as bars.
    return code == LineeNastro3D || code == Area3D || code == IncrementoScala3D;
}

QChart *fnBuildChart(int code, const ChartData &data)
{
    // The caller takes the returned chart; the builders add their axes and series to it.
    auto *chart = new QChart;
    // No animation: the chart appears in its final state at once.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(8, 8, 8, 8));
    // Amounts as the user reads them: "60.000 €".
    chart->setLocalizeNumbers(true);
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    // Every other code goes to buildCartesian, where LineeNastro2D and any 3D code fall through to
    // plain lines.
    if (code == Torte2D)
        buildPies(chart, data);
    else if (code == Dispersione2D)
        buildScatter(chart, data);
    else
        buildCartesian(chart, code, data);
    return chart;
}

void fnFillBars(Q3DBars &graph, int code, const ChartData &data)
{
    themeFor(graph);
    // Clearing the old series first keeps the new pair from sitting beside the previous draw's.
    for (QBar3DSeries *old : graph.seriesList())
        graph.removeSeries(old);
    // Combinazione3D draws the second series as cylinders beside the first's bevelled bars; the
    // other codes use bevelled bars for both.
    const bool combination = code == Combinazione3D;
    for (const auto &[values, name, colour, mesh] :
         {std::tuple{&data.first, data.firstName, FirstColour, QAbstract3DSeries::MeshBevelBar},
          std::tuple{&data.second, data.secondName, SecondColour,
                     combination ? QAbstract3DSeries::MeshCylinder
                                 : QAbstract3DSeries::MeshBevelBar}}) {
        // Each series is a single row of the graph whose columns are the data rows; the proxy
        // takes the array with its row.
        auto *row = new QBarDataRow;
        for (double value : *values)
            row->append(QBarDataItem(float(value)));
        auto *array = new QBarDataArray;
        array->append(row);
        auto *series = new QBar3DSeries;
        series->setName(name);
        // The series name is its row label and the data labels are the column labels.
        series->dataProxy()->resetArray(array, {name}, data.labels);
        series->setBaseColor(colour);
        series->setMesh(mesh);
        series->setMeshSmooth(true);
        series->setItemLabelFormat(QStringLiteral("@seriesName @colLabel: @valueLabel"));
        graph.addSeries(series);
    }
    // The combination is drawn thicker and closer: thickness 1.0 and spacing 0.15, against 0.8 and
    // 0.35 otherwise.
    graph.setBarThickness(combination ? 1.0f : 0.8f);
    graph.setBarSpacing(QSizeF(combination ? 0.15 : 0.35, 0.5));
    // With roundTop the four segments fall on round figures: a largest value of 37,000 gives a top
    // of 40,000 and a tick every 10,000.
    graph.valueAxis()->setRange(0, roundTop(largest(data)));
    graph.valueAxis()->setSegmentCount(ValueSegments);
    graph.valueAxis()->setLabelFormat(QStringLiteral("%.0f \u20ac"));
    graph.setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    graph.columnAxis()->setLabels(data.labels);
    // A single empty label: both series share the one row, which shows no name.
    graph.rowAxis()->setLabels({QString()});
    // The months turn to face the reader; seen from the front left and a little above.
    graph.columnAxis()->setLabelAutoRotation(90.0f);
    graph.valueAxis()->setLabelAutoRotation(30.0f);
    graph.scene()->activeCamera()->setCameraPosition(-18.0f, 20.0f, 105.0f);
    graph.setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
}

void fnFillSurface(Q3DSurface &graph, int code, const ChartData &data)
{
    themeFor(graph);
    for (QSurface3DSeries *old : graph.seriesList())
        graph.removeSeries(old);
    const bool area = code == Area3D;
    const bool steps = code == IncrementoScala3D;
    // Each series a band in depth of its own: a thin ribbon, or a slab standing on the floor.
    const float halfDepth = area || steps ? 0.32f : 0.12f;
    int band = 0;
    for (const auto &[values, name, colour] :
         {std::tuple{&data.first, data.firstName, FirstColour},
          std::tuple{&data.second, data.secondName, SecondColour}}) {
        // The profile along the rows: one point per row, or a level across each row for steps.
        QList<QPair<float, float>> profile;
        for (int row = 0; row < values->size(); ++row) {
            const auto value = float(values->at(row));
            if (steps) {
                // Inside the axis, which runs from the first row to the last.
                const float last = float(values->size() - 1);
                profile.append({std::max(0.0f, row - 0.5f), value});
                profile.append({std::min(last, row + 0.499f), value});
            } else {
                profile.append({float(row), value});
            }
        }
        // Money out, the smaller, stands in front so that money in shows above it.
        const float middle = float(1 - band) * 1.2f;
        QList<QPair<float, bool>> depths; // z, and whether it lies on the floor
        // Slabs get four surface rows, the outer two 0.01 further out at height 0 so the walls
        // drop to the floor; ribbons only get the two top rows.
        if (area || steps)
            depths = {{middle - halfDepth - 0.01f, true},
                      {middle - halfDepth, false},
                      {middle + halfDepth, false},
                      {middle + halfDepth + 0.01f, true}};
        else
            depths = {{middle - halfDepth, false}, {middle + halfDepth, false}};
        auto *array = new QSurfaceDataArray;
        for (const auto &[z, floor] : depths) {
            auto *row = new QSurfaceDataRow;
            for (const auto &[x, y] : profile)
                row->append(QSurfaceDataItem(QVector3D(x, floor ? 0.0f : y, z)));
            array->append(row);
        }
        auto *series = new QSurface3DSeries;
        series->setName(name);
        // The proxy takes the array; every row holds the whole profile, so all rows are the same
        // length.
        series->dataProxy()->resetArray(array);
        series->setBaseColor(colour);
        series->setDrawMode(QSurface3DSeries::DrawSurfaceAndWireframe);
        series->setWireframeColor(colour.darker(140));
        series->setFlatShadingEnabled(true);
        series->setItemLabelFormat(QStringLiteral("@seriesName: @yLabel"));
        graph.addSeries(series);
        ++band;
    }
    // The same rounded top and four segments as the bars.
    graph.axisY()->setRange(0, roundTop(largest(data)));
    graph.axisY()->setSegmentCount(ValueSegments);
    graph.axisY()->setLabelFormat(QStringLiteral("%.0f \u20ac"));
    graph.setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    // One tick per row, labelled with the row's name.
    graph.axisX()->setFormatter(new MonthAxisFormatter(data.labels));
    // Twelve labels give a range of 0 to 11 in eleven segments, one tick per row; a single label
    // still gets one segment.
    graph.axisX()->setRange(0.0f, float(data.labels.size() - 1));
    graph.axisX()->setSegmentCount(std::max(1, int(data.labels.size()) - 1));
    graph.axisZ()->setRange(-0.6f, 1.8f);
    // The depth axis has a single segment across both bands.
    graph.axisZ()->setSegmentCount(1);
    graph.axisZ()->setFormatter(new MonthAxisFormatter({}));
    graph.setFlipHorizontalGrid(false);
    graph.axisX()->setLabelAutoRotation(90.0f);
    graph.axisY()->setLabelAutoRotation(30.0f);
    // A little higher than the bars' camera: 26 degrees against 20.
    graph.scene()->activeCamera()->setCameraPosition(-18.0f, 26.0f, 105.0f);
    graph.setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
}

} // namespace mdlGrafici
