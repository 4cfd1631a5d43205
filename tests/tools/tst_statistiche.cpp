/*
 * Tests the yearly statistics: the monthly sums model, its rounding and month labels, and the
 * screen that charts them. init gives each test, and each data row, its own fresh TestDatabase,
 * and cleanup tears it down. Tests put cash movements in with addMovement, then either call
 * mdlStatistiche's static functions directly or build the screen with open(). They drive the
 * screen's combo boxes by setting an index and emitting activated by hand, as a user's pick would.
 * The expected sums are lists of twelve month totals in cents built by months(). cleanup empties
 * the dialog hook before the screen and database go, because the hook installed in
 * chartIsSavedAndPrinted captures a local by reference.
 */
#include "data/mdldatabase.h"
#include "settings/dialogrunner.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "tools/frmstatistiche.h"
#include "tools/mdlgrafici.h"
#include "tools/mdlstatistiche.h"

#include <QAbstractSeries>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QTest>

#include <memory>

// The statistics: the year's sums per month made exactly over the year's dates (one waiter's or
// every movement), rounded to whole amounts halves to even; the screen's choices and title; the
// twelve chart types really drawn; the chart saved and printed.
class tst_Statistiche : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every data row as well as every test, so each row starts from empty tables.
    void init();
    // The hook is reset first so no dialog raised while the screen is destroyed reaches a lambda
    // whose captured locals are gone; the screen then goes before the database it read.
    void cleanup();
    void monthlySums_data();
    void monthlySums();
    void wholeUnitsHalvesToEven_data();
    void wholeUnitsHalvesToEven();
    void monthLabelsFollowTheLanguageFile_data();
    void monthLabelsFollowTheLanguageFile();
    void screenChartsTheChosenYearAndWaiter();
    void everyChartTypeDraws_data();
    void everyChartTypeDraws();
    void chartIsSavedAndPrinted();

private:
    // Inserts one tblMovimentiCassa row with the next free id (the highest plus one, or 1 on an
    // empty table) and the fixed description 'prova'. Waiter 0 is what the tests use for movements
    // that belong to no waiter. A failed insert is recorded by QVERIFY, but that only returns from
    // this helper, so the calling test carries on.
    void addMovement(const QString &day, const QVariant &avere, const QVariant &dare,
                     int waiter = 0) const;
    // Movements must already be in the database: the tests read the shown sums right after this,
    // without choosing anything. The 1100-pixel width matters later, because the saved picture
    // must come out wider than it.
    void open();

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<frmStatistiche> m_screen;
};

// One movement of a monthlySums row. day is an ISO date. avere and dare are QVariants so that an
// empty QVariant can be inserted as a NULL amount.
struct Movement
{
    const char *day;
    QVariant avere;
    QVariant dare;
    int waiter;
};
// Needed so QTest can use these types as data columns.
Q_DECLARE_METATYPE(QList<Movement>)
using Sums = QList<qint64>; // cents of the twelve months
Q_DECLARE_METATYPE(Sums)

void tst_Statistiche::init()
{
    m_db = std::make_unique<TestDatabase>();
}

void tst_Statistiche::cleanup()
{
    DialogRunner::fnInstall({});
    m_screen.reset();
    m_db.reset();
}

void tst_Statistiche::addMovement(const QString &day, const QVariant &avere, const QVariant &dare,
                                  int waiter) const
{
    const int id = m_db->scalar(QStringLiteral("SELECT COALESCE(MAX(IDMovimentoCassa), 0) + 1 FROM "
                                               "tblMovimentiCassa"))
                       .toInt();
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblMovimentiCassa (IDMovimentoCassa, dtData, "
                                      "sDescrizione, IDCameriere, dAvere, dDare) "
                                      "VALUES (?, ?, 'prova', ?, ?, ?)"),
                       {id, day, waiter, avere, dare}));
}

void tst_Statistiche::open()
{
    m_screen = std::make_unique<frmStatistiche>();
    m_screen->resize(1100, 750);
    m_screen->fnInit();
    m_screen->show();
}

// Gives twelve zeros with only the listed months set; months are 1-based, so months({{3, 1150}})
// puts 1150 at index 2. A month outside 1 to 12 would index out of range.
Sums months(std::initializer_list<std::pair<int, qint64>> cents)
{
    Sums sums(12, 0);
    for (const auto &[month, value] : cents)
        sums[month - 1] = value;
    return sums;
}

// Amounts go in as units and come back as cents. In the exact-cents row, 240 + 321 + 245 + 344 =
// 1150 cents for March, and the 0.10 unit of dare gives 10.
void tst_Statistiche::monthlySums_data()
{
    QTest::addColumn<QList<Movement>>("movements");
    QTest::addColumn<int>("waiter");
    QTest::addColumn<Sums>("avere");
    QTest::addColumn<Sums>("dare");
    QTest::newRow("no movements: twelve zeros")
        << QList<Movement>{} << 0 << months({}) << months({});
    // Summed in double these come to 11.499999999999998.
    QTest::newRow("cents add up exactly") << QList<Movement>{{"2025-03-01", 2.40, 0, 0},
                                                             {"2025-03-02", 3.21, 0, 0},
                                                             {"2025-03-09", 2.45, 0, 0},
                                                             {"2025-03-31", 3.44, 0.10, 0}}
                                          << 0 << months({{3, 1150}}) << months({{3, 10}});
    // 31 December 2024 and 1 January 2026 fall outside the year. January gets 2 units (200 cents),
    // and December gets 4 units of avere and 5 of dare.
    QTest::newRow("only the year's days, its first and last included")
        << QList<Movement>{{"2024-12-31", 1, 0, 0},
                           {"2025-01-01", 2, 0, 0},
                           {"2025-12-31", 4, 5, 0},
                           {"2026-01-01", 8, 0, 0}}
        << 0 << months({{1, 200}, {12, 400}}) << months({{12, 500}});
    // Waiter 1 keeps only its own rows: June 100 units becomes 10000, July 10 and 3 become 1000
    // and 300. The waiter-2 row and the waiter-0 row are left out.
    QTest::newRow("one waiter: his movements only, never the manual ones")
        << QList<Movement>{{"2025-06-10", 100, 0, 1},
                           {"2025-06-11", 50, 0, 2},
                           {"2025-06-12", 25, 0, 0},
                           {"2025-07-01", 10, 3, 1}}
        << 1 << months({{6, 10000}, {7, 1000}}) << months({{7, 300}});
    // Waiter 0 means every movement, the manual waiter-0 ones included: 100 + 50 + 25 = 175 units,
    // which is 17500 cents in June.
    QTest::newRow("every waiter") << QList<Movement>{{"2025-06-10", 100, 0, 1},
                                                     {"2025-06-11", 50, 0, 2},
                                                     {"2025-06-12", 25, 0, 0}}
                                  << 0 << months({{6, 17500}}) << months({});
    // A NULL amount adds nothing to its own column, while the other column of the same row still
    // counts.
    QTest::newRow("empty amounts count as nothing")
        << QList<Movement>{{"2025-02-01", QVariant(), 7, 0}, {"2025-02-02", 5, QVariant(), 0}} << 0
        << months({{2, 500}}) << months({{2, 700}});
}

// Every row is summed for 2025. The model's lists are copied into Sums so that QCOMPARE sees one
// type on both sides.
void tst_Statistiche::monthlySums()
{
    QFETCH(QList<Movement>, movements);
    QFETCH(int, waiter);
    QFETCH(Sums, avere);
    QFETCH(Sums, dare);
    for (const Movement &movement : std::as_const(movements))
        addMovement(QString::fromLatin1(movement.day), movement.avere, movement.dare,
                    movement.waiter);
    const mdlStatistiche::MonthlySums sums = mdlStatistiche::fnMonthlySums(2025, waiter);
    QCOMPARE(Sums(sums.avere.begin(), sums.avere.end()), avere);
    QCOMPARE(Sums(sums.dare.begin(), sums.dare.end()), dare);
}

void tst_Statistiche::wholeUnitsHalvesToEven_data()
{
    QTest::addColumn<qint64>("cents");
    QTest::addColumn<qint64>("units");
    QTest::newRow("10,50 down to even") << qint64(1050) << qint64(10);
    QTest::newRow("11,50 up to even") << qint64(1150) << qint64(12);
    QTest::newRow("below half") << qint64(1049) << qint64(10);
    QTest::newRow("above half") << qint64(1051) << qint64(11);
    QTest::newRow("whole") << qint64(700) << qint64(7);
    QTest::newRow("negative half to even") << qint64(-250) << qint64(-2);
    QTest::newRow("negative above half") << qint64(-251) << qint64(-3);
    QTest::newRow("zero") << qint64(0) << qint64(0);
}

void tst_Statistiche::wholeUnitsHalvesToEven()
{
    QFETCH(qint64, cents);
    QFETCH(qint64, units);
    QCOMPARE(mdlStatistiche::fnWholeUnits(cents), units);
}

// Copies a bar set's values in order so they can be compared as a list.
QList<qreal> valuesOf(const QBarSet *set)
{
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i)
        values << set->at(i);
    return values;
}

// The expected labels come from the language file alone, whatever the system locale says.
void tst_Statistiche::monthLabelsFollowTheLanguageFile_data()
{
    QTest::addColumn<QString>("languageFile");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("Italian") << "Strings.lng"
                             << QStringLiteral("GEN FEB MAR APR MAG GIU LUG AGO SET OTT NOV DIC")
                                    .split(QLatin1Char(' '));
    QTest::newRow("English") << "English.lng"
                             << QStringLiteral("JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC")
                                    .split(QLatin1Char(' '));
}

// The German default locale is set so that labels taken from the locale would match neither row.
// The machine's locale is restored before QCOMPARE, because a failing QCOMPARE returns at once and
// would otherwise leave German as the default for later tests.
void tst_Statistiche::monthLabelsFollowTheLanguageFile()
{
    QFETCH(QString, languageFile);
    QFETCH(QStringList, labels);
    // The language path is written into the settings first, and load() comes after it.
    m_db->writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                       m_db->filePath(QStringLiteral("Language/") + languageFile));
    m_db->load();
    const QLocale machine;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QStringList shown = mdlStatistiche::fnMonthLabels();
    QLocale::setDefault(machine);
    QCOMPARE(shown, labels);
}

void tst_Statistiche::screenChartsTheChosenYearAndWaiter()
{
    RecordingPresenter presenter;
    const int thisYear = QDate::currentDate().year();
    // Two rows in category 4 and one in category 1. The waiter list expecting three entries, a
    // blank one and two names, shows the category-1 row is left out.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, sCognomeRS, sNome) VALUES "
        "(1, 4, 'Rinaldi', 'Marco'), (2, 4, 'Benassi', 'Sara'), (3, 1, 'Cliente', 'Uno')")));
    // The rows went in by raw SQL, so their sort columns are filled here before the screen lists
    // the waiters by name.
    QVERIFY(mdlDatabase::fnFillSortColumns(m_db->db(), QStringLiteral("tblAnagrafiche")));
    // This year: January 10,50 for waiter 1, February 11,50 with 4 of dare for waiter 2. A 2010
    // movement for waiter 1 is added for the year switch further down.
    addMovement(QStringLiteral("%1-01-15").arg(thisYear), 10.50, 0, 1);
    addMovement(QStringLiteral("%1-02-15").arg(thisYear), 11.50, 4, 2);
    addMovement(QStringLiteral("2010-05-01"), 300, 0, 1);
    open();

    // Years from 2001 to this one, this one chosen; the waiters after a blank entry, by name.
    QCOMPARE(m_screen->years()->itemText(0), QStringLiteral("2001"));
    QCOMPARE(m_screen->years()->currentText(), QString::number(thisYear));
    QCOMPARE(m_screen->years()->itemText(m_screen->years()->count() - 1),
             QString::number(thisYear));
    QCOMPARE(m_screen->waiters()->count(), 3);
    QCOMPARE(m_screen->waiters()->itemText(1), QStringLiteral("Benassi Sara"));
    QCOMPARE(m_screen->chartTypes()->currentText(), QStringLiteral("Barre 2D"));
    QCOMPARE(m_screen->chartTypes()->count(), 12);
    QCOMPARE(m_screen->chartType(), int(mdlGrafici::Barre2D));

    // Whole amounts, halves to even: 10,50 shows as 10 and 11,50 as 12.
    QCOMPARE(m_screen->shownAvere().mid(0, 3), QList<double>({10, 12, 0}));
    // The default type is the 2D bar chart: one series holding two bar sets, avere then dare.
    const auto *bars =
        qobject_cast<QBarSeries *>(m_screen->chartView()->chart()->series().constFirst());
    QVERIFY(bars);
    QCOMPARE(bars->count(), 2);
    QCOMPARE(valuesOf(bars->barSets().at(0)).mid(0, 3), QList<qreal>({10, 12, 0}));
    QCOMPARE(valuesOf(bars->barSets().at(1)).mid(0, 3), QList<qreal>({0, 4, 0}));
    QCOMPARE(m_screen->findChild<QLabel *>(QStringLiteral("lblTitolo"))->text(),
             QStringLiteral("Prospetto %1").arg(thisYear));

    // A waiter chosen: only his movements, and his name in the title.
    m_screen->waiters()->setCurrentIndex(2);
    emit m_screen->waiters()->activated(2);
    // Only January's 10,50, shown as 10, is left; February belonged to waiter 2.
    QCOMPARE(m_screen->shownAvere().mid(0, 2), QList<double>({10, 0}));
    QCOMPARE(m_screen->fnChartTitle(),
             QStringLiteral("Prospetto %1 - [Cameriere : Rinaldi Marco]").arg(thisYear));
    // Another year, same waiter.
    m_screen->years()->setCurrentIndex(m_screen->years()->findData(2010));
    emit m_screen->years()->activated(m_screen->years()->currentIndex());
    QCOMPARE(m_screen->shownAvere().at(4), 300.0);
    // Nothing in the whole sequence may raise a message box.
    QVERIFY(presenter.boxes.isEmpty());
}

// How many pixels of the picture are neither white nor grey: the chart's colours.
int colouredPixels(const QImage &image)
{
    int coloured = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            const QColor pixel = image.pixelColor(x, y);
            coloured += pixel.hsvSaturation() > 80 && pixel.value() > 40 ? 1 : 0;
        }
    }
    return coloured;
}

// One row per chart type listed by mdlGrafici, named by its key. The series count only matters for
// 2D types.
void tst_Statistiche::everyChartTypeDraws_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("series"); // of the 2D chart
    for (const mdlGrafici::ChartTypeEntry &type : mdlGrafici::fnChartTypes()) {
        const int code = type.code;
        // The 2D bars are one series of two sets; the others draw each series on its own.
        const int series = mdlGrafici::fnIs3D(code) ? 0 : code == mdlGrafici::Barre2D ? 1 : 2;
        QTest::newRow(type.key) << code << series;
    }
}

void tst_Statistiche::everyChartTypeDraws()
{
    QFETCH(int, code);
    QFETCH(int, series);
    // On the virtual display with OpenGL the 3D types must be drawn in 3D, never as 2D.
    if (qEnvironmentVariableIsSet("ORMELLA_TEST_3D"))
        QVERIFY(frmStatistiche::fnCanDraw3D());
    RecordingPresenter presenter;
    const int thisYear = QDate::currentDate().year();
    // One movement per month, with the month zero-padded into an ISO date. Avere is 1000 + 150 ×
    // month and dare 400 + 20 × month, so December has 1000 + 1800 = 2800 of avere.
    for (int month = 1; month <= 12; ++month)
        addMovement(QStringLiteral("%1-%2-10").arg(thisYear).arg(month, 2, 10, QLatin1Char('0')),
                    1000 + 150 * month, 400 + 20 * month);
    open();
    // Chosen by the type code stored as item data, with activated emitted by hand as for the other
    // combos.
    m_screen->chartTypes()->setCurrentIndex(m_screen->chartTypes()->findData(code));
    emit m_screen->chartTypes()->activated(m_screen->chartTypes()->currentIndex());
    QCOMPARE(m_screen->chartType(), code);
    // The data stay: only the drawing changes.
    QCOMPARE(m_screen->shownAvere().at(11), 2800.0);
    // A real 3D view is only expected when the type is 3D and the platform can draw 3D. Every
    // other case must show the 2D chart view.
    if (mdlGrafici::fnIs3D(code) && frmStatistiche::fnCanDraw3D()) {
        QVERIFY(m_screen->graph3D());
        QVERIFY(m_screen->graph3D()->isVisible());
    } else {
        // Without a graphics context (the offscreen platform) a 3D type shows as its 2D twin.
        QVERIFY(!m_screen->graph3D());
        QVERIFY(m_screen->chartView()->isVisible());
        if (!mdlGrafici::fnIs3D(code))
            QCOMPARE(m_screen->chartView()->chart()->series().size(), series);
    }
    // Drawn for real: both series' colours show in the picture.
    const QImage image = m_screen->fnChartImage(QSize(900, 600));
    // On failure the message shows the number of coloured pixels counted.
    QVERIFY2(colouredPixels(image) > 500, qPrintable(QString::number(colouredPixels(image))));
}

void tst_Statistiche::chartIsSavedAndPrinted()
{
    RecordingPresenter presenter;
    // A single March movement of this year, 1234,56 of avere and 100 of dare, so the chart has
    // something to draw.
    addMovement(QStringLiteral("%1-03-10").arg(QDate::currentDate().year()), 1234.56, 100);
    open();
    const QString png = m_db->filePath(QStringLiteral("grafico.png"));
    // The hook answers every dialog the screen opens. A file dialog is given the PNG path and
    // accepted; any other dialog is rejected.
    DialogRunner::fnInstall([&png](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(png);
        return int(QDialog::Accepted);
    });
    m_screen->onSalva();
    const QImage saved(png);
    QVERIFY(!saved.isNull());
    // Wider than the 1100-pixel screen set in open, so the file is not just a grab of the window.
    QVERIFY(saved.width() >= 1200);
    QVERIFY(colouredPixels(saved) > 500);
    QVERIFY(presenter.boxes.isEmpty());

    // PDF output to a file, so no print dialog and no printer device are involved.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = m_db->filePath(QStringLiteral("grafico.pdf"));
    printer.setOutputFileName(pdf);
    QVERIFY(m_screen->fnPrint(printer));
    // A file over 10000 bytes is taken as a drawn chart rather than an empty page.
    QVERIFY(QFileInfo(pdf).size() > 10000);
}

QTEST_MAIN(tst_Statistiche)
#include "tst_statistiche.moc"
