/*
 * Lists the table's unbilled order lines, each with a quantity stepper, and bills either the
 * chosen quantities or everything left, split into equal parts. fnInit applies the texts, loads
 * the lines and builds the parts grid. Any change to a stepper or to the part count reruns
 * showTotals. Both billing commands go through bill, which reads the table's state and saves a
 * receipt. After a success, afterBill reloads the lines and closes the dialog once none remain.
 * Row i of grdRighe is m_left[i], and part i's caption, amount label and payment box share index i
 * in the grid and in m_partAmounts and m_partPayments.
 */
#include "frmdividiconto.h"

#include "billing/billsplit.h"
#include "billing/prebill.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "dining/tablemoves.h"
#include "editors/mdlide.h"
#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "widgets/lookupcombobox.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper bound of spnParti's range (1 to 20), so the parts grid never holds more than 20 rows.
constexpr int MaxParts = 20;
// The payment type "Contanti" the program ships with: what a bill is paid by unless chosen.
constexpr qint64 CashPayment = 1;

// A quantity as the stepper holds it, in thousandths.
Quantity quantityOf(const QDoubleSpinBox *box)
{
    // The stepper's value is the stored form of the quantity, the same form loadLines uses for its
    // maximum, so converting it back gives the Quantity the user picked.
    return Quantity::fromStored(box->value());
}

} // namespace

frmDividiConto::frmDividiConto(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(ScreenName);
    setModal(true);
    // Only the frame's OK button is used, wired to accept below; cancel is hidden, so "Chiudi" is
    // the one way out besides the window's own close.
    m_frame = DialogFrame::fnBuild(this, QStringLiteral("gifDocumentiFiscali.gif"),
                                   QStringLiteral("dividi_conto.html"), QStringLiteral("Chiudi"));
    buildLayout();
    connect(m_frame.buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    m_frame.buttons.cancel->hide();
}

LookupComboBox *frmDividiConto::paymentBox(const QString &name)
{
    auto *box = new LookupComboBox(this);
    box->setObjectName(name);
    box->setLookup(RecordQuery{.table = QStringLiteral("tblTipiPagamento")},
                   {QStringLiteral("sDescrizione")}, false);
    // Each payment box, the main one and every part's, starts on the cash type, so every receipt
    // has a payment type even when nobody picks one.
    box->selectKey(CashPayment);
    return box;
}

void frmDividiConto::buildLayout()
{
    // Columns follow the Column enum, and ColumnCount gives their number. Rows are chosen through
    // their steppers, so item selection is switched off.
    grdRighe = new QTableWidget(0, ColumnCount, this);
    grdRighe->setObjectName(QStringLiteral("grdRighe"));
    grdRighe->verticalHeader()->hide();
    grdRighe->setSelectionMode(QAbstractItemView::NoSelection);
    grdRighe->horizontalHeader()->setSectionResizeMode(ColDescription, QHeaderView::Stretch);
    grdRighe->setMinimumSize(620, 220);
    m_frame.content->addWidget(grdRighe);

    auto *separate = new QHBoxLayout;
    lblScelto = new QLabel(this);
    lblScelto->setObjectName(QStringLiteral("lblScelto"));
    cmbTipoPagamento = paymentBox(QStringLiteral("cmbTipoPagamento"));
    auto *bill = new QPushButton(this);
    bill->setObjectName(QStringLiteral("cmdContoSeparato"));
    connect(bill, &QPushButton::clicked, this, &frmDividiConto::fnContoSeparato);
    separate->addWidget(lblScelto, 1);
    separate->addWidget(new QLabel(this));
    separate->addWidget(cmbTipoPagamento);
    separate->addWidget(bill);
    m_frame.content->addLayout(separate);

    auto *parts = new QGroupBox(this);
    parts->setObjectName(QStringLiteral("fraAllaRomana"));
    auto *partsLayout = new QVBoxLayout(parts);
    auto *top = new QHBoxLayout;
    lblRimanente = new QLabel(parts);
    lblRimanente->setObjectName(QStringLiteral("lblRimanente"));
    auto *partsCaption = new QLabel(parts);
    partsCaption->setObjectName(QStringLiteral("lblParti"));
    spnParti = new QSpinBox(parts);
    spnParti->setObjectName(QStringLiteral("spnParti"));
    spnParti->setRange(1, MaxParts);
    // A change of the part count, typed or stepped, rebuilds the parts grid through fnSetParts.
    connect(spnParti, &QSpinBox::valueChanged, this, &frmDividiConto::fnSetParts);
    auto *romana = new QPushButton(parts);
    romana->setObjectName(QStringLiteral("cmdAllaRomana"));
    connect(romana, &QPushButton::clicked, this, &frmDividiConto::fnAllaRomana);
    top->addWidget(lblRimanente, 1);
    top->addWidget(partsCaption);
    top->addWidget(spnParti);
    top->addWidget(romana);
    partsLayout->addLayout(top);
    // Each part row holds its caption in column 0, its amount in column 1 and its payment box in
    // column 2; fnSetParts finds captions by column 0.
    m_partsGrid = new QGridLayout;
    partsLayout->addLayout(m_partsGrid);
    m_frame.content->addWidget(parts);
}

void frmDividiConto::applyLanguage()
{
    const ScreenTexts texts(ScreenName);
    m_frame.fnApplyTexts(texts.title());
    const QList<std::pair<Column, const char *>> headers = {{ColDescription, "Descrizione"},
                                                            {ColPrice, "Prezzo"},
                                                            {ColLeft, "Da Pagare"},
                                                            {ColQuantity, "Quantita"},
                                                            {ColAll, "Tutta"}};
    for (const auto &[column, key] : headers)
        grdRighe->setHorizontalHeaderItem(
            column, new QTableWidgetItem(texts.text(QString::fromLatin1(key))));
    // These lookups use the object names set in buildLayout, so applyLanguage needs buildLayout to
    // have run first (the constructor does so).
    findChild<QPushButton *>(QStringLiteral("cmdContoSeparato"))
        ->setText(texts.text(QStringLiteral("Conto Separato")));
    findChild<QPushButton *>(QStringLiteral("cmdAllaRomana"))
        ->setText(texts.text(QStringLiteral("Alla Romana")));
    findChild<QLabel *>(QStringLiteral("lblParti"))->setText(texts.text(QStringLiteral("Parti")));
    findChild<QGroupBox *>(QStringLiteral("fraAllaRomana"))
        ->setTitle(texts.text(QStringLiteral("Alla Romana")));
}

void frmDividiConto::fnInit(const QVariant &)
{
    applyLanguage();
    m_frame.fnLoadGraphics();
    loadLines();
    // Called with the spinner's own value, fnSetParts skips its re-entry branch and builds the
    // grid straight away, one part at first.
    fnSetParts(spnParti->value());
    // Sized to what it holds before the opener centres it.
    adjustSize();
}

void frmDividiConto::loadLines()
{
    // Each reload replaces the rows' items and cell widgets, so every stepper starts again at 0
    // and nothing is chosen.
    m_left = mdlDocumenti::fnTableLines(m_tavolo);
    grdRighe->setRowCount(int(m_left.size()));
    const QString all = ScreenTexts(ScreenName).text(QStringLiteral("Tutta"));
    for (int row = 0; row < m_left.size(); ++row) {
        const mdlDocumenti::Line &line = m_left.at(row);
        const auto item = [](const QString &text, Qt::Alignment alignment) {
            auto *cell = new QTableWidgetItem(text);
            cell->setFlags(Qt::ItemIsEnabled);
            cell->setTextAlignment(alignment | Qt::AlignVCenter);
            return cell;
        };
        grdRighe->setItem(row, ColDescription, item(line.description, Qt::AlignLeft));
        grdRighe->setItem(row, ColPrice, item(line.price.text(), Qt::AlignRight));
        grdRighe->setItem(row, ColLeft, item(line.quantity.text(), Qt::AlignRight));
        // Whole pieces step by one; a weighed quantity is taken all at once.
        auto *quantity = new QDoubleSpinBox(grdRighe);
        quantity->setObjectName(QStringLiteral("spnQuantita") + QString::number(row));
        // Whole pieces are a multiple of 1000 thousandths. For example, 3 pieces (3000) step by 1
        // with no decimals, while 0.450 kg (450) shows 3 decimals and one step of 0.450 takes the
        // whole weight.
        const bool pieces = line.quantity.thousandths() % 1000 == 0;
        quantity->setDecimals(pieces ? 0 : 3);
        quantity->setRange(0, line.quantity.toStored());
        quantity->setSingleStep(pieces ? 1 : line.quantity.toStored());
        connect(quantity, &QDoubleSpinBox::valueChanged, this, &frmDividiConto::showTotals);
        grdRighe->setCellWidget(row, ColQuantity, quantity);
        auto *whole = new QToolButton(grdRighe);
        whole->setObjectName(QStringLiteral("cmdTutta") + QString::number(row));
        whole->setText(all);
        // The lambda captures the row index, which stays valid until the next loadLines rebuilds
        // the buttons.
        connect(whole, &QToolButton::clicked, this, [this, row] { fnTuttaLaRiga(row); });
        grdRighe->setCellWidget(row, ColAll, whole);
    }
    grdRighe->resizeColumnsToContents();
    showTotals();
}

QDoubleSpinBox *frmDividiConto::quantityBox(int row) const
{
    return qobject_cast<QDoubleSpinBox *>(grdRighe->cellWidget(row, ColQuantity));
}

void frmDividiConto::fnTuttaLaRiga(int row)
{
    if (QDoubleSpinBox *box = quantityBox(row))
        box->setValue(box->maximum());
}

// Chosen is the sum of price times stepper quantity; left is the sum of every remaining line's
// total, whatever is chosen. The equal parts split that remainder over the part labels, and a part
// the list lacks shows a zero amount.
void frmDividiConto::showTotals()
{
    const ScreenTexts texts(ScreenName);
    Money chosen;
    Money left;
    for (int row = 0; row < m_left.size(); ++row) {
        const mdlDocumenti::Line &line = m_left.at(row);
        left += line.total;
        if (const QDoubleSpinBox *box = quantityBox(row))
            chosen += line.price.times(quantityOf(box));
    }
    lblScelto->setText(texts.text(QStringLiteral("Selezionato")) + QLatin1Char(' ') +
                       chosen.text());
    lblRimanente->setText(texts.text(QStringLiteral("Rimanente")) + QLatin1Char(' ') + left.text());
    const QList<Money> parts = mdlDocumenti::fnEqualParts(left, int(m_partAmounts.size()));
    for (qsizetype i = 0; i < m_partAmounts.size(); ++i)
        m_partAmounts.at(i)->setText(parts.value(i).text());
}

void frmDividiConto::fnSetParts(int parts)
{
    // Called from code with a new count: setting the spinner emits valueChanged, which calls back
    // with equal values and does the work once. setValue clamps to 1–20, so 25 becomes 20; if the
    // clamped value equals the current one, no signal fires and nothing is rebuilt.
    if (spnParti->value() != parts) {
        spnParti->setValue(parts); // comes back here through its signal
        return;
    }
    // The "Quota" text takes the 1-based part number and the part count as its two placeholders.
    const QString part = ScreenTexts(QStringLiteral("STAMPE")).text(QStringLiteral("Quota"));
    while (m_partPayments.size() < parts) {
        const int at = int(m_partPayments.size());
        auto *caption = new QLabel(part.arg(at + 1).arg(parts), this);
        caption->setObjectName(QStringLiteral("lblQuota") + QString::number(at));
        auto *amount = new QLabel(this);
        amount->setObjectName(QStringLiteral("lblImportoQuota") + QString::number(at));
        LookupComboBox *payment =
            paymentBox(QStringLiteral("cmbPagamentoQuota") + QString::number(at));
        m_partsGrid->addWidget(caption, at, 0);
        m_partsGrid->addWidget(amount, at, 1, Qt::AlignRight);
        m_partsGrid->addWidget(payment, at, 2);
        m_partPayments << payment;
        m_partAmounts << amount;
    }
    // Shrinking removes the last row first: its caption is found through the grid, its amount and
    // payment box through the lists. Deleting a widget also takes it out of the layout.
    while (m_partPayments.size() > parts) {
        const int at = int(m_partPayments.size()) - 1;
        delete m_partsGrid->itemAtPosition(at, 0)->widget();
        delete m_partAmounts.takeLast();
        delete m_partPayments.takeLast();
    }
    // Every caption carries the part count, so all of them are written again. For example, going
    // from 2 to 3 parts relabels part 1 with the new count.
    for (int at = 0; at < parts; ++at) {
        if (auto *item = m_partsGrid->itemAtPosition(at, 0))
            static_cast<QLabel *>(item->widget())->setText(part.arg(at + 1).arg(parts));
    }
    showTotals();
}

bool frmDividiConto::fnContoSeparato()
{
    const ScreenTexts texts(ScreenName);
    const QString title = texts.text(QStringLiteral("Conto Separato"));
    // Quantities are keyed by each line's order key. fnChosenLines gives no list for an invalid
    // quantity and an empty list when nothing is chosen, and the message below tells these two
    // cases apart.
    QHash<qint64, Quantity> chosen;
    for (int row = 0; row < m_left.size(); ++row) {
        if (const QDoubleSpinBox *box = quantityBox(row))
            chosen.insert(m_left.at(row).order, quantityOf(box));
    }
    const std::optional<QList<mdlDocumenti::Line>> lines =
        mdlDocumenti::fnChosenLines(m_left, chosen);
    if (!lines || lines->isEmpty()) {
        MessagePresenter::current().present(
            MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok, title,
            texts.text(lines ? QStringLiteral("Nulla Scelto")
                             : QStringLiteral("Quantita Non Valida")));
        return false;
    }
    // A separate receipt is paid by the single payment type in the main box.
    if (!bill(*lines, {cmbTipoPagamento->currentKey()}))
        return false;
    afterBill();
    return true;
}

bool frmDividiConto::fnAllaRomana()
{
    QList<qint64> payments;
    for (const LookupComboBox *payment : std::as_const(m_partPayments))
        payments << payment->currentKey();
    // Everything left is billed on one receipt, with one payment entry per part; part slips are
    // printed only when there are at least two parts.
    const std::optional<qint64> document = bill(m_left, payments);
    if (!document)
        return false;
    if (payments.size() > 1)
        mdlPreconto::fnPrintPartSlips(this, *document);
    afterBill();
    return true;
}

std::optional<qint64> frmDividiConto::bill(const QList<mdlDocumenti::Line> &lines,
                                           const QList<qint64> &payments)
{
    // The table's state is read before saving and passed along as seen, so the save can refuse
    // with TableChanged when the table differs from it.
    const std::optional<mdlTavoli::TableState> seen = mdlTavoli::fnReadState(m_tavolo);
    if (!seen) {
        mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure());
        return std::nullopt;
    }
    const mdlDocumenti::SaveResult result = mdlDocumenti::fnSave(
        mdlDocumenti::fnTableReceipt(m_tavolo, *seen, lines, payments, QDate::currentDate()),
        lines);
    if (!result.saved()) {
        showRefusal(result);
        return std::nullopt;
    }
    return result.key;
}

void frmDividiConto::showRefusal(const mdlDocumenti::SaveResult &result)
{
    const QString title = ScreenTexts(ScreenName).title();
    // A table changed elsewhere reloads the lines so the dialog shows what is now left; the other
    // refusals only show their message.
    switch (result.refusal.check) {
    case mdlDocumenti::Check::TableChanged:
        MessagePresenter::current().present(
            MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok, title,
            mdlTavoli::fnMoveMessage(result.refusal.tableMove, m_tavolo));
        loadLines();
        break;
    case mdlDocumenti::Check::Missing:
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Campo Omesso")), title);
        break;
    case mdlDocumenti::Check::Failed:
        mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure(), title);
        break;
    default:
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")), title);
        break;
    }
}

void frmDividiConto::afterBill()
{
    // Without a host, the floor plan is not redrawn. The reload resets every stepper to 0, and
    // accept runs only when no line is left to bill.
    if (m_host)
        m_host->fnRefreshTavolo(m_tavolo);
    loadLines();
    if (m_left.isEmpty())
        accept();
}
