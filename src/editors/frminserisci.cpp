#include "frminserisci.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/schema.h"
#include "settings/appstate.h"
#include "settings/itemdata.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"
#include "settings/titleband.h"

#include <QCollator>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

struct Entry
{
    QString text;
    qint64 key;
};

bool knownField(const TableDef *table, const QString &field)
{
    return table && !field.isEmpty() && table->field(field);
}

} // namespace

frmInserisci::frmInserisci(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmInserisci"));
    m_source = new RecordSource(this);
    m_source->setObjectName(QStringLiteral("dcMain"));
    m_tableB = new RecordSource(this);
    m_tableB->setObjectName(QStringLiteral("dcTableB"));
    buildLayout();
}

void frmInserisci::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    outer->setSpacing(8);

    auto *band = new TitleBand(this);
    m_icon = band->icon();
    m_title = band->title();
    outer->addWidget(band);

    // A tick per record. The ticks are the items' check marks; a click anywhere on a line or
    // the space bar turns its tick over.
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstMain"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(380, 320);
    m_list->setSpacing(1);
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

    auto *buttons = new QHBoxLayout;
    m_help = new QPushButton(this);
    m_help->setObjectName(QStringLiteral("cmdAiuto"));
    m_help->setAutoDefault(false);
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdAnnulla"));
    m_cancel->setAutoDefault(false);
    for (QPushButton *button : {m_help, m_ok, m_cancel})
        button->setMinimumWidth(90);
    buttons->addWidget(m_help);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    connect(m_selection, &QComboBox::activated, this, &frmInserisci::fnNarrow);
    connect(m_ok, &QPushButton::clicked, this, &frmInserisci::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &frmInserisci::fnCallUnload);
    connect(m_help, &QPushButton::clicked, this, [this] {
        mdlAPI::fnShellOpen(
            this, AppState::instance().languageFolder + QStringLiteral("HELP/emailer.html"),
            QString());
    });
}

void frmInserisci::applyLanguage()
{
    const ScreenTexts texts(objectName());
    setWindowTitle(texts.title());
    m_title->setText(texts.title());
    m_selectAll->setText(texts.text(QStringLiteral("Selezione")));
    m_ok->setText(mdlLanguage::fnButton(QStringLiteral("OK")));
    m_cancel->setText(mdlLanguage::fnButton(QStringLiteral("Annulla")));
    m_help->setText(mdlLanguage::fnButton(QStringLiteral("Aiuto")));
}

void frmInserisci::loadGraphics()
{
    mdlGraphic::fnLoadPicture(this, mdlGraphic::fnThemeFile(QStringLiteral("jpgToolbar.jpg")));
    mdlGraphic::fnLoadPicture(m_icon, mdlGraphic::fnIconFile(QStringLiteral("gifAnagrafiche.gif")));
}

void frmInserisci::fnInit(const QVariant &)
{
    applyLanguage();
    loadGraphics();
    mdlGraphic::fnSetPointers(this);
    const TableDef *tableB = mdlSchema::fnFindTable(prTblBName);
    if (knownField(tableB, prTblBIndex) && knownField(tableB, prTblBFieldA) &&
        mdlDatabase::fnOpenRecordSource(*m_tableB, tableB->name,
                                        mdlDatabase::fnOrderBy(tableB->name, {prTblBFieldA}))) {
        mdlDatabase::fnFillList(m_selection, *m_tableB, prTblBIndex, prTblBFieldA, 0, QString(),
                                QString(), QVariant(), true);
    }
    m_selection->setCurrentIndex(0);
    fnNarrow();
    adjustSize();
}

void frmInserisci::fnNarrow()
{
    m_list->clear();
    const TableDef *tableA = mdlSchema::fnFindTable(prTblAName);
    if (!knownField(tableA, prTblAIndex) || !knownField(tableA, prTblAFieldA))
        return;
    const qint64 narrowing = mdlIDE::fnGetItemData(m_selection);
    QString sql = QStringLiteral("SELECT * FROM ") + tableA->name;
    QVariantList values;
    if (narrowing != 0 && knownField(tableA, prTblBIndex)) {
        sql += QStringLiteral(" WHERE ") + prTblBIndex + QStringLiteral(" = ?");
        values << narrowing;
    }
    if (!mdlDatabase::fnOpenRecordSource(*m_source, sql, QString(), values))
        return;

    // Each record as "field A field B [key]" (a firm without a first name shows no gap), in
    // alphabetical order whatever the case and the accents.
    const bool withFieldB = knownField(tableA, prTblAFieldB);
    QList<Entry> entries;
    for (int row = 0; row < m_source->recordCount(); ++row) {
        m_source->moveTo(row);
        QString text = m_source->value(prTblAFieldA).toString().trimmed();
        const QString fieldB =
            withFieldB ? m_source->value(prTblAFieldB).toString().trimmed() : QString();
        if (!fieldB.isEmpty())
            text += QLatin1Char(' ') + fieldB;
        const qint64 key = m_source->value(prTblAIndex).toLongLong();
        entries << Entry{text + QStringLiteral(" [") + QString::number(key) + QLatin1Char(']'),
                         key};
    }
    QCollator collator(mdlNumber::fnLocale());
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        return collator.compare(a.text, b.text) < 0;
    });
    for (const Entry &entry : entries) {
        mdlIDE::fnAddItem(m_list, entry.text, entry.key);
        QListWidgetItem *item = m_list->item(m_list->count() - 1);
        // The tick shows as a check box but turns over through the line's own click.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (m_tickedKnown) {
        for (int i = 0; i < m_list->count(); ++i) {
            if (m_ticked.contains(keyOf(m_list->item(i))))
                m_list->item(i)->setCheckState(Qt::Checked);
        }
    } else {
        tickChosenRecords();
    }
}

void frmInserisci::tickChosenRecords()
{
    // The chosen records are found by selecting them, which a single-selection list would
    // narrow to the last one.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    if (auto *chosen = qobject_cast<QListWidget *>(prCmbLst)) {
        mdlIDE::fnSelectMatching(chosen, m_list);
    } else if (auto *combo = qobject_cast<QComboBox *>(prCmbLst)) {
        for (int i = 0; i < combo->count(); ++i) {
            const int match = mdlIDE::fnFindItemData(m_list, combo->itemData(i).toLongLong());
            if (match >= 0)
                m_list->item(match)->setSelected(true);
        }
    }
    syncTicksToSelection();
}

void frmInserisci::syncTicksToSelection()
{
    // The records matched above are selected; they show as ticks, the selection is only the
    // cursor line. From now on the ticks are remembered here, so that a tick given or taken
    // away survives a change of the narrowing.
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        if (item->isSelected()) {
            item->setCheckState(Qt::Checked);
            m_ticked.insert(keyOf(item));
        }
    }
    m_tickedKnown = true;
    m_list->clearSelection();
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
}

void frmInserisci::setTicked(QListWidgetItem *item, bool ticked)
{
    if (!item)
        return;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    if (ticked)
        m_ticked.insert(keyOf(item));
    else
        m_ticked.remove(keyOf(item));
}

void frmInserisci::toggle(QListWidgetItem *item)
{
    if (item)
        setTicked(item, item->checkState() != Qt::Checked);
}

void frmInserisci::fnSelectAll()
{
    for (int i = 0; i < m_list->count(); ++i)
        setTicked(m_list->item(i), true);
}

qint64 frmInserisci::keyOf(const QListWidgetItem *item)
{
    return item->data(mdlIDE::ItemKeyDataRole).toLongLong();
}

bool frmInserisci::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_selectAll && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        fnSelectAll();
        return true;
    }
    if (watched == m_list->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        toggle(m_list->itemAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        toggle(m_list->currentItem());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmInserisci::onOk()
{
    if (auto *chosen = qobject_cast<QListWidget *>(prCmbLst))
        chosen->clear();
    else if (auto *combo = qobject_cast<QComboBox *>(prCmbLst))
        combo->clear();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        if (item->checkState() == Qt::Checked && prForm)
            prForm->fnAddItem(keyOf(item));
    }
    accept();
}

void frmInserisci::fnCallUnload()
{
    reject();
}
