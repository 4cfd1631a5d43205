/*
 * Lists the records of table A in a checkable LookupModel and lets the user tick several of them.
 * A combo filled from table B can narrow the list to the records that refer to one B record.
 * fnInit fills that combo and calls fnNarrow, and the first fnNarrow ticks the records already in
 * the caller's list. Clicks and the space bar reach toggle through eventFilter. onOk empties the
 * caller's list and passes each ticked key that is still listed to prForm->fnAddItem.
 */
#include "frminserisci.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/schema.h"
#include "settings/itemdata.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"
#include "widgets/lookupmodel.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each record as "field A field B [key]"; a firm without a first name shows no gap.
QString recordText(const QVariantList &values, qint64 key)
{
    // For example ("Rossi", "Mario") with key 7 gives "Rossi Mario [7]", and ("Acme", "") with key
    // 3 gives "Acme [3]".
    QString text = values.value(0).toString().trimmed();
    const QString fieldB = values.value(1).toString().trimmed();
    if (!fieldB.isEmpty())
        text += QLatin1Char(' ') + fieldB;
    return text + QStringLiteral(" [") + QString::number(key) + QLatin1Char(']');
}

bool knownField(const TableDef *table, const QString &field)
{
    // False for a null table or an empty name, so a table or field name missing from the schema
    // never reaches a query.
    return table && !field.isEmpty() && table->field(field);
}

} // namespace

frmInserisci::frmInserisci(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmInserisci"));
    m_records = new LookupModel(this);
    // Each line carries a tick, and recordText builds each line's text.
    m_records->setCheckable(true);
    m_records->setTextBuilder(&recordText);
    m_tableB = new RecordSource(this);
    m_tableB->setObjectName(QStringLiteral("dcTableB"));
    buildLayout();
}

void frmInserisci::buildLayout()
{
    m_frame = DialogFrame::fnBuild(this, QStringLiteral("gifAnagrafiche.gif"),
                                   QStringLiteral("emailer.html"));
    QVBoxLayout *outer = m_frame.content;

    // A tick per record. The ticks are the lines' check marks; a click anywhere on a line or
    // the space bar turns its tick over. Every line is as high as the first, so that the view
    // never measures the records it does not show.
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("lstMain"));
    m_list->setModel(m_records);
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(380, 320);
    m_list->setSpacing(1);
    // Mouse clicks arrive at the viewport and key presses at the view itself, so both need the
    // filter.
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    outer->addWidget(m_list, 1);

    auto *selectionRow = new QHBoxLayout;
    m_selection = new QComboBox(this);
    m_selection->setObjectName(QStringLiteral("cmbSelezione"));
    m_selection->setEditable(false);
    m_selectAll = new QLabel(this);
    m_selectAll->setObjectName(QStringLiteral("lblSelezione"));
    m_selectAll->setProperty(mdlGraphic::LinkPointerProperty, true);
    m_selectAll->installEventFilter(this);
    QFont linkFont = m_selectAll->font();
    linkFont.setUnderline(true);
    m_selectAll->setFont(linkFont);
    selectionRow->addWidget(m_selection, 1);
    selectionRow->addWidget(m_selectAll);
    outer->addLayout(selectionRow);

    m_help = m_frame.buttons.help;
    m_ok = m_frame.buttons.ok;
    m_cancel = m_frame.buttons.cancel;
    for (QPushButton *button : {m_help, m_ok, m_cancel})
        button->setMinimumWidth(90);

    connect(m_selection, &QComboBox::activated, this, &frmInserisci::fnNarrow);
    connect(m_ok, &QPushButton::clicked, this, &frmInserisci::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &frmInserisci::fnCallUnload);
}

void frmInserisci::applyLanguage()
{
    const ScreenTexts texts(objectName());
    m_frame.fnApplyTexts(texts.title());
    m_selectAll->setText(texts.text(QStringLiteral("Selezione")));
}

void frmInserisci::loadGraphics()
{
    m_frame.fnLoadGraphics();
}

void frmInserisci::fnInit(const QVariant &)
{
    applyLanguage();
    loadGraphics();
    mdlGraphic::fnSetPointers(this);
    const TableDef *tableB = mdlSchema::fnFindTable(prTblBName);
    // The narrowing combo is filled only when B's key and shown field exist and its records could
    // be opened. Otherwise it stays empty.
    if (knownField(tableB, prTblBIndex) && knownField(tableB, prTblBFieldA) &&
        mdlDatabase::fnOpenRecordSource(
            *m_tableB,
            RecordQuery{.table = tableB->name,
                        .orderBy = mdlDatabase::fnOrderBy(tableB->name, {prTblBFieldA})})) {
        mdlDatabase::fnFillList(m_selection, *m_tableB, prTblBIndex, prTblBFieldA, 0, QString(),
                                QString(), QVariant(), true);
    }
    // The first entry is selected before the first listing, so the list starts under that
    // narrowing.
    m_selection->setCurrentIndex(0);
    fnNarrow();
    adjustSize();
}

void frmInserisci::fnNarrow()
{
    const TableDef *tableA = mdlSchema::fnFindTable(prTblAName);
    // With an unknown table or field the list is emptied rather than queried.
    if (!knownField(tableA, prTblAIndex) || !knownField(tableA, prTblAFieldA)) {
        m_records->open(RecordQuery(), {}, false);
        return;
    }
    const qint64 narrowing = mdlIDE::fnGetItemData(m_selection);
    RecordQuery query{.table = tableA->name};
    // A narrowing of 0 lists every record of A. Narrowing also needs A to have B's key field.
    if (narrowing != 0 && knownField(tableA, prTblBIndex)) {
        query.where = prTblBIndex + QStringLiteral(" = ?");
        query.values = {narrowing};
    }
    // In alphabetical order whatever the case and the accents. The ticks are kept by key, so
    // that a tick given or taken away survives a change of the narrowing.
    QStringList fields = {prTblAFieldA};
    if (knownField(tableA, prTblAFieldB))
        fields << prTblAFieldB;
    m_records->open(query, fields, false);
    // Only the first listing takes the ticks from the caller's list. After that the model's ticks
    // by key are kept as they are.
    if (!m_tickedKnown)
        tickChosenRecords();
}

void frmInserisci::tickChosenRecords()
{
    // The records of the caller's list that are listed here start ticked.
    QSet<qint64> ticked;
    // Keys in the caller's list that are not listed under the current narrowing start unticked.
    const auto tickIfListed = [&](qint64 key) {
        if (m_records->rowOfKey(key) >= 0)
            ticked.insert(key);
    };
    // A caller's widget that is neither a list nor a combo, or none at all, gives no ticks, yet
    // the first ticking still counts as done.
    if (auto *chosen = qobject_cast<QListWidget *>(prCmbLst)) {
        for (int i = 0; i < chosen->count(); ++i)
            tickIfListed(chosen->item(i)->data(mdlIDE::ItemKeyDataRole).toLongLong());
    } else if (auto *combo = qobject_cast<QComboBox *>(prCmbLst)) {
        for (int i = 0; i < combo->count(); ++i)
            tickIfListed(combo->itemData(i).toLongLong());
    }
    m_records->setTickedKeys(ticked);
    m_tickedKnown = true;
}

void frmInserisci::toggle(const QModelIndex &index)
{
    // A click on empty space below the last line gives an invalid index and changes nothing.
    if (index.isValid())
        m_records->setTicked(index.row(), !m_records->isTicked(index.row()));
}

void frmInserisci::fnSelectAll()
{
    m_records->tickAll();
}

bool frmInserisci::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_selectAll && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        fnSelectAll();
        // Returning true consumes the event, so the view's own release handling does not run on
        // top of the toggle.
        return true;
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        toggle(m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggle(m_list->currentIndex());
        return true;
    }
    // Every other event goes on to the default handling.
    return QDialog::eventFilter(watched, event);
}

void frmInserisci::onOk()
{
    // The caller's list is emptied even when prForm is null. Cancel leaves it as it was.
    if (auto *chosen = qobject_cast<QListWidget *>(prCmbLst))
        chosen->clear();
    else if (auto *combo = qobject_cast<QComboBox *>(prCmbLst))
        combo->clear();
    // The ticked records still listed, in list order.
    if (prForm) {
        for (const qint64 key : m_records->listedTickedKeys())
            prForm->fnAddItem(key);
    }
    accept();
}

void frmInserisci::fnCallUnload()
{
    reject();
}
