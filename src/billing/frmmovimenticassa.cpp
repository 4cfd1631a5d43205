/*
 * Implements the cash book editor on RecordEditor, driven entirely by the EditorDefinition that
 * fnDefinition builds: fields, grid columns, checks before and after a write or delete, and the
 * printout. The checks refuse negative amounts and any movement that a close holds, both before
 * saving and again after the write and before a delete. A summary band, built in the constructor
 * and filled in fnInit, keeps a period (m_from, m_to) and a payment type. fnFilter turns these
 * into one RecordQuery, applies it to the grid and recomputes the totals through fnCalculate.
 * m_totals and the period are read again by printHeader. The selection can only change while the
 * editor is idle.
 */
#include "frmmovimenticassa.h"

#include "billing/mdlchiusure.h"
#include "data/fixedrows.h"
#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/mdlide.h"
#include "printing/mdlprint.h"
#include "settings/ckeyvalidator.h"
#include "settings/imagebutton.h"
#include "settings/itemdata.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace {

const QString Movements = QStringLiteral("tblMovimentiCassa");
const QString People = QStringLiteral("tblAnagrafiche");
const QString PaymentTypes = QStringLiteral("tblTipiPagamento");
// Surname or company name, then first name: the text shown for a person in the lookups.
const QStringList PersonName = {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")};

EditorField amount(const QString &field, const QString &labelKey, int row, int column)
{
    // The box is named "txt" plus the label key, e.g. "Dare" gives "txtDare", which is the name
    // refuseNegative looks for.
    return {.field = field,
            .box = QStringLiteral("txt") + labelKey,
            .labelKey = labelKey,
            .kind = EditorField::Kind::Money,
            .tag = QStringLiteral("Currency"),
            .maxLength = 12,
            .check = EditorField::Check::NumberOrEmpty,
            .row = row,
            .column = column};
}

// A movement with a negative amount would be added to its side with the wrong sign: refused.
bool refuseNegative(RecordEditor &editor)
{
    // Dare is checked first, so when both sides are negative only Dare is named and focused.
    for (const QString &side : {QStringLiteral("Dare"), QStringLiteral("Avere")}) {
        const auto *box = qobject_cast<QLineEdit *>(editor.box(QStringLiteral("txt") + side));
        // A missing box or a text that gives no Money yields nullopt and passes this check; the
        // field's own NumberOrEmpty check covers what is typed.
        const std::optional<Money> typed = box ? Money::fromText(box->text()) : std::nullopt;
        if (typed && typed->cents() < 0) {
            mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")),
                                       editor.labelText(side));
            editor.box(QStringLiteral("txt") + side)->setFocus();
            return false;
        }
    }
    return true;
}

const QString KeyField = QStringLiteral("IDMovimentoCassa");

// The close that holds the movement's day or the stored movement's (key 0: a new one); 0 when
// both are open, -1 when it cannot be told.
qint64 closingOfMovement(qint64 key, const QDate &date)
{
    // The day's close is asked first. Only when the day is open and the movement is already stored
    // is its stored record asked too. So editing movement 42 from a closed day onto an open one
    // still returns that close's number rather than 0.
    const qint64 closedBy = mdlChiusure::fnClosingOf(date);
    return closedBy == 0 && key > 0 ? mdlChiusure::fnClosingOfRecord(Movements, KeyField, key)
                                    : closedBy;
}

qint64 editedKey(const RecordEditor &editor)
{
    // 0 for a record being added, so closingOfMovement then only checks the typed day.
    return editor.Operation() == EditState::Modifying
               ? editor.dcMain()->value(KeyField).toLongLong()
               : 0;
}

QDate typedDate(const RecordEditor &editor)
{
    const auto *box = qobject_cast<QLineEdit *>(editor.box(QStringLiteral("txtData")));
    // A missing date box gives an invalid QDate, which is passed on to fnClosingOf as it is.
    return box ? mdlNumber::fnTypedDate(box->text()) : QDate();
}

// A closed day keeps its movements: the user hears which close holds it.
bool refuseClosedDay(RecordEditor &editor)
{
    const qint64 closedBy = closingOfMovement(editedKey(editor), typedDate(editor));
    // Only a real close (> 0) is announced. A result of -1 still returns false below, so a day
    // whose state cannot be told refuses the save without a message from this step.
    if (closedBy > 0)
        MessagePresenter::current().present(
            MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
            mdlLanguage::fnButton(QStringLiteral("Salva")), mdlChiusure::fnClosedMessage(closedBy));
    return closedBy == 0;
}

QList<EditorField> fields()
{
    QList<EditorField> list;
    // In the order of the checks before saving: description, date, payment type, amounts.
    list << EditorField{.field = QStringLiteral("IDAnagrafica"),
                        .box = QStringLiteral("cmbNominativo"),
                        .labelKey = QStringLiteral("Nominativo"),
                        .kind = EditorField::Kind::Lookup,
                        .lookup = RecordQuery{.table = People},
                        .lookupText = PersonName,
                        .typeAhead = true,
                        .row = 1,
                        .column = 0};
    list << EditorField{.field = QStringLiteral("sDescrizione"),
                        .box = QStringLiteral("txtDescrizione"),
                        .labelKey = QStringLiteral("Descrizione"),
                        .tag = QStringLiteral("Standard"),
                        .maxLength = 100,
                        .bold = true,
                        .check = EditorField::Check::Required,
                        .row = 2,
                        .column = 0};
    // A movement without a date would never be in any selection nor in any total.
    list << EditorField{.field = QStringLiteral("dtData"),
                        .box = QStringLiteral("txtData"),
                        .labelKey = QStringLiteral("Data"),
                        .kind = EditorField::Kind::Date,
                        .tag = QStringLiteral("Date"),
                        .check = EditorField::Check::Required,
                        .row = 0,
                        .column = 1};
    // The payment type is required and its list is sorted by description, the same order as the
    // band's combo.
    list << EditorField{.field = QStringLiteral("IDTipoPagamento"),
                        .box = QStringLiteral("cmbTipoPagamento"),
                        .labelKey = QStringLiteral("Tipo Pagamento"),
                        .kind = EditorField::Kind::Lookup,
                        .check = EditorField::Check::Required,
                        .lookup = RecordQuery{.table = PaymentTypes,
                                              .orderBy = mdlDatabase::fnOrderBy(
                                                  PaymentTypes, {QStringLiteral("sDescrizione")})},
                        .lookupText = {QStringLiteral("sDescrizione")},
                        .row = 1,
                        .column = 1};
    // Both amounts sit in the second column, Dare above Avere, and both accept an empty text.
    list << amount(QStringLiteral("dDare"), QStringLiteral("Dare"), 2, 1);
    list << amount(QStringLiteral("dAvere"), QStringLiteral("Avere"), 3, 1);
    // Only people of the waiters' category are offered, through a bound value rather than text in
    // the where clause.
    list << EditorField{.field = QStringLiteral("IDCameriere"),
                        .box = QStringLiteral("cmbCameriere"),
                        .labelKey = QStringLiteral("Cameriere"),
                        .kind = EditorField::Kind::Lookup,
                        .lookup = RecordQuery{.table = People,
                                              .where = QStringLiteral("IDCategoria = ?"),
                                              .values = {mdlFixedRows::CategoriaCamerieri}},
                        .lookupText = PersonName,
                        .typeAhead = true,
                        // The waiters' takings come from their documents alone.
                        .shownOnly = true,
                        .row = 3,
                        .column = 0};
    // Free text up to 255 characters, with no check.
    list << EditorField{.field = QStringLiteral("sNote"),
                        .box = QStringLiteral("txtNote"),
                        .labelKey = QStringLiteral("Note"),
                        .kind = EditorField::Kind::MultiLine,
                        .maxLength = 255,
                        .row = 4,
                        .column = 0};
    return list;
}

// Names of persons and payment types for the printout, each looked up once.
class NameCache
{
public:
    // Each table has its own cache, because a person and a payment type can share the same numeric
    // key.
    QString person(const QVariant &key) { return name(m_people, People, key); }
    QString paymentType(const QVariant &key) { return name(m_types, PaymentTypes, key); }

private:
    static QString name(QHash<qint64, QString> &cache, const QString &table, const QVariant &key)
    {
        // Keys of 0 or less, or non-numbers, give an empty name with no query and nothing cached.
        const qint64 id = key.toLongLong();
        if (id <= 0)
            return QString();
        if (auto found = cache.constFind(id); found != cache.cend())
            return found.value();
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        const bool people = table == People;
        // Both queries return two columns so one joining line serves both. For payment types the
        // second column is empty, and trimmed() removes the space it leaves.
        query.prepare(people ? QStringLiteral("SELECT sCognomeRS, sNome FROM tblAnagrafiche "
                                              "WHERE IDAnagrafica = ?")
                             : QStringLiteral("SELECT sDescrizione, '' FROM tblTipiPagamento "
                                              "WHERE IDTipoPagamento = ?"));
        query.addBindValue(id);
        QString text;
        // A failed query or a missing row caches an empty text as well, so that key is not queried
        // again during later prints.
        if (query.exec() && query.next())
            text = QString(query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString())
                       .trimmed();
        // The cache is never cleared, so a name is read once for the whole life of the NameCache.
        cache.insert(id, text);
        return text;
    }

    QHash<qint64, QString> m_people;
    QHash<qint64, QString> m_types;
};

} // namespace

// The where values are bound in the order of the placeholders. Asking for today to today gives the
// movements of one day.
RecordQuery frmMovimentiCassa::fnSelection(const QDate &from, const QDate &to, qint64 paymentType)
{
    // Stored ISO dates compare as text in date order: a range, both ends included.
    RecordQuery selection{.table = Movements,
                          .where = QStringLiteral("dtData >= ? AND dtData <= ?"),
                          .values = {from.toString(Qt::ISODate), to.toString(Qt::ISODate)},
                          .orderBy =
                              QStringLiteral("dtData, ") +
                              mdlDatabase::fnOrderBy(Movements, {QStringLiteral("sDescrizione")})};
    // 0 or a negative key leaves the payment type out, so every type is selected.
    if (paymentType > 0) {
        selection.where += QStringLiteral(" AND IDTipoPagamento = ?");
        // Appended after the two dates, matching the position of its placeholder.
        selection.values << paymentType;
    }
    return selection;
}

frmMovimentiCassa::Totals frmMovimentiCassa::fnTotals(const RecordQuery &selection)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    // Only the selection's where and values are used, and its orderBy is ignored. Each column is
    // summed as integer cents, so that, for example, 0.10 + 0.20 adds up to exactly 30 cents.
    query.prepare(
        QStringLiteral("SELECT SUM(") + Money::fnSqlCents(QStringLiteral("dDare")) +
        QStringLiteral("), SUM(") + Money::fnSqlCents(QStringLiteral("dAvere")) +
        QStringLiteral(") FROM ") + Movements +
        (selection.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + selection.where));
    for (const QVariant &value : selection.values)
        query.addBindValue(value);
    // If the query fails, the totals stay as Totals default-constructs them.
    Totals totals;
    // No movement: both sums are null, and count as nothing.
    if (query.exec() && query.next()) {
        // A NULL sum converts through toLongLong to 0 cents.
        totals.dare = Money::fromCents(query.value(0).toLongLong());
        totals.avere = Money::fromCents(query.value(1).toLongLong());
    }
    return totals;
}

EditorDefinition frmMovimentiCassa::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = ScreenName;
    definition.table = Movements;
    definition.keyField = KeyField;
    definition.icon = QStringLiteral("gifMovimentiCassa.gif");
    definition.helpPage = QStringLiteral("movimenti_cassa.html");
    definition.fields = fields();
    definition.gridFields = {QStringLiteral("dtData"), QStringLiteral("sDescrizione"),
                             QStringLiteral("dDare"), QStringLiteral("dAvere")};
    definition.gridStretchColumn = 1;
    const QDate today = QDate::currentDate();
    // Today to today, every type: what the grid opens on before fnInit sets the band.
    definition.query = fnSelection(today, today, 0);
    definition.steps.validate = [](RecordEditor &editor) {
        // The amounts are checked first; the closed-day check reads the database and runs only
        // when they pass.
        return refuseNegative(editor) && refuseClosedDay(editor);
    };
    // Checked again inside the write's transaction, where no close can slip in between.
    definition.steps.afterWrite = [](RecordEditor &, qint64 key) {
        // True only when no close holds the written record; a result of -1 counts as held, as it
        // does in beforeDelete.
        return mdlChiusure::fnClosingOfRecord(Movements, KeyField, key) == 0;
    };
    definition.steps.refuseDelete = [](qint64 key) {
        const qint64 closedBy = mdlChiusure::fnClosingOfRecord(Movements, KeyField, key);
        // An empty text lets the delete go on, and that includes -1, which beforeDelete then turns
        // down.
        return closedBy > 0 ? mdlChiusure::fnClosedMessage(closedBy) : QString();
    };
    definition.steps.beforeDelete = [](qint64 key) {
        return mdlChiusure::fnClosingOfRecord(Movements, KeyField, key) == 0;
    };
    // After a save or a delete the totals follow the selection.
    definition.steps.afterCommit = [](RecordEditor &editor, qint64) {
        // Assumes that the editor running this definition is a frmMovimentiCassa, as the
        // constructor's own definition is.
        static_cast<frmMovimentiCassa &>(editor).fnCalculate();
    };
    EditorPrintout &printout = definition.printout;
    printout.reportFile = QStringLiteral("movimientos_de_caja.lst");
    printout.printTable = Movements;
    printout.prefix = QStringLiteral("CAS");
    // Ten slots, with the key twice. Slots 3, 4 and 5 are the person, the waiter and the payment
    // type, which the writer below replaces with names.
    printout.slotFields = {QStringLiteral("IDMovimentoCassa"), QStringLiteral("IDMovimentoCassa"),
                           QStringLiteral("dtData"),           QStringLiteral("IDAnagrafica"),
                           QStringLiteral("IDCameriere"),      QStringLiteral("IDTipoPagamento"),
                           QStringLiteral("sDescrizione"),     QStringLiteral("dDare"),
                           QStringLiteral("dAvere"),           QStringLiteral("sNote")};
    // The shared_ptr lets every copy of the writer lambda use the same cache, so names found on
    // one row or print are reused for the rest.
    auto names = std::make_shared<NameCache>();
    printout.writer = [names](bool reset, const QVariantList &values) {
        QVariantList shown = values;
        // The size guard keeps a short row from indexing past its end; such a row is stored with
        // its keys as they are.
        if (shown.size() >= 6) {
            shown[3] = names->person(values.at(3));
            shown[4] = names->person(values.at(4));
            shown[5] = names->paymentType(values.at(5));
        }
        return mdlPrint::fnStoreMovimento(reset, shown);
    };
    printout.header = [](const RecordEditor &editor) {
        return static_cast<const frmMovimentiCassa &>(editor).printHeader();
    };
    return definition;
}

frmMovimentiCassa::frmMovimentiCassa(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{
    setObjectName(ScreenName);
    // Called after the base constructor, because buildSummary inserts the band into the base's
    // layout and next to its grid.
    buildSummary();
    // A document's payment, or a movement written at another terminal.
    fnFollowChanges({Movements});
}

void frmMovimentiCassa::fnAfterReload()
{
    // After the base reloads its records, the totals are recomputed for the same selection.
    fnCalculate();
}

void frmMovimentiCassa::buildSummary()
{
    // Amounts are right-aligned and dates centred. The "Locked" tag is read by cKeyValidator, and
    // all the boxes are read-only.
    const auto readOnlyBox = [this](const QString &name, bool right) {
        auto *box = new QLineEdit(this);
        box->setObjectName(name);
        box->setReadOnly(true);
        box->setProperty(cKeyValidator::TagProperty, QStringLiteral("Locked"));
        box->setMaximumWidth(110);
        box->setAlignment(right ? Qt::AlignRight : Qt::AlignCenter);
        return box;
    };
    txtDal = readOnlyBox(QStringLiteral("txtDal"), false);
    txtAl = readOnlyBox(QStringLiteral("txtAl"), false);
    imgBtnDal = new ImageButton(QStringLiteral("Dal"), this, QStringLiteral("Combo"));
    imgBtnAl = new ImageButton(QStringLiteral("Al"), this, QStringLiteral("Combo"));
    cmbSelTipoPagamento = new QComboBox(this);
    cmbSelTipoPagamento->setObjectName(QStringLiteral("cmbSelTipoPagamento"));
    cmbSelTipoPagamento->setMinimumWidth(180);
    txtTotaleDare = readOnlyBox(QStringLiteral("txtTotaleDare"), true);
    txtTotaleAvere = readOnlyBox(QStringLiteral("txtTotaleAvere"), true);
    txtSituazione = readOnlyBox(QStringLiteral("txtSituazione"), true);
    QFont bold = txtSituazione->font();
    bold.setBold(true);
    txtSituazione->setFont(bold);

    auto *band = new QGroupBox(this);
    band->setObjectName(QStringLiteral("fraRiepilogo"));
    auto *grid = new QGridLayout(band);
    // Each label takes one grid column and its box, with an optional button, takes the next. The
    // three pairs per row therefore fill columns 0 to 5, and column 5 absorbs any extra width.
    const auto place = [this, grid](int row, int column, const QString &key, QWidget *box,
                                    QWidget *button = nullptr) {
        QLabel *label = ScreenTexts::fnKeyedLabel(this, key, box);
        grid->addWidget(label, row, column, Qt::AlignRight);
        auto *pair = new QHBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(box);
        if (button)
            pair->addWidget(button);
        pair->addStretch();
        grid->addLayout(pair, row, column + 1);
    };
    place(0, 0, QStringLiteral("Dal"), txtDal, imgBtnDal);
    place(0, 2, QStringLiteral("Al"), txtAl, imgBtnAl);
    place(0, 4, QStringLiteral("Tipo Pagamento"), cmbSelTipoPagamento);
    place(1, 0, QStringLiteral("Totale Dare"), txtTotaleDare);
    place(1, 2, QStringLiteral("Totale Avere"), txtTotaleAvere);
    place(1, 4, QStringLiteral("Situazione"), txtSituazione);
    grid->setColumnStretch(5, 1);

    // Between the record and the grid, as wide as the grid.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    auto *gridView = findChild<QTableView *>(QStringLiteral("grdMain"));
    // Placed just above grdMain, or at the bottom when no grid is found.
    outer->insertWidget(gridView ? outer->indexOf(gridView) : outer->count(), band);

    // m_from and m_to are passed by reference, so the picker updates the period that it belongs
    // to.
    connect(imgBtnDal, &ImageButton::clicked, this, [this] { pickPeriodDate(txtDal, m_from); });
    connect(imgBtnAl, &ImageButton::clicked, this, [this] { pickPeriodDate(txtAl, m_to); });
    // activated fires only on a user's choice, so the setCurrentIndex calls in fnInit and
    // fnSelectPaymentType do not trigger it; both filter on their own.
    connect(cmbSelTipoPagamento, &QComboBox::activated, this, [this] {
        if (Operation() == EditState::Idle)
            fnFilter();
    });
}

void frmMovimentiCassa::applySummaryTexts()
{
    const ScreenTexts texts(ScreenName);
    texts.fnApplyToLabels(this);
    if (auto *band = findChild<QGroupBox *>(QStringLiteral("fraRiepilogo")))
        band->setTitle(texts.text(QStringLiteral("Sub Riepilogo")));
    for (ImageButton *button : {imgBtnDal, imgBtnAl})
        button->setToolTip(mdlLanguage::fnButton(QStringLiteral("Esegui")));
}

void frmMovimentiCassa::fnInit(const QVariant &argument)
{
    // The base init runs first, so the band's texts are applied after the record's.
    RecordEditor::fnInit(argument);
    applySummaryTexts();
    // Cleared first, so repeated fnInit calls do not append the same types twice.
    cmbSelTipoPagamento->clear();
    RecordSource types;
    if (mdlDatabase::fnOpenRecordSource(
            types, RecordQuery{.table = PaymentTypes,
                               .orderBy = mdlDatabase::fnOrderBy(
                                   PaymentTypes, {QStringLiteral("sDescrizione")})}))
        mdlDatabase::fnFillList(cmbSelTipoPagamento, types, QStringLiteral("IDTipoPagamento"),
                                QStringLiteral("sDescrizione"), 0, QString(), QString(), QVariant(),
                                true);
    // If the fill failed the combo is empty, and selectedPaymentType then gives 0, i.e. every
    // type.
    cmbSelTipoPagamento->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // fnSetPeriod also filters, so the grid and the totals show today after each init.
    fnSetPeriod(today, today);
}

void frmMovimentiCassa::onNuovo()
{
    // The base prepares the new record first; the date is then written both to the record and to
    // its box so that the two agree.
    RecordEditor::onNuovo();
    const QString today = mdlNumber::fnDateText(QDate::currentDate());
    fnSetValue(QStringLiteral("dtData"), today);
    if (auto *date = qobject_cast<QLineEdit *>(box(QStringLiteral("txtData"))))
        date->setText(today);
}

void frmMovimentiCassa::pickPeriodDate(QLineEdit *box, QDate &date)
{
    // Ignored while a movement is being edited, matching the band's controls that fnRefreshButtons
    // disables.
    if (Operation() != EditState::Idle)
        return;
    // The picker writes into the read-only box; the selection follows what it chose.
    mdlIDE::fnPickDate(this, box);
    // An unreadable or empty pick leaves the date as it was. fnSetPeriod then rewrites both boxes
    // from the stored dates, putting back what the box showed.
    const QDate picked = mdlNumber::fnTypedDate(box->text());
    if (picked.isValid())
        date = picked;
    // A from date after the to date is accepted; the selection's range then matches no row, so the
    // grid is empty and the totals are 0.
    fnSetPeriod(m_from, m_to);
}

void frmMovimentiCassa::fnSetPeriod(const QDate &from, const QDate &to)
{
    m_from = from;
    m_to = to;
    txtDal->setText(mdlNumber::fnDateText(from));
    txtAl->setText(mdlNumber::fnDateText(to));
    fnFilter();
}

void frmMovimentiCassa::fnSelectPaymentType(qint64 paymentType)
{
    const int index = mdlIDE::fnFindItemData(cmbSelTipoPagamento, paymentType);
    // An index below 0, for a type not in the list, falls back to item 0.
    cmbSelTipoPagamento->setCurrentIndex(qMax(0, index));
    fnFilter();
}

qint64 frmMovimentiCassa::selectedPaymentType() const
{
    // A missing or non-numeric item data gives 0, which fnSelection treats as every type.
    return cmbSelTipoPagamento->currentData().toLongLong();
}

RecordQuery frmMovimentiCassa::currentSelection() const
{
    return fnSelection(m_from, m_to, selectedPaymentType());
}

void frmMovimentiCassa::fnFilter()
{
    // The grid and the totals are built from the same currentSelection, so the band always sums
    // exactly what the grid lists.
    fnApplyQuery(currentSelection());
    fnCalculate();
}

void frmMovimentiCassa::fnCalculate()
{
    // Kept in m_totals so that printHeader and totals() report the same figures as the boxes.
    m_totals = fnTotals(currentSelection());
    txtTotaleDare->setText(m_totals.dare.text());
    txtTotaleAvere->setText(m_totals.avere.text());
    // Avere less Dare: 100.00 in and 30.00 out shows 70.00.
    txtSituazione->setText(m_totals.balance().text());
}

void frmMovimentiCassa::fnRefreshButtons()
{
    RecordEditor::fnRefreshButtons();
    // The selection stays as it is while a movement is typed.
    const bool idle = Operation() == EditState::Idle;
    // The guard covers calls that come before buildSummary has created the band's widgets.
    if (imgBtnDal) {
        imgBtnDal->setButtonEnabled(idle);
        imgBtnAl->setButtonEnabled(idle);
        cmbSelTipoPagamento->setEnabled(idle);
    }
}

mdlPrint::PrintHeader frmMovimentiCassa::printHeader() const
{
    mdlPrint::PrintHeader header;
    header.texts[0] = windowTitle();
    // Cents become units for the header, e.g. 12345 cents gives 123.45.
    header.numbers[0] = double(m_totals.dare.cents()) / 100.0;
    header.numbers[1] = double(m_totals.avere.cents()) / 100.0;
    header.numbers[2] = double(m_totals.balance().cents()) / 100.0;
    // The period of the selection, which may differ from the dates of the printed rows only when
    // the grid was reloaded under another query.
    header.dates[0] = m_from;
    header.dates[1] = m_to;
    return header;
}
