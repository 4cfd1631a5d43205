/*
 * The reservation dialog of one table, built on TableCustomerDialog. It adds its own fields
 * (booked covers, a date with a picker button, a from and a to time) to the base grid, fills them
 * from the table's record in showRecord, and checks them in fnValidate before saving. OK turns the
 * typed values into a mdlTavoli::Reservation and hands makeMove a lambda that passes the table
 * state it is given to fnReserve; Delete asks first and runs fnUnreserve the same way. The error
 * messages use the captions that applyOwnLanguage stores.
 */
#include "frmprenota.h"

#include "editors/mdlide.h"
#include "mdltavoli.h"
#include "settings/imagebutton.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/screentexts.h"
#include "tools/frmcalendar.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// Minutes since midnight of a time typed "hh.mm" (or "hh:mm").
int minutesOf(const QString &time)
{
    // Reads the first two and the last two characters and ignores the one between them, so "19.30"
    // and "19:30" both give 19 * 60 + 30 = 1170.
    return time.left(2).toInt() * 60 + time.right(2).toInt();
}

// Times are stored with the dot the keystroke filter types.
QString storedTime(const QString &time)
{
    // QString::replace works in place, so the copy leaves the caller's text alone; "20:15" is
    // returned as "20.15".
    QString stored = time;
    return stored.replace(QLatin1Char(':'), QLatin1Char('.'));
}

} // namespace

frmPrenota::frmPrenota(QWidget *parent)
    : TableCustomerDialog(QStringLiteral("frmPrenota"), parent)
{
    // imgBtnData is created in addOwnFields, so the connect below needs the fields built first.
    buildFields();
    connect(m_delete, &QPushButton::clicked, this, &frmPrenota::fnElimina);
    connect(imgBtnData, &ImageButton::clicked, this, &frmPrenota::fnChooseDate);
}

// Returns the next free grid row for the base dialog. Covers, date, and the two times side by side
// take three rows, so firstRow 3 returns 6.
int frmPrenota::addOwnFields(int firstRow)
{
    txtCopertiPrenotati =
        addTextBox(QStringLiteral("CopertiPrenotati"), QStringLiteral("Integer"), 2);
    txtCopertiPrenotati->setFixedWidth(56);
    txtData = addTextBox(QStringLiteral("Data"), QStringLiteral("Date"), 10);
    txtData->setFixedWidth(96);
    txtDalle = addTextBox(QStringLiteral("Dalle"), QStringLiteral("Time"), 5);
    txtAlle = addTextBox(QStringLiteral("Alle"), QStringLiteral("Time"), 5);
    for (QLineEdit *box : {txtDalle, txtAlle})
        box->setFixedWidth(56);
    imgBtnData = new ImageButton(QStringLiteral("Data"), this, QStringLiteral("Combo"));

    int row = firstRow;
    placeField(row++, 0, QStringLiteral("CopertiPrenotati"), txtCopertiPrenotati);
    // The date box and its picker button share one cell spanning columns 1 to 3, with a stretch
    // after them so both keep their fixed widths on the left.
    auto *date = new QHBoxLayout;
    date->setSpacing(4);
    date->addWidget(txtData);
    date->addWidget(imgBtnData);
    date->addStretch(1);
    // As buddy, the caption's mnemonic moves focus to the date box.
    QLabel *dateCaption = addCaption(QStringLiteral("Data"));
    dateCaption->setBuddy(txtData);
    fields()->addWidget(dateCaption, row, 0);
    fields()->addLayout(date, row++, 1, 1, 3);
    // From sits at column 0 and To at column 2 of the same row, so the row advances only once for
    // both.
    placeField(row, 0, QStringLiteral("Dalle"), txtDalle);
    placeField(row++, 2, QStringLiteral("Alle"), txtAlle);
    return row;
}

void frmPrenota::applyOwnLanguage(const ScreenTexts &texts)
{
    // Kept in members because fnValidate names the failing field with them.
    m_coversCaption = texts.text(QStringLiteral("Coperti Prenotati"));
    m_dateCaption = texts.text(QStringLiteral("Data"));
    m_fromCaption = texts.text(QStringLiteral("Dalle"));
    m_toCaption = texts.text(QStringLiteral("Alle"));
    // Each label is found by "lbl" followed by the field's key.
    findChild<QLabel *>(QStringLiteral("lblCopertiPrenotati"))->setText(m_coversCaption);
    findChild<QLabel *>(QStringLiteral("lblData"))->setText(m_dateCaption);
    findChild<QLabel *>(QStringLiteral("lblDalle"))->setText(m_fromCaption);
    findChild<QLabel *>(QStringLiteral("lblAlle"))->setText(m_toCaption);
    imgBtnData->setToolTip(m_dateCaption + QStringLiteral(" [") +
                           mdlLanguage::fnButton(QStringLiteral("Seleziona")) + QLatin1Char(']'));
    imgBtnData->setButtonEnabled(true);
}

qint64 frmPrenota::showRecord(const RecordSource &table)
{
    // Only a pending reservation has a date worth showing: an old one would invite booking a
    // day gone by.
    const int covers = table.value(QStringLiteral("iCopertiPrenotato")).toInt();
    // A table with no booked covers shows empty covers and date, so fnValidate then asks for the
    // covers before OK is accepted.
    txtCopertiPrenotati->setText(covers == 0 ? QString() : QString::number(covers));
    txtData->setText(covers == 0
                         ? QString()
                         : mdlTavoli::fnDateText(table.value(QStringLiteral("dtPrenotato"))));
    // The times are shown as stored even when the covers are 0.
    txtDalle->setText(table.value(QStringLiteral("tmPrenotatoDalle")).toString());
    txtAlle->setText(table.value(QStringLiteral("tmPrenotatoAlle")).toString());
    // IDPrenotato goes back to the base dialog.
    return table.value(QStringLiteral("IDPrenotato")).toLongLong();
}

bool frmPrenota::fnValidate()
{
    // Trims every line edit, the base dialog's included, so the checks below and onOk see the same
    // trimmed text.
    for (QLineEdit *box : findChildren<QLineEdit *>())
        box->setText(box->text().trimmed());
    // A reservation without covers would not count as pending (covers 0 means none).
    if (txtCopertiPrenotati->text().isEmpty()) {
        fieldError(QStringLiteral("Campo Omesso"), m_coversCaption, txtCopertiPrenotati);
        return false;
    }
    if (!mdlTavoli::fnIsCount(txtCopertiPrenotati->text())) {
        fieldError(QStringLiteral("Formato Dati"), m_coversCaption, txtCopertiPrenotati);
        return false;
    }
    // The date may be left empty; onOk then uses today.
    if (!txtData->text().isEmpty() && !mdlNumber::fnTypedDate(txtData->text()).isValid()) {
        fieldError(QStringLiteral("Formato Dati"), m_dateCaption, txtData);
        return false;
    }
    if (txtDalle->text().isEmpty()) {
        fieldError(QStringLiteral("Campo Omesso"), m_fromCaption, txtDalle);
        return false;
    }
    if (!mdlNumber::fnIsTime(txtDalle->text())) {
        fieldError(QStringLiteral("Formato Dati"), m_fromCaption, txtDalle);
        return false;
    }
    // An empty end time is saved as an empty string through storedTime.
    if (txtAlle->text().isEmpty())
        return true; // no end time
    if (!mdlNumber::fnIsTime(txtAlle->text())) {
        fieldError(QStringLiteral("Formato Dati"), m_toCaption, txtAlle);
        return false;
    }
    // The span cannot run past midnight; equal times are a span of no length, accepted.
    if (minutesOf(txtAlle->text()) < minutesOf(txtDalle->text())) {
        fieldError(QStringLiteral("Confronto"), m_fromCaption + QStringLiteral(" - ") + m_toCaption,
                   txtAlle);
        return false;
    }
    return true;
}

void frmPrenota::onOk()
{
    // fnValidate also trims the boxes, so the values read below carry no spaces.
    if (!fnValidate())
        return;
    // A reservation typed without a date is for today.
    const QDate date =
        txtData->text().isEmpty() ? QDate::currentDate() : mdlNumber::fnTypedDate(txtData->text());
    // The waiter and customer boxes belong to the base dialog; the covers were checked as a count
    // by fnValidate before the narrowing to int.
    const mdlTavoli::Reservation reservation{.waiter = numberOf(txtIDCameriere),
                                             .customer = numberOf(txtCodice),
                                             .covers = int(numberOf(txtCopertiPrenotati)),
                                             .date = date,
                                             .from = storedTime(txtDalle->text()),
                                             .to = storedTime(txtAlle->text())};
    // makeMove hands the lambda the table state the dialog saw, so fnReserve writes against what
    // the user was shown.
    makeMove(ScreenTexts(objectName()).title(), [&](const mdlTavoli::TableState &seen) {
        return mdlTavoli::fnReserve(tavolo(), seen, reservation);
    });
}

void frmPrenota::fnElimina()
{
    if (!confirm(QStringLiteral("Elimina")))
        return;
    // Read before the move, from the waiter box the base dialog fills.
    const qint64 waiter = numberOf(txtIDCameriere);
    makeMove(mdlLanguage::fnButton(QStringLiteral("Elimina")),
             [&](const mdlTavoli::TableState &seen) {
                 return mdlTavoli::fnUnreserve(tavolo(), seen, waiter, QDate::currentDate());
             });
}

void frmPrenota::fnChooseDate()
{
    // The calendar is opened modally with the date box as its argument; the QPointer turns null if
    // the calendar was destroyed meanwhile, and otherwise it is deleted later.
    QPointer<QWidget> calendar = mdlIDE::fnShowForm(
        QStringLiteral("frmCalendar"), mdlIDE::ModeModal,
        [this](QWidget *) { return new frmCalendar(this); },
        QVariant::fromValue<QObject *>(txtData));
    if (calendar)
        calendar->deleteLater();
}
