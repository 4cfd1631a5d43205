#include "frmoccupa.h"

#include "data/fixedrows.h"
#include "mdltavoli.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

namespace {

QString countText(const QVariant &value)
{
    const int count = value.toInt();
    return count == 0 ? QString() : QString::number(count);
}

// A reservation is due when it is for today or a day gone by (or has no date): a party seated
// today does not take away a reservation for another day.
bool reservationDue(const QVariant &date)
{
    const QDate day = mdlNumber::fnDateOf(date);
    return !day.isValid() || day <= QDate::currentDate();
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
        table.value(QStringLiteral("IDSituazione")).toInt() == mdlFixedRows::SituazionePrenotato;
    txtCopertiOccupati->setText(countText(table.value(
        reserved ? QStringLiteral("iCopertiPrenotato") : QStringLiteral("iCopertiOccupato"))));
    return table.value(reserved ? QStringLiteral("IDPrenotato") : QStringLiteral("IDOccupato"))
        .toLongLong();
}

bool frmOccupa::fnValidate()
{
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->setText(box->text().trimmed());
    const QString covers = txtCopertiOccupati->text();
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
    const qint64 customer = numberOf(txtCodice);
    const bool written = writeTable(dcMain, [&](RecordSource &table) {
        table.setValue(QStringLiteral("IDCameriere"), numberOf(txtIDCameriere));
        table.setValue(QStringLiteral("IDOccupato"), customer);
        table.setValue(QStringLiteral("iCopertiOccupato"), numberOf(txtCopertiOccupati));
        table.setValue(QStringLiteral("tmOccupato"),
                       QTime::currentTime().toString(QStringLiteral("hh.mm")));
        table.setValue(QStringLiteral("IDSituazione"), mdlFixedRows::SituazioneOccupato);
        // The customer of the reservation has arrived: the reservation is used up.
        if (table.value(QStringLiteral("IDPrenotato")).toLongLong() == customer &&
            reservationDue(table.value(QStringLiteral("dtPrenotato")))) {
            table.setValue(QStringLiteral("IDPrenotato"), 0);
            table.setValue(QStringLiteral("iCopertiPrenotato"), 0);
            table.setValue(QStringLiteral("dtPrenotato"), QDate::currentDate());
            table.setValue(QStringLiteral("tmPrenotatoDalle"), QString());
            table.setValue(QStringLiteral("tmPrenotatoAlle"), QString());
        }
    });
    if (written)
        refreshAndClose();
}

void frmOccupa::fnElimina()
{
    if (!confirm(QStringLiteral("Elimina")))
        return;
    const bool written = writeTable(
        dcMain,
        [](RecordSource &table) {
            table.setValue(QStringLiteral("IDOccupato"), 0);
            table.setValue(QStringLiteral("iCopertiOccupato"), 0);
            table.setValue(QStringLiteral("tmOccupato"), QString());
            const bool reserved = table.value(QStringLiteral("iCopertiPrenotato")).toInt() != 0;
            table.setValue(QStringLiteral("IDSituazione"), reserved
                                                               ? mdlFixedRows::SituazionePrenotato
                                                               : mdlFixedRows::SituazioneLibero);
        },
        true);
    if (written)
        refreshAndClose();
}
