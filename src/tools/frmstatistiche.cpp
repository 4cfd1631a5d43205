/*
 * A screen that charts the monthly avere and dare sums of a chosen year, optionally for one
 * waiter. fnInit fills the year, waiter and chart-type combos, then fnCalculate fetches the sums
 * into m_sums and draw shows them. draw uses a QChartView for 2D types, or a Q3DBars or Q3DSurface
 * window built on first use, each a page of one QStackedWidget. When no OpenGL context can be
 * made, a 3D type is drawn as the type whose code follows it. Saving and printing both go through
 * fnChartImage, which lays the title, the 3D legend and a chart rendered at the requested size
 * into one image.
 */
#include "frmstatistiche.h"

#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "editors/mdlide.h"
#include "mdlgrafici.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/screenhead.h"
#include "settings/screentexts.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/Q3DSurface>

namespace {

// Both the object name of the screen and the section from which ScreenTexts reads its texts.
const QString Section = QStringLiteral("frmStatistiche");

// Turns the twelve monthly sums into twelve chart values, one per month in the same order, each
// passed through fnWholeUnits.
QList<double> wholeUnits(const std::array<qint64, 12> &cents)
{
    QList<double> shown;
    for (qint64 sum : cents)
        shown << double(mdlStatistiche::fnWholeUnits(sum));
    return shown;
}

} // namespace

frmStatistiche::frmStatistiche(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(Section);
    buildLayout();
}

frmStatistiche::~frmStatistiche() = default;

void frmStatistiche::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    // The four names are both the keys of m_buttons and the names whose translated tooltips fnInit
    // sets.
    const ScreenHead head = ScreenHead::fnBuild(
        this, outer,
        {QStringLiteral("Salva"), QStringLiteral("Stampa"), QStringLiteral("Aiuto"),
         QStringLiteral("Chiudi")},
        [this] { onChiudi(); }, 2);
    m_icon = head.icon;
    m_titleBand = head.title;
    m_buttons = head.buttons;
    connect(m_buttons.value(QStringLiteral("Salva")), &ImageButton::clicked, this,
            &frmStatistiche::onSalva);
    connect(m_buttons.value(QStringLiteral("Stampa")), &ImageButton::clicked, this,
            &frmStatistiche::onStampa);
    connect(m_buttons.value(QStringLiteral("Aiuto")), &ImageButton::clicked, this,
            &frmStatistiche::onAiuto);
    connect(m_buttons.value(QStringLiteral("Chiudi")), &ImageButton::clicked, this,
            &frmStatistiche::onChiudi);

    auto *choices = new QHBoxLayout;
    // Each label is named "lbl" plus its key, so fnInit can find it with findChild and set its
    // translated text. The buddy links the label's mnemonic to the combo.
    const auto choice = [this, choices](const QString &name, const QString &key, int width) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("lbl") + key);
        auto *combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setMinimumWidth(width);
        label->setBuddy(combo);
        choices->addWidget(label);
        choices->addWidget(combo);
        choices->addSpacing(18);
        return combo;
    };
    m_years = choice(QStringLiteral("cmbAnno"), QStringLiteral("Anno"), 90);
    m_waiters = choice(QStringLiteral("cmbCameriere"), QStringLiteral("Cameriere"), 240);
    m_types = choice(QStringLiteral("cmbGrafico"), QStringLiteral("Grafico"), 200);
    choices->addStretch();
    outer->addLayout(choices);
    // activated fires only on a choice by the user, not when fnInit fills the combos, so filling
    // causes no recalculation; fnInit calls fnCalculate once at the end.
    connect(m_years, &QComboBox::activated, this, &frmStatistiche::fnCalculate);
    connect(m_waiters, &QComboBox::activated, this, &frmStatistiche::fnCalculate);
    // A new chart type only redraws the sums already read: no new query runs.
    connect(m_types, &QComboBox::activated, this,
            [this] { fnSetChartType(m_types->currentData().toInt()); });

    m_chartTitle = new QLabel(this);
    m_chartTitle->setObjectName(QStringLiteral("lblTitolo"));
    m_chartTitle->setAlignment(Qt::AlignCenter);
    QFont titleFont = m_chartTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 5);
    titleFont.setBold(true);
    m_chartTitle->setFont(titleFont);
    m_chartTitle->setStyleSheet(QStringLiteral("background: white; padding: 6px;"));
    outer->addWidget(m_chartTitle);
    // The 2D charts carry their own legend; the 3D graphs have none, so it stands here.
    m_legend = new QLabel(this);
    m_legend->setObjectName(QStringLiteral("lblLegenda"));
    m_legend->setAlignment(Qt::AlignCenter);
    m_legend->setStyleSheet(QStringLiteral("background: white; padding: 2px;"));
    outer->addWidget(m_legend);

    // The 2D view is the only page at first. The 3D containers are added to the stack when draw
    // first needs them.
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("chtMain"));
    m_chartView = new QChartView(m_stack);
    m_chartView->setObjectName(QStringLiteral("chtMain2D"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_chartView->setMinimumSize(400, 300);
    m_stack->addWidget(m_chartView);
    outer->addWidget(m_stack, 1);
}

void frmStatistiche::fnInit(const QVariant &)
{
    const AppState &state = AppState::instance();
    const ScreenTexts texts(Section);
    setWindowTitle(texts.title());
    m_titleBand->setText(texts.title());
    for (const char *key : {"Anno", "Cameriere", "Grafico"}) {
        if (auto *label = findChild<QLabel *>(QStringLiteral("lbl") + QString::fromLatin1(key)))
            label->setText(texts.text(QString::fromLatin1(key)));
    }
    for (ImageButton *button : std::as_const(m_buttons)) {
        button->setToolTip(mdlLanguage::fnButton(button->name()));
        button->setButtonEnabled(true);
    }
    mdlGraphic::fnLoadPicture(this, state.themePath + QStringLiteral("jpgChild.jpg"));
    mdlGraphic::fnLoadPicture(m_icon, mdlGraphic::fnIconFile(QStringLiteral("gifStatistiche.gif")));

    m_types->clear();
    for (const mdlGrafici::ChartTypeEntry &type : mdlGrafici::fnChartTypes())
        m_types->addItem(texts.text(QString::fromLatin1(type.key)), int(type.code));
    // If fnChartTypes lists no Barre2D entry, findData gives -1 and the combo shows nothing
    // chosen.
    m_types->setCurrentIndex(m_types->findData(int(mdlGrafici::Barre2D)));
    // Set directly, because setting the index from code does not fire activated.
    m_type = mdlGrafici::Barre2D;

    // The years first, then the waiters: the first sums cover every movement of this year.
    m_years->clear();
    const int thisYear = QDate::currentDate().year();
    for (int year : mdlStatistiche::fnYears(thisYear))
        m_years->addItem(QString::number(year), year);
    m_years->setCurrentIndex(m_years->findData(thisYear));
    fillWaiters();
    fnCalculate();
}

void frmStatistiche::fillWaiters()
{
    // A handful of persons: the waiters, by surname and first name.
    m_waiters->clear();
    // The blank first entry carries key 0, meaning every waiter. fnCalculate passes that 0 and
    // fnChartTitle then leaves out the waiter part. If the query fails, only this entry remains.
    m_waiters->addItem(QString(), 0);
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT IDAnagrafica, sCognomeRS, sNome FROM tblAnagrafiche "
                                 "WHERE IDCategoria = ? ORDER BY ") +
                  mdlDatabase::fnOrderBy(QStringLiteral("tblAnagrafiche"),
                                         {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")}));
    query.addBindValue(mdlFixedRows::CategoriaCamerieri);
    if (!query.exec())
        return;
    while (query.next()) {
        const QString name =
            query.value(1).toString() + QLatin1Char(' ') + query.value(2).toString();
        // Trimmed so a person with no first name shows without a trailing space. The person's key
        // is stored as the item data.
        m_waiters->addItem(name.trimmed(), query.value(0));
    }
}

void frmStatistiche::fnCalculate()
{
    const int year = m_years->currentData().toInt();
    // With no entry current, the waiter is 0, so the sums cover every waiter.
    const qint64 waiter = m_waiters->currentIndex() < 0 ? 0 : m_waiters->currentData().toLongLong();
    m_sums = mdlStatistiche::fnMonthlySums(year, waiter);
    m_chartTitle->setText(fnChartTitle());
    draw();
}

QString frmStatistiche::fnChartTitle() const
{
    const ScreenTexts texts(Section);
    // The title is the "Prospetto" text and the year, followed by " - [<Cameriere text> :
    // <waiter>]" when one waiter is chosen.
    QString title =
        texts.text(QStringLiteral("Prospetto")) + QLatin1Char(' ') + m_years->currentText();
    if (m_waiters->currentData().toLongLong() != 0)
        title += QStringLiteral(" - [") + texts.text(QStringLiteral("Cameriere")) +
                 QStringLiteral(" : ") + m_waiters->currentText() + QLatin1Char(']');
    return title;
}

QList<double> frmStatistiche::shownAvere() const
{
    return wholeUnits(m_sums.avere);
}

QList<double> frmStatistiche::shownDare() const
{
    return wholeUnits(m_sums.dare);
}

void frmStatistiche::fnSetChartType(int code)
{
    m_type = code;
    const int index = m_types->findData(code);
    // Keeps the combo in line when the type is set from code, without firing activated. An unknown
    // code leaves the combo as it is, but still becomes m_type and is drawn.
    if (index >= 0 && index != m_types->currentIndex())
        m_types->setCurrentIndex(index);
    draw();
}

void frmStatistiche::draw()
{
    const ScreenTexts texts(Section);
    mdlGrafici::ChartData data;
    data.labels = mdlStatistiche::fnMonthLabels();
    data.first = shownAvere();
    data.second = shownDare();
    data.firstName = texts.text(QStringLiteral("Avere"));
    data.secondName = texts.text(QStringLiteral("Dare"));
    // Without a graphics card to draw on, a 3D type shows as its 2D twin rather than nothing.
    const int drawn = mdlGrafici::fnIs3D(m_type) && !fnCanDraw3D() ? m_type + 1 : m_type;
    if (!mdlGrafici::fnIs3D(drawn)) {
        QChart *old = m_chartView->chart();
        m_chartView->setChart(mdlGrafici::fnBuildChart(drawn, data));
        m_legend->hide();
        // QChartView does not delete the chart it replaces, so the old one is deleted here, only
        // after the view already holds the new chart.
        delete old;
        m_stack->setCurrentWidget(m_chartView);
        return;
    }
    // The 3D graphs are built when first asked for: they need the graphics card.
    m_legend->setText(legendText(data));
    m_legend->show();
    if (mdlGrafici::fnIsSurface(m_type)) {
        if (!m_surface) {
            m_surface = new Q3DSurface;
            // The container wraps the 3D window as a widget page of the stack and takes ownership
            // of it. It is built once and then refilled on later draws.
            m_surfaceBox = QWidget::createWindowContainer(m_surface, m_stack);
            m_surfaceBox->setObjectName(QStringLiteral("chtMain3DSurface"));
            m_stack->addWidget(m_surfaceBox);
        }
        mdlGrafici::fnFillSurface(*m_surface, m_type, data);
        m_stack->setCurrentWidget(m_surfaceBox);
        return;
    }
    if (!m_bars) {
        m_bars = new Q3DBars;
        m_barsBox = QWidget::createWindowContainer(m_bars, m_stack);
        m_barsBox->setObjectName(QStringLiteral("chtMain3DBars"));
        m_stack->addWidget(m_barsBox);
    }
    mdlGrafici::fnFillBars(*m_bars, m_type, data);
    m_stack->setCurrentWidget(m_barsBox);
}

bool frmStatistiche::fnCanDraw3D()
{
    // Worked out once, on the first call, and reused for the rest of the run. The test creates a
    // context on an offscreen surface and makes it current.
    static const bool can = [] {
        // The 3D graphs cannot start on the platform that draws into memory only.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            return false;
        QOffscreenSurface surface;
        surface.create();
        QOpenGLContext context;
        return context.create() && context.makeCurrent(&surface);
    }();
    return can;
}

QString frmStatistiche::legendText(const mdlGrafici::ChartData &data)
{
    // Each entry is a square in the series colour followed by the name. The name is HTML-escaped,
    // so a translated text containing "&" or "<" shows literally.
    const auto entry = [](const QColor &colour, const QString &name) {
        return QStringLiteral("<span style=\"color:%1; font-size:large\">&#9632;</span> %2")
            .arg(colour.name(), name.toHtmlEscaped());
    };
    return entry(mdlGrafici::FirstColour, data.firstName) + QStringLiteral("&nbsp;&nbsp;&nbsp;") +
           entry(mdlGrafici::SecondColour, data.secondName);
}

QWidget *frmStatistiche::graph3D() const
{
    QWidget *shown = m_stack->currentWidget();
    // Null while the 2D view is showing. fnChartImage uses this to decide whether to draw the
    // legend.
    return shown == m_chartView ? nullptr : shown;
}

QImage frmStatistiche::renderChart(const QSize &size)
{
    if (m_stack->currentWidget() == m_barsBox && m_bars)
        return m_bars->renderToImage(4, size);
    if (m_stack->currentWidget() == m_surfaceBox && m_surface)
        return m_surface->renderToImage(4, size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The chart laid out at the size asked, not stretched from the one on screen.
    QChart *chart = m_chartView->chart();
    // The chart's geometry is saved and restored after rendering, so the chart on screen keeps its
    // own layout.
    const QRectF before = chart->geometry();
    chart->resize(size);
    m_chartView->scene()->render(&painter, QRectF(QPointF(0, 0), size),
                                 QRectF(chart->pos(), QSizeF(size)));
    chart->setGeometry(before);
    return image;
}

QImage frmStatistiche::fnChartImage(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = m_chartTitle->font();
    // The text size follows the image height with a floor of 14 pixels. For example, 800 / 28
    // gives 28 px for a saved image, and 1200 / 28 gives 42 px when printing.
    font.setPixelSize(qMax(14, size.height() / 28));
    painter.setFont(font);
    // The title band is two lines of that font high, with the title centred in it.
    const int titleHeight = QFontMetrics(font).height() * 2;
    painter.drawText(QRect(0, 0, size.width(), titleHeight), Qt::AlignCenter, fnChartTitle());
    int top = titleHeight;
    if (graph3D()) {
        // The legend of the 3D graphs, drawn as the label shows it.
        QLabel legend;
        legend.setText(m_legend->text());
        legend.setFont(painter.font());
        legend.setStyleSheet(QStringLiteral("background: white;"));
        legend.setAlignment(Qt::AlignCenter);
        legend.resize(size.width(), QFontMetrics(font).height() + 8);
        legend.render(&painter, QPoint(0, top));
        top += legend.height();
    }
    // Whatever height the title and legend leave goes to the chart, which is rendered at exactly
    // that size.
    const QSize chartSize(size.width(), size.height() - top);
    painter.drawImage(QPoint(0, top), renderChart(chartSize));
    return image;
}

bool frmStatistiche::fnSaveImage(const QString &path)
{
    // Each side is the larger of the stack's side and the minimum. For example, a 900x950 stack
    // saves at 1200x950.
    const QSize size = m_stack->size().expandedTo(QSize(1200, 800));
    return fnChartImage(size).save(path, "PNG");
}

bool frmStatistiche::fnPrint(QPrinter &printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRect page = painter.viewport();
    // Drawn at a fair resolution, then fitted to the page keeping its proportions.
    const QImage image = fnChartImage(QSize(1800, 1200));
    const QSize fitted = image.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(page.topLeft(), fitted), image);
    // Returns false if the painter could not begin on the printer or could not end cleanly.
    return painter.end();
}

void frmStatistiche::onSalva()
{
    // The proposed file is the chart title with ".png", in the program folder.
    QFileDialog dialog(this, mdlLanguage::fnButton(QStringLiteral("Salva")),
                       AppState::instance().programFolder + fnChartTitle() + QStringLiteral(".png"),
                       QStringLiteral("PNG (*.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    // Nothing is saved when the dialog is cancelled or returns no file.
    if (DialogRunner::fnRun(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (!fnSaveImage(dialog.selectedFiles().constFirst()))
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")),
                                   mdlLanguage::fnButton(QStringLiteral("Salva")));
}

void frmStatistiche::onStampa()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(fnChartTitle());
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(fnChartTitle());
    // The preview asks for the pages each time it renders them, and again for the actual print.
    // fnPrint draws them each time, and its result is ignored here.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter *target) { fnPrint(*target); });
    DialogRunner::fnRun(&preview);
}

void frmStatistiche::onAiuto()
{
    // The help page is opened by the system shell from the language folder.
    mdlAPI::fnShellOpen(
        this, AppState::instance().languageFolder + QStringLiteral("HELP/statistiche.html"),
        QString());
}

void frmStatistiche::onChiudi()
{
    // The screen leaves through mdlIDE, which unloads the form.
    mdlIDE::fnUnloadForm(this);
}
