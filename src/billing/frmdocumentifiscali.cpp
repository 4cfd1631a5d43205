/*
 * A record editor over tblDocumentiFiscali. fnDefinition hands RecordEditor the boxes, the
 * printout, the validate, write and delete steps and two actions, and each step calls back into
 * this class. The document's rows live in m_rows, shown by a RowListPanel. fnListItems loads them
 * from tblRighe whenever a record becomes current while idle. During an edit, rows are added or
 * removed and fnCalculateTotals keeps the stored totals and their boxes in step. Saving runs
 * checkDocument, then saveDocument, which sends fnDocument's snapshot and the rows to
 * mdlDocumenti::fnSave. A table-change refusal is explained by explainTableChange, and a committed
 * save is finished by afterCommit through m_saved. fnConto opens a new definitive document from a
 * held table's orders, and releaseTable ends that hold.
 */
#include "frmdocumentifiscali.h"

#include "billing/frmcercadocumenti.h"
#include "billing/frmesportafatture.h"
#include "billing/mdlchiusure.h"
#include "billing/mdlfatturaelettronica.h"
#include "billing/mdlprogressivi.h"
#include "catalogue/frmriga.h"
#include "catalogue/itemlinemodel.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "data/tablehold.h"
#include "dining/tablemoveprompt.h"
#include "editors/frmanagrafichemodal.h"
#include "editors/mdlide.h"
#include "editors/rowlistpanel.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/imagebutton.h"
#include "settings/mdllanguage.h"
#include "settings/mdllistview.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "widgets/lookupcombobox.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QString Documents = QStringLiteral("tblDocumentiFiscali");
const QString KeyField = QStringLiteral("IDDocumentoFiscale");
// Texts and warnings of this screen are looked up under its own screen name.
const QString Section = frmDocumentiFiscali::ScreenName;

// The rows' columns: language key and width in pixels (0 hides it).
const QList<RowListPanel::Column> RowColumns = {
    {"", 0, false},
    {"Codice Interno", 90, false},
    {"Descrizione", 260, false},
    {"Prezzo Unitario", 80, true},
    {"Quantita", 60, true},
    {"Totale Riga", 90, true},
    {"Codice a Barre", 0, false},
    {"Unita di Misura", 0, false},
    {"Aliquota IVA", 0, false},
};

// A stored amount as its read-only box shows it; nothing when no record is shown.
EditorField totalBox(const char *box, const char *labelKey, const char *field, int row)
{
    // A read-only computed box in the right-hand column of the form. Outside an edit with no
    // record it is blank; otherwise it shows the field, which fnCalculateTotals rewrites during an
    // edit.
    return {.box = QString::fromLatin1(box),
            .labelKey = QString::fromLatin1(labelKey),
            .kind = EditorField::Kind::Computed,
            .compute =
                [field = QString::fromLatin1(field)](const RecordSource &document) {
                    return document.hasCurrent() || document.editMode() != EditState::Idle
                               ? Money::fromStored(document.value(field)).text()
                               : QString();
                },
            .row = row,
            .column = 1};
}

// Each field's row and column place its box: type to payment fill rows 1–7 of the left column, and
// the totals, discount and notes fill rows 1–5 of the right one.
QList<EditorField> fields()
{
    QList<EditorField> list;
    EditorField type =
        fnLookupField(QStringLiteral("IDTipoDocumento"), QStringLiteral("cmbTipoDocumento"),
                      QStringLiteral("Tipo Documento"), QStringLiteral("tblTipiDocumento"), 1);
    type.onlyNew = true; // type and number name the document: typed once
    list << type;
    list << EditorField{.field = QStringLiteral("lNumero"),
                        .box = QStringLiteral("txtNumero"),
                        .labelKey = QStringLiteral("Numero"),
                        .kind = EditorField::Kind::Number,
                        .tag = QStringLiteral("Integer"),
                        .maxLength = 6,
                        .buttonRun =
                            [](RecordEditor &editor, const QString &) {
                                // The number box's button opens the document search; fnCercaNumero
                                // ignores it during an edit.
                                static_cast<frmDocumentiFiscali &>(editor).fnCercaNumero();
                            },
                        .onlyNew = true,
                        .row = 2};
    list << EditorField{.field = QStringLiteral("dtData"),
                        .box = QStringLiteral("txtData"),
                        .labelKey = QStringLiteral("Data"),
                        .kind = EditorField::Kind::Date,
                        .maxLength = 10,
                        .row = 3};
    list << EditorField{.field = QStringLiteral("IDIntestatario"),
                        .box = QStringLiteral("cmbIntestatario"),
                        .labelKey = QStringLiteral("Intestatario"),
                        .kind = EditorField::Kind::Lookup,
                        .lookup = {.table = QStringLiteral("tblAnagrafiche"),
                                   .orderBy = mdlDatabase::fnOrderBy(
                                       QStringLiteral("tblAnagrafiche"),
                                       {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")})},
                        .lookupText = {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")},
                        .typeAhead = true,
                        .editRun =
                            [](RecordEditor &editor) {
                                auto &screen = static_cast<frmDocumentiFiscali &>(editor);
                                // The registry dialog on a new person, who becomes the holder once
                                // saved.
                                mdlIDE::fnShowForm(
                                    QStringLiteral("frmAnagraficheModal"), mdlIDE::ModeModal,
                                    [&screen](QWidget *parent) {
                                        auto *dialog = new frmAnagraficheModal(parent);
                                        // Runs once a person is saved in the dialog. The holder
                                        // list is refreshed so the new person appears in it, then
                                        // an exact search by key makes that person the holder;
                                        // fnFindAnagrafica does this only during an edit.
                                        dialog->prFindAnagrafica = [&screen](qint64 person) {
                                            if (auto *holders = qobject_cast<LookupComboBox *>(
                                                    screen.box(QStringLiteral("cmbIntestatario"))))
                                                holders->refresh();
                                            screen.fnFindAnagrafica(QStringLiteral("IDAnagrafica"),
                                                                    QString::number(person), true);
                                        };
                                        dialog->ExtOperation = 1;
                                        return dialog;
                                    });
                            },
                        .row = 4};
    // The address is a box of its own below the holder (buildAddress); this keeps its place.
    list << EditorField{.box = QStringLiteral("txtIndirizzoRiga"),
                        .labelKey = QStringLiteral("Indirizzo"),
                        .kind = EditorField::Kind::Computed,
                        .row = 5};
    list << fnLookupField(QStringLiteral("IDTipoPagamento"), QStringLiteral("cmbTipoPagamento"),
                          QStringLiteral("Tipo Pagamento"), QStringLiteral("tblTipiPagamento"), 6);
    list << EditorField{.field = QStringLiteral("bDefinitivo"),
                        .box = QStringLiteral("chkDefinitivo"),
                        .labelKey = QStringLiteral("Definitivo"),
                        .kind = EditorField::Kind::Check,
                        .row = 7};
    // Net, VAT and amount due are computed boxes; only the discount between them is typed.
    list << totalBox("txtTotaleRighe", "Totale Righe", "dTotaleRighe", 1);
    list << totalBox("txtTotaleIVA", "TotaleIVA", "dTotaleIVA", 2);
    list << EditorField{.field = QStringLiteral("dSconto"),
                        .box = QStringLiteral("txtSconto"),
                        .labelKey = QStringLiteral("Sconto"),
                        .kind = EditorField::Kind::Money,
                        .tag = QStringLiteral("Currency"),
                        .maxLength = 10,
                        .row = 3,
                        .column = 1};
    list << totalBox("txtImportoDovuto", "Importo Dovuto", "dImportoDovuto", 4);
    list << EditorField{.field = QStringLiteral("sNote"),
                        .box = QStringLiteral("txtNote"),
                        .labelKey = QStringLiteral("Note"),
                        .kind = EditorField::Kind::MultiLine,
                        .tag = QStringLiteral("Standard"),
                        .maxLength = 255,
                        .row = 5,
                        .column = 1};
    return list;
}

// The report of the document's type: its own file, or the shared one.
QString reportFileOf(const RecordEditor &editor)
{
    QSqlQuery type(mdlDatabase::fnMainDatabase());
    type.prepare(
        QStringLiteral("SELECT sDescrizione FROM tblTipiDocumento WHERE IDTipoDocumento = ?"));
    type.addBindValue(editor.dcMain()->value(QStringLiteral("IDTipoDocumento")));
    // If the query fails or the type has no row, an empty description goes to fnFiscalReportFile.
    const QString description = type.exec() && type.next() ? type.value(0).toString() : QString();
    return mdlReport::fnFiscalReportFile(description);
}

// An invoice names its issuer and its buyer with their tax data: printed while the company
// data lack the address or the VAT number, or the buyer has neither VAT number nor tax code, it
// is printed only when the user wants it anyway.
bool invoiceTaxDataKnownOrAccepted(const RecordEditor &editor)
{
    const RecordSource &document = *editor.dcMain();
    // A document of any other type prints with no question asked.
    if (document.value(QStringLiteral("IDTipoDocumento")).toLongLong() !=
        mdlFixedRows::DocumentoFattura)
        return true;
    // Asks a Yes/No question with the warning text of this screen; only Yes lets the print go on.
    const auto accepted = [](const char *warning) {
        return MessagePresenter::current().present(
                   MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::YesNo,
                   mdlLanguage::fnButton(QStringLiteral("Stampa")),
                   ScreenTexts(Section).text(QString::fromLatin1(warning))) ==
               MessagePresenter::ResultYes;
    };
    // The company's data are checked first, and a No there stops without asking about the buyer.
    // The buyer's question comes only when the buyer lacks both a VAT number and a tax code.
    if (!mdlPrint::fnCompanyHasIssuerData() && !accepted("Dati Azienda Mancanti"))
        return false;
    return mdlPrint::fnPersonHasTaxData(
               document.value(QStringLiteral("IDIntestatario")).toLongLong()) ||
           accepted("Dati Intestatario Mancanti");
}

// What the print header carries: the VAT of every rate of the stored document, in the texts
// "22%" and "10,00 / 2,20" (net / VAT), for the first three rates.
mdlPrint::PrintHeader printHeader(const RecordEditor &editor)
{
    // Uses m_totals as last computed for the rows shown. Rate i fills slot 2i with the rate and a
    // percent sign and slot 2i+1 with "net / VAT". A document with one rate fills slots 0 and 1,
    // and a fourth rate is left out.
    mdlPrint::PrintHeader header;
    const auto &screen = static_cast<const frmDocumentiFiscali &>(editor);
    const QList<mdlDocumenti::RateShare> rates = screen.totals().rates;
    for (qsizetype i = 0; i < rates.size() && i < 3; ++i) {
        const mdlDocumenti::RateShare &share = rates.at(i);
        header.texts[2 * i] =
            mdlNumber::fnLocale().toString(share.rate, 'f', QLocale::FloatingPointShortest) +
            QLatin1Char('%');
        header.texts[2 * i + 1] = share.net.text() + QStringLiteral(" / ") + share.vat().text();
    }
    return header;
}

} // namespace

EditorDefinition frmDocumentiFiscali::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = Section;
    definition.table = Documents;
    definition.keyField = KeyField;
    definition.icon = QStringLiteral("gifDocumentiFiscali.gif");
    definition.helpPage = QStringLiteral("documenti_fiscali.html");
    definition.fields = fields();
    // The printout prints the current record. Its lines come from the saved document by key, the
    // report file follows the document's type, and proceed lets an invoice with missing tax data
    // stop the print.
    definition.printout = {.printTable = QStringLiteral("tblVociDiMenu"),
                           .prefix = QStringLiteral("RIG"),
                           .writer = [](bool, const QVariantList &) { return true; },
                           .scope = EditorPrintout::Scope::CurrentRecord,
                           .header = printHeader,
                           .documentTable = QStringLiteral("tblDocumentiFiscali"),
                           .documentPrefix = QStringLiteral("DOC"),
                           .lines = [](const RecordEditor &,
                                       qint64 key) { return mdlPrint::fnStoreSavedDocument(key); },
                           .linesAsFields = true,
                           .reportFileOf = reportFileOf,
                           .proceed = invoiceTaxDataKnownOrAccepted};
    // Validate runs checkDocument, write runs saveDocument (key, -1 or 0), and explainRefusal runs
    // explainTableChange.
    definition.steps.validate = [](RecordEditor &editor) {
        return static_cast<frmDocumentiFiscali &>(editor).checkDocument();
    };
    definition.steps.write = [](RecordEditor &editor) {
        return static_cast<frmDocumentiFiscali &>(editor).saveDocument();
    };
    definition.steps.explainRefusal = [](RecordEditor &editor) {
        return static_cast<frmDocumentiFiscali &>(editor).explainTableChange();
    };
    // A definitive document keeps what it wrote, and a closed day its documents: their
    // deletion is refused. Any other goes with its rows, and a cash movement typed against it
    // no longer names it.
    definition.steps.refuseDelete = [](qint64 key) {
        // The closing check comes first, so a document of a closed day gets the close message even
        // when it is also definitive. An empty text lets the deletion go on.
        if (const qint64 closedBy = mdlDocumenti::fnClosingOf(key); closedBy > 0)
            return mdlChiusure::fnClosedMessage(closedBy);
        return mdlDocumenti::fnIsDefinitive(key)
                   ? ScreenTexts(Section).text(QStringLiteral("Documento Definitivo"))
                   : QString();
    };
    definition.steps.beforeDelete = mdlDocumenti::fnDeleteProvisional;
    // The electronic invoice of the definitive invoice shown, and those of a period.
    definition.actions = {
        {.name = QStringLiteral("FatturaElettronica"),
         .run =
             [](RecordEditor &editor) {
                 static_cast<frmDocumentiFiscali &>(editor).fnFatturaElettronica();
             }},
        {.name = QStringLiteral("EsportaFatture"),
         .when = EditorAction::When::Idle,
         .run =
             [](RecordEditor &editor) {
                 frmEsportaFatture dialog(&editor);
                 dialog.fnInit();
                 DialogRunner::fnRun(&dialog);
             }},
    };
    // Called with the committed key; afterCommit matches it against m_saved to tell a save from a
    // deletion.
    definition.steps.afterCommit = [](RecordEditor &editor, qint64 key) {
        static_cast<frmDocumentiFiscali &>(editor).afterCommit(key);
    };
    return definition;
}

frmDocumentiFiscali::frmDocumentiFiscali(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{
    setObjectName(ScreenName);
    // Both builders work on the layout the base class made. The address box takes the
    // placeholder's place, and the row panel goes in at index 3.
    buildAddress();
    buildRowList();
    // Each document shown brings its rows and its holder's address.
    connect(dcMain(), &RecordSource::currentChanged, this, [this] {
        if (Operation() != EditState::Idle)
            return; // an edit keeps the rows being composed
        fnListItems(currentKey());
        showAddress();
    });
    // activated and textEdited fire on user action only. Choosing a type proposes a number,
    // choosing a holder shows their address, and typing a discount updates only the amount due.
    if (auto *type = qobject_cast<QComboBox *>(box(QStringLiteral("cmbTipoDocumento"))))
        connect(type, &QComboBox::activated, this, &frmDocumentiFiscali::fnProposeNumber);
    if (auto *holder = qobject_cast<QComboBox *>(box(QStringLiteral("cmbIntestatario"))))
        connect(holder, &QComboBox::activated, this, &frmDocumentiFiscali::showAddress);
    if (auto *discount = qobject_cast<QLineEdit *>(box(QStringLiteral("txtSconto"))))
        connect(discount, &QLineEdit::textEdited, this, &frmDocumentiFiscali::showAmountDue);
}

// The hold ends with the screen.
frmDocumentiFiscali::~frmDocumentiFiscali() = default;

void frmDocumentiFiscali::buildAddress()
{
    // The placeholder comes from the computed "txtIndirizzoRiga" field. Without it or without a
    // layout, the address box is created but never placed.
    QWidget *place = box(QStringLiteral("txtIndirizzoRiga"));
    txtIndirizzo = new QPlainTextEdit(this);
    txtIndirizzo->setObjectName(QStringLiteral("txtIndirizzo"));
    txtIndirizzo->setReadOnly(true);
    txtIndirizzo->setFixedHeight(62);
    txtIndirizzo->setMaximumWidth(420);
    txtIndirizzo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #e4ddd2; }"));
    if (place && layout()) {
        // The layout hands back the item that held the placeholder: ours to delete.
        delete layout()->replaceWidget(place, txtIndirizzo, Qt::FindChildrenRecursively);
        place->hide();
    }
}

void frmDocumentiFiscali::buildRowList()
{
    using Field = ItemLineModel::Field;
    // Model fields are in the same order as RowColumns: nine columns, the first (the menu item)
    // hidden with width 0.
    m_rows =
        new ItemLineModel({Field::Item, Field::InternalCode, Field::Description, Field::Price,
                           Field::Quantity, Field::Total, Field::Barcode, Field::Unit, Field::Vat},
                          this);
    m_panel = new RowListPanel(this, QStringLiteral("SubRighe"), RowColumns, m_rows);
    connect(m_panel, &RowListPanel::inserisci, this, &frmDocumentiFiscali::fnInserisci);
    connect(m_panel, &RowListPanel::proprieta, this, &frmDocumentiFiscali::fnProprieta);
    connect(m_panel, &RowListPanel::rimuovi, this, &frmDocumentiFiscali::fnRimuovi);
    // Below the record's boxes: the list of documents is the record's own navigation.
    m_panel->insertInto(static_cast<QVBoxLayout *>(layout()), 3);
}

void frmDocumentiFiscali::fnInit(const QVariant &argument)
{
    RecordEditor::fnInit(argument);
    // Runs after the base init so the panel's texts and the rows follow the record the base has
    // made current.
    m_panel->applyTexts(ScreenTexts(Section), QStringLiteral("Sub Righe"), DescriptionColumn);
    fnListItems(currentKey());
    showAddress();
    fnRefreshButtons();
}

qint64 frmDocumentiFiscali::currentKey() const
{
    // 0 when no record is current, which fnListItems treats as a document with no rows.
    return dcMain()->hasCurrent() ? dcMain()->value(KeyField).toLongLong() : 0;
}

void frmDocumentiFiscali::setText(const char *name, const QString &value)
{
    // Writes only into line-edit boxes; a box of another kind or a missing one is left alone.
    if (auto *line = qobject_cast<QLineEdit *>(box(QString::fromLatin1(name))))
        line->setText(value);
}

QString frmDocumentiFiscali::boxText(const char *name) const
{
    // Trimmed text of a line edit, the shown text of a combo, and empty for any other box.
    QWidget *widget = box(QString::fromLatin1(name));
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text().trimmed();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    return {};
}

QTreeView *frmDocumentiFiscali::lvwMain() const
{
    return m_panel->list();
}

void frmDocumentiFiscali::fnListItems(qint64 document)
{
    // With document 0 the query is never run and the list stays empty. Stored rows get keys built
    // from PrefixDatabase and their IDRiga; rows placed by hand use PrefixHand (see fnAddItem).
    m_rows->clear();
    QSqlQuery rows(mdlDatabase::fnMainDatabase());
    rows.prepare(QStringLiteral("SELECT IDRiga, sCodiceInterno, sDescrizione, dPrezzo, "
                                "dQuantita, dTotale, sCodiceABarre, IDUnitaDiMisura, "
                                "IDAliquotaIVA, IDVoceDiMenu FROM tblRighe WHERE "
                                "IDDocumentoFiscale = ? "
                                "ORDER BY IDRiga"));
    rows.addBindValue(document);
    if (document != 0 && rows.exec()) {
        while (rows.next()) {
            // The row keeps its menu item: made definitive later, it moves that item's stock.
            m_rows->append(
                {.key = m_rows->makeKey(mdlListView::PrefixDatabase, mdlListView::DefaultInfix,
                                        rows.value(0).toLongLong(), 0),
                 .item = rows.value(9).toLongLong(),
                 .internalCode = rows.value(1).toString(),
                 .barcode = rows.value(6).toString(),
                 .description = rows.value(2).toString(),
                 .price = Money::fromStored(rows.value(3)),
                 .quantity = Quantity::fromStored(rows.value(4)),
                 .total = Money::fromStored(rows.value(5)),
                 .unit = rows.value(7).toLongLong(),
                 .vat = rows.value(8).toLongLong()});
        }
    }
    // What is shown now is what a later save of this document must still find stored.
    m_storedAsRead = mdlDocumenti::fnStoredDigest(document);
    // Only m_totals changes here, from the stored discount; no field or box is written.
    m_totals = mdlDocumenti::fnTotals(
        fnLines(), Money::fromStored(dcMain()->value(QStringLiteral("dSconto"))));
    fnRefreshButtons();
}

const QList<mdlDocumenti::Line> &frmDocumentiFiscali::fnLines() const
{
    return m_rows->lines();
}

bool frmDocumentiFiscali::fnAddItem(const ItemLine &line)
{
    // The document's total, the sum of its rows, must stay an amount the program holds.
    const std::optional<int> row =
        m_rows->place(line, mdlListView::PrefixHand, mdlListView::DefaultInfix);
    if (!row)
        return false;
    m_panel->setCurrentRow(*row);
    fnCalculateTotals();
    fnRefreshButtons();
    return true;
}

void frmDocumentiFiscali::fnInserisci()
{
    // Rows can be added only during an edit; while idle the command does nothing.
    if (Operation() == EditState::Idle)
        return;
    frmRiga::fnOpen(this, this);
}

void frmDocumentiFiscali::fnProprieta()
{
    const int row = m_panel->currentRow();
    if (Operation() == EditState::Idle || row < 0)
        return;
    // The current row's line is handed to the row dialog; nothing happens while idle or with no
    // row selected.
    frmRiga::fnOpen(this, this, m_rows->line(row));
}

void frmDocumentiFiscali::fnRimuovi()
{
    const int row = m_panel->currentRow();
    if (Operation() == EditState::Idle || row < 0)
        return;
    // Removing a row recomputes the totals at once, so the due amount never includes a removed
    // row.
    m_rows->remove(row);
    fnCalculateTotals();
    fnRefreshButtons();
}

void frmDocumentiFiscali::fnCalculateTotals()
{
    // An empty or unreadable discount counts as none and is shown as 0.
    const std::optional<Money> typed = Money::fromText(boxText("txtSconto"));
    const Money discount = typed.value_or(Money());
    m_totals = mdlDocumenti::fnTotals(fnLines(), discount);
    if (Operation() != EditState::Idle) {
        if (!typed || discount.isZero()) {
            fnSetValue(QStringLiteral("dSconto"), 0);
            setText("txtSconto", Money().text());
        }
        fnSetValue(QStringLiteral("dTotaleRighe"), m_totals.net.toStored());
        fnSetValue(QStringLiteral("dTotaleIVA"), m_totals.vat().toStored());
        fnSetValue(QStringLiteral("dImportoDovuto"), m_totals.due().toStored());
    }
    setText("txtTotaleRighe", m_totals.net.text());
    setText("txtTotaleIVA", m_totals.vat().text());
    setText("txtImportoDovuto", m_totals.due().text());
}

void frmDocumentiFiscali::showAmountDue()
{
    if (Operation() == EditState::Idle)
        return;
    // Net and VAT stay as last computed and only the due amount follows the typed discount.
    // Unreadable text counts as zero here but stays in the box until fnCalculateTotals runs.
    m_totals.discount = Money::fromText(boxText("txtSconto")).value_or(Money());
    fnSetValue(QStringLiteral("dImportoDovuto"), m_totals.due().toStored());
    setText("txtImportoDovuto", m_totals.due().text());
}

QString frmDocumentiFiscali::fnAddressText(qint64 holder)
{
    // Holder 0, a failed query or an unknown key all give an empty address.
    if (holder == 0)
        return {};
    QSqlQuery person(mdlDatabase::fnMainDatabase());
    person.prepare(QStringLiteral("SELECT sIndirizzo, sCap, sCitta, sProvincia, sPartitaIVA, "
                                  "sCodiceFiscale FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
    person.addBindValue(holder);
    if (!person.exec() || !person.next())
        return {};
    const auto field = [&person](int i) { return person.value(i).toString().trimmed(); };
    const QString crlf = QStringLiteral("\r\n");
    QString address;
    // Example: street A, postcode P, city C, province R and codes V and F give "A", CRLF, "P C
    // (R)", CRLF, "V - F"; any empty part is left out.
    if (!field(0).isEmpty())
        address = field(0) + crlf;
    QStringList place;
    for (const QString &part : {field(1), field(2)}) {
        if (!part.isEmpty())
            place << part;
    }
    if (!field(3).isEmpty())
        place << QLatin1Char('(') + field(3) + QLatin1Char(')');
    address += place.join(QLatin1Char(' '));
    QStringList codes;
    for (const QString &code : {field(4), field(5)}) {
        if (!code.isEmpty())
            codes << code;
    }
    if (!codes.isEmpty()) {
        // A break is added only when text precedes and does not already end in one. For example, a
        // street with no town line already ends in CRLF, so no empty line appears before the
        // codes.
        if (!address.isEmpty() && !address.endsWith(crlf))
            address += crlf;
        address += codes.join(QStringLiteral(" - "));
    }
    return address;
}

void frmDocumentiFiscali::showAddress()
{
    // While idle with no record there is no holder, so the box is cleared.
    const qint64 holder = dcMain()->hasCurrent() || Operation() != EditState::Idle
                              ? dcMain()->value(QStringLiteral("IDIntestatario")).toLongLong()
                              : 0;
    txtIndirizzo->setPlainText(fnAddressText(holder));
}

void frmDocumentiFiscali::fnFindAnagrafica(const QString &field, const QString &value, bool exact)
{
    if (Operation() == EditState::Idle)
        return;
    qint64 holder = 0;
    // Only fields of the registry are looked up; the value is bound.
    static const QStringList known = {QStringLiteral("IDAnagrafica"),
                                      QStringLiteral("sCodiceInterno"),
                                      QStringLiteral("sCognomeRS"), QStringLiteral("sNome")};
    // Any other field name or a blank value leaves holder at 0. Among several matches, the lowest
    // IDAnagrafica wins; exact picks equality, otherwise the value is matched as a prefix.
    if (!value.trimmed().isEmpty() && known.contains(field)) {
        QSqlQuery person(mdlDatabase::fnMainDatabase());
        if (field == QLatin1String("IDAnagrafica")) {
            person.prepare(
                QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
            person.addBindValue(value.trimmed().toLongLong());
        } else {
            const auto match =
                exact
                    ? mdlDatabase::fnTextEquals(QStringLiteral("tblAnagrafiche"), field, value)
                    : mdlDatabase::fnTextBeginsWith(QStringLiteral("tblAnagrafiche"), field, value);
            person.prepare(QStringLiteral("SELECT IDAnagrafica FROM tblAnagrafiche WHERE ") +
                           match.sql + QStringLiteral(" ORDER BY IDAnagrafica LIMIT 1"));
            for (const QVariant &bound : match.values)
                person.addBindValue(bound);
        }
        if (person.exec() && person.next())
            holder = person.value(0).toLongLong();
    }
    // Written even when nothing was found, so a failed search clears the holder.
    fnSetValue(QStringLiteral("IDIntestatario"), holder);
    showAddress();
}

void frmDocumentiFiscali::fnProposeNumber()
{
    // A number is proposed only while adding; without a type, the number is cleared.
    if (Operation() != EditState::Adding)
        return;
    const qint64 type = dcMain()->value(QStringLiteral("IDTipoDocumento")).toLongLong();
    if (type == 0) {
        fnSetValue(QStringLiteral("lNumero"), QVariant());
        setText("txtNumero", QString());
        return;
    }
    // The proposal follows the typed date, or today when that date cannot be read. m_proposed lets
    // fnDocument tell whether the number is still the proposed one.
    QDate date = mdlNumber::fnTypedDate(boxText("txtData"));
    if (!date.isValid())
        date = QDate::currentDate();
    const qint64 number = mdlProgressivi::fnProposedNumber(type, date);
    m_proposed = number;
    fnSetValue(QStringLiteral("lNumero"), number);
    setText("txtNumero", QString::number(number));
}

void frmDocumentiFiscali::fnCercaNumero()
{
    if (Operation() != EditState::Idle)
        return;
    // The search by type, number and year; the document picked comes back through
    // fnCallFindRecord.
    mdlIDE::fnShowForm(frmCercaDocumenti::ScreenName, mdlIDE::ModeModal, [this](QWidget *parent) {
        auto *search = new frmCercaDocumenti(parent);
        search->SourceForm = this;
        return search;
    });
}

void frmDocumentiFiscali::onNuovo()
{
    // The base may refuse to enter Adding; only then does the rest of this method not run. The new
    // document starts with no rows, today's date and no holder.
    RecordEditor::onNuovo();
    if (Operation() != EditState::Adding)
        return;
    m_rows->clear();
    const QString today = mdlNumber::fnDateText(QDate::currentDate());
    fnSetValue(QStringLiteral("dtData"), today);
    setText("txtData", today);
    fnSetValue(QStringLiteral("IDIntestatario"), 0);
    fnProposeNumber();
    fnCalculateTotals();
    showAddress();
    fnRefreshButtons();
    if (QWidget *type = box(QStringLiteral("cmbTipoDocumento")))
        type->setFocus();
}

void frmDocumentiFiscali::onAnnulla()
{
    // Once the edit is cancelled, any table hold ends and the stored rows and totals are shown
    // again.
    RecordEditor::onAnnulla();
    if (Operation() != EditState::Idle)
        return;
    releaseTable();
    fnListItems(currentKey());
    showAddress();
    fnCalculateTotals();
}

void frmDocumentiFiscali::fnConto()
{
    if (Operation() != EditState::Idle)
        return;
    // Bills the table in m_tavolo. If it cannot be held, m_tavolo is cleared and no document
    // opens. If the new document cannot start, the hold is released.
    const qint64 table = m_tavolo;
    m_hold = mdlTavoli::fnHoldTable(table);
    if (!m_hold) {
        m_tavolo = 0;
        return;
    }
    onNuovo();
    if (Operation() != EditState::Adding) {
        releaseTable();
        return;
    }
    m_tavolo = table;
    showTableBill();
    fnProposeNumber();
    // A table's bill is saved as definitive, so afterwards fnRefreshButtons disables Modifica for
    // it.
    fnSetValue(QStringLiteral("bDefinitivo"), true);
    fnCalculateTotals();
    fnRefreshButtons();
}

// The table's customer as holder and its orders as the rows, remembering the table as read so
// that the save can tell whether another terminal changed it since.
void frmDocumentiFiscali::showTableBill()
{
    // An unreadable state counts as a default TableState. Each order's key is built from its order
    // key with PrefixDatabase.
    m_tableRead = mdlTavoli::fnReadState(m_tavolo).value_or(mdlTavoli::TableState());
    fnSetValue(QStringLiteral("IDIntestatario"), m_tableRead.occupant);
    showAddress();
    m_rows->clear();
    // Every order with its ordered quantity and its menu item, so that the bill moves stock.
    for (mdlDocumenti::Line order : mdlDocumenti::fnTableLines(m_tavolo)) {
        order.key =
            m_rows->makeKey(mdlListView::PrefixDatabase, mdlListView::DefaultInfix, order.order, 0);
        m_rows->append(order);
    }
}

// A bill refused because another terminal changed its table: the user hears what changed. A
// table still waiting for its bill gives its rows again, to be checked and saved; any other
// leaves the new document, and the floor plan draws the table as it is now.
bool frmDocumentiFiscali::explainTableChange()
{
    // The move is taken and cleared so a later refusal never reuses it. An empty message means
    // there is no table change to explain, and false is returned.
    const mdlTavoli::MoveResult move = m_tableMove;
    m_tableMove = mdlTavoli::MoveResult();
    const QString refusal = mdlTavoli::fnMoveMessage(move, m_tavolo);
    if (refusal.isEmpty())
        return false;
    MessagePresenter::current().present(MessagePresenter::Icon::Exclamation,
                                        MessagePresenter::Buttons::Ok,
                                        mdlLanguage::fnButton(QStringLiteral("Salva")), refusal);
    const std::optional<mdlTavoli::TableState> now = mdlTavoli::fnReadState(m_tavolo);
    // A table still waiting for its bill keeps the edit with its current orders reloaded.
    // Otherwise the edit is dropped and the stored record shown.
    if (now && now->exists &&
        mdlTavoli::fnAllows(mdlTavoli::fnSituationOf(now->situation),
                            mdlTavoli::TableAction::IssueBill)) {
        showTableBill();
        fnCalculateTotals();
        fnRefreshButtons();
        return true;
    }
    // Copied because releaseTable sets m_tavolo to 0 before the host is told which table to draw.
    const qint64 table = m_tavolo;
    fnDropEdit();
    releaseTable();
    fnListItems(currentKey());
    showAddress();
    fnCalculateTotals();
    if (m_host)
        m_host->fnRefreshTavolo(table);
    return true;
}

void frmDocumentiFiscali::releaseTable()
{
    m_tavolo = 0;
    // Resetting the hold ends it, so another terminal can work on the table again.
    m_hold.reset();
}

mdlDocumenti::FiscalDocument frmDocumentiFiscali::fnDocument() const
{
    const RecordSource &document = *dcMain();
    const QString date = boxText("txtData");
    const QString number = boxText("txtNumero");
    // Key only when modifying, number 0 unless numeric, and the date absent when its box is empty.
    // For example, with 42 proposed, leaving "42" sets numberProposed, while typing "43" clears
    // it. The table goes only with a new document, and the stored digest only with a modified one.
    return {.key = Operation() == EditState::Modifying ? currentKey() : 0,
            .type = document.value(QStringLiteral("IDTipoDocumento")).toLongLong(),
            .number = mdlNumber::fnIsNumeric(number) ? number.toLongLong() : 0,
            .numberProposed = Operation() == EditState::Adding && m_proposed != 0 &&
                              number.toLongLong() == m_proposed,
            .date =
                date.isEmpty() ? std::nullopt : std::optional<QDate>(mdlNumber::fnTypedDate(date)),
            .holder = document.value(QStringLiteral("IDIntestatario")).toLongLong(),
            .payment = document.value(QStringLiteral("IDTipoPagamento")).toLongLong(),
            // An empty or unreadable discount counts as none.
            .discount = Money::fromText(boxText("txtSconto")).value_or(Money()),
            .definitive = document.value(QStringLiteral("bDefinitivo")).toBool(),
            .notes = document.value(QStringLiteral("sNote")).toString(),
            .table = Operation() == EditState::Adding ? m_tavolo : 0,
            .tableRead = m_tableRead,
            .storedAsRead = Operation() == EditState::Modifying ? m_storedAsRead : QByteArray()};
}

// The checks of the save before the user is asked to confirm it; the save makes them again.
bool frmDocumentiFiscali::checkDocument()
{
    // m_saved is cleared so an earlier save cannot be matched by afterCommit. On a pass, the
    // totals are recomputed so the boxes show what will be saved.
    m_saved.reset();
    const mdlDocumenti::Refusal refusal = mdlDocumenti::fnCheck(fnDocument(), fnLines());
    if (refusal) {
        showRefusal(refusal);
        return false;
    }
    fnCalculateTotals();
    return true;
}

// Returns the key when saved, -1 for Failed or TableChanged (with no message here), and 0 after
// showing any other refusal. m_saved keeps the result for afterCommit.
qint64 frmDocumentiFiscali::saveDocument()
{
    m_saved.reset();
    const mdlDocumenti::SaveResult result = mdlDocumenti::fnSave(fnDocument(), fnLines());
    if (result.saved()) {
        m_totals = result.totals;
        m_saved = result;
        return result.key;
    }
    switch (result.refusal.check) {
    case mdlDocumenti::Check::Failed:
        return -1;
    case mdlDocumenti::Check::TableChanged:
        m_tableMove = result.refusal.tableMove;
        return -1; // explainTableChange tells what changed
    default:
        showRefusal(result.refusal);
        return 0;
    }
}

// The catalogue's message for a refused save, on the box it names.
void frmDocumentiFiscali::showRefusal(const mdlDocumenti::Refusal &refusal)
{
    using mdlDocumenti::Check;
    using mdlDocumenti::DocumentField;
    static const QHash<DocumentField, QPair<QString, QString>> boxes = {
        {DocumentField::Type,
         {QStringLiteral("Tipo Documento"), QStringLiteral("cmbTipoDocumento")}},
        {DocumentField::Number, {QStringLiteral("Numero"), QStringLiteral("txtNumero")}},
        {DocumentField::Date, {QStringLiteral("Data"), QStringLiteral("txtData")}},
        {DocumentField::Holder,
         {QStringLiteral("Intestatario"), QStringLiteral("cmbIntestatario")}},
        {DocumentField::Payment,
         {QStringLiteral("Tipo Pagamento"), QStringLiteral("cmbTipoPagamento")}},
        {DocumentField::Discount, {QStringLiteral("Sconto"), QStringLiteral("txtSconto")}},
        {DocumentField::Total, {QStringLiteral("Totale Righe"), QStringLiteral("txtSconto")}},
    };
    const QPair<QString, QString> named = boxes.value(refusal.field);
    // Missing and Format name the box's label; a badly formatted discount also gets the focus.
    // Failed, TableChanged and None show nothing here.
    switch (refusal.check) {
    case Check::Missing:
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Campo Omesso")),
                                   labelText(named.first));
        break;
    case Check::Format:
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")),
                                   labelText(named.first));
        if (refusal.field == DocumentField::Discount) {
            if (QWidget *discountBox = box(named.second))
                discountBox->setFocus();
        }
        break;
    case Check::Duplicate:
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Documento Duplicato")));
        break;
    case Check::Definitive:
        MessagePresenter::current().present(
            MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
            mdlLanguage::fnButton(QStringLiteral("Salva")),
            ScreenTexts(Section).text(QStringLiteral("Documento Definitivo")));
        break;
    case Check::Changed:
        mdlIDE::fnShowWriteFailure(mdlDatabase::ErrorKind::Changed,
                                   mdlLanguage::fnButton(QStringLiteral("Salva")));
        break;
    case Check::Closed:
        MessagePresenter::current().present(MessagePresenter::Icon::Exclamation,
                                            MessagePresenter::Buttons::Ok,
                                            mdlLanguage::fnButton(QStringLiteral("Salva")),
                                            mdlChiusure::fnClosedMessage(refusal.closedBy));
        break;
    case Check::Failed:
    case Check::TableChanged:
    case Check::None:
        break;
    }
}

// Once the save is committed: the floor plan's table; the cash book follows the notifier.
void frmDocumentiFiscali::afterCommit(qint64 key)
{
    // Copied and cleared first, so a stale result never matches a later commit.
    const std::optional<mdlDocumenti::SaveResult> saved = m_saved;
    m_saved.reset();
    if (!saved || saved->key != key) {
        fnListItems(currentKey()); // a deletion: the list follows the record shown now
        showAddress();
        return;
    }
    // A table's bill redraws that table on the floor plan and ends the hold.
    if (saved->table != 0) {
        if (m_host)
            m_host->fnRefreshTavolo(saved->table);
        releaseTable();
    }
    fnListItems(key);
    showAddress();
    fnRefreshButtons();
}

void frmDocumentiFiscali::fnRefreshButtons()
{
    // The row commands are enabled only during an edit. A definitive document cannot be modified.
    // The electronic invoice is enabled only while idle on a current, definitive invoice.
    RecordEditor::fnRefreshButtons();
    if (!m_rows)
        return; // called while the framework builds the screen
    const bool editing = Operation() != EditState::Idle;
    m_panel->setButtonsEnabled(editing);
    // A definitive document is closed: shown, printed, not modified.
    if (!editing && dcMain()->hasCurrent() &&
        dcMain()->value(QStringLiteral("bDefinitivo")).toBool())
        button(QStringLiteral("Modifica"))->setButtonEnabled(false);
    // Only a definitive invoice goes to the exchange system.
    const bool invoice = dcMain()->hasCurrent() &&
                         dcMain()->value(QStringLiteral("IDTipoDocumento")).toLongLong() ==
                             mdlFixedRows::DocumentoFattura &&
                         dcMain()->value(QStringLiteral("bDefinitivo")).toBool();
    if (ImageButton *electronic = button(QStringLiteral("FatturaElettronica")))
        electronic->setButtonEnabled(!editing && invoice);
}

void frmDocumentiFiscali::fnFatturaElettronica()
{
    // Exports the current document to the configured folder. Success shows the written file's
    // native path; a failure shows the module's report built from this one result.
    const QString folder = mdlFatturaElettronica::fnFolder();
    const mdlFatturaElettronica::ExportResult result =
        mdlFatturaElettronica::fnExport(currentKey(), folder);
    const QString title = ScreenTexts(Section).text(QStringLiteral("FatturaElettronica"));
    if (result.exported()) {
        MessagePresenter::current().present(
            MessagePresenter::Icon::Information, MessagePresenter::Buttons::Ok, title,
            ScreenTexts(mdlFatturaElettronica::Section).text(QStringLiteral("Scritta")) +
                QLatin1Char('\n') +
                QDir::toNativeSeparators(QDir(folder).filePath(result.fileName)));
        return;
    }
    MessagePresenter::current().present(MessagePresenter::Icon::Exclamation,
                                        MessagePresenter::Buttons::Ok, title,
                                        mdlFatturaElettronica::fnReport({result}, folder));
}
