/*
 * Keeps text and check boxes in step with a RecordSource. Each bind stores the box, its field and
 * its decimals, wires the box's user-edit signal to the source's setValue, and shows the current
 * value at once. The source's currentChanged redraws every binding through show. show raises
 * m_showing while it writes so that its own writes are not taken as user edits.
 */
#include "recordbinder.h"

#include "recordsource.h"
#include "schema.h"
#include "settings/mdlnumber.h"
#include "settings/textlimit.h"

#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>

RecordBinder::RecordBinder(RecordSource *source, QObject *parent)
    : RecordBinder(source, QString(), parent)
{}

RecordBinder::RecordBinder(RecordSource *source, const QString &table, QObject *parent)
    : QObject(parent)
    , m_source(source)
    , m_table(table)
{
    // Every change of the current record, by moving, reading, adding, saving or cancelling,
    // redraws all bound boxes.
    connect(source, &RecordSource::currentChanged, this, &RecordBinder::showCurrent);
}

QString RecordBinder::fnDisplayText(const QVariant &value)
{
    return mdlNumber::fnValueText(value);
}

void RecordBinder::limitToField(QWidget *box, const QString &field) const
{
    const TableDef *table =
        mdlSchema::fnFindTable(m_table.isEmpty() ? m_source->updateTable() : m_table);
    const FieldDef *def = table ? table->field(field) : nullptr;
    if (!def || def->type != FieldType::Text || def->size <= 0)
        return;
    const int own = TextLimit::fnLimitOf(box);
    // With a field of size 50, a box with no limit (0) or with a limit of 80 gets 50, while a box
    // limited to 30 keeps 30.
    if (own == 0 || own > def->size)
        TextLimit::fnApply(box, def->size);
}

void RecordBinder::bind(QLineEdit *box, const QString &field, int decimals)
{
    limitToField(box, field);
    m_bindings << Binding{box, field, decimals};
    // textEdited fires only for typing, not for the setText in show, so no guard is needed here;
    // while the source is idle, setValue refuses the write.
    connect(box, &QLineEdit::textEdited, this,
            [this, field](const QString &text) { m_source->setValue(field, text); });
    show(m_bindings.last());
}

void RecordBinder::bind(QPlainTextEdit *box, const QString &field)
{
    limitToField(box, field);
    m_bindings << Binding{box, field};
    connect(box, &QPlainTextEdit::textChanged, this, [this, box, field] {
        // textChanged also fires for setPlainText, so m_showing keeps show's own writes out of the
        // record.
        if (!m_showing)
            m_source->setValue(field, box->toPlainText());
    });
    show(m_bindings.last());
}

void RecordBinder::bind(QCheckBox *box, const QString &field)
{
    m_bindings << Binding{box, field};
    // clicked fires only on user action, so showing a record never writes; the field gets 1 or 0.
    connect(box, &QCheckBox::clicked, this,
            [this, field](bool checked) { m_source->setValue(field, checked ? 1 : 0); });
    show(m_bindings.last());
}

void RecordBinder::showCurrent()
{
    for (const Binding &binding : std::as_const(m_bindings))
        show(binding);
}

void RecordBinder::show(const Binding &binding)
{
    const QVariant value = m_source->value(binding.field);
    m_showing = true;
    if (auto *line = qobject_cast<QLineEdit *>(binding.box)) {
        line->setText(mdlNumber::fnValueText(value, binding.decimals));
        // The box then shows the beginning of a long text rather than its end.
        line->setCursorPosition(0);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(binding.box)) {
        plain->setPlainText(fnDisplayText(value));
    } else if (auto *check = qobject_cast<QCheckBox *>(binding.box)) {
        check->setChecked(value.toBool());
    }
    m_showing = false;
}
