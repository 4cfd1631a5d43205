#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QChart;
class Q3DBars;
class Q3DSurface;

// The twelve chart types of the statistics, drawn from twelve labelled rows of two series:
// the 2D ones with Qt Charts, the 3D ones with Qt Data Visualization, in depth.
namespace mdlGrafici {

// The codes the chart types have always been stored and chosen by.
enum ChartType {
    Barre3D = 0,
    Barre2D = 1,
    LineeNastro3D = 2,
    LineeNastro2D = 3,
    Area3D = 4,
    Area2D = 5,
    IncrementoScala3D = 6,
    IncrementoScala2D = 7,
    Combinazione3D = 8,
    Combinazione2D = 9,
    Torte2D = 14,
    Dispersione2D = 16,
};

struct ChartTypeEntry
{
    ChartType code;
    const char *key; // its name's key in the language file
};

// In the order the chart list offers them.
const QList<ChartTypeEntry> &fnChartTypes();

// Every 3D type's code is one below its 2D twin's.
bool fnIs3D(int code);
// The 3D types drawn as surfaces (ribbons, areas, steps) rather than bars.
bool fnIsSurface(int code);

struct ChartData
{
    QStringList labels; // one per row
    QList<double> first;
    QList<double> second;
    QString firstName;
    QString secondName;
};

inline const QColor FirstColour = QColor(0x2e, 0x7d, 0x32);  // money in: green
inline const QColor SecondColour = QColor(0xc6, 0x28, 0x28); // money out: red

// A new 2D chart of the type, for a chart view to take.
QChart *fnBuildChart(int code, const ChartData &data);
// Gives the 3D graphs the data in the type's shape.
void fnFillBars(Q3DBars &graph, int code, const ChartData &data);
void fnFillSurface(Q3DSurface &graph, int code, const ChartData &data);

} // namespace mdlGrafici
