/*
 * Runs the menu-item screen on the generic RecordEditor, which is driven by the definition
 * fnDefinition builds: fields and their layout, grid, card printout, searches, class filter,
 * actions and the save and delete steps. Around a save, codesAreFree refuses duplicate codes and
 * writeOpeningStock turns a new item's typed stocks into warehouse loads. Before a delete,
 * fnWhyNotDeletable refuses items with movements and clearPointers detaches set-menu and order
 * rows. The constructor ties the stock situation and the picture to the current record and to
 * typing. fnPrintInventory fills the print database in one transaction and then runs the inventory
 * report.
 */
#include "frmvocimenu.h"

#include "data/changenotifier.h"
#include "data/mdldatabase.h"
#include "mdlmagazzino.h"
#include "printing/mdlprint.h"
#include "printing/mdlreport.h"
#include "settings/itemdata.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/money.h"
#include "settings/quantity.h"
#include "settings/screentexts.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// The table behind the editor; it is also used for the duplicate lookup, the printouts and the
// change following.
const QString Items = QStringLiteral("tblVociDiMenu");
const QString Section = frmVociMenu::ScreenName;

// The three stock boxes followed by the minimum: showSituation adds the first three and subtracts
// the fourth by position, so the minimum must stay last.
const QStringList StockBoxes = {QStringLiteral("txtScorta1"), QStringLiteral("txtScorta2"),
                                QStringLiteral("txtScorta3"), QStringLiteral("txtMinima")};

// The pictures the "Apri" button offers.
const QString PictureFilter = QStringLiteral(
    "Immagini (*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.png;*.gif;*.tif;*.tiff)|"
    "*.bmp;*.dib;*.jpg;*.jpeg;*.jpe;*.png;*.gif;*.tif;*.tiff|"
    "Bitmap (*.bmp;*.dib)|*.bmp;*.dib|JPEG (*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe|"
    "PNG (*.png)|*.png|Compuserve GIF (*.gif)|*.gif|TIFF (*.tif;*.tiff)|*.tif;*.tiff");

// A stored quantity, or one still as typed ("2,5") in a record being written.
Quantity number(const QVariant &value)
{
    // Text is parsed as typed, and text that does not parse becomes a default Quantity, so a
    // half-typed box counts as no stock rather than failing.
    if (value.typeId() == QMetaType::QString)
        return Quantity::fromText(value.toString()).value_or(Quantity());
    return Quantity::fromStored(value);
}

// Total stock less the minimum: negative when the item is under its minimum.
Quantity situationOf(const RecordSource &item)
{
    // Example: stocks 5, 2 and 0 with a minimum of 10 give 7 - 10 = -3, which shows in red.
    Quantity total;
    for (int w = 1; w <= mdlMagazzino::Warehouses; ++w)
        total += number(item.value(mdlMagazzino::fnStockField(w)));
    return total - number(item.value(QStringLiteral("dMinima")));
}

// The box name comes from the field with its first letter replaced by "txt", so "dScorta1" gives
// "txtScorta1" and "dMinima" gives "txtMinima", the names StockBoxes expects. Column 1 is the
// right column.
EditorField quantity(const QString &field, const QString &labelKey, int row, bool onlyNew)
{
    return {.field = field,
            .box = QStringLiteral("txt") + field.mid(1),
            .labelKey = labelKey,
            .kind = EditorField::Kind::Number,
            .tag = QStringLiteral("Currency"),
            .maxLength = 6,
            .check = EditorField::Check::NumberOrEmpty,
            .onlyNew = onlyNew,
            .row = row,
            .column = 1};
}

// Each field's row and column place it in the editor's grid. The left column holds rows 1 to 8,
// and the right column holds the stocks at rows equal to their warehouse number, then the minimum
// at 4, the situation at 5, the path at 6 and the picture at 8.
QList<EditorField> fields()
{
    // The checks run in this order: description, then price (the codes are checked after).
    QList<EditorField> list;
    list << fnTextField(QStringLiteral("sCodiceInterno"), QStringLiteral("Codice Interno"),
                        QStringLiteral("Serial"), 10, 1, 0);
    list << fnTextField(QStringLiteral("sCodiceABarre"), QStringLiteral("Codice a Barre"),
                        QStringLiteral("Integer"), 13, 2, 0);
    EditorField description =
        fnTextField(QStringLiteral("sDescrizione"), QStringLiteral("Descrizione"),
                    QStringLiteral("Standard"), 50, 3, 0);
    description.bold = true;
    description.check = EditorField::Check::Required;
    list << description;
    list << fnLookupField(QStringLiteral("IDClasse"), QStringLiteral("cmbClasse"),
                          QStringLiteral("Classe"), QStringLiteral("tblClassi"), 4, 0,
                          QStringLiteral("sDescrizione"));
    list << EditorField{.field = QStringLiteral("dPrezzo"),
                        .box = QStringLiteral("txtPrezzo"),
                        .labelKey = QStringLiteral("Prezzo"),
                        .kind = EditorField::Kind::Money,
                        .tag = QStringLiteral("Currency"),
                        .maxLength = 9,
                        .check = EditorField::Check::NumberOrEmpty,
                        .row = 5};
    list << fnLookupField(QStringLiteral("IDAliquotaIVA"), QStringLiteral("cmbAliquotaIVA"),
                          QStringLiteral("Aliquota IVA"), QStringLiteral("tblAliquoteIVA"), 6, 0,
                          QStringLiteral("dPercentuale"));
    list << fnLookupField(QStringLiteral("IDUnitaDiMisura"), QStringLiteral("cmbUnitaDiMisura"),
                          QStringLiteral("Unita di Misura"), QStringLiteral("tblUnitaDiMisura"), 7,
                          0, QStringLiteral("sAbbreviazione"));
    list << EditorField{.field = QStringLiteral("sIngredienti"),
                        .box = QStringLiteral("txtIngredienti"),
                        .labelKey = QStringLiteral("Ingredienti"),
                        .kind = EditorField::Kind::MultiLine,
                        .tag = QStringLiteral("Standard"),
                        .maxLength = 255,
                        .row = 8};

    // The right column: the stock block and the picture.
    for (int w = 1; w <= mdlMagazzino::Warehouses; ++w) {
        // The stocks are passed onlyNew and the minimum is not, which matches writeOpeningStock
        // turning stocks into loads only when an item is added.
        list << quantity(mdlMagazzino::fnStockField(w),
                         QStringLiteral("Scorta ") + QString::number(w), w, true);
    }
    list << quantity(QStringLiteral("dMinima"), QStringLiteral("Minima"), 4, false);
    // A computed box bound to no field: it shows the stored situation and is empty when no record
    // is current.
    list << EditorField{.box = QStringLiteral("txtSituazione"),
                        .labelKey = QStringLiteral("Situazione"),
                        .kind = EditorField::Kind::Computed,
                        .bold = true,
                        .compute =
                            [](const RecordSource &item) {
                                return item.hasCurrent() ? situationOf(item).text() : QString();
                            },
                        .row = 5,
                        .column = 1};
    list << fnTextField(QStringLiteral("sImmagine"), QStringLiteral("Immagine"),
                        QStringLiteral("Dir"), 255, 6, 1);
    // The same field as the path box above, shown a second time as a picture.
    list << EditorField{.field = QStringLiteral("sImmagine"),
                        .box = QStringLiteral("imgImmagine"),
                        .labelKey = QStringLiteral("Sub Immagine"),
                        .kind = EditorField::Kind::Picture,
                        .row = 8, // beside the ingredients, the other tall box
                        .column = 1};
    return list;
}

// The item as the card prints it: the texts of class, unit and VAT rate as the combos show them.
QVariantList cardValues(const RecordEditor &editor)
{
    // Builds the 21 values in the same order fnPrintInventory stores its rows through
    // mdlPrint::fnStoreVoce, the printout's writer. The key appears twice, the VAT rate is read
    // back as a number from the combo's text, and the last five are fixed placeholders.
    const RecordSource &item = *editor.dcMain();
    const auto value = [&item](const char *field) {
        return item.value(QString::fromLatin1(field));
    };
    const auto shown = [&editor](const char *box) {
        // These boxes are assumed to be combos; the cast is not checked.
        return static_cast<QComboBox *>(editor.box(QString::fromLatin1(box)))->currentText();
    };
    return {value("IDVoceDiMenu"),
            value("IDVoceDiMenu"),
            value("sCodiceInterno"),
            value("sCodiceABarre"),
            value("sDescrizione"),
            shown("cmbClasse"),
            shown("cmbUnitaDiMisura"),
            mdlNumber::fnToDouble(shown("cmbAliquotaIVA")),
            value("dPrezzo"),
            value("sIngredienti"),
            value("dScorta1"),
            value("dScorta2"),
            value("dScorta3"),
            value("dMinima"),
            situationOf(item).toStored(),
            value("sImmagine"),
            QVariant(),
            0,
            0,
            0,
            0};
}

// Another item with the same code (compared as people read it) refuses the save.
bool codeIsFree(RecordEditor &editor, const QString &field, const QString &box,
                const QString &labelKey)
{
    // Reads the code as typed in the box, not from the record.
    const QString code = static_cast<QLineEdit *>(editor.box(box))->text();
    // An empty code can never be a duplicate.
    if (code.isEmpty())
        return true;
    const mdlDatabase::Condition same = mdlDatabase::fnTextEquals(Items, field, code);
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT 1 FROM tblVociDiMenu WHERE ") + same.sql +
                  QStringLiteral(" AND IDVoceDiMenu <> ? LIMIT 1"));
    for (const QVariant &value : same.values)
        query.addBindValue(value);
    // When adding, key 0 is excluded, so any existing row with the code counts. When editing, the
    // record's own key is excluded, so resaving an unchanged code passes.
    query.addBindValue(editor.Operation() == EditState::Adding
                           ? 0
                           : editor.dcMain()->value(QStringLiteral("IDVoceDiMenu")).toLongLong());
    // Only a query that ran and found no row lets the save go on. A failed query falls through to
    // the duplicate message too.
    if (query.exec() && !query.next())
        return true;
    mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Record Duplicato")),
                               editor.labelText(labelKey) + QStringLiteral(" - ") + code);
    return false;
}

bool codesAreFree(RecordEditor &editor)
{
    // The && stops at the first duplicate, so the barcode is checked only when the internal code
    // is free and at most one message is shown.
    return codeIsFree(editor, QStringLiteral("sCodiceInterno"), QStringLiteral("txtCodiceInterno"),
                      QStringLiteral("Codice Interno")) &&
           codeIsFree(editor, QStringLiteral("sCodiceABarre"), QStringLiteral("txtCodiceABarre"),
                      QStringLiteral("Codice a Barre"));
}

// A new item's opening stock: one load per warehouse that has some, in the save's transaction.
bool writeOpeningStock(RecordEditor &editor, qint64 item)
{
    // Edits never write movements; only an item's first save loads its opening stock.
    if (editor.Operation() != EditState::Adding)
        return true;
    const ScreenTexts texts(Section);
    QList<mdlMagazzino::Movement> loads;
    for (int w = 1; w <= mdlMagazzino::Warehouses; ++w) {
        const Quantity stock = number(editor.dcMain()->value(mdlMagazzino::fnStockField(w)));
        // Zero and negative stocks make no movement. Example: stocks 10, 0 and 4 give two loads,
        // for warehouses 1 and 3.
        if (stock <= Quantity())
            continue;
        loads << mdlMagazzino::Movement{.item = item,
                                        .warehouse = w,
                                        .direction = mdlMagazzino::Direction::Load,
                                        .quantity = stock,
                                        .description = mdlMagazzino::fnMovementText(
                                            texts.text(QStringLiteral("Magazzino")), w,
                                            texts.text(QStringLiteral("Carico")), stock)};
    }
    // Whatever fnWriteMovements returns becomes the result of the afterWrite step.
    return mdlMagazzino::fnWriteMovements(loads);
}

// Set-menu and order rows keep their copy of the item and lose only the pointer to it.
bool clearPointers(qint64 item)
{
    // One query is prepared again for each table. tblVociAssociate is updated first, and a failure
    // there returns at once without touching tblOrdinazioni.
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    for (const QString &table :
         {QStringLiteral("tblVociAssociate"), QStringLiteral("tblOrdinazioni")}) {
        query.prepare(QStringLiteral("UPDATE ") + table +
                      QStringLiteral(" SET IDVoceDiMenu = 0 WHERE IDVoceDiMenu = ?"));
        query.addBindValue(item);
        if (!query.exec())
            return false;
        // Noted after each successful update, so screens following that table see the cleared
        // pointers.
        ChangeNotifier::fnNote(mdlDatabase::fnMainDatabase(), table);
    }
    return true;
}

} // namespace

// Any warehouse movement of the item refuses the delete, with the screen's "Con Movimenti" text as
// the reason.
QString frmVociMenu::fnWhyNotDeletable(qint64 item)
{
    if (mdlMagazzino::fnHasMovements(item))
        return ScreenTexts(Section).text(QStringLiteral("Con Movimenti"));
    return QString();
}

// Static so the constructor can hand the definition to RecordEditor before the object exists.
EditorDefinition frmVociMenu::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = Section;
    definition.table = Items;
    definition.keyField = QStringLiteral("IDVoceDiMenu");
    definition.icon = QStringLiteral("gifVociDiMenu.gif");
    definition.helpPage = QStringLiteral("voci_di_menu.html");
    definition.fields = fields();
    definition.gridFields = {QStringLiteral("IDVoceDiMenu"), QStringLiteral("sCodiceInterno"),
                             QStringLiteral("sDescrizione"), QStringLiteral("dPrezzo")};
    definition.gridStretchColumn = 2;
    // The card prints only the current record, with the values cardValues gives.
    definition.printout = {.reportFile = QStringLiteral("elementos_del_menu.lst"),
                           .printTable = Items,
                           .prefix = QStringLiteral("VOC"),
                           .writer = &mdlPrint::fnStoreVoce,
                           .scope = EditorPrintout::Scope::CurrentRecord,
                           .currentValues = cardValues};
    definition.searches = {
        {.field = QStringLiteral("sCodiceInterno"), .labelKey = QStringLiteral("Codice Interno")},
        {.field = QStringLiteral("sCodiceABarre"), .labelKey = QStringLiteral("Codice a Barre")},
        {.field = QStringLiteral("sDescrizione"), .labelKey = QStringLiteral("Descrizione")},
    };
    // The grid can be narrowed to one class through cmbOrdClasse, whose entries are ordered by
    // description.
    definition.filter = {
        .field = QStringLiteral("IDClasse"),
        .box = QStringLiteral("cmbOrdClasse"),
        .labelKey = QStringLiteral("Filtro"),
        .lookup = {.table = QStringLiteral("tblClassi"),
                   .orderBy = mdlDatabase::fnOrderBy(QStringLiteral("tblClassi"),
                                                     {QStringLiteral("sDescrizione")})},
        .lookupText = {QStringLiteral("sDescrizione")}};
    // "Apri" is offered only while editing. "Inventario" reads the keyboard modifiers at the
    // moment it runs and passes them to the report run.
    definition.actions = {
        {.name = QStringLiteral("Apri"),
         .when = EditorAction::When::Editing,
         .run = [](RecordEditor &editor) { static_cast<frmVociMenu &>(editor).chooseImage(); }},
        {.name = QStringLiteral("Inventario"),
         .run =
             [](RecordEditor &editor) {
                 static_cast<frmVociMenu &>(editor).fnPrintInventory(
                     QGuiApplication::queryKeyboardModifiers());
             }},
    };
    // The definition wires in the module's save and delete steps: the code check before the save,
    // the opening stock after it, the movement refusal and the pointer clearing before a delete.
    definition.steps.validate = codesAreFree;
    definition.steps.afterWrite = writeOpeningStock;
    definition.steps.refuseDelete = &frmVociMenu::fnWhyNotDeletable;
    definition.steps.beforeDelete = clearPointers;
    return definition;
}

// fnDefinition runs before the object is constructed, which is why it is static.
frmVociMenu::frmVociMenu(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{
    // Stock moved by a booking or a document, or an item changed at another terminal.
    fnFollowChanges({Items});
    // After the framework's own handler: the situation and its colour follow the record.
    connect(dcMain(), &RecordSource::currentChanged, this, [this] {
        showSituation();
        showPicture(false);
    });
    // While a record is edited the situation follows what is typed in the stock boxes.
    for (const QString &name : StockBoxes) {
        // A box that is missing or not a line edit is skipped rather than cast blindly.
        if (auto *line = qobject_cast<QLineEdit *>(box(name)))
            connect(line, &QLineEdit::textEdited, this, &frmVociMenu::showSituation);
    }
    if (auto *path = qobject_cast<QLineEdit *>(box(QStringLiteral("txtImmagine")))) {
        // editingFinished asks for an unreadable file to be reported. textChanged, which also
        // fires when the path is set by code, redraws silently.
        connect(path, &QLineEdit::editingFinished, this, [this] { showPicture(true); });
        connect(path, &QLineEdit::textChanged, this, [this] { showPicture(false); });
    }
}

void frmVociMenu::fnInit(const QVariant &argument)
{
    // The base class first; the label texts written next would otherwise be overwritten when the
    // base sets the screen's texts.
    RecordEditor::fnInit(argument);
    // The stock labels read "Scorta 1" .. "Scorta 3" from the one "Scorta" text.
    const ScreenTexts texts(Section);
    for (int w = 1; w <= mdlMagazzino::Warehouses; ++w) {
        if (auto *label = findChild<QLabel *>(QStringLiteral("lblScorta") + QString::number(w)))
            label->setText(texts.text(QStringLiteral("Scorta")) + QLatin1Char(' ') +
                           QString::number(w));
    }
    // The picture box's own label stays blank; the path box's label names the field.
    if (auto *label = findChild<QLabel *>(QStringLiteral("lblSubImmagine")))
        label->clear();
    showSituation();
    showPicture(false);
}

// Only an idle screen reads the items again; refreshing during an edit would drop the stock values
// being typed.
void frmVociMenu::fnCallFindRecord(qint64 key)
{
    // A load or unload elsewhere changed the stock the screen read; an edit keeps what it read.
    if (Operation() == EditState::Idle)
        dcMain()->refresh();
    RecordEditor::fnCallFindRecord(key);
}

void frmVociMenu::showSituation()
{
    // Nothing happens on a definition without the situation box.
    auto *situation = qobject_cast<QLineEdit *>(box(QStringLiteral("txtSituazione")));
    if (!situation)
        return;
    Quantity shown;
    // While editing, the text is worked out from the boxes. Example: "5", "2" and "0" with minimum
    // "10" shows -3 in red. When idle, the computed field supplies the text and only the colour is
    // set here.
    if (Operation() != EditState::Idle) {
        // What is typed: stocks less the minimum.
        const auto typed = [this](const QString &name) {
            return number(static_cast<QLineEdit *>(box(name))->text());
        };
        shown = typed(StockBoxes.at(0)) + typed(StockBoxes.at(1)) + typed(StockBoxes.at(2)) -
                typed(StockBoxes.at(3));
        situation->setText(shown.text());
    } else if (dcMain()->hasCurrent()) {
        shown = situationOf(*dcMain());
    }
    // With no current record the Quantity stays default, so the box is black.
    const bool under = shown < Quantity();
    situation->setStyleSheet(under ? QStringLiteral("QLineEdit { color: #c00000; }")
                                   : QStringLiteral("QLineEdit { color: black; }"));
}

void frmVociMenu::showPicture(bool tellUnreadable)
{
    auto *picture = qobject_cast<QLabel *>(box(QStringLiteral("imgImmagine")));
    auto *path = qobject_cast<QLineEdit *>(box(QStringLiteral("txtImmagine")));
    if (!picture || !path)
        return;
    const QString file = path->text().trimmed();
    QImageReader reader(file);
    // Applies the image's stored orientation, so a rotated photo shows upright.
    reader.setAutoTransform(true);
    // An empty path skips the reader and is treated like a missing file.
    const QImage image = file.isEmpty() ? QImage() : reader.read();
    if (image.isNull()) {
        picture->clear();
        // A missing file shows nothing; a file that is there but cannot be read as a picture
        // is told, once it has been chosen or typed.
        if (tellUnreadable && Operation() != EditState::Idle && QFileInfo(file).isFile())
            MessagePresenter::current().present(
                MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
                labelText(QStringLiteral("Immagine")) + QStringLiteral(" - ") +
                    QFileInfo(file).fileName(),
                ScreenTexts(Section).text(QStringLiteral("Non Leggibile")));
        return;
    }
    // Scaled to the label's current size, keeping proportions, so a resized label shows a stale
    // scale until the next redraw.
    picture->setPixmap(QPixmap::fromImage(
        image.scaled(picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void frmVociMenu::chooseImage()
{
    // An empty result means the dialog was cancelled, and nothing changes.
    const QString chosen = mdlAPI::fnOpenFileDialog(this, PictureFilter);
    if (chosen.isEmpty())
        return;
    // Sets both the record value and the box, so the save and the display agree.
    fnSetValue(QStringLiteral("sImmagine"), chosen);
    if (auto *path = qobject_cast<QLineEdit *>(box(QStringLiteral("txtImmagine"))))
        path->setText(chosen);
    // Setting the text has already redrawn silently; this call repeats the read so an unreadable
    // chosen file is reported.
    showPicture(true);
}

Money frmVociMenu::fnPrintInventory(Qt::KeyboardModifiers modifiers)
{
    RecordSource &items = *dcMain();
    // Refused while editing, returning zero, since the shown rows may not match what is stored.
    if (Operation() != EditState::Idle)
        return Money();
    const auto column = [&items](const char *field) {
        return items.fieldIndex(QString::fromLatin1(field));
    };
    const int price = column("dPrezzo");
    // Only three stock columns are summed here, unlike situationOf, which loops over
    // mdlMagazzino::Warehouses.
    const int stocks[] = {column("dScorta1"), column("dScorta2"), column("dScorta3")};
    const auto textOf = [this](const char *combo, const QVariant &key) {
        return mdlIDE::fnGetListText(static_cast<QComboBox *>(box(QString::fromLatin1(combo))),
                                     key.toLongLong());
    };
    // Every item shown that has stock; its value at selling price, summed in cents.
    Money value;
    // True until the first row is stored; fnStoreVoce is told whether each row is the first.
    bool first = true;
    // The print table is written in one transaction: far faster than a commit per item.
    const bool stored = mdlDatabase::fnInTransaction(mdlPrint::fnPrintDatabase(), [&] {
        for (int row = 0; row < items.recordCount(); ++row) {
            const QVariantList &item = items.rowAt(row);
            Quantity total;
            for (int stock : stocks)
                total += number(item.at(stock));
            if (total <= Quantity())
                continue;
            // Example: a price of 2.50 with stocks 4, 0 and 2 gives 6 x 2.50 = 15.00 added to the
            // value.
            value += Money::fromStored(item.at(price)).times(total);
            const auto at = [&](const char *field) { return item.at(column(field)); };
            if (!mdlPrint::fnStoreVoce(
                    first, QVariantList{
                               at("IDVoceDiMenu"),
                               at("IDVoceDiMenu"),
                               at("sCodiceInterno"),
                               at("sCodiceABarre"),
                               at("sDescrizione"),
                               textOf("cmbClasse", at("IDClasse")),
                               textOf("cmbUnitaDiMisura", at("IDUnitaDiMisura")),
                               mdlNumber::fnToDouble(textOf("cmbAliquotaIVA", at("IDAliquotaIVA"))),
                               at("dPrezzo"),
                               at("sIngredienti"),
                               at("dScorta1"),
                               at("dScorta2"),
                               at("dScorta3"),
                               at("dMinima"),
                               total.toStored(),
                               at("sImmagine"),
                               QVariant(),
                               0,
                               0,
                               0,
                               0}))
                return false;
            first = false;
        }
        // When no row was stored, the list is emptied instead, so the report shows no leftover
        // rows.
        return !first || mdlPrint::fnEmptyVoci(); // nothing in stock: an empty list
    });
    mdlPrint::PrintHeader header;
    // The summed value goes to the header's first number. It is summed even when storing fails,
    // and is returned in either case.
    header.numbers[0] = value.toStored();
    // An inventory the print database did not take whole would print old or missing rows.
    if (!stored || !mdlPrint::fnStoreAzienda(true, header)) {
        // On failure the report does not run; the error is shown and the value is still returned.
        mdlReport::fnShowError(mdlReport::ErrorPrintDatabase, QStringLiteral("Errore Database"));
        return value;
    }
    mdlReport::Printout report;
    report.reportFile = QStringLiteral("inventario.lst");
    report.listTable = Items;
    report.listPrefix = QStringLiteral("VOC");
    report.title = ScreenTexts(Section).text(QStringLiteral("Inventario"));
    mdlReport::fnRunPrintout(report, this, modifiers);
    return value;
}
