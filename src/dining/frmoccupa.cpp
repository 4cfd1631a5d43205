/*
 * Implements the seating dialog on top of TableCustomerDialog, which builds the shared waiter and
 * customer fields and calls back addOwnFields for the covers box, showRecord to fill it from the
 * table's record, applyOwnLanguage for its caption and onOk when confirmed. Saving and removing
 * both go through makeMove, whose lambda receives the table state the dialog saw and passes it on
 * to mdlTavoli::fnSeat or fnUnseat.
 */
#include "frmoccupa.h"

#include "mdltavoli.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

namespace {

// Zero, and any value toInt cannot read, comes back as an empty text rather than "0", so the box
// shows blank; 4 gives "4".
QString countText(const QVariant &value)
{
    const int count = value.toInt();
    return count == 0 ? QString() : QString::number(count);
}

} // namespace

frmOccupa::frmOccupa(QWidget *parent)
    : TableCustomerDialog(QStringLiteral("frmOccupa"), parent)
{
    buildFields();
    connect(m_delete, &QPushButton::clicked, this, &frmOccupa::fnElimina);
}

int frmOccupa::addOwnFields(int firstRow)
{
    txtCopertiOccupati =
        addTextBox(QStringLiteral("CopertiOccupati"), QStringLiteral("Integer"), 2);
    txtCopertiOccupati->setFixedWidth(56);
    placeField(firstRow, 0, QStringLiteral("CopertiOccupati"), txtCopertiOccupati);
    return firstRow + 1;
}

void frmOccupa::applyOwnLanguage(const ScreenTexts &texts)
{
    m_coversCaption = texts.text(QStringLiteral("Coperti Occupati"));
    findChild<QLabel *>(QStringLiteral("lblCopertiOccupati"))->setText(m_coversCaption);
}

qint64 frmOccupa::showRecord(const RecordSource &table)
{
    // A reserved table offers the reservation as the party to seat.
    const bool reserved =
        mdlTavoli::fnSituationOf(table.value(QStringLiteral("IDSituazione")).toInt()) ==
        mdlTavoli::Situation::Reserved;
    // The same choice drives both values: a reserved table shows the reservation's covers and
    // returns IDPrenotato, any other situation shows the occupancy's covers and returns
    // IDOccupato.
    txtCopertiOccupati->setText(countText(table.value(
        reserved ? QStringLiteral("iCopertiPrenotato") : QStringLiteral("iCopertiOccupato"))));
    return table.value(reserved ? QStringLiteral("IDPrenotato") : QStringLiteral("IDOccupato"))
        .toLongLong();
}

bool frmOccupa::fnValidate()
{
    // Every line edit of the dialog is trimmed in place first, so the count check and the saved
    // values see no surrounding spaces.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->setText(box->text().trimmed());
    const QString covers = txtCopertiOccupati->text();
    // An empty box passes; only text that is present must satisfy fnIsCount.
    if (!covers.isEmpty() && !mdlTavoli::fnIsCount(covers)) {
        fieldError(QStringLiteral("Formato Dati"), m_coversCaption, txtCopertiOccupati);
        return false;
    }
    return true;
}

void frmOccupa::onOk()
{
    if (!fnValidate())
        return;
    // The arrival time is the clock when OK is pressed, written as hours.minutes, e.g. 20.05.
    const mdlTavoli::Occupancy occupancy{
        .waiter = numberOf(txtIDCameriere),
        .customer = numberOf(txtCodice),
        .covers = int(numberOf(txtCopertiOccupati)),
        .since = QTime::currentTime().toString(QStringLiteral("hh.mm"))};
    makeMove(ScreenTexts(objectName()).title(), [&](const mdlTavoli::TableState &seen) {
        return mdlTavoli::fnSeat(tavolo(), seen, occupancy, QDate::currentDate());
    });
}

void frmOccupa::fnElimina()
{
    // Nothing is removed unless the user confirms.
    if (!confirm(QStringLiteral("Elimina")))
        return;
    makeMove(
        mdlLanguage::fnButton(QStringLiteral("Elimina")),
        [&](const mdlTavoli::TableState &seen) { return mdlTavoli::fnUnseat(tavolo(), seen); });
}
