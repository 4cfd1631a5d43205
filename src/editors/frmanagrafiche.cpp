/*
 * Builds the editor definition for the tblAnagrafiche table in two uses: the full registry screen
 * and a dialog that only adds. fields() lays out the card's boxes and their checks. fnDefinition
 * adds the grid, searches, filter and prints, and the save and delete steps; these call
 * checkVatNumber, warnOfDuplicate, fnWhyNotDeletable and a delete on tblDestinatari. Both prints
 * fill the same 25 slots: cardValues fills them from the card for the current record, and
 * fnListSlots names the fields to fill for every record. fnOfferMunicipalities attaches completers
 * to the town and birth-place boxes of an editor already built, and skips any box it cannot find.
 */
#include "frmanagrafiche.h"

#include "data/mdldatabase.h"
#include "printing/mdlprint.h"
#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "settings/taxcodes.h"
#include "widgets/municipalitycompleter.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>

namespace {

// The table name is shared by the definition, both printouts and the duplicate query, so it is set
// once here.
const QString People = QStringLiteral("tblAnagrafiche");
// Used both as the screen's name and as the ScreenTexts section that the delete-refusal reasons
// are read from.
const QString Section = QStringLiteral("frmAnagrafiche");

// Accepts exactly five characters that are all digits: "00184" passes, while "0018" (four
// characters) and "0018a" (a letter) fail.
bool isPostcode(const QString &text)
{
    if (text.size() != 5)
        return false;
    for (const QChar c : text) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

// Only looks for an '@', so "a@" passes and "abc" fails; it is set on the screen's e-mail box
// only.
bool isMailAddress(const QString &text)
{
    return text.contains(QLatin1Char('@'));
}

// The last two numbers of each fnTextField call are the card's row and column, with 0 for the left
// column and 1 for the right. The two uses differ in three things only: the category is required,
// the e-mail is checked and linked, and the phones get the "Phone" tag, all on the screen alone.
QList<EditorField> fields(frmAnagrafiche::Use use)
{
    const bool screen = use == frmAnagrafiche::Use::Screen;
    // An empty tag leaves the dialog's three phone boxes without the "Phone" tag.
    const QString phoneTag = screen ? QStringLiteral("Phone") : QString();
    using Kind = EditorField::Kind;
    // The checks run in this order: category, surname, postcode, date of birth, e-mail.
    QList<EditorField> list;
    list << fnTextField(QStringLiteral("sCodiceInterno"), QStringLiteral("Codice Interno"),
                        QStringLiteral("Serial"), 10, 1, 0);
    EditorField category =
        fnLookupField(QStringLiteral("IDCategoria"), QStringLiteral("cmbCategoria"),
                      QStringLiteral("Categoria"), QStringLiteral("tblCategorie"), 2, 0);
    // Required only on the screen: in the dialog the caller may set the category itself through
    // prCategoria.
    if (screen)
        category.check = EditorField::Check::Required;
    list << category;
    list << fnLookupField(QStringLiteral("IDTitolo"), QStringLiteral("cmbTitolo"),
                          QStringLiteral("Titolo"), QStringLiteral("tblTitoli"), 3, 0);
    EditorField surname = fnTextField(QStringLiteral("sCognomeRS"), QStringLiteral("CognomeRS"),
                                      QStringLiteral("Standard"), 60, 4, 0);
    surname.bold = true;
    surname.check = EditorField::Check::Required;
    list << surname;
    EditorField name = fnTextField(QStringLiteral("sNome"), QStringLiteral("Nome"),
                                   QStringLiteral("Standard"), 60, 5, 0);
    name.bold = true;
    list << name;
    list << fnTextField(QStringLiteral("sIndirizzo"), QStringLiteral("Indirizzo"),
                        QStringLiteral("Standard"), 50, 6, 0);
    list << fnTextField(QStringLiteral("sCitta"), QStringLiteral("Citta"),
                        QStringLiteral("Standard"), 30, 7, 0);
    EditorField postcode = fnTextField(QStringLiteral("sCap"), QStringLiteral("Cap"),
                                       QStringLiteral("Integer"), 5, 8, 0);
    postcode.centred = true;
    // The "Integer" tag governs typing, while isPostcode decides what is accepted, so an empty or
    // four-digit value is refused here.
    postcode.accepts = isPostcode;
    list << postcode;
    // The province, region and nation boxes have no tag.
    list << fnTextField(QStringLiteral("sProvincia"), QStringLiteral("Provincia"), QString(), 30, 9,
                        0);
    list << fnTextField(QStringLiteral("sRegione"), QStringLiteral("Regione"), QString(), 30, 10,
                        0);
    list << fnTextField(QStringLiteral("sNazione"), QStringLiteral("Nazione"), QString(), 30, 11,
                        0);
    // Where the person's electronic invoices go, checked as the exchange system checks them.
    EditorField country = fnTextField(QStringLiteral("sPaese"), QStringLiteral("Paese"),
                                      QStringLiteral("UCase"), 2, 12, 0);
    country.centred = true;
    // The country code, the recipient code and the certified mail use mdlTaxCodes' checks rather
    // than the local isMailAddress, and they apply in both uses.
    country.accepts = mdlTaxCodes::fnIsTwoLetters;
    EditorField recipient =
        fnTextField(QStringLiteral("sCodiceDestinatario"), QStringLiteral("Codice Destinatario"),
                    QStringLiteral("UCase"), 7, 13, 0);
    recipient.accepts = mdlTaxCodes::fnIsRecipientCode;
    EditorField certifiedMail = fnTextField(QStringLiteral("sPEC"), QStringLiteral("PEC"),
                                            QStringLiteral("Http"), 100, 14, 0);
    certifiedMail.accepts = mdlTaxCodes::fnIsMailAddress;
    // These three go after the nation box in the list, but their own row numbers, 12 to 14, set
    // where they are placed.
    list << country << recipient << certifiedMail;

    // The right column: birth and tax data.
    list << EditorField{.field = QStringLiteral("sSesso"),
                        .box = QStringLiteral("cmbSesso"),
                        .labelKey = QStringLiteral("Sesso"),
                        .kind = Kind::Lookup,
                        .entries = {QString(), QStringLiteral("M"), QStringLiteral("F")},
                        .row = 1,
                        .column = 1};
    list << EditorField{.field = QStringLiteral("dtDataDiNascita"),
                        .box = QStringLiteral("txtDataDiNascita"),
                        .labelKey = QStringLiteral("Data di nascita"),
                        .kind = Kind::Date,
                        .maxLength = 10,
                        .row = 2,
                        .column = 1};
    list << EditorField{.field = QStringLiteral("bNascitaEstero"),
                        .box = QStringLiteral("chkNascitaEstero"),
                        .labelKey = QStringLiteral("Nascita Estero"),
                        .kind = Kind::Check,
                        .row = 3,
                        .column = 1};
    list << fnTextField(QStringLiteral("sLuogoDiNascita"), QStringLiteral("Luogo di nascita"),
                        QStringLiteral("Standard"), 30, 4, 1);
    EditorField taxCode =
        fnTextField(QStringLiteral("sCodiceFiscale"), QStringLiteral("Codice Fiscale"),
                    QStringLiteral("CodFisc"), 16, 5, 1);
    // The typed text first passes through fnCode, so the check judges the code in the form fnCode
    // gives it rather than as it was typed.
    taxCode.accepts = [](const QString &typed) {
        return mdlTaxCodes::fnIsTaxCode(mdlTaxCodes::fnCode(typed));
    };
    list << taxCode;
    list << fnTextField(QStringLiteral("sPartitaIVA"), QStringLiteral("Partita IVA"),
                        QStringLiteral("CodFisc"), 24, 6, 1);
    // Given row 15 and then hidden, so the column keeps its place under the VAT data while the
    // value stays bound to the record.
    EditorField chamber = fnTextField(QStringLiteral("sCCIAA"), QStringLiteral("CCIAA"),
                                      QStringLiteral("Integer"), 10, 15, 1);
    chamber.hidden = true;
    list << chamber;
    list << fnTextField(QStringLiteral("sRegistroIVA"), QStringLiteral("Registro IVA"),
                        QStringLiteral("Integer"), 10, 7, 1);

    // Contacts, under the tax data.
    EditorField mail = fnTextField(QStringLiteral("sEMail"), QStringLiteral("E-Mail"),
                                   QStringLiteral("Http"), 70, 8, 1);
    EditorField web = fnTextField(QStringLiteral("sSitoWeb"), QStringLiteral("Sito Web"),
                                  QStringLiteral("Http"), 100, 9, 1);
    // The mail check and both link prefixes exist only on the screen, so in the dialog any text is
    // accepted in sEMail.
    if (screen) {
        mail.accepts = isMailAddress;
        mail.linkPrefix = QStringLiteral("mailto:");
        web.linkPrefix = QStringLiteral("http://");
    }
    list << mail << web;
    list << fnTextField(QStringLiteral("sTelefono"), QStringLiteral("Telefono"), phoneTag, 30, 10,
                        1);
    list << fnTextField(QStringLiteral("sTelefax"), QStringLiteral("Telefax"), phoneTag, 30, 11, 1);
    list << fnTextField(QStringLiteral("sCellulare"), QStringLiteral("Cellulare"), phoneTag, 30, 12,
                        1);
    list << EditorField{.field = QStringLiteral("sNote"),
                        .box = QStringLiteral("txtNote"),
                        .labelKey = QStringLiteral("Note"),
                        .kind = Kind::MultiLine,
                        .tag = QStringLiteral("Standard"),
                        .maxLength = 255,
                        .row = 16, // under everything, beside the electronic invoices' data
                        .column = 1};
    return list;
}

// The card as the screen shows it, in the print table's 25 slots: the title and the category
// as their texts.
QVariantList cardValues(const RecordEditor &editor)
{
    // Every slot is read from the current record except slots 3 and 4, which take the text that
    // the title and category combos show, so the print gets a readable text instead of a stored
    // id. Slots 0 and 1 both hold IDAnagrafica, the same as in fnListSlots.
    const RecordSource &person = *editor.dcMain();
    const auto value = [&person](const char *field) {
        return person.value(QString::fromLatin1(field));
    };
    const auto shown = [&editor](const char *box) {
        // The cast assumes that the named box is a QComboBox.
        return static_cast<QComboBox *>(editor.box(QString::fromLatin1(box)))->currentText();
    };
    return {value("IDAnagrafica"),
            value("IDAnagrafica"),
            value("sCodiceInterno"),
            shown("cmbTitolo"),
            shown("cmbCategoria"),
            value("sCognomeRS"),
            value("sNome"),
            value("sIndirizzo"),
            value("sCitta"),
            value("sCap"),
            value("sProvincia"),
            value("sRegione"),
            value("sTelefono"),
            value("sTelefax"),
            value("sCellulare"),
            value("sEMail"),
            value("sSitoWeb"),
            value("sSesso"),
            value("dtDataDiNascita"),
            value("sLuogoDiNascita"),
            value("sCodiceFiscale"),
            value("sPartitaIVA"),
            value("sCCIAA"),
            value("sRegistroIVA"),
            value("sNote")};
}

} // namespace

// Must match cardValues slot for slot. The empty names at slots 3 and 4 stand where the card puts
// the title and category texts, so a list print leaves those slots empty.
QStringList frmAnagrafiche::fnListSlots()
{
    return {QStringLiteral("IDAnagrafica"),
            QStringLiteral("IDAnagrafica"),
            QStringLiteral("sCodiceInterno"),
            QString(),
            QString(),
            QStringLiteral("sCognomeRS"),
            QStringLiteral("sNome"),
            QStringLiteral("sIndirizzo"),
            QStringLiteral("sCitta"),
            QStringLiteral("sCap"),
            QStringLiteral("sProvincia"),
            QStringLiteral("sRegione"),
            QStringLiteral("sTelefono"),
            QStringLiteral("sTelefax"),
            QStringLiteral("sCellulare"),
            QStringLiteral("sEMail"),
            QStringLiteral("sSitoWeb"),
            QStringLiteral("sSesso"),
            QStringLiteral("dtDataDiNascita"),
            QStringLiteral("sLuogoDiNascita"),
            QStringLiteral("sCodiceFiscale"),
            QStringLiteral("sPartitaIVA"),
            QStringLiteral("sCCIAA"),
            QStringLiteral("sRegistroIVA"),
            QStringLiteral("sNote")};
}

// Unlike the card print, which covers the current record only, this one covers every record shown.
EditorPrintout frmAnagrafiche::fnListPrintout(const QString &reportFile)
{
    return {.reportFile = reportFile,
            .printTable = People,
            .prefix = QStringLiteral("ANA"),
            .slotFields = fnListSlots(),
            .writer = &mdlPrint::fnStoreAnagrafica,
            .scope = EditorPrintout::Scope::EveryRecord};
}

namespace {

// True when a row of table has one of fields equal to the person.
bool pointedToBy(const QString &table, const QStringList &fields, qint64 person)
{
    // For fields {IDAnagrafica, IDCameriere} on tblMovimentiCassa this builds "SELECT 1 FROM
    // tblMovimentiCassa WHERE IDAnagrafica = ? OR IDCameriere = ? LIMIT 1". The table and field
    // names are joined into the text, and only the person is bound.
    QStringList tests;
    for (const QString &field : fields)
        tests << field + QStringLiteral(" = ?");
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE ") +
                  tests.join(QStringLiteral(" OR ")) + QStringLiteral(" LIMIT 1"));
    // Binds one value for each "?", which is the same person every time.
    for (qsizetype i = 0; i < fields.size(); ++i)
        query.addBindValue(person);
    // A query that cannot run refuses the delete too: better kept than pointed to.
    return !query.exec() || query.next();
}

// The duplicate-name warning, on a new person only; it never stops the save.
bool warnOfDuplicate(RecordEditor &editor)
{
    // Only an insert is checked, so editing an existing person never warns.
    if (editor.Operation() != EditState::Adding)
        return true;
    // The names are read from the boxes as typed, because the record does not hold them until the
    // save.
    const auto typed = [&editor](const char *box) {
        return static_cast<QLineEdit *>(editor.box(QString::fromLatin1(box)))->text();
    };
    const QString warning =
        frmAnagrafiche::fnDuplicateWarning(typed("txtCognomeRS"), typed("txtNome"));
    if (!warning.isEmpty())
        MessagePresenter::current().present(MessagePresenter::Icon::Exclamation,
                                            MessagePresenter::Buttons::Ok,
                                            mdlLanguage::ProgramTitle, warning);
    // Always returns true: the warning only informs, and the save goes on after OK.
    return true;
}

// An Italian VAT number has its check digit; a foreign one is taken as it is written.
bool checkVatNumber(RecordEditor &editor)
{
    const auto typed = [&editor](const char *box) {
        return static_cast<QLineEdit *>(editor.box(QString::fromLatin1(box)))->text();
    };
    // An empty country counts as Italian here, because the check below skips only a country that
    // is set and is not "IT".
    const QString country = mdlTaxCodes::fnCode(typed("txtPaese"));
    const QString vatNumber = mdlTaxCodes::fnVatNumberOf(typed("txtPartitaIVA"));
    // Accepted when there is no VAT number, when the country is foreign, or when fnIsVatNumber
    // passes. For example, "FR" with any number passes, while an empty or "IT" country with a
    // number that fails the check is refused.
    if (vatNumber.isEmpty() || (!country.isEmpty() && country != QLatin1String("IT")) ||
        mdlTaxCodes::fnIsVatNumber(vatNumber))
        return true;
    // The message names the field by its label on the screen, and focus then moves to the box so
    // the user can correct it.
    mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")),
                               editor.labelText(QStringLiteral("Partita IVA")));
    editor.box(QStringLiteral("txtPartitaIVA"))->setFocus();
    return false;
}

} // namespace

// The tables are checked in array order and the first that points to the person gives the reason.
// A person with both documents and tables therefore gets "Con Documenti". Because pointedToBy also
// answers true when its query fails, a failing query refuses the delete with that table's reason.
QString frmAnagrafiche::fnWhyNotDeletable(qint64 person)
{
    const struct
    {
        const char *table;
        QStringList fields;
        const char *reason;
    } pointers[] = {
        {"tblDocumentiFiscali", {QStringLiteral("IDIntestatario")}, "Con Documenti"},
        {"tblMovimentiCassa",
         {QStringLiteral("IDAnagrafica"), QStringLiteral("IDCameriere")},
         "Con Movimenti"},
        {"tblTavoli",
         {QStringLiteral("IDCameriere"), QStringLiteral("IDOccupato"),
          QStringLiteral("IDPrenotato")},
         "Con Tavoli"},
        {"tblOrdinazioni", {QStringLiteral("IDOccupato")}, "Con Ordinazioni"},
    };
    for (const auto &pointer : pointers) {
        // Each reason key is looked up as a screen text in Section, so the user sees the text for
        // the current language.
        if (pointedToBy(QString::fromLatin1(pointer.table), pointer.fields, person))
            return ScreenTexts(Section).text(QString::fromLatin1(pointer.reason));
    }
    return QString();
}

QString frmAnagrafiche::fnDuplicateWarning(const QString &surname, const QString &name)
{
    // Compared as people read them: "rossi" is "Rossi"; no first name matches no first name.
    const mdlDatabase::Condition sameSurname =
        mdlDatabase::fnTextEquals(People, QStringLiteral("sCognomeRS"), surname);
    // With no first name the condition matches both NULL and '' and binds nothing. Otherwise it
    // compares through fnTextEquals, like the surname.
    const mdlDatabase::Condition sameName =
        name.isEmpty() ? mdlDatabase::Condition{QStringLiteral("COALESCE(sNome, '') = ''"), {}}
                       : mdlDatabase::fnTextEquals(People, QStringLiteral("sNome"), name);
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT sCodiceInterno, sCognomeRS, sNome, sIndirizzo, sCap, "
                                 "sCitta FROM tblAnagrafiche WHERE ") +
                  sameSurname.sql + QStringLiteral(" AND ") + sameName.sql +
                  QStringLiteral(" ORDER BY IDAnagrafica LIMIT 1"));
    // The bind values follow the SQL pieces in order: the surname's first, then the name's.
    for (const QVariant &value : sameSurname.values + sameName.values)
        query.addBindValue(value);
    // A failed query gives no warning, the same as finding no match.
    if (!query.exec() || !query.next())
        return QString();
    const auto at = [&query](int column) { return query.value(column).toString(); };
    // The text is the "Nominativo" message, then "[code]" on its own line only when sCodiceInterno
    // is set, then "surname name", the address, and "postcode town".
    QString text = mdlLanguage::fnMessage(QStringLiteral("Nominativo")) + QLatin1Char('\n');
    if (!at(0).isEmpty())
        text += QLatin1Char('[') + at(0) + QStringLiteral("]\n");
    text += at(1) + QLatin1Char(' ') + at(2) + QLatin1Char('\n') + at(3) + QLatin1Char('\n') +
            at(4) + QLatin1Char(' ') + at(5);
    return text;
}

EditorDefinition frmAnagrafiche::fnDefinition(Use use)
{
    const bool screen = use == Use::Screen;
    EditorDefinition definition;
    definition.screenName = screen ? Section : QStringLiteral("frmAnagraficheModal");
    definition.table = People;
    definition.keyField = QStringLiteral("IDAnagrafica");
    definition.icon = QStringLiteral("gifAnagrafiche.gif");
    definition.fields = fields(use);
    // Persons as people look them up: by surname and first name.
    definition.query = {.orderBy = mdlDatabase::fnOrderBy(
                            People, {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")})};
    // The duplicate warning runs only after the VAT check passes, so a save that the check refuses
    // never shows it.
    definition.steps.validate = [](RecordEditor &editor) {
        return checkVatNumber(editor) && warnOfDuplicate(editor);
    };
    // The dialog returns here, before help, the grid, prints, searches, the filter, actions and
    // the delete steps, so it gets none of them.
    if (!screen) {
        // Only ever a new person: no other record is read, and nothing is carried over from
        // one (the caller gives the category).
        definition.buttons = {.moves = false, .prints = false, .bar = false};
        // "1 = 0" reads no rows, and clearing keptOnNew on every field makes each new record start
        // blank.
        definition.query = {.where = QStringLiteral("1 = 0")};
        for (EditorField &field : definition.fields)
            field.keptOnNew = false;
        return definition;
    }
    definition.helpPage = QStringLiteral("anagrafiche.html");
    definition.gridFields = {QStringLiteral("IDAnagrafica"), QStringLiteral("sCodiceInterno"),
                             QStringLiteral("sCognomeRS"),   QStringLiteral("sNome"),
                             QStringLiteral("sCitta"),       QStringLiteral("sTelefono"),
                             QStringLiteral("sTelefax"),     QStringLiteral("sCellulare"),
                             QStringLiteral("sEMail"),       QStringLiteral("sSitoWeb")};
    // Index 9 counts from 0 through gridFields: IDAnagrafica is 0 and sSitoWeb is 9.
    definition.gridStretchColumn = 9; // the web site: names are shown whole
    definition.cardScrolls = true;    // the card is long: the grid keeps its rows under it
    // The current-record print takes its slots from cardValues, while the list action below uses
    // fnListPrintout and fnListSlots.
    definition.printout = {.reportFile = QStringLiteral("direcciones.lst"),
                           .printTable = People,
                           .prefix = QStringLiteral("ANA"),
                           .writer = &mdlPrint::fnStoreAnagrafica,
                           .scope = EditorPrintout::Scope::CurrentRecord,
                           .currentValues = cardValues};
    definition.searches = {
        {.field = QStringLiteral("sCodiceInterno"), .labelKey = QStringLiteral("Codice Interno")},
        {.field = QStringLiteral("sCognomeRS"), .labelKey = QStringLiteral("CognomeRS")},
        {.field = QStringLiteral("sNome"), .labelKey = QStringLiteral("Nome")},
    };
    // Filters the shown persons by IDCategoria. The combo lists tblCategorie by sDescrizione and
    // shows that text.
    definition.filter = {
        .field = QStringLiteral("IDCategoria"),
        .box = QStringLiteral("cmbOrdCategoria"),
        .labelKey = QStringLiteral("Filtro"),
        .lookup = {.table = QStringLiteral("tblCategorie"),
                   .orderBy = mdlDatabase::fnOrderBy(QStringLiteral("tblCategorie"),
                                                     {QStringLiteral("sDescrizione")})},
        .lookupText = {QStringLiteral("sDescrizione")}};
    definition.actions = {
        {.name = QStringLiteral("StampaLista"),
         .run =
             [](RecordEditor &editor) {
                 // The keyboard modifiers are read at the moment of the click and passed on to
                 // fnPrint.
                 editor.fnPrint(fnListPrintout(QStringLiteral("lista_direcciones.lst")),
                                QGuiApplication::queryKeyboardModifiers());
             }},
    };
    // The delete is checked against fnWhyNotDeletable, which gives a non-empty reason when another
    // record still points to the person.
    definition.steps.refuseDelete = &fnWhyNotDeletable;
    // A stored mail's recipient goes with the person, in the same transaction: left behind it
    // would name whoever takes the key next.
    definition.steps.beforeDelete = [](qint64 person) {
        // Returns the result of exec, so a failed delete of the recipients is reported to the
        // delete step.
        QSqlQuery recipients(mdlDatabase::fnMainDatabase());
        recipients.prepare(QStringLiteral("DELETE FROM tblDestinatari WHERE IDAnagrafica = ?"));
        recipients.addBindValue(person);
        return recipients.exec();
    };
    return definition;
}

frmAnagrafiche::frmAnagrafiche(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{
    // Called after the base constructor, once the boxes it looks up exist.
    fnOfferMunicipalities(*this);
}

void frmAnagrafiche::fnOfferMunicipalities(RecordEditor &editor)
{
    // The town offers the municipalities as they are typed, and fills its postcode, province
    // and region; the place of birth offers them too, and a foreign state ticks "born abroad".
    if (auto *town = qobject_cast<QLineEdit *>(editor.box(QStringLiteral("txtCitta")))) {
        auto *places = new MunicipalityCompleter(town);
        // Passing the editor as the context object ends the connection when the editor is
        // destroyed.
        connect(places, &MunicipalityCompleter::chosen, &editor,
                [&editor](const mdlComuni::Comune &place) {
                    // A chosen municipality overwrites all four fields, including a postcode typed
                    // earlier.
                    editor.fnSetValue(QStringLiteral("sCitta"), place.sComune);
                    editor.fnSetValue(QStringLiteral("sCap"), place.sCap);
                    editor.fnSetValue(QStringLiteral("sProvincia"), place.sProvincia);
                    editor.fnSetValue(QStringLiteral("sRegione"), place.sRegione);
                });
    }
    if (auto *birth = qobject_cast<QLineEdit *>(editor.box(QStringLiteral("txtLuogoDiNascita")))) {
        auto *places = new MunicipalityCompleter(birth);
        connect(places, &MunicipalityCompleter::chosen, &editor,
                [&editor](const mdlComuni::Comune &place) {
                    editor.fnSetValue(QStringLiteral("sLuogoDiNascita"), place.sComune);
                    // Set from isForeignState either way, so choosing an Italian municipality
                    // after a foreign one clears the tick.
                    editor.fnSetValue(QStringLiteral("bNascitaEstero"), place.isForeignState());
                });
    }
}
