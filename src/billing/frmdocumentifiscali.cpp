#include "frmdocumentifiscali.h"

#include "billing/frmcercadocumenti.h"
#include "billing/mdlprogressivi.h"
#include "catalogue/frmriga.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "editors/frmanagrafichemodal.h"
#include "editors/mdlide.h"
#include "editors/rowlistpanel.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "settings/imagebutton.h"
#include "settings/mdllanguage.h"
#include "settings/mdllistview.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "widgets/lookupcombobox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString Documents = QStringLiteral("tblDocumentiFiscali");
const QString KeyField = QStringLiteral("IDDocumentoFiscale");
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
    const QString description = type.exec() && type.next() ? type.value(0).toString() : QString();
    return mdlReport::fnFiscalReportFile(description);
}

// An invoice names its issuer: printed while the company data lack the address or the VAT
// number, it is printed only when the user wants it anyway.
bool invoiceIssuerKnownOrAccepted(const RecordEditor &editor)
{
    if (editor.dcMain()->value(QStringLiteral("IDTipoDocumento")).toLongLong() !=
            mdlFixedRows::DocumentoFattura ||
        mdlPrint::fnCompanyHasIssuerData())
        return true;
    return MessagePresenter::current().present(
               MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::YesNo,
               mdlLanguage::fnButton(QStringLiteral("Stampa")),
               ScreenTexts(Section).text(QStringLiteral("Dati Azienda Mancanti"))) ==
           MessagePresenter::ResultYes;
}

// What the print header carries: the VAT of every rate of the stored document, in the texts
// "22%" and "10,00 / 2,20" (net / VAT), for the first three rates.
mdlPrint::PrintHeader printHeader(const RecordEditor &editor)
{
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
                           .proceed = invoiceIssuerKnownOrAccepted};
    definition.steps.validate = [](RecordEditor &editor) {
        auto &screen = static_cast<frmDocumentiFiscali &>(editor);
        return screen.checkDiscount() && screen.validateDocument();
    };
    definition.steps.beforeWrite = [](RecordEditor &editor) {
        return static_cast<frmDocumentiFiscali &>(editor).takeNumber();
    };
    definition.steps.afterWrite = [](RecordEditor &editor, qint64 key) {
        return static_cast<frmDocumentiFiscali &>(editor).writeDocument(key);
    };
    definition.steps.explainRefusal = [](RecordEditor &editor) {
        return static_cast<frmDocumentiFiscali &>(editor).explainRefusal();
    };
    // A definitive document keeps what it wrote: its deletion is refused. Any other goes with
    // its rows, and a cash movement typed against it no longer names it.
    definition.steps.refuseDelete = [](qint64 key) {
        return mdlDocumenti::fnIsDefinitive(key)
                   ? ScreenTexts(Section).text(QStringLiteral("Documento Definitivo"))
                   : QString();
    };
    definition.steps.beforeDelete = mdlDocumenti::fnDeleteProvisional;
    definition.steps.afterCommit = [](RecordEditor &editor, qint64 key) {
        static_cast<frmDocumentiFiscali &>(editor).afterCommit(key);
    };
    return definition;
}

frmDocumentiFiscali::frmDocumentiFiscali(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{
    setObjectName(ScreenName);
    buildAddress();
    buildRowList();
    // Each document shown brings its rows and its holder's address.
    connect(dcMain(), &RecordSource::currentChanged, this, [this] {
        if (Operation() != EditState::Idle)
            return; // an edit keeps the rows being composed
        fnListItems(currentKey());
        showAddress();
    });
    if (auto *type = qobject_cast<QComboBox *>(box(QStringLiteral("cmbTipoDocumento"))))
        connect(type, &QComboBox::activated, this, &frmDocumentiFiscali::fnProposeNumber);
    if (auto *holder = qobject_cast<QComboBox *>(box(QStringLiteral("cmbIntestatario"))))
        connect(holder, &QComboBox::activated, this, &frmDocumentiFiscali::showAddress);
    if (auto *discount = qobject_cast<QLineEdit *>(box(QStringLiteral("txtSconto"))))
        connect(discount, &QLineEdit::textEdited, this, &frmDocumentiFiscali::showAmountDue);
}

void frmDocumentiFiscali::buildAddress()
{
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
    m_panel = new RowListPanel(this, QStringLiteral("SubRighe"), RowColumns);
    m_rows = m_panel->list();
    connect(m_panel, &RowListPanel::inserisci, this, &frmDocumentiFiscali::fnInserisci);
    connect(m_panel, &RowListPanel::proprieta, this, &frmDocumentiFiscali::fnProprieta);
    connect(m_panel, &RowListPanel::rimuovi, this, &frmDocumentiFiscali::fnRimuovi);
    // Below the record's boxes: the list of documents is the record's own navigation.
    m_panel->insertInto(static_cast<QVBoxLayout *>(layout()), 3);
}

void frmDocumentiFiscali::fnInit(const QVariant &argument)
{
    RecordEditor::fnInit(argument);
    m_panel->applyTexts(ScreenTexts(Section), QStringLiteral("Sub Righe"), DescriptionColumn);
    fnListItems(currentKey());
    showAddress();
    fnRefreshButtons();
}

qint64 frmDocumentiFiscali::currentKey() const
{
    return dcMain()->hasCurrent() ? dcMain()->value(KeyField).toLongLong() : 0;
}

void frmDocumentiFiscali::setText(const char *name, const QString &value)
{
    if (auto *line = qobject_cast<QLineEdit *>(box(QString::fromLatin1(name))))
        line->setText(value);
}

QString frmDocumentiFiscali::boxText(const char *name) const
{
    QWidget *widget = box(QString::fromLatin1(name));
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text().trimmed();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    return {};
}

void frmDocumentiFiscali::showLine(QTreeWidgetItem *line, const mdlDocumenti::Line &values)
{
    line->setText(ItemColumn, values.item != 0 ? QString::number(values.item) : QString());
    line->setText(InternalCodeColumn, values.internalCode);
    line->setText(DescriptionColumn, values.description);
    line->setText(PriceColumn, values.price.text());
    RowListPanel::fnSetQuantity(line, QuantityColumn, values.quantity);
    line->setText(TotalColumn, values.total.text());
    line->setText(BarcodeColumn, values.barcode);
    line->setText(UnitColumn, QString::number(values.unit));
    line->setText(VatColumn, QString::number(values.vat));
    for (int c : {PriceColumn, QuantityColumn, TotalColumn})
        line->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

void frmDocumentiFiscali::fnListItems(qint64 document)
{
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
            auto *line = new QTreeWidgetItem(m_rows);
            mdlListView::fnSetItemKey(
                line, mdlListView::fnMakeItemKey(m_rows, mdlListView::PrefixDatabase,
                                                 mdlListView::DefaultInfix,
                                                 rows.value(0).toLongLong(), 0));
            // The row keeps its menu item: made definitive later, it moves that item's stock.
            showLine(line, {.item = rows.value(9).toLongLong(),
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
    m_totals = mdlDocumenti::fnTotals(
        fnLines(), Money::fromStored(dcMain()->value(QStringLiteral("dSconto"))));
    fnRefreshButtons();
}

// The table's order row a line of the table's bill was taken from; 0 for a line typed by hand
// and for every line of a document not made from a table.
qint64 frmDocumentiFiscali::tableOrderOf(const QTreeWidgetItem *line) const
{
    if (m_tavolo == 0 || !mdlListView::fnItemKey(line).startsWith(mdlListView::PrefixDatabase))
        return 0;
    return mdlListView::fnItemKeyID(line, false);
}

QList<mdlDocumenti::Line> frmDocumentiFiscali::fnLines() const
{
    QList<mdlDocumenti::Line> lines;
    for (int i = 0; i < m_rows->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *line = m_rows->topLevelItem(i);
        const auto amount = [line](int column) {
            return Money::fromText(line->text(column)).value_or(Money());
        };
        lines << mdlDocumenti::Line{.item = line->text(ItemColumn).toLongLong(),
                                    .internalCode = line->text(InternalCodeColumn),
                                    .barcode = line->text(BarcodeColumn),
                                    .description = line->text(DescriptionColumn),
                                    .price = amount(PriceColumn),
                                    .quantity = RowListPanel::fnQuantity(line, QuantityColumn),
                                    .total = amount(TotalColumn),
                                    .unit = line->text(UnitColumn).toLongLong(),
                                    .vat = line->text(VatColumn).toLongLong(),
                                    .order = tableOrderOf(line)};
    }
    return lines;
}

bool frmDocumentiFiscali::fnAddItem(const QVariantList &row)
{
    const auto slot = [&row](int index) {
        return index < row.size() ? row.at(index).toString() : QString();
    };
    QTreeWidgetItem *edited = nullptr;
    if (!slot(frmRiga::Key).isEmpty()) {
        edited = mdlListView::fnFindItem(m_rows, slot(frmRiga::Key));
        if (!edited)
            return false;
    }
    const Quantity quantity = Quantity::fromStored(row.value(frmRiga::Quantity));
    const Money price = Money::fromStored(row.value(frmRiga::Price));
    // The document's total, the sum of its rows, must stay an amount the program holds.
    const std::optional<Money> total =
        RowListPanel::fnTotalThatFits(m_rows, TotalColumn, edited, price, quantity);
    if (!total)
        return false;
    QTreeWidgetItem *line = edited;
    if (!line) {
        line = new QTreeWidgetItem(m_rows);
        mdlListView::fnSetItemKey(line,
                                  mdlListView::fnMakeItemKey(m_rows, mdlListView::PrefixHand,
                                                             mdlListView::DefaultInfix,
                                                             slot(frmRiga::Item).toLongLong(), 0));
    }
    // The total is worked out again here, to the cent, whatever text the row carried.
    showLine(line, {.item = slot(frmRiga::Item).toLongLong(),
                    .internalCode = slot(frmRiga::InternalCode),
                    .barcode = slot(frmRiga::Barcode),
                    .description = slot(frmRiga::Description),
                    .price = price,
                    .quantity = quantity,
                    .total = *total,
                    .unit = slot(frmRiga::Unit).toLongLong(),
                    .vat = slot(frmRiga::Vat).toLongLong()});
    m_rows->setCurrentItem(line);
    fnCalculateTotals();
    fnRefreshButtons();
    return true;
}

void frmDocumentiFiscali::fnInserisci()
{
    if (Operation() == EditState::Idle)
        return;
    frmRiga::fnOpen(this, this, frmRiga::fnNewRow(frmRiga::Vat));
}

void frmDocumentiFiscali::fnProprieta()
{
    QTreeWidgetItem *line = m_rows->currentItem();
    if (Operation() == EditState::Idle || !line)
        return;
    frmRiga::fnOpen(this, this,
                    {mdlListView::fnItemKey(line), line->text(ItemColumn),
                     line->text(InternalCodeColumn), line->text(BarcodeColumn),
                     line->text(DescriptionColumn),
                     Money::fromText(line->text(PriceColumn)).value_or(Money()).toStored(),
                     RowListPanel::fnQuantity(line, QuantityColumn).toVariant(),
                     line->text(UnitColumn), line->text(TotalColumn), line->text(VatColumn)});
}

void frmDocumentiFiscali::fnRimuovi()
{
    QTreeWidgetItem *line = m_rows->currentItem();
    if (Operation() == EditState::Idle || !line)
        return;
    delete line;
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
    m_totals.discount = Money::fromText(boxText("txtSconto")).value_or(Money());
    fnSetValue(QStringLiteral("dImportoDovuto"), m_totals.due().toStored());
    setText("txtImportoDovuto", m_totals.due().text());
}

QString frmDocumentiFiscali::fnAddressText(qint64 holder)
{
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
        if (!address.isEmpty() && !address.endsWith(crlf))
            address += crlf;
        address += codes.join(QStringLiteral(" - "));
    }
    return address;
}

void frmDocumentiFiscali::showAddress()
{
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
    fnSetValue(QStringLiteral("IDIntestatario"), holder);
    showAddress();
}

void frmDocumentiFiscali::fnProposeNumber()
{
    if (Operation() != EditState::Adding)
        return;
    const qint64 type = dcMain()->value(QStringLiteral("IDTipoDocumento")).toLongLong();
    if (type == 0) {
        m_proposed = 0;
        fnSetValue(QStringLiteral("lNumero"), QVariant());
        setText("txtNumero", QString());
        return;
    }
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
    RecordEditor::onAnnulla();
    if (Operation() != EditState::Idle)
        return;
    m_tavolo = 0;
    fnListItems(currentKey());
    showAddress();
    fnCalculateTotals();
}

void frmDocumentiFiscali::fnConto()
{
    if (Operation() != EditState::Idle)
        return;
    const qint64 table = m_tavolo;
    onNuovo();
    if (Operation() != EditState::Adding)
        return;
    m_tavolo = table;
    showTableBill();
    fnProposeNumber();
    fnSetValue(QStringLiteral("bDefinitivo"), true);
    fnCalculateTotals();
    fnRefreshButtons();
}

// The table's customer as holder and its orders as the rows, remembering the table as read so
// that the save can tell whether another terminal changed it since.
void frmDocumentiFiscali::showTableBill()
{
    m_tableRead = mdlTavoli::fnReadState(m_tavolo).value_or(mdlTavoli::TableState());
    fnSetValue(QStringLiteral("IDIntestatario"), m_tableRead.occupant);
    showAddress();
    m_rows->clear();
    // Every order with its ordered quantity and its menu item, so that the bill moves stock.
    for (const mdlDocumenti::Line &order : mdlDocumenti::fnTableLines(m_tavolo)) {
        auto *line = new QTreeWidgetItem(m_rows);
        mdlListView::fnSetItemKey(
            line, mdlListView::fnMakeItemKey(m_rows, mdlListView::PrefixDatabase,
                                             mdlListView::DefaultInfix, order.order, 0));
        showLine(line, order);
    }
}

// A bill refused because another terminal changed its table: the user hears what changed. A
// table still waiting for its bill gives its rows again, to be checked and saved; any other
// leaves the new document, and the floor plan draws the table as it is now.
bool frmDocumentiFiscali::explainTableChange()
{
    const mdlTavoli::MoveResult move = m_tableMove;
    m_tableMove = mdlTavoli::MoveResult();
    const QString refusal = mdlTavoli::fnMoveMessage(move, m_tavolo);
    if (refusal.isEmpty())
        return false;
    MessagePresenter::current().present(MessagePresenter::Icon::Exclamation,
                                        MessagePresenter::Buttons::Ok,
                                        mdlLanguage::fnButton(QStringLiteral("Salva")), refusal);
    const std::optional<mdlTavoli::TableState> now = mdlTavoli::fnReadState(m_tavolo);
    if (now && now->exists &&
        mdlTavoli::fnAllows(mdlTavoli::fnSituationOf(now->situation),
                            mdlTavoli::TableAction::IssueBill)) {
        showTableBill();
        fnCalculateTotals();
        fnRefreshButtons();
        return true;
    }
    const qint64 table = m_tavolo;
    fnDropEdit();
    m_tavolo = 0;
    fnListItems(currentKey());
    showAddress();
    fnCalculateTotals();
    if (m_host)
        m_host->fnRefreshTavolo(table);
    return true;
}

bool frmDocumentiFiscali::validateDocument()
{
    m_committed.reset();
    const auto missing = [this](const char *labelKey) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Campo Omesso")),
                                   labelText(QString::fromLatin1(labelKey)));
        return false;
    };
    const RecordSource &document = *dcMain();
    const qint64 type = document.value(QStringLiteral("IDTipoDocumento")).toLongLong();
    if (type == 0)
        return missing("Tipo Documento");
    if (mdlDocumenti::fnNeedsHolder(type) &&
        document.value(QStringLiteral("IDIntestatario")).toLongLong() == 0)
        return missing("Intestatario");
    if (document.value(QStringLiteral("IDTipoPagamento")).toLongLong() == 0)
        return missing("Tipo Pagamento");
    const QString number = boxText("txtNumero");
    if (!mdlNumber::fnIsNumeric(number) || number.toLongLong() <= 0)
        return missing("Numero");
    // The year of the duplicate check and the date of the cash movement: a document has one.
    const QDate date = mdlNumber::fnTypedDate(boxText("txtData"));
    if (boxText("txtData").isEmpty())
        return missing("Data");
    if (!date.isValid()) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")),
                                   labelText(QStringLiteral("Data")));
        return false;
    }
    const qint64 self = Operation() == EditState::Modifying ? currentKey() : 0;
    // A proposed number taken meanwhile moves on when the save takes it; any other is refused
    // before the confirmation.
    if (!numberProposed() && mdlProgressivi::fnNumberTaken(type, number.toLongLong(), date, self)) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Documento Duplicato")));
        return false;
    }
    // What a definitive document wrote is not written twice: it is not saved again.
    if (self != 0 && mdlDocumenti::fnIsDefinitive(self)) {
        MessagePresenter::current().present(
            MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
            mdlLanguage::fnButton(QStringLiteral("Salva")),
            ScreenTexts(Section).text(QStringLiteral("Documento Definitivo")));
        return false;
    }
    return true;
}

// The number shown is the one the program proposed for the new document, not one typed.
bool frmDocumentiFiscali::numberProposed() const
{
    return Operation() == EditState::Adding && m_proposed != 0 &&
           boxText("txtNumero").toLongLong() == m_proposed;
}

// Inside the save's transaction, before the document's record: a new document takes its
// number, and shows the one it took when its proposal had been taken meanwhile.
bool frmDocumentiFiscali::takeNumber()
{
    m_numberRefusal = mdlProgressivi::Refusal::None;
    if (Operation() != EditState::Adding)
        return true;
    const bool proposed = numberProposed();
    const mdlProgressivi::TakenNumber taken = mdlProgressivi::fnTakeNumber(
        dcMain()->value(QStringLiteral("IDTipoDocumento")).toLongLong(),
        mdlNumber::fnTypedDate(boxText("txtData")), boxText("txtNumero").toLongLong(), proposed, 0);
    m_numberRefusal = taken.refusal;
    if (taken.refusal != mdlProgressivi::Refusal::None)
        return false;
    if (proposed)
        m_proposed = taken.number;
    fnSetValue(QStringLiteral("lNumero"), taken.number);
    setText("txtNumero", QString::number(taken.number));
    return true;
}

// A save refused for a number typed by hand that another document took meanwhile, or for a
// table another terminal changed: the user hears which.
bool frmDocumentiFiscali::explainRefusal()
{
    if (m_numberRefusal == mdlProgressivi::Refusal::Taken) {
        m_numberRefusal = mdlProgressivi::Refusal::None;
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Documento Duplicato")));
        return true;
    }
    return explainTableChange();
}

// The discount, already a positive amount to the cent, takes at most the whole of the rows; the
// amount due is worked out again from the very discount that is stored.
bool frmDocumentiFiscali::checkDiscount()
{
    // No discount is always allowed, even on a refund whose rows total less than 0.
    const Money discount = Money::fromText(boxText("txtSconto")).value_or(Money());
    if (discount > Money() && discount > mdlDocumenti::fnTotals(fnLines(), Money()).gross) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")),
                                   labelText(QStringLiteral("Sconto")));
        if (QWidget *discountBox = box(QStringLiteral("txtSconto")))
            discountBox->setFocus();
        return false;
    }
    fnCalculateTotals();
    return true;
}

mdlDocumenti::Document frmDocumentiFiscali::documentShown(qint64 key) const
{
    const RecordSource &document = *dcMain();
    return {.key = key,
            .type = document.value(QStringLiteral("IDTipoDocumento")).toLongLong(),
            .typeDescription = boxText("cmbTipoDocumento"),
            .number = boxText("txtNumero").toLongLong(),
            .date = mdlNumber::fnTypedDate(boxText("txtData")),
            .holder = document.value(QStringLiteral("IDIntestatario")).toLongLong(),
            .payment = document.value(QStringLiteral("IDTipoPagamento")).toLongLong(),
            .due = m_totals.due()};
}

// Inside the save's transaction, after the document's record: the number checked again, the
// rows, the table's bill and, for a document saved definitive now, stock and cash.
bool frmDocumentiFiscali::writeDocument(qint64 key)
{
    m_committed.reset();
    const mdlDocumenti::Document document = documentShown(key);
    const bool isNew = Operation() == EditState::Adding;
    if (mdlProgressivi::fnNumberTaken(document.type, document.number, document.date, key))
        return false;
    const QList<mdlDocumenti::Line> lines = fnLines();
    if (!mdlDocumenti::fnWriteRows(key, lines))
        return false;
    qint64 waiter = 0;
    qint64 table = 0;
    m_tableMove = mdlTavoli::MoveResult();
    if (isNew && m_tavolo != 0) {
        const qint64 found =
            mdlDocumenti::fnIssueBill(m_tavolo, m_tableRead, lines, nullptr, &m_tableMove);
        if (found == -2)
            return false;
        if (found == -1)
            m_tableMove = mdlTavoli::MoveResult(); // no table to bill: nothing to explain
        if (found >= 0) {
            waiter = found;
            table = m_tavolo;
        }
    }
    const bool definitive = dcMain()->value(QStringLiteral("bDefinitivo")).toBool();
    const bool cash =
        definitive && mdlDocumenti::fnEffect(document.type) != mdlDocumenti::Effect::None;
    if (definitive) {
        const ScreenTexts texts(Section);
        if (!mdlDocumenti::fnWriteDefinitiveEffects(document, lines, waiter,
                                                    texts.text(QStringLiteral("Carico")),
                                                    texts.text(QStringLiteral("Scarico"))))
            return false;
    }
    m_committed = Committed{.isNew = isNew,
                            .type = document.type,
                            .number = document.number,
                            .table = table,
                            .cash = cash,
                            .key = key};
    return true;
}

// Once the save is committed: the floor plan's table and the cash book.
void frmDocumentiFiscali::afterCommit(qint64 key)
{
    const std::optional<Committed> saved = m_committed;
    m_committed.reset();
    if (!saved || saved->key != key) {
        fnListItems(currentKey()); // a deletion: the list follows the record shown now
        showAddress();
        return;
    }
    if (saved->table != 0) {
        if (m_host)
            m_host->fnRefreshTavolo(saved->table);
        m_tavolo = 0;
    }
    // An open cash book hears of the movement from the change notifier.
    fnListItems(key);
    showAddress();
    fnRefreshButtons();
}

void frmDocumentiFiscali::fnRefreshButtons()
{
    RecordEditor::fnRefreshButtons();
    if (!m_rows)
        return; // called while the framework builds the screen
    const bool editing = Operation() != EditState::Idle;
    m_panel->setButtonsEnabled(editing);
    // A definitive document is closed: shown, printed, not modified.
    if (!editing && dcMain()->hasCurrent() &&
        dcMain()->value(QStringLiteral("bDefinitivo")).toBool())
        button(QStringLiteral("Modifica"))->setButtonEnabled(false);
}
