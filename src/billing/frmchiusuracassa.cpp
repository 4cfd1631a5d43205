/*
 * Runs the cash closing of a period on two tabs. On the first, fnCalculate fetches the period's
 * figures into m_figures. showFigures turns them into report lines and shows the drawer's expected
 * cash, the count and the difference. fnCloseDay stores the close and shows the stored figures in
 * place of the reading. While m_figures has number 0 it is an unstored reading: shownFigures adds
 * the count typed, or counted note by note, and printing uses that. The second tab keeps
 * m_history, the stored closes between two dates, row for row with its grid, for reprinting and
 * CSV export, and charts the last 30 days. fnInit must run after the constructor to set texts,
 * period and history.
 */
#include "frmchiusuracassa.h"

#include "billing/closereport.h"
#include "billing/mdlchiusure.h"
#include "data/databaseerror.h"
#include "data/mdldatabase.h"
#include "editors/mdlide.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"
#include "settings/screenhead.h"
#include "settings/screentexts.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

namespace {

// Every screen text is read from the section named after this screen.
const QString Section = frmChiusuraCassa::ScreenName;
// The history's default span and the chart's span: today.addDays(1 - 30) to today is 30 days
// counting today.
constexpr int ChartDays = 30;
// The notes and coins of the euro, in cents, largest first.
constexpr qint64 Denominations[] = {50000, 20000, 10000, 5000, 2000, 1000, 500, 200,
                                    100,   50,    20,    10,   5,    2,    1};

// Builds a ScreenTexts for the section on each call, so each lookup goes through it again.
QString text(const QString &key)
{
    return ScreenTexts(Section).text(key);
}

// The date fields of both tabs share this day/month/year format and calendar popup.
QDateEdit *dateEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QDateEdit(parent);
    edit->setObjectName(name);
    edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit->setCalendarPopup(true);
    return edit;
}

// Every message here offers only an OK button; the default icon is the exclamation mark.
void showMessage(const QString &title, const QString &message,
                 MessagePresenter::Icon icon = MessagePresenter::Icon::Exclamation)
{
    MessagePresenter::current().present(icon, MessagePresenter::Buttons::Ok, title, message);
}

} // namespace

frmChiusuraCassa::frmChiusuraCassa(QWidget *parent)
    : QWidget(parent)
{
    // Icon, title band and head buttons come from ScreenHead; applyTexts sets their texts and
    // tooltips later.
    setObjectName(ScreenName);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    const ScreenHead head = ScreenHead::fnBuild(
        this, outer, {QStringLiteral("Aiuto"), QStringLiteral("Chiudi")}, [this] { onChiudi(); });
    m_icon = head.icon;
    m_titleBand = head.title;
    m_buttons = head.buttons;
    connect(m_buttons.value(QStringLiteral("Aiuto")), &ImageButton::clicked, this,
            &frmChiusuraCassa::onAiuto);
    connect(m_buttons.value(QStringLiteral("Chiudi")), &ImageButton::clicked, this,
            &frmChiusuraCassa::onChiudi);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabChiusura"));
    // The tab order, close first and history second, is the one applyTexts relies on when it sets
    // tab texts 0 and 1.
    m_tabs->addTab(buildCloseTab(), QString());
    m_tabs->addTab(buildHistoryTab(), QString());
    outer->addWidget(m_tabs, 1);
}

// Each command is stored under its object name and carries its text key. applyTexts translates it
// from that key, and showFigures finds the close button by name.
QPushButton *frmChiusuraCassa::addButton(const QString &name, const char *key)
{
    auto *button = new QPushButton(this);
    button->setObjectName(name);
    button->setProperty("textKey", QString::fromLatin1(key));
    m_commands.insert(name, button);
    return button;
}

QWidget *frmChiusuraCassa::buildCloseTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *period = new QHBoxLayout;
    // Each label is stored under its text key; its object name is "lbl" plus the key without
    // spaces, as in "lblDal".
    const auto label = [this, page](const QString &key) {
        auto *shown = new QLabel(page);
        shown->setObjectName(QStringLiteral("lbl") + QString(key).remove(QLatin1Char(' ')));
        m_labels.insert(key, shown);
        return shown;
    };
    dtDal = dateEdit(QStringLiteral("dtDal"), page);
    dtAl = dateEdit(QStringLiteral("dtAl"), page);
    period->addWidget(label(QStringLiteral("Dal")));
    period->addWidget(dtDal);
    period->addWidget(label(QStringLiteral("Al")));
    period->addWidget(dtAl);
    QPushButton *calculate = addButton(QStringLiteral("cmdCalcola"), "Calcola");
    period->addWidget(calculate);
    period->addStretch();
    layout->addLayout(period);
    connect(calculate, &QPushButton::clicked, this, &frmChiusuraCassa::fnCalculate);

    auto *body = new QHBoxLayout;
    trwCifre = new QTreeWidget(page);
    trwCifre->setObjectName(QStringLiteral("trwCifre"));
    trwCifre->setColumnCount(4);
    trwCifre->setHeaderHidden(true);
    trwCifre->setRootIsDecorated(false);
    trwCifre->setAlternatingRowColors(true);
    trwCifre->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    trwCifre->header()->setStretchLastSection(false);
    body->addWidget(trwCifre, 3);
    body->addWidget(buildCountBox(), 2);
    layout->addLayout(body, 1);

    auto *commands = new QHBoxLayout;
    QPushButton *closeDay = addButton(QStringLiteral("cmdChiudiGiornata"), "Chiudi Giornata");
    QPushButton *a4 = addButton(QStringLiteral("cmdStampaA4"), "Stampa A4");
    QPushButton *roll = addButton(QStringLiteral("cmdStampaScontrino"), "Stampa Scontrino");
    QFont bold = closeDay->font();
    bold.setBold(true);
    closeDay->setFont(bold);
    commands->addWidget(closeDay);
    commands->addStretch();
    commands->addWidget(a4);
    commands->addWidget(roll);
    layout->addLayout(commands);
    connect(closeDay, &QPushButton::clicked, this, &frmChiusuraCassa::fnCloseDay);
    // The keyboard modifiers are read at the moment of the click and passed on to the print.
    connect(a4, &QPushButton::clicked, this,
            [this] { onStampa(false, QApplication::keyboardModifiers()); });
    connect(roll, &QPushButton::clicked, this,
            [this] { onStampa(true, QApplication::keyboardModifiers()); });
    return page;
}

QWidget *frmChiusuraCassa::buildCountBox()
{
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("fraCassa"));
    auto *grid = new QGridLayout(box);
    const auto label = [this, box](const QString &key, const QString &name) {
        auto *shown = new QLabel(box);
        shown->setObjectName(name);
        m_labels.insert(key, shown);
        return shown;
    };
    txtContato = new QLineEdit(box);
    txtContato->setObjectName(QStringLiteral("txtContato"));
    // Allows 14 characters for the typed count; typedCount decides whether the text is a valid
    // amount.
    txtContato->setMaxLength(14);
    txtContato->setAlignment(Qt::AlignRight);
    chkPerTagli = new QCheckBox(box);
    chkPerTagli->setObjectName(QStringLiteral("chkPerTagli"));
    lblAttesiValore = new QLabel(box);
    lblAttesiValore->setObjectName(QStringLiteral("lblAttesiValore"));
    lblAttesiValore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblDifferenzaValore = new QLabel(box);
    lblDifferenzaValore->setObjectName(QStringLiteral("lblDifferenzaValore"));
    lblDifferenzaValore->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(label(QStringLiteral("Attesi"), QStringLiteral("lblAttesi")), 0, 0);
    grid->addWidget(lblAttesiValore, 0, 1);
    grid->addWidget(label(QStringLiteral("Contato"), QStringLiteral("lblContato")), 1, 0);
    grid->addWidget(txtContato, 1, 1);
    grid->addWidget(label(QStringLiteral("Differenza"), QStringLiteral("lblDifferenza")), 2, 0);
    grid->addWidget(lblDifferenzaValore, 2, 1);
    grid->addWidget(chkPerTagli, 3, 0, 1, 2);

    // The count by note and coin: the pieces of each value, their sum is the cash counted.
    m_piecesBox = new QWidget(box);
    m_piecesBox->setObjectName(QStringLiteral("fraTagli"));
    auto *pieces = new QGridLayout(m_piecesBox);
    pieces->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    for (const qint64 cents : Denominations) {
        const Money value = Money::fromCents(cents);
        auto *count = new QSpinBox(m_piecesBox);
        count->setObjectName(QStringLiteral("spnTaglio") + QString::number(cents));
        count->setRange(0, 99999);
        // The 15 denominations fill eight rows: indexes 0 to 7 take columns 0 and 1, indexes 8 to
        // 14 take columns 2 and 3. Index 8, the one-euro coin of 100 cents, heads the second pair.
        pieces->addWidget(new QLabel(value.text(), m_piecesBox), row % 8, (row / 8) * 2);
        pieces->addWidget(count, row % 8, (row / 8) * 2 + 1);
        m_pieces << qMakePair(value, count);
        // Every change of a count rewrites the typed total, which in turn refreshes the figures.
        connect(count, &QSpinBox::valueChanged, this, &frmChiusuraCassa::countPiecesChanged);
        ++row;
    }
    m_piecesBox->hide();
    grid->addWidget(m_piecesBox, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    // Counting by pieces makes the total read-only and writes the sum at once. Unchecking leaves
    // the last sum in place, editable again.
    connect(chkPerTagli, &QCheckBox::toggled, this, [this](bool byPieces) {
        m_piecesBox->setVisible(byPieces);
        txtContato->setReadOnly(byPieces);
        if (byPieces)
            countPiecesChanged();
    });
    // The figures show the count as it is typed.
    connect(txtContato, &QLineEdit::textChanged, this, &frmChiusuraCassa::showFigures);
    return box;
}

QWidget *frmChiusuraCassa::buildHistoryTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *period = new QHBoxLayout;
    for (const QString &key : {QStringLiteral("Dal"), QStringLiteral("Al")}) {
        auto *shown = new QLabel(page);
        shown->setObjectName(QStringLiteral("lblStorico") + key);
        m_labels.insert(QStringLiteral("Storico ") + key, shown);
        QDateEdit *edit = dateEdit(QStringLiteral("dtStorico") + key, page);
        (key == QLatin1String("Dal") ? dtStoricoDal : dtStoricoAl) = edit;
        period->addWidget(shown);
        period->addWidget(edit);
        // Changing either history date reads the closes again; fnInit blocks this while it sets
        // both dates.
        connect(edit, &QDateEdit::dateChanged, this, &frmChiusuraCassa::fnRefreshHistory);
    }
    period->addStretch();
    QPushButton *a4 = addButton(QStringLiteral("cmdRistampaA4"), "Stampa A4");
    QPushButton *roll = addButton(QStringLiteral("cmdRistampaScontrino"), "Stampa Scontrino");
    QPushButton *csv = addButton(QStringLiteral("cmdEsportaCSV"), "Esporta CSV");
    period->addWidget(a4);
    period->addWidget(roll);
    period->addWidget(csv);
    layout->addLayout(period);
    connect(a4, &QPushButton::clicked, this,
            [this] { onRistampa(false, QApplication::keyboardModifiers()); });
    connect(roll, &QPushButton::clicked, this,
            [this] { onRistampa(true, QApplication::keyboardModifiers()); });
    connect(csv, &QPushButton::clicked, this, &frmChiusuraCassa::onEsportaCsv);

    grdStorico = new QTableWidget(page);
    grdStorico->setObjectName(QStringLiteral("grdStorico"));
    // Nine columns: number, from, to, takings, taxable, VAT, covers, counted and difference, in
    // the order fnRefreshHistory fills them.
    grdStorico->setColumnCount(9);
    grdStorico->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdStorico->setSelectionMode(QAbstractItemView::SingleSelection);
    grdStorico->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdStorico->verticalHeader()->hide();
    grdStorico->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grdStorico, 1);
    // A double click reprints the current close on A4, with no modifiers.
    connect(grdStorico, &QTableWidget::cellDoubleClicked, this,
            [this] { onRistampa(false, Qt::NoModifier); });

    m_chart = new QChartView(page);
    m_chart->setObjectName(QStringLiteral("chtIncassi"));
    m_chart->setRenderHint(QPainter::Antialiasing);
    m_chart->setMinimumHeight(240);
    layout->addWidget(m_chart, 1);
    return page;
}

// The history labels are stored as "Storico Dal" and "Storico Al" so that m_labels keeps them
// apart from the close tab's. The prefix is stripped here, so both tabs read the same texts.
void frmChiusuraCassa::applyTexts()
{
    const ScreenTexts texts(Section);
    setWindowTitle(texts.title());
    m_titleBand->setText(texts.title());
    m_tabs->setTabText(0, texts.text(QStringLiteral("Chiusura")));
    m_tabs->setTabText(1, texts.text(QStringLiteral("Storico")));
    for (auto it = m_labels.cbegin(); it != m_labels.cend(); ++it) {
        QString key = it.key();
        it.value()->setText(texts.text(key.remove(QStringLiteral("Storico "))));
    }
    for (QPushButton *command : std::as_const(m_commands))
        command->setText(texts.text(command->property("textKey").toString()));
    chkPerTagli->setText(texts.text(QStringLiteral("Per Tagli")));
    grdStorico->setHorizontalHeaderLabels(
        {texts.text(QStringLiteral("Numero")), texts.text(QStringLiteral("Dal")),
         texts.text(QStringLiteral("Al")), texts.text(QStringLiteral("Incasso")),
         texts.text(QStringLiteral("Imponibile")), texts.text(QStringLiteral("IVA")),
         texts.text(QStringLiteral("Coperti")), texts.text(QStringLiteral("Contato")),
         texts.text(QStringLiteral("Differenza"))});
    for (ImageButton *button : std::as_const(m_buttons)) {
        button->setToolTip(mdlLanguage::fnButton(button->name()));
        button->setButtonEnabled(true);
    }
}

void frmChiusuraCassa::fnInit(const QVariant &)
{
    applyTexts();
    // The background comes from the theme folder and the head icon from the icon files.
    mdlGraphic::fnLoadPicture(this,
                              AppState::instance().themePath + QStringLiteral("jpgChild.jpg"));
    mdlGraphic::fnLoadPicture(m_icon,
                              mdlGraphic::fnIconFile(QStringLiteral("gifMovimentiCassa.gif")));
    const QDate today = QDate::currentDate();
    // The close tab opens on the period mdlChiusure gives as still open for today; fnSetPeriod
    // then calculates it.
    const mdlChiusure::Period open = mdlChiusure::fnOpenPeriod(today);
    fnSetPeriod(open.from, open.to);
    // Both history dates are set without each one firing its own refresh; the single refresh below
    // reads the 30 days once.
    const QSignalBlocker blockFrom(dtStoricoDal);
    const QSignalBlocker blockTo(dtStoricoAl);
    dtStoricoDal->setDate(today.addDays(1 - ChartDays));
    dtStoricoAl->setDate(today);
    fnRefreshHistory();
}

void frmChiusuraCassa::fnSetPeriod(const QDate &from, const QDate &to)
{
    dtDal->setDate(from);
    dtAl->setDate(to);
    fnCalculate();
}

// Reading a period replaces whatever was shown, including a close just stored.
void frmChiusuraCassa::fnCalculate()
{
    m_figures = mdlChiusure::fnFigures({dtDal->date(), dtAl->date()});
    showFigures();
}

CloseFigures frmChiusuraCassa::shownFigures() const
{
    // Copied, so the typed count never changes m_figures itself.
    CloseFigures figures = m_figures;
    // An X reading shows the count typed so far; a close keeps the one it stored.
    if (figures.number == 0) {
        bool valid = false;
        const std::optional<Money> counted = typedCount(&valid);
        // An empty count is valid but gives nothing, so counted stays false. Text that is not a
        // valid amount also leaves it false, with a zero count.
        figures.counted = valid && counted.has_value();
        figures.countedCash = counted.value_or(Money());
        figures.pieces = chkPerTagli->isChecked() ? countedPieces() : QList<CloseFigures::Pieces>();
    }
    return figures;
}

void frmChiusuraCassa::showFigures()
{
    trwCifre->clear();
    for (const mdlCloseReport::Line &line : mdlCloseReport::fnLines(shownFigures())) {
        auto *item =
            new QTreeWidgetItem(trwCifre, {line.label, line.detail, line.amount, line.second});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        if (line.heading) {
            QFont font = item->font(0);
            font.setBold(true);
            for (int column = 0; column < 4; ++column)
                item->setFont(column, font);
        }
    }
    for (int column = 1; column < 4; ++column)
        trwCifre->resizeColumnToContents(column);
    // A stored close has a number above 0; Chiudi Giornata stays disabled until fnCalculate loads
    // a reading again.
    const bool stored = m_figures.number > 0;
    m_commands.value(QStringLiteral("cmdChiudiGiornata"))->setEnabled(!stored);
    showDrawer();
}

void frmChiusuraCassa::showDrawer()
{
    const CloseFigures figures = shownFigures();
    lblAttesiValore->setText(figures.expectedCash().text());
    // The difference is left blank until a valid count is given.
    lblDifferenzaValore->setText(figures.counted ? figures.difference().text() : QString());
}

std::optional<Money> frmChiusuraCassa::typedCount(bool *valid) const
{
    // The empty text is valid and means not counted. Text that is not an amount, or that does not
    // fit, or that is negative, such as "-5", is invalid and gives nothing.
    const QString typed = txtContato->text().trimmed();
    if (typed.isEmpty()) {
        *valid = true;
        return std::nullopt;
    }
    const std::optional<Money> counted = Money::fromText(typed);
    *valid = counted && counted->fits() && counted->cents() >= 0;
    return *valid ? counted : std::nullopt;
}

// Only values with at least one piece are listed; counting by pieces with every count at 0 gives
// an empty list.
QList<CloseFigures::Pieces> frmChiusuraCassa::countedPieces() const
{
    QList<CloseFigures::Pieces> pieces;
    for (const auto &[value, count] : m_pieces) {
        if (count->value() > 0)
            pieces << CloseFigures::Pieces{.value = value, .count = count->value()};
    }
    return pieces;
}

// The sum goes into the count field as text, and that field's textChanged refreshes the figures,
// so the sum is checked like a typed count.
void frmChiusuraCassa::countPiecesChanged()
{
    Money sum;
    for (const CloseFigures::Pieces &pieces : countedPieces())
        sum += pieces.amount();
    txtContato->setText(sum.text());
}

// Returns true only when the close was stored. A count that is not valid is refused before the
// user is asked to confirm; an empty count closes with no count.
bool frmChiusuraCassa::fnCloseDay()
{
    const QString title = text(QStringLiteral("Chiudi Giornata"));
    bool valid = false;
    const std::optional<Money> counted = typedCount(&valid);
    if (!valid) {
        showMessage(title, text(QStringLiteral("Contato Non Valido")));
        txtContato->setFocus();
        return false;
    }
    if (mdlLanguage::fnConfirm(QStringLiteral("Confermi"), title) != mdlLanguage::Answer::Yes)
        return false;
    // The pieces go with the close only while counting by pieces is on.
    const mdlChiusure::CloseResult result = mdlChiusure::fnClose(
        {dtDal->date(), dtAl->date()}, counted,
        chkPerTagli->isChecked() ? countedPieces() : QList<CloseFigures::Pieces>());
    // Each refusal shows its own message and leaves the shown figures as they were.
    switch (result.refusal) {
    case mdlChiusure::Refusal::None:
        break;
    case mdlChiusure::Refusal::Closed:
        showMessage(title, mdlChiusure::fnClosedMessage(result.closedBy));
        return false;
    case mdlChiusure::Refusal::Period:
        showMessage(title, text(QStringLiteral("Periodo Non Valido")));
        return false;
    case mdlChiusure::Refusal::Counted:
        showMessage(title, text(QStringLiteral("Contato Non Valido")));
        return false;
    case mdlChiusure::Refusal::Failed:
        mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure(), title);
        return false;
    }
    // The stored close replaces the reading, so the close button is disabled and the history takes
    // in the new close.
    m_figures = result.figures;
    showFigures();
    fnRefreshHistory();
    showMessage(title, text(QStringLiteral("Chiusa")).arg(result.figures.number),
                MessagePresenter::Icon::Information);
    return true;
}

void frmChiusuraCassa::fnRefreshHistory()
{
    // The grid's rows follow m_history index for index; onRistampa and the CSV export depend on
    // that.
    m_history = mdlChiusure::fnHistory({dtStoricoDal->date(), dtStoricoAl->date()});
    grdStorico->setRowCount(int(m_history.size()));
    for (int row = 0; row < int(m_history.size()); ++row) {
        const CloseFigures &close = m_history.at(row);
        const QStringList cells = {QString::number(close.number),
                                   close.from.toString(QStringLiteral("dd/MM/yyyy")),
                                   close.to.toString(QStringLiteral("dd/MM/yyyy")),
                                   close.takings().text(),
                                   close.net().text(),
                                   close.vat().text(),
                                   QString::number(close.covers),
                                   close.counted ? close.countedCash.text() : QString(),
                                   close.counted ? close.difference().text() : QString()};
        for (int column = 0; column < int(cells.size()); ++column) {
            auto *cell = new QTableWidgetItem(cells.at(column));
            // Columns 3 onward, the amounts and the covers, align right.
            if (column >= 3)
                cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grdStorico->setItem(row, column, cell);
        }
    }
    grdStorico->resizeColumnsToContents();
    // The first row is selected so a reprint has a current row without any click.
    if (!m_history.isEmpty())
        grdStorico->selectRow(0);
    drawChart();
}

// The takings of each close of the last 30 days, oldest on the left.
void frmChiusuraCassa::drawChart()
{
    const QDate today = QDate::currentDate();
    // The chart always covers the last 30 days up to today, whatever dates the history tab shows.
    const QList<CloseFigures> closes =
        mdlChiusure::fnHistory({today.addDays(1 - ChartDays), today});
    auto *set = new QBarSet(text(QStringLiteral("Incasso")));
    QStringList days;
    double highest = 0;
    // Walked in the reverse of the order fnHistory returns, so that each bar and its day label are
    // added in the same order.
    for (auto close = closes.crbegin(); close != closes.crend(); ++close) {
        const double takings = close->takings().toStored();
        *set << takings;
        highest = qMax(highest, takings);
        days << close->to.toString(QStringLiteral("dd/MM"));
    }
    auto *series = new QBarSeries;
    series->append(set);
    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(text(QStringLiteral("Grafico")));
    chart->legend()->hide();
    auto *axisX = new QBarCategoryAxis(chart);
    axisX->append(days);
    axisX->setLabelsAngle(-90);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisX);
    auto *axisY = new QValueAxis(chart);
    // Leaves 10% of headroom above the highest bar, so 500 gives an axis up to 550. With no
    // takings the axis runs from 0 to 1 rather than to 0.
    axisY->setRange(0, highest > 0 ? highest * 1.1 : 1);
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisY);
    // The view gives up its previous chart without deleting it, so it is deleted once the new one
    // is set.
    QChart *old = m_chart->chart();
    m_chart->setChart(chart);
    delete old;
}

// Prints what is shown, so an unstored reading includes the count typed so far.
void frmChiusuraCassa::onStampa(bool narrow, Qt::KeyboardModifiers modifiers)
{
    mdlCloseReport::fnPrint(shownFigures(),
                            narrow ? mdlCloseReport::Paper::Receipt80mm : mdlCloseReport::Paper::A4,
                            this, modifiers);
}

void frmChiusuraCassa::onRistampa(bool narrow, Qt::KeyboardModifiers modifiers)
{
    // Without a current row inside the history, nothing is printed.
    const int row = grdStorico->currentRow();
    if (row < 0 || row >= int(m_history.size()))
        return;
    // Reprinted from what was stored, never read again from the documents.
    const std::optional<CloseFigures> close = mdlChiusure::fnLoad(m_history.at(row).number);
    // A close that cannot be loaded is not printed, and no message is shown.
    if (close)
        mdlCloseReport::fnPrint(
            *close, narrow ? mdlCloseReport::Paper::Receipt80mm : mdlCloseReport::Paper::A4, this,
            modifiers);
}

// Writes the closes already in m_history, not a new read, under nine headings of its own. Returns
// true only when the file opens, the write succeeds and the flush completes.
bool frmChiusuraCassa::fnExportCsv(const QString &path)
{
    const QStringList headings = {
        text(QStringLiteral("Numero")),     text(QStringLiteral("Dal")),
        text(QStringLiteral("Al")),         text(QStringLiteral("Aliquota")),
        text(QStringLiteral("Imponibile")), text(QStringLiteral("IVA")),
        text(QStringLiteral("Incasso")),    text(QStringLiteral("Sconti")),
        text(QStringLiteral("Coperti"))};
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(mdlChiusure::fnCsv(m_history, headings).toUtf8()) >= 0 && file.flush();
}

void frmChiusuraCassa::onEsportaCsv()
{
    const QString title = text(QStringLiteral("Esporta CSV"));
    // Suggests a name in the home folder made from the two history dates, as
    // chiusure_yyyyMMdd_yyyyMMdd.csv.
    const QString suggested =
        QDir::homePath() + QStringLiteral("/chiusure_") +
        dtStoricoDal->date().toString(QStringLiteral("yyyyMMdd")) + QLatin1Char('_') +
        dtStoricoAl->date().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".csv");
    QFileDialog dialog(this, title, suggested, QStringLiteral("CSV (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // A cancelled dialog, or one with no file chosen, exports nothing.
    if (DialogRunner::fnRun(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (!fnExportCsv(dialog.selectedFiles().constFirst()))
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")), title);
}

void frmChiusuraCassa::onAiuto()
{
    // Opens the screen's help page from the current language's folder.
    mdlAPI::fnShellOpen(
        this, AppState::instance().languageFolder + QStringLiteral("HELP/chiusura_cassa.html"),
        QString());
}

void frmChiusuraCassa::onChiudi()
{
    // Closing goes through the form unloader rather than closing the widget directly.
    mdlIDE::fnUnloadForm(this);
}
