/*
 * Asks for one value, turns it into a SQL condition on one field of one table and hands the key of
 * the first matching record back to the calling screen. The caller sets the public properties,
 * then fnInit sets the texts, graphics and fixed size. OK runs onOk, which checks the names
 * against the schema, has fnPrepareSearch build the condition, opens m_source with it and calls
 * SourceForm back. Cancel runs fnCallUnload, which closes the dialog without calling back.
 */
#include "frmcerca.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "data/schema.h"
#include "settings/ckeyvalidator.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// The whole number at the start of a text ("12abc" -> 12); 0 when it starts with none.
qint64 leadingNumber(const QString &text, bool *tooLarge)
{
    // Anchored at the start with an optional sign, so "-3x" gives -3 and "x3" gives no match. The
    // text is trimmed before this is called.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+"));
    const QRegularExpressionMatch match = number.match(text);
    bool ok = true;
    // toLongLong fails only when the digits overflow a qint64, which is reported through tooLarge
    // rather than read as 0.
    const qint64 value = match.hasMatch() ? match.captured(0).toLongLong(&ok) : 0;
    *tooLarge = !ok;
    return ok ? value : 0;
}

// Replaces any condition already in the query with the condition's SQL and its bound values, and
// returns true so a caller can return its result directly.
bool addCondition(const mdlDatabase::Condition &condition, RecordQuery *query)
{
    query->where = condition.sql;
    query->values = condition.values;
    return true;
}

} // namespace

frmCerca::frmCerca(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmCerca"));
    // Parented to the dialog, so it is deleted with it.
    m_source = new RecordSource(this);
    m_source->setObjectName(QStringLiteral("dcMain"));
    buildLayout();
}

void frmCerca::buildLayout()
{
    m_frame =
        DialogFrame::fnBuild(this, QStringLiteral("gifCerca.gif"), QStringLiteral("cerca.html"));
    QVBoxLayout *outer = m_frame.content;
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("lblCerca"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("txtCerca"));
    m_text->setProperty(cKeyValidator::TagProperty, QStringLiteral("Standard"));
    m_text->setMinimumWidth(260);
    // The buddy lets the label's mnemonic move focus to the text box.
    m_label->setBuddy(m_text);
    outer->addSpacing(4);
    outer->addWidget(m_label);
    outer->addWidget(m_text);

    m_help = m_frame.buttons.help;
    m_ok = m_frame.buttons.ok;
    m_cancel = m_frame.buttons.cancel;
    // Same minimum width for all three buttons, so they line up whatever their texts.
    for (QPushButton *button : {m_help, m_ok, m_cancel})
        button->setMinimumWidth(90);

    connect(m_ok, &QPushButton::clicked, this, &frmCerca::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &frmCerca::fnCallUnload);
}

void frmCerca::applyLanguage()
{
    // The dialog has no section of its own: everything reads the shared "Cerca" text.
    const QString search = mdlLanguage::fnButton(QStringLiteral("Cerca"));
    m_frame.fnApplyTexts(search);
    m_label->setText(search);
}

void frmCerca::loadGraphics()
{
    m_frame.fnLoadGraphics();
}

void frmCerca::fnInit(const QVariant &)
{
    applyLanguage();
    loadGraphics();
    mdlGraphic::fnSetPointers(this);
    // The texts are set first because the size depends on them. The dialog is then fixed at that
    // size.
    adjustSize();
    setFixedSize(sizeHint());
    m_text->setFocus();
}

bool frmCerca::fnPrepareSearch(RecordQuery *query)
{
    // The trimmed text is written back into the box, so the user sees exactly what was searched
    // for.
    m_text->setText(m_text->text().trimmed());
    const QString campoOmesso = mdlLanguage::fnMessage(QStringLiteral("Campo Omesso"));
    const QString searchTitle = mdlLanguage::fnButton(QStringLiteral("Cerca"));
    switch (ValType) {
    case ValWholeNumber: {
        bool tooLarge = false;
        const qint64 number = leadingNumber(m_text->text(), &tooLarge);
        if (tooLarge) {
            // Digits beyond any key: searched as typed, found nowhere.
            query->where = SearchField + QStringLiteral(" = ?");
            query->values = {m_text->text()};
            return true;
        }
        // The box shows the number that is searched for. For example "0042kg" becomes "42", and
        // "abc" or an empty box becomes "0".
        m_text->setText(QString::number(number));
        // Zero means nothing usable was typed, so no search is made and the dialog stays open.
        if (number == 0) {
            mdlLanguage::fnShowMessage(campoOmesso, searchTitle);
            return false;
        }
        query->where = SearchField + QStringLiteral(" = ?");
        query->values = {number};
        return true;
    }
    case ValText:
        if (m_text->text().isEmpty()) {
            mdlLanguage::fnShowMessage(campoOmesso, searchTitle);
            return false;
        }
        return addCondition(mdlDatabase::fnTextBeginsWith(SearchTable, SearchField, m_text->text()),
                            query);
    // No empty check here: an empty box is searched for as it stands.
    default:
        // Any other kind: the field equals the text, in any case.
        return addCondition(mdlDatabase::fnTextEquals(SearchTable, SearchField, m_text->text()),
                            query);
    }
}

void frmCerca::onOk()
{
    // Table and field names come from the calling screen's code; a name the schema does not
    // know is never put into SQL.
    const TableDef *table = mdlSchema::fnFindTable(SearchTable);
    if (!table || !table->field(SearchField) || !table->field(MainField))
        return;
    // Of several records found the first by key: the same one whatever order the database
    // would read them in.
    RecordQuery query{.table = table->name, .orderBy = table->keyField()};
    // A rejected value has already shown its message. A failed open simply leaves the dialog open.
    if (!fnPrepareSearch(&query) || !mdlDatabase::fnOpenRecordSource(*m_source, query))
        return;
    if (m_source->recordCount() == 0) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Trovato")),
                                   mdlLanguage::ProgramTitle);
        m_text->setFocus();
        // The text is selected so that the next value typed replaces it.
        m_text->selectAll();
        return;
    }
    m_source->moveFirst();
    const qint64 key = m_source->value(MainField).toLongLong();
    // With no SourceForm set, the dialog still closes as accepted.
    if (SourceForm)
        SourceForm->fnCallFindRecord(key);
    accept();
}

void frmCerca::fnCallUnload()
{
    reject();
}
