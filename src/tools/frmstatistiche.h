#pragma once

#include "mdlgrafici.h"
#include "mdlstatistiche.h"
#include "settings/screen.h"

#include <QImage>
#include <QWidget>

class ImageButton;
class QChartView;
class QComboBox;
class QLabel;
class QPrinter;
class QStackedWidget;
class Q3DBars;
class Q3DSurface;

// The statistics: the cash movements of a year summed month by month, money in and money out,
// for every movement or one waiter's, shown in one of twelve chart types (2D and 3D). It only
// reads. The chart can be saved as a picture and printed.
class frmStatistiche : public QWidget, public Screen
{
    Q_OBJECT

public:
    explicit frmStatistiche(QWidget *parent = nullptr);
    ~frmStatistiche() override;

    // Texts, pictures, the years (the current one chosen), the waiters, "Barre 2D"; the sums of
    // the current year.
    void fnInit(const QVariant &argument = QVariant()) override;
    // The sums of the chosen year and waiter, drawn in the chosen type.
    void fnCalculate();
    // Draws the same sums in another chart type (its code).
    void fnSetChartType(int code);
    int chartType() const { return m_type; }

    const mdlStatistiche::MonthlySums &sums() const { return m_sums; }
    // The whole amounts the chart shows, month by month.
    QList<double> shownAvere() const;
    QList<double> shownDare() const;
    QString fnChartTitle() const;

    // The chart with its title, as saved and printed.
    QImage fnChartImage(const QSize &size);
    bool fnSaveImage(const QString &path);
    bool fnPrint(QPrinter &printer);

    QComboBox *years() const { return m_years; }
    QComboBox *waiters() const { return m_waiters; }
    QComboBox *chartTypes() const { return m_types; }
    QChartView *chartView() const { return m_chartView; }
    // True when the 3D types can be drawn here (a graphics context); otherwise each shows as
    // its 2D twin.
    static bool fnCanDraw3D();
    // The 3D graph on show, or nullptr.
    QWidget *graph3D() const;

    void onSalva();
    void onStampa();
    void onAiuto();
    void onChiudi();

private:
    void buildLayout();
    void fillWaiters();
    void draw();
    void drawSurface();
    void drawBars();
    QImage renderChart(const QSize &size);
    static QString legendText(const mdlGrafici::ChartData &data);

    mdlStatistiche::MonthlySums m_sums;
    int m_type = 1;
    QLabel *m_icon = nullptr;
    QLabel *m_titleBand = nullptr;
    QLabel *m_chartTitle = nullptr;
    QLabel *m_legend = nullptr;
    QComboBox *m_years = nullptr;
    QComboBox *m_waiters = nullptr;
    QComboBox *m_types = nullptr;
    QStackedWidget *m_stack = nullptr;
    QChartView *m_chartView = nullptr;
    Q3DBars *m_bars = nullptr;
    Q3DSurface *m_surface = nullptr;
    QWidget *m_barsBox = nullptr;
    QWidget *m_surfaceBox = nullptr;
    QHash<QString, ImageButton *> m_buttons;
};
