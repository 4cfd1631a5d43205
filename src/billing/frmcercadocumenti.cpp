/*
 * Lets the user find fiscal documents by type, number and year, and hands the chosen one to the
 * screen that opened the dialog. The constructor builds the widgets, and fnInit must run before
 * the dialog is shown: it sets the texts, fills the types and fixes the size. fnSearch builds a
 * RecordQuery with fnQuery and gives it to the list model. It then picks the first row and enables
 * Apri only when rows were found. fnOpen reads the model's key for the selected row, calls
 * SourceForm with it and accepts the dialog.
 */
#include "frmcercadocumenti.h"

#include "documentlistmodel.h"
#include "mdlprogressivi.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "settings/ckeyvalidator.h"
#include "settings/itemdata.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"
#include "settings/textlimit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The table the search reads; fillTypes reads the document types from the next one.
const QString Documents = QStringLiteral("tblDocumentiFiscali");
const QString Types = QStringLiteral("tblTipiDocumento");

// The widest number and year the fields take; each field is also sized from these.
constexpr int NumberLength = 6;
constexpr int YearLength = 4;

} // namespace

// Only the model and the widgets are made here; texts, type list and size wait for fnInit.
frmCercaDocumenti::frmCercaDocumenti(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(ScreenName);
    m_model = new DocumentListModel(this);
    buildLayout();
}

void frmCercaDocumenti::buildLayout()
{
    m_frame = DialogFrame::fnBuild(this, QStringLiteral("gifCerca.gif"),
                                   QStringLiteral("cerca_documenti.html"), QStringLiteral("Cerca"));
    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(8);
    lblTipoDocumento = new QLabel(this);
    lblTipoDocumento->setObjectName(QStringLiteral("lblTipoDocumento"));
    lblNumero = new QLabel(this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblAnno = new QLabel(this);
    lblAnno->setObjectName(QStringLiteral("lblAnno"));
    cmbTipoDocumento = new QComboBox(this);
    cmbTipoDocumento->setObjectName(QStringLiteral("cmbTipoDocumento"));
    cmbTipoDocumento->setMinimumWidth(220);
    txtNumero = new QLineEdit(this);
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtNumero->setProperty(cKeyValidator::TagProperty, QStringLiteral("Integer"));
    // The validator tag and the text limit together keep the number to at most six digits; the
    // year field below works the same way.
    TextLimit::fnApply(txtNumero, NumberLength);
    txtAnno = new QLineEdit(this);
    txtAnno->setObjectName(QStringLiteral("txtAnno"));
    txtAnno->setProperty(cKeyValidator::TagProperty, QStringLiteral("Integer"));
    TextLimit::fnApply(txtAnno, YearLength);
    const int digitWidth = txtNumero->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Each field is as wide as its digits plus three, to leave room for the frame: the number gets
    // 9 digit widths, the year 7.
    txtNumero->setFixedWidth(digitWidth * (NumberLength + 3));
    txtAnno->setFixedWidth(digitWidth * (YearLength + 3));
    lblTipoDocumento->setBuddy(cmbTipoDocumento);
    lblNumero->setBuddy(txtNumero);
    lblAnno->setBuddy(txtAnno);
    fields->addWidget(lblTipoDocumento, 0, 0);
    fields->addWidget(lblNumero, 0, 1);
    fields->addWidget(lblAnno, 0, 2);
    fields->addWidget(cmbTipoDocumento, 1, 0);
    fields->addWidget(txtNumero, 1, 1);
    fields->addWidget(txtAnno, 1, 2);
    fields->setColumnStretch(0, 1);
    m_frame.content->addLayout(fields);

    lvwMain = new QTreeView(this);
    lvwMain->setObjectName(QStringLiteral("lvwMain"));
    lvwMain->setModel(m_model);
    lvwMain->setRootIsDecorated(false);
    lvwMain->setItemsExpandable(false);
    // Every line is as high as the next: the view never measures the rows it does not show.
    lvwMain->setUniformRowHeights(true);
    lvwMain->setAllColumnsShowFocus(true);
    lvwMain->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwMain->setMinimumSize(480, 280);
    lvwMain->header()->setStretchLastSection(false);
    lvwMain->header()->setSectionResizeMode(QHeaderView::Fixed);
    // The key column stays in the model for documentOfRow but is never shown.
    lvwMain->setColumnHidden(DocumentListModel::ColumnKey, true);
    // Only the type column stretches; number and date keep the fixed widths set next.
    lvwMain->header()->setSectionResizeMode(DocumentListModel::ColumnType, QHeaderView::Stretch);
    lvwMain->setColumnWidth(DocumentListModel::ColumnNumber, 100);
    lvwMain->setColumnWidth(DocumentListModel::ColumnDate, 110);
    m_frame.content->addWidget(lvwMain, 1);

    cmdCerca = m_frame.buttons.ok;
    cmdAnnulla = m_frame.buttons.cancel;
    cmdApri = new QPushButton(this);
    cmdApri->setObjectName(QStringLiteral("cmdApri"));
    // Not auto-default, so focusing Apri never takes Enter away from the dialog's default button.
    cmdApri->setAutoDefault(false);
    // Apri goes just before Annulla in the frame's button row.
    m_frame.buttons.layout->insertWidget(m_frame.buttons.layout->indexOf(cmdAnnulla), cmdApri);
    for (QPushButton *button : {m_frame.buttons.help, cmdCerca, cmdApri, cmdAnnulla})
        button->setMinimumWidth(90);

    connect(cmdCerca, &QPushButton::clicked, this, &frmCercaDocumenti::fnSearch);
    connect(cmdApri, &QPushButton::clicked, this, &frmCercaDocumenti::fnOpen);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmCercaDocumenti::fnCallUnload);
    // A double click opens a document just as Apri does, through the same selection check.
    connect(lvwMain, &QTreeView::doubleClicked, this, &frmCercaDocumenti::fnOpen);
}

void frmCercaDocumenti::applyLanguage()
{
    const ScreenTexts texts(ScreenName);
    m_frame.fnApplyTexts(texts.title());
    cmdApri->setText(mdlLanguage::fnButton(QStringLiteral("Apri")));
    lblTipoDocumento->setText(texts.text(QStringLiteral("Tipo Documento")));
    lblNumero->setText(texts.text(QStringLiteral("Numero")));
    lblAnno->setText(texts.text(QStringLiteral("Anno")));
    // The first heading is blank because it belongs to the hidden key column.
    m_model->setHeadings({QString(), texts.text(QStringLiteral("Tipo Documento")),
                          texts.text(QStringLiteral("Numero")),
                          texts.text(QStringLiteral("Data"))});
}

void frmCercaDocumenti::fillTypes()
{
    // Six fixed rows: a plain list, by description, with the blank entry for any type.
    cmbTipoDocumento->clear();
    // The blank entry carries 0, which fnQuery reads as any type.
    mdlIDE::fnAddItem(cmbTipoDocumento, QString(), 0);
    QHash<qint64, QString> names;
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    mdlDatabase::fnReadForwardOnly(query);
    // When the query fails, the combo keeps only the blank entry and the model gets an empty name
    // table.
    if (query.exec(QStringLiteral("SELECT IDTipoDocumento, sDescrizione FROM ") + Types +
                   QStringLiteral(" ORDER BY ") +
                   mdlDatabase::fnOrderBy(Types, {QStringLiteral("sDescrizione")}))) {
        while (query.next()) {
            const qint64 type = query.value(0).toLongLong();
            names.insert(type, query.value(1).toString());
            mdlIDE::fnAddItem(cmbTipoDocumento, query.value(1).toString(), type);
        }
    }
    // The model gets the same id-to-description table, so it can show each row's type by name.
    m_model->setTypeNames(names);
}

void frmCercaDocumenti::fnInit(const QVariant &)
{
    // Texts are set before the size is fixed, so sizeHint measures the translated labels and
    // buttons.
    applyLanguage();
    m_frame.fnLoadGraphics();
    fillTypes();
    mdlGraphic::fnSetPointers(this);
    // Enables or disables Apri for the list as it stands before any search.
    refreshOpen();
    adjustSize();
    setFixedSize(sizeHint());
    cmbTipoDocumento->setFocus();
}

// Each filter given adds one condition and its value in the same order, so the placeholders and
// values line up. No filter gives an empty where, which lists every document.
RecordQuery frmCercaDocumenti::fnQuery(qint64 documentType, const QString &number,
                                       const QString &year)
{
    QStringList conditions;
    QVariantList values;
    if (documentType != 0) {
        conditions << QStringLiteral("IDTipoDocumento = ?");
        values << documentType;
    }
    if (!number.trimmed().isEmpty()) {
        conditions << QStringLiteral("lNumero = ?");
        values << mdlProgressivi::fnTypedNumber(number);
    }
    if (!year.trimmed().isEmpty()) {
        // The year as a range of stored dates, which the index on the date reads.
        const mdlProgressivi::YearRange range = mdlProgressivi::fnYearRange(
            int(qMin<qint64>(mdlProgressivi::fnTypedNumber(year), 9999)));
        conditions << QStringLiteral("dtData >= ? AND dtData <= ?");
        values << range.first << range.last;
    }
    // The key comes last in the order, so documents with the same date and number still keep a
    // fixed order.
    return RecordQuery{.table = Documents,
                       .where = conditions.join(QStringLiteral(" AND ")),
                       .values = values,
                       .orderBy =
                           QStringLiteral("dtData DESC, lNumero DESC, IDDocumentoFiscale DESC")};
}

void frmCercaDocumenti::fnSearch()
{
    const RecordQuery query =
        fnQuery(mdlIDE::fnGetItemData(cmbTipoDocumento), txtNumero->text(), txtAnno->text());
    // A database that cannot be read leaves the list empty.
    m_model->fnSelect(query);
    // The first document is chosen, so that a search that finds one opens it at once.
    if (m_model->rowCount() > 0)
        lvwMain->setCurrentIndex(m_model->index(0, DocumentListModel::ColumnType));
    refreshOpen();
}

// Apri is enabled only while the list has rows, whether or not one is selected.
void frmCercaDocumenti::refreshOpen()
{
    cmdApri->setEnabled(m_model->rowCount() > 0);
}

void frmCercaDocumenti::fnOpen()
{
    // Nothing is selected until a search has picked its first row or the user picks one.
    const QModelIndexList selected = lvwMain->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return;
    // A row the model cannot map to a document gives 0 and opens nothing.
    const qint64 document = m_model->documentOfRow(selected.first().row());
    if (document == 0)
        return;
    // The dialog still closes as accepted when no SourceForm was set.
    if (SourceForm)
        SourceForm->fnCallFindRecord(document);
    accept();
}

void frmCercaDocumenti::fnCallUnload()
{
    reject();
}
