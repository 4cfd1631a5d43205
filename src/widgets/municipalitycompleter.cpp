/*
 * Feeds a QCompleter from mdlComuni. Each edit looks up at most Offered places beginning with the
 * trimmed text, then shows their labels with the province in brackets, except for foreign states.
 * A chosen label is mapped back by its row to the place, whose bare name goes into the box before
 * chosen() is emitted.
 */
#include "municipalitycompleter.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QStringListModel>

MunicipalityCompleter::MunicipalityCompleter(QLineEdit *box)
    : QCompleter(box)
    , m_names(new QStringListModel(this))
{
    setModel(m_names);
    // The list is already narrowed the way the program compares text (accents included), so
    // the completer shows it as it is instead of filtering it again by its own rule.
    setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    setWidget(box);
    connect(box, &QLineEdit::textEdited, this, &MunicipalityCompleter::offer);
    connect(this, qOverload<const QString &>(&QCompleter::activated), this,
            &MunicipalityCompleter::choose);
}

void MunicipalityCompleter::offer(const QString &typed)
{
    const QString text = typed.trimmed();
    // A trimmed text shorter than two characters offers nothing, which empties the list and hides
    // the popup.
    m_offered =
        text.size() < 2 ? QList<mdlComuni::Comune>() : mdlComuni::fnBeginningWith(text, Offered);
    QStringList names;
    for (const mdlComuni::Comune &place : std::as_const(m_offered))
        names << (place.sProvincia.isEmpty() || place.isForeignState()
                      ? place.sComune
                      : place.sComune + QStringLiteral(" (") + place.sProvincia + QLatin1Char(')'));
    m_names->setStringList(names);
    if (names.isEmpty())
        popup()->hide();
    else
        complete();
}

void MunicipalityCompleter::choose(const QString &name)
{
    // m_offered and the labels share one order, filled in one pass by offer(). Two places with the
    // same label both map to the first.
    const int row = int(m_names->stringList().indexOf(name));
    if (row < 0 || row >= m_offered.size())
        return;
    const mdlComuni::Comune place = m_offered.at(row);
    if (auto *box = qobject_cast<QLineEdit *>(widget()))
        box->setText(place.sComune);
    emit chosen(place);
}
