/*
 * Lists the items whose three stocks together fall short of their minimum, as read into a grid by
 * UnderStock. fnInit reads the list, and reloadKeepingSelection reads it again whenever a change
 * concerns the menu-item table. Select and Print are enabled only while the list has rows.
 * fnSeleziona hands the current item to the menu-item screen and closes the dialog. fnStampa
 * copies every row into the print database before running the report.
 */
#include "frmsottoscorta.h"

#include "catalogue/frmvocimenu.h"
#include "data/changenotifier.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/recordsourcemodel.h"
#include "editors/mdlide.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"
#include "widgets/recordgrid.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// An item is under stock when its three stocks together are strictly below its minimum; an
// empty stock or minimum lists nothing. The situation is the (negative) shortfall.
const QString UnderStock = QStringLiteral(
    "SELECT IDVoceDiMenu, sCodiceInterno, sDescrizione, dScorta1, dScorta2, dScorta3, dMinima, "
    "(dScorta1 + dScorta2 + dScorta3) - dMinima AS dSituazione FROM tblVociDiMenu "
    "WHERE (dScorta1 + dScorta2 + dScorta3) < dMinima");

// The grid's columns in query order; the header texts in applyLanguage must follow this order.
const QStringList Columns = {QStringLiteral("IDVoceDiMenu"), QStringLiteral("sCodiceInterno"),
                             QStringLiteral("sDescrizione"), QStringLiteral("dScorta1"),
                             QStringLiteral("dScorta2"),     QStringLiteral("dScorta3"),
                             QStringLiteral("dMinima"),      QStringLiteral("dSituazione")};

} // namespace

frmSottoScorta::frmSottoScorta(QWidget *parent)
    : QDialog(parent)
    , m_items(new RecordSource(this))
    , m_model(new RecordSourceModel(m_items, this))
{
    setObjectName(ScreenName);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildLayout();
    // Only changes that touch the menu-item table reread the list.
    ChangeNotifier::fnListen(this, [this](const ChangeList &changes) {
        if (fnConcerns(changes, QStringLiteral("tblVociDiMenu")))
            reloadKeepingSelection();
    });
}

void frmSottoScorta::reloadKeepingSelection()
{
    // The chosen key and the scroll position are taken before the refresh replaces the rows.
    const QModelIndex current = grdMain->currentIndex();
    const QVariant item = current.isValid() ? m_items->keyOfRow(current.row()) : QVariant();
    const int scrolled = grdMain->verticalScrollBar()->value();
    // A failed refresh leaves the grid and the buttons as they were.
    if (!m_items->refresh())
        return;
    // The same item where it is now; one no longer under stock leaves its neighbour chosen.
    int row = qMin(current.isValid() ? current.row() : 0, m_items->recordCount() - 1);
    // If the item is still listed, its new row wins over the clamped one.
    for (int other = 0; item.isValid() && other < m_items->recordCount(); ++other) {
        if (m_items->keyOfRow(other) == item)
            row = other;
    }
    if (row >= 0)
        grdMain->selectRow(row);
    // The scroll position is set back after selectRow, which may have scrolled to the row.
    grdMain->verticalScrollBar()->setValue(scrolled);
    cmdSeleziona->setEnabled(m_items->recordCount() > 0);
    cmdStampa->setEnabled(m_items->recordCount() > 0);
}

void frmSottoScorta::buildLayout()
{
    m_frame = DialogFrame::fnBuild(this, QStringLiteral("gifSituazioneScorte.gif"),
                                   QStringLiteral("sottoscorta.html"), QStringLiteral("Seleziona"));
    QVBoxLayout *outer = m_frame.content;

    grdMain = fnRecordGrid(this, QStringLiteral("grdMain"), m_model, QSize(860, 320));
    outer->addWidget(grdMain, 1);

    cmdSeleziona = m_frame.buttons.ok;
    cmdChiudi = m_frame.buttons.cancel;
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdStampa = new QPushButton(this);
    cmdStampa->setObjectName(QStringLiteral("cmdStampa"));
    // Print sits second in the button row.
    m_frame.buttons.layout->insertWidget(1, cmdStampa);

    connect(cmdSeleziona, &QPushButton::clicked, this, &frmSottoScorta::fnSeleziona);
    connect(grdMain, &QTableView::doubleClicked, this, &frmSottoScorta::fnSeleziona);
    // The modifiers held at the moment of the click are passed on to the printout.
    connect(cmdStampa, &QPushButton::clicked, this,
            [this] { fnStampa(QGuiApplication::queryKeyboardModifiers()); });
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}

void frmSottoScorta::applyLanguage()
{
    const ScreenTexts texts(ScreenName);
    m_frame.fnApplyTexts(texts.title());
    const QString stock = texts.text(QStringLiteral("Scorta"));
    // Headers pair with Columns by position; the three stock headers join the stock word with 1, 2
    // and 3.
    m_model->setColumns(Columns, {texts.text(QStringLiteral("Codice")),
                                  texts.text(QStringLiteral("Codice Interno")),
                                  texts.text(QStringLiteral("Descrizione")),
                                  stock + QLatin1Char('1'), stock + QLatin1Char('2'),
                                  stock + QLatin1Char('3'), texts.text(QStringLiteral("Minima")),
                                  texts.text(QStringLiteral("Situazione"))});
    cmdStampa->setText(mdlLanguage::fnButton(QStringLiteral("Stampa")));
    cmdChiudi->setText(mdlLanguage::fnButton(QStringLiteral("Chiudi")));
}

void frmSottoScorta::fnInit(const QVariant &)
{
    applyLanguage();
    m_frame.fnLoadGraphics();
    mdlGraphic::fnSetPointers(this);
    // Rows are keyed by IDVoceDiMenu, the key that fnSeleziona and the reload read back.
    mdlDatabase::fnOpenRecordSource(*m_items, UnderStock, QStringLiteral("IDVoceDiMenu"));
    // The description takes the room the numbers leave.
    grdMain->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // This second call overrides the first for column 2 only.
    grdMain->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    if (m_items->recordCount() > 0)
        grdMain->selectRow(0);
    cmdSeleziona->setEnabled(m_items->recordCount() > 0);
    cmdStampa->setEnabled(m_items->recordCount() > 0);
    adjustSize();
}

void frmSottoScorta::fnSeleziona()
{
    // With no current row the first row is taken; on an empty list the check below returns.
    const int row = grdMain->currentIndex().isValid() ? grdMain->currentIndex().row() : 0;
    if (row >= m_items->recordCount())
        return;
    const qint64 item = m_items->keyOfRow(row).toLongLong();
    // The dialog hides before the item screen opens, and is accepted once the item has been handed
    // over.
    hide();
    // The opener brings an open item screen forward, or opens one.
    QWidget *screen = mdlIDE::fnShowForm(frmVociMenu::ScreenName, mdlIDE::ModeChild,
                                         [](QWidget *parent) { return new frmVociMenu(parent); });
    // Only a window that is a Screen is asked to find the item.
    if (auto *items = dynamic_cast<Screen *>(screen))
        items->fnCallFindRecord(item);
    accept();
}

void frmSottoScorta::fnStampa(Qt::KeyboardModifiers modifiers)
{
    if (m_items->recordCount() == 0)
        return;
    // Printed only when the print database took the whole list.
    bool stored = mdlPrint::fnStoreAzienda(true);
    // The loop stops at the first failed row. Only the first call is passed true for its first
    // argument.
    for (int row = 0; stored && row < m_items->recordCount(); ++row) {
        const auto at = [this, row](const char *field) {
            return m_items->valueAt(row, m_items->fieldIndex(QString::fromLatin1(field)));
        };
        // The slots of the menu items' print table: codes, description, stocks, minimum and
        // the shortfall in the situation slot.
        stored = mdlPrint::fnStoreVoce(
            row == 0,
            QVariantList{at("IDVoceDiMenu"), at("IDVoceDiMenu"), at("sCodiceInterno"), QString(),
                         at("sDescrizione"), QString(), QString(), 0, 0, QString(), at("dScorta1"),
                         at("dScorta2"), at("dScorta3"), at("dMinima"), at("dSituazione")});
    }
    if (!stored) {
        mdlReport::fnShowError(mdlReport::ErrorPrintDatabase, QStringLiteral("Errore Database"));
        return;
    }
    mdlReport::Printout report;
    // The report reads its rows from the menu-items print table under the VOC prefix, with this
    // dialog's title.
    report.reportFile = QStringLiteral("sottoscorta.lst");
    report.listTable = QStringLiteral("tblVociDiMenu");
    report.listPrefix = QStringLiteral("VOC");
    report.title = ScreenTexts(ScreenName).title();
    mdlReport::fnRunPrintout(report, this, modifiers);
}
