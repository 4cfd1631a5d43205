/*
 * Shows the ticket outbox in a read-only grid, one row per mdlComande entry. fnRefresh rebuilds
 * every row from mdlComande::fnList and selects the previously selected ticket again. It also runs
 * whenever a change to the tickets' table is announced. Reprint and cancel act on the selected
 * ticket's id, stored in each cell of its row, and do not rebuild the grid themselves.
 */
#include "frmcomande.h"

#include "data/changenotifier.h"
#include "printing/mdlcomande.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// One text key per column, in the order of the Column enum; the array is sized by ColumnCount, so
// a new column needs its key here.
constexpr const char *ColumnKeys[frmComande::ColumnCount] = {
    "Tavolo", "Reparto", "Destinazione", "Creata", "Stato", "Tentativi", "Errore"};

// Cancelled, and any value the switch does not list, gets the "Annullata" text.
QString stateText(const ScreenTexts &texts, mdlComande::State state)
{
    switch (state) {
    case mdlComande::State::Waiting:
        return texts.text(QStringLiteral("In Attesa"));
    case mdlComande::State::Sent:
        return texts.text(QStringLiteral("Stampata"));
    case mdlComande::State::Cancelled:
        break;
    }
    return texts.text(QStringLiteral("Annullata"));
}

QString timeText(const QDateTime &time)
{
    // An invalid time leaves the cell empty rather than showing a malformed date.
    return time.isValid() ? mdlNumber::fnDateText(time.date()) + QLatin1Char(' ') +
                                time.time().toString(QStringLiteral("HH:mm:ss"))
                          : QString();
}

} // namespace

frmComande::frmComande(QWidget *parent)
    : QDialog(parent)
    , m_grid(new QTableWidget(this))
    , cmdRistampa(new QPushButton(this))
    , cmdAnnullaComanda(new QPushButton(this))
    , cmdChiudi(new QPushButton(this))
{
    setObjectName(ScreenName);
    m_grid->setObjectName(QStringLiteral("grdMain"));
    m_grid->setColumnCount(ColumnCount);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    cmdRistampa->setObjectName(QStringLiteral("cmdRistampa"));
    cmdAnnullaComanda->setObjectName(QStringLiteral("cmdAnnullaComanda"));
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdRistampa);
    buttons->addWidget(cmdAnnullaComanda);
    buttons->addStretch(1);
    buttons->addWidget(cmdChiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(820, 420);

    connect(cmdRistampa, &QPushButton::clicked, this, &frmComande::fnRistampa);
    connect(cmdAnnullaComanda, &QPushButton::clicked, this, &frmComande::fnAnnullaComanda);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, &frmComande::refreshButtons);
    // Any announced change that concerns mdlComande::Table rebuilds the list, so tickets printed
    // or failing in the spooler show up without a manual refresh.
    ChangeNotifier::fnListen(this, [this](const ChangeList &changes) {
        if (fnConcerns(changes, mdlComande::Table))
            fnRefresh();
    });
}

void frmComande::fnInit(const QVariant &)
{
    const ScreenTexts texts(ScreenName);
    setWindowTitle(texts.title());
    setWindowIcon(QIcon(mdlGraphic::fnIconFile(QStringLiteral("gifSala.gif"))));
    QStringList headers;
    for (const char *key : ColumnKeys)
        headers << texts.text(QString::fromLatin1(key));
    m_grid->setHorizontalHeaderLabels(headers);
    cmdRistampa->setText(texts.text(QStringLiteral("Ristampa")));
    cmdAnnullaComanda->setText(texts.text(QStringLiteral("Annulla Comanda")));
    cmdChiudi->setText(texts.text(QStringLiteral("Chiudi")));
    fnRefresh();
}

void frmComande::fnRefresh()
{
    // Read before the rows are rewritten, so the same ticket can be selected again by id
    // afterwards.
    const qint64 selected = selectedTicket();
    const ScreenTexts texts(ScreenName);
    const QList<mdlComande::Entry> entries = mdlComande::fnList();
    m_grid->setRowCount(int(entries.size()));
    for (int row = 0; row < entries.size(); ++row) {
        const mdlComande::Entry &entry = entries.at(row);
        // An error shows only for a ticket still waiting after at least one attempt; printed and
        // cancelled tickets keep an empty cell.
        const QString error =
            entry.state == mdlComande::State::Waiting && entry.attempts > 0
                ? mdlLanguage::fnMessage(TicketSender::fnMessageKey(entry.failure))
                : QString();
        // A table number of 0 or less leaves the table cell empty.
        const QStringList cells = {entry.tableNumber > 0 ? QString::number(entry.tableNumber)
                                                         : QString(),
                                   entry.departmentName,
                                   entry.job.destination,
                                   timeText(entry.created),
                                   stateText(texts, entry.state),
                                   QString::number(entry.attempts),
                                   error};
        for (int column = 0; column < ColumnCount; ++column) {
            auto *item = new QTableWidgetItem(cells.at(column));
            // Every cell carries the ticket id, so selectedTicket can read it from whichever
            // selected cell comes first.
            item->setData(Qt::UserRole, entry.id);
            // The whole row turns dark red when a waiting ticket has failed.
            if (!error.isEmpty())
                item->setForeground(Qt::darkRed);
            m_grid->setItem(row, column, item);
        }
        // Selecting by id restores the selection even when the ticket has moved to another row.
        if (entry.id == selected)
            m_grid->selectRow(row);
    }
    m_grid->resizeColumnsToContents();
    // The buttons follow the states just written, even when no selection change is signalled.
    refreshButtons();
}

qint64 frmComande::selectedTicket() const
{
    const QList<QTableWidgetItem *> items = m_grid->selectedItems();
    return items.isEmpty() ? 0 : items.first()->data(Qt::UserRole).toLongLong();
}

void frmComande::refreshButtons()
{
    const QList<QTableWidgetItem *> items = m_grid->selectedItems();
    const bool any = !items.isEmpty();
    // Waiting is judged by comparing the state cell with the translated "In Attesa", the same text
    // stateText writes, so both must use the same key.
    const bool waiting = any && m_grid->item(items.first()->row(), StateColumn)->text() ==
                                    ScreenTexts(ScreenName).text(QStringLiteral("In Attesa"));
    cmdRistampa->setEnabled(any);
    // Any selected ticket can be printed again; only a waiting one can be cancelled.
    cmdAnnullaComanda->setEnabled(waiting);
}

void frmComande::fnRistampa()
{
    // Without a selection nothing happens; a failed reprint is reported, while a success shows
    // nothing.
    if (const qint64 id = selectedTicket(); id != 0 && !mdlComande::fnReprint(id))
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")));
}

void frmComande::fnAnnullaComanda()
{
    const qint64 id = selectedTicket();
    // Cancelling asks for confirmation first; any answer other than Yes leaves the ticket as it
    // is.
    if (id == 0 || mdlLanguage::fnConfirm(QStringLiteral("Confermi"), windowTitle()) !=
                       mdlLanguage::Answer::Yes)
        return;
    // A refused cancel is reported; the grid itself changes only through the announced change.
    if (!mdlComande::fnCancel(id))
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")));
}
