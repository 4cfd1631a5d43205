/*
 * Edits outgoing e-mail messages stored in tblEMail and sends them over SMTP. fnDefinition
 * describes the fields and the grid to RecordEditor, and it hooks in validation, the rewriting of
 * the tblDestinatari rows after each save and their removal before a delete. The recipients live
 * in a hidden combo box, m_to, whose item data are tblAnagrafiche keys, while each person's names
 * and address are cached in m_people; the read-only box above only mirrors that list. fnSend
 * copies the stored message, composes one mail per recipient and hands them to SmtpClient, whose
 * signals fill the log list and, when the run ends, bring the send button back.
 */
#include "frmemailer.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "editors/frminserisci.h"
#include "editors/mdlide.h"
#include "mail/mailmessage.h"
#include "mail/mailpassword.h"
#include "settings/appstate.h"
#include "settings/ckeyvalidator.h"
#include "settings/imagebutton.h"
#include "settings/itemdata.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("frmEMailer");
const QString Messages = QStringLiteral("tblEMail");
const QString Recipients = QStringLiteral("tblDestinatari");

// This cast holds only because the definition's callbacks run on the editor built with that
// definition, and the constructor builds it as a frmEMailer.
frmEMailer &screenOf(RecordEditor &editor)
{
    return static_cast<frmEMailer &>(editor);
}

} // namespace

// Each step lambda receives the RecordEditor and casts it back, which lets the generic editor
// reach this class's own validation and recipient handling.
EditorDefinition frmEMailer::fnDefinition()
{
    using Kind = EditorField::Kind;
    EditorDefinition definition;
    definition.screenName = Section;
    definition.table = Messages;
    definition.keyField = QStringLiteral("IDEMail");
    definition.icon = QStringLiteral("gifEMailer.gif");
    definition.helpPage = QStringLiteral("emailer.html");
    // The print button is turned off for this screen.
    definition.buttons = {.prints = false};
    // Checked in this order: the date, the subject, then (in validateMessage) the recipients
    // and the body.
    definition.fields = {
        {.field = QStringLiteral("dtData"),
         .box = QStringLiteral("txtData"),
         .labelKey = QStringLiteral("Data"),
         .kind = Kind::Date,
         .maxLength = 10,
         .row = 1},
        {.field = QStringLiteral("sOggetto"),
         .box = QStringLiteral("txtOggetto"),
         .labelKey = QStringLiteral("Oggetto"),
         .tag = QStringLiteral("Standard"),
         .maxLength = 255,
         .bold = true,
         .check = EditorField::Check::Required,
         .row = 2},
        {.field = QStringLiteral("sAllegato"),
         .box = QStringLiteral("txtAllegato"),
         .labelKey = QStringLiteral("Allegato"),
         .tag = QStringLiteral("Dir"),
         .maxLength = 255,
         .editRun = [](RecordEditor &editor) { screenOf(editor).chooseAttachment(); },
         .row = 4},
        {.field = QStringLiteral("sCorpo"),
         .box = QStringLiteral("txtCorpo"),
         .labelKey = QStringLiteral("Corpo"),
         .kind = Kind::MultiLine,
         .tag = QString::fromLatin1(cKeyValidator::FreeTag),
         .row = 5},
    };
    // The grid shows key, date and subject; column index 2, the subject, takes the spare width.
    definition.gridFields = {QStringLiteral("IDEMail"), QStringLiteral("dtData"),
                             QStringLiteral("sOggetto")};
    definition.gridStretchColumn = 2;
    definition.query = {.orderBy = QStringLiteral("IDEMail")};
    // The action's name is also the button name that fnRefreshButtons looks up, to disable sending
    // during a run.
    definition.actions = {{.name = QStringLiteral("Invia"),
                           .shortcut = QKeySequence(QStringLiteral("Ctrl+Shift+I")),
                           .run = [](RecordEditor &editor) { screenOf(editor).fnSend(); }}};
    // A false result stops the save, after validateMessage has already told the user why.
    definition.steps.validate = [](RecordEditor &editor) {
        return screenOf(editor).validateMessage();
    };
    // Runs with the key of the message just written, so a new message's recipients receive its
    // freshly assigned key.
    definition.steps.afterWrite = [](RecordEditor &editor, qint64 key) {
        return screenOf(editor).writeRecipients(key);
    };
    // The message's recipient rows are deleted first, so none is left pointing at a deleted
    // message. The step returns whether that delete ran.
    definition.steps.beforeDelete = [](qint64 key) {
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        query.prepare(QStringLiteral("DELETE FROM tblDestinatari WHERE IDEMail = ?"));
        query.addBindValue(key);
        return query.exec();
    };
    return definition;
}

frmEMailer::frmEMailer(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
    , m_client(new SmtpClient(this))
{
    // These rows are added after RecordEditor has built its layout, because buildRecipientsRow
    // searches that layout for the fields' grid.
    buildRecipientsRow();
    buildLog();
    if (auto *body = qobject_cast<QPlainTextEdit *>(box(QStringLiteral("txtCorpo"))))
        body->setFixedHeight(180);
    // The recipients follow the message shown; a new message starts without any; an edit
    // abandoned shows the stored ones again.
    connect(dcMain(), &RecordSource::currentChanged, this, [this] {
        if (Operation() == EditState::Idle)
            loadRecipients();
    });
    connect(m_client, &SmtpClient::logLine, this, &frmEMailer::addLog);
    connect(m_client, &SmtpClient::delivered, this, [this](const QString &recipient) {
        addLog(text(QStringLiteral("Consegnato")) + QStringLiteral(": ") + recipient);
    });
    connect(m_client, &SmtpClient::refused, this,
            [this](const QString &recipient, SmtpClient::Refusal why, const QString &detail) {
                // Counted so that onFinished can tell a fully successful run from one where the
                // server turned some recipients away.
                ++m_refused;
                // A refusal for lack of SMTPUTF8 gets its own text. Any other refusal shows the
                // server's detail, or nothing when the detail is empty.
                const QString reason = why == SmtpClient::Refusal::NoUtf8
                                           ? text(QStringLiteral("Senza SMTPUTF8"))
                                           : detail;
                addLog(text(QStringLiteral("Rifiutato")) + QStringLiteral(": ") + recipient +
                       (reason.isEmpty() ? QString() : QStringLiteral(" - ") + reason));
            });
    connect(m_client, &SmtpClient::finished, this, &frmEMailer::onFinished);
}

void frmEMailer::onNuovo()
{
    // The base class starts the new record; the recipient list is then emptied here, while
    // m_people keeps the people it has cached.
    RecordEditor::onNuovo();
    m_to->clear();
    showRecipients();
}

void frmEMailer::onAnnulla()
{
    // The stored list replaces the edited one only when the cancel actually left the editor idle;
    // otherwise the edit and its list stay.
    RecordEditor::onAnnulla();
    if (Operation() == EditState::Idle)
        loadRecipients();
}

void frmEMailer::buildRecipientsRow()
{
    // In the fields' grid, between the subject and the attachment.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    QGridLayout *grid = nullptr;
    // Takes the first grid found among the outer layout's items. When there is none, the row isn't
    // built.
    for (int i = 0; i < outer->count() && !grid; ++i)
        grid = qobject_cast<QGridLayout *>(outer->itemAt(i)->layout());
    if (!grid)
        return;
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblDestinatari"));
    m_recipientsBox = new QPlainTextEdit(this);
    m_recipientsBox->setObjectName(QStringLiteral("txtDestinatari"));
    m_recipientsBox->setReadOnly(true);
    m_recipientsBox->setFixedHeight(48);
    m_recipientsBox->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: #e4ddd2; color: #342e2b; }"));
    label->setBuddy(m_recipientsBox);
    m_recipientsButton =
        new ImageButton(QStringLiteral("Destinatari"), this, QStringLiteral("Combo"));
    // Clicks while idle do nothing, and fnRefreshButtons also disables the button then.
    connect(m_recipientsButton, &ImageButton::clicked, this, [this] {
        if (Operation() != EditState::Idle)
            chooseRecipients();
    });
    // The recipients' list the multiple-selection dialog fills: kept, never shown.
    m_to = new QComboBox(this);
    m_to->setObjectName(QStringLiteral("cmbTo"));
    m_to->hide();
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->addWidget(m_recipientsBox, 1);
    rowLayout->addWidget(m_recipientsButton, 0, Qt::AlignTop);
    // Row 3 falls between the subject (row 2) and the attachment (row 4) of the definition's
    // fields.
    grid->addWidget(label, 3, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(row, 3, 1);
}

void frmEMailer::buildLog()
{
    m_log = new QListWidget(this);
    m_log->setObjectName(QStringLiteral("lstLog"));
    m_log->setFixedHeight(120);
    m_log->setSelectionMode(QAbstractItemView::NoSelection);
    // Appended below everything RecordEditor placed in the outer layout.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_log);
}

void frmEMailer::fnInit(const QVariant &argument)
{
    // The order is: base init, then the texts this class adds, then the current message's
    // recipients, and last the buttons, so that the recipients button follows the edit state.
    RecordEditor::fnInit(argument);
    applyOwnLanguage();
    loadRecipients();
    fnRefreshButtons();
}

void frmEMailer::applyOwnLanguage()
{
    // A tip reads as the Seleziona button text followed by the label in brackets; for example,
    // button text T and label L give "T [L]".
    const auto tip = [this](const QString &labelKey) -> QString {
        return mdlLanguage::fnButton(QStringLiteral("Seleziona")) + QStringLiteral(" [") +
               text(labelKey) + QLatin1Char(']');
    };
    findChild<QLabel *>(QStringLiteral("lblDestinatari"))
        ->setText(text(QStringLiteral("Destinatari")));
    m_recipientsButton->setToolTip(tip(QStringLiteral("Destinatari")));
    if (ImageButton *attach = button(QStringLiteral("Allegato")))
        attach->setToolTip(tip(QStringLiteral("Allegato")));
}

QString frmEMailer::text(const QString &key) const
{
    // Looks the key up in this screen's section of the language texts; a new ScreenTexts is built
    // on every call.
    return ScreenTexts(Section).text(key);
}

void frmEMailer::warn(const QString &title, const QString &message) const
{
    MessagePresenter::current().present(MessagePresenter::Icon::Exclamation,
                                        MessagePresenter::Buttons::Ok, title, message);
}

void frmEMailer::fnRefreshButtons()
{
    // The base sets the standard buttons first. The recipients button then follows the edit state
    // and is enabled only while adding or editing.
    RecordEditor::fnRefreshButtons();
    const bool idle = Operation() == EditState::Idle;
    if (m_recipientsButton)
        m_recipientsButton->setButtonEnabled(!idle);
    // One send at a time: the button comes back when the running one ends.
    ImageButton *send = button(QStringLiteral("Invia"));
    if (send && m_client && m_client->isBusy())
        send->setButtonEnabled(false);
}

// The result is the surname, then the name when there is one, then the address in angle brackets.
// Surname S, name N and address A give "S N <A>"; with no name the result is "S <A>".
QString frmEMailer::fnRecipientText(const Recipient &recipient)
{
    QString shown = recipient.surname;
    if (!recipient.name.isEmpty())
        shown += QLatin1Char(' ') + recipient.name;
    return shown + QStringLiteral(" <") + recipient.address + QLatin1Char('>');
}

void frmEMailer::loadRecipients()
{
    m_to->clear();
    // With no current record, as on an empty table, the key is 0 and the list stays empty.
    const qint64 message =
        dcMain()->hasCurrent() ? dcMain()->value(QStringLiteral("IDEMail")).toLongLong() : 0;
    if (message > 0) {
        // A person deleted from the registry is left out.
        QSqlQuery query(mdlDatabase::fnMainDatabase());
        // The ORDER BY returns the people in the order of their rows' IDDestinatario numbers.
        query.prepare(QStringLiteral(
            "SELECT d.IDAnagrafica FROM tblDestinatari d JOIN tblAnagrafiche a "
            "ON a.IDAnagrafica = d.IDAnagrafica WHERE d.IDEMail = ? ORDER BY d.IDDestinatario"));
        query.addBindValue(message);
        if (query.exec()) {
            while (query.next())
                fnAddItem(query.value(0).toLongLong());
        }
    }
    showRecipients();
}

// A key with no tblAnagrafiche row, or a failed query, adds nothing. The values are trimmed before
// they are cached, and a repeated key replaces its m_people entry.
void frmEMailer::fnAddItem(qint64 key)
{
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral(
        "SELECT sCognomeRS, sNome, sEMail FROM tblAnagrafiche WHERE IDAnagrafica = ?"));
    query.addBindValue(key);
    if (!query.exec() || !query.next())
        return;
    const Recipient recipient{key, query.value(0).toString().trimmed(),
                              query.value(1).toString().trimmed(),
                              query.value(2).toString().trimmed()};
    m_people.insert(key, recipient);
    mdlIDE::fnAddItem(m_to, fnRecipientText(recipient), key);
    showRecipients();
}

QList<frmEMailer::Recipient> frmEMailer::fnRecipients() const
{
    QList<Recipient> recipients;
    // Follows m_to's order and reads each person from the m_people cache through the item's key.
    for (int i = 0; i < m_to->count(); ++i)
        recipients << m_people.value(m_to->itemData(i).toLongLong());
    return recipients;
}

void frmEMailer::showRecipients()
{
    QStringList shown;
    for (int i = 0; i < m_to->count(); ++i)
        shown << m_to->itemText(i);
    // The box only mirrors m_to: its entries joined with "; ", and empty when the list is empty.
    m_recipientsBox->setPlainText(shown.join(QStringLiteral("; ")));
}

void frmEMailer::chooseRecipients()
{
    // frmInserisci receives this form, the hidden combo box, the people table (key, surname, name)
    // and the categories table (key, description) to choose from, and it works on m_to directly.
    mdlIDE::fnShowForm(QStringLiteral("frmInserisci"), mdlIDE::ModeModal, [this](QWidget *parent) {
        auto *dialog = new frmInserisci(parent);
        dialog->prForm = this;
        dialog->prCmbLst = m_to;
        dialog->prTblAName = QStringLiteral("tblAnagrafiche");
        dialog->prTblAIndex = QStringLiteral("IDAnagrafica");
        dialog->prTblAFieldA = QStringLiteral("sCognomeRS");
        dialog->prTblAFieldB = QStringLiteral("sNome");
        dialog->prTblBName = QStringLiteral("tblCategorie");
        dialog->prTblBIndex = QStringLiteral("IDCategoria");
        dialog->prTblBFieldA = QStringLiteral("sDescrizione");
        return dialog;
    });
    // The dialog empties the list before adding what was ticked: nothing ticked, no one left.
    showRecipients();
}

void frmEMailer::chooseAttachment()
{
    // The filter is the Allegato label text followed by " |*.*", so every file is shown.
    const QString chosen =
        mdlAPI::fnOpenFileDialog(this, text(QStringLiteral("Allegato")) + QStringLiteral(" |*.*"));
    // Cancelling the dialog takes the attachment away.
    fnSetValue(QStringLiteral("sAllegato"), chosen);
}

bool frmEMailer::validateMessage()
{
    auto *date = static_cast<QLineEdit *>(box(QStringLiteral("txtData")));
    // An empty date is not an error: today is written into the record field and, as text, into the
    // box.
    if (date->text().isEmpty()) {
        const QDate today = QDate::currentDate();
        fnSetValue(QStringLiteral("dtData"), mdlDatabase::fnDateValue(today));
        date->setText(mdlNumber::fnDateText(today));
    }
    // The recipients are checked from the hidden list, not from the read-only box.
    const QList<Recipient> recipients = fnRecipients();
    if (recipients.isEmpty()) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Campo Omesso")),
                                   text(QStringLiteral("Destinatari")));
        return false;
    }
    // A recipient without an address could never get the message: the user is told who.
    QStringList withoutAddress;
    for (const Recipient &recipient : recipients) {
        if (!mdlMime::fnIsPlainAddress(recipient.address))
            withoutAddress
                << QString(recipient.surname + QLatin1Char(' ') + recipient.name).trimmed();
    }
    if (!withoutAddress.isEmpty()) {
        warn(QStringLiteral("[ ") + text(QStringLiteral("Destinatari")) + QStringLiteral(" ]"),
             text(QStringLiteral("Senza Indirizzo")) + QLatin1Char('\n') +
                 withoutAddress.join(QLatin1Char('\n')));
        return false;
    }
    if (static_cast<QPlainTextEdit *>(box(QStringLiteral("txtCorpo")))->toPlainText().isEmpty()) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Campo Omesso")),
                                   text(QStringLiteral("Corpo")));
        // Focus moves to the body so the user can start typing at once.
        box(QStringLiteral("txtCorpo"))->setFocus();
        return false;
    }
    const QString attachment = static_cast<QLineEdit *>(box(QStringLiteral("txtAllegato")))->text();
    // A path that is missing, or that names a directory, fails the check; an empty path means no
    // attachment.
    if (!attachment.isEmpty() && !QFileInfo(attachment).isFile()) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")),
                                   text(QStringLiteral("Allegato")));
        return false;
    }
    return true;
}

bool frmEMailer::writeRecipients(qint64 message)
{
    // Inside the transaction of the message: the list is written again whole.
    QSqlQuery erase(mdlDatabase::fnMainDatabase());
    erase.prepare(QStringLiteral("DELETE FROM tblDestinatari WHERE IDEMail = ?"));
    erase.addBindValue(message);
    // A failed delete returns false before anything is inserted.
    if (!erase.exec())
        return false;
    const QList<Recipient> recipients = fnRecipients();
    // Asks for one fresh key per recipient: three recipients ask fnGetFreeIDs for three keys, and
    // any other count aborts the write.
    const QList<qint64> keys =
        mdlDatabase::fnGetFreeIDs(QStringLiteral("tblDestinatari"), int(recipients.size()));
    if (keys.size() != recipients.size())
        return false;
    QSqlQuery insert(mdlDatabase::fnMainDatabase());
    insert.prepare(QStringLiteral(
        "INSERT INTO tblDestinatari (IDDestinatario, IDEMail, IDAnagrafica) VALUES (?, ?, ?)"));
    // Pairs the i-th free key with the i-th recipient; the first insert that fails returns false.
    for (qsizetype i = 0; i < recipients.size(); ++i) {
        insert.bindValue(0, keys.at(i));
        insert.bindValue(1, message);
        insert.bindValue(2, recipients.at(i).person);
        if (!insert.exec())
            return false;
    }
    return true;
}

void frmEMailer::fnSend()
{
    // Sends only what is stored: not while adding or editing, not without a current message, and
    // not while an earlier run is still busy.
    if (Operation() != EditState::Idle || !dcMain()->hasCurrent() || m_client->isBusy())
        return;
    const AppState &state = AppState::instance();
    SmtpServer server;
    // Sending needs a sender header, a plain sender address and a server setting that
    // SmtpServer::fnParse accepts. If any of them is missing, the settings message is shown and
    // nothing is sent.
    if (state.mailHeader.isEmpty() || !mdlMime::fnIsPlainAddress(state.mailAddress) ||
        !SmtpServer::fnParse(state.smtpServer, server)) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Opzioni Email")),
                                   mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")));
        return;
    }
    server.user = state.mailUser;
    // The password is read from the keychain only when a user name is set; otherwise
    // server.password is left as it is.
    if (!server.user.isEmpty()) {
        QString reason;
        if (!mdlMailPassword::fnRead(mdlMailPassword::fnEntry(server.user, server.host),
                                     server.password, reason)) {
            warn(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")),
                 text(QStringLiteral("Portachiavi")) + QStringLiteral("\n(") + reason +
                     QLatin1Char(')'));
            return;
        }
    }

    // Everything the send needs is copied now: browsing or editing while it runs changes
    // nothing of what goes out.
    const RecordSource &shown = *dcMain();
    MailMessage message;
    message.senderName = state.mailHeader;
    message.senderAddress = state.mailAddress;
    message.subject = shown.value(QStringLiteral("sOggetto")).toString();
    message.body = shown.value(QStringLiteral("sCorpo")).toString();
    const QString attachment = shown.value(QStringLiteral("sAllegato")).toString();
    // The attachment is read whole into memory at this point. An unreadable file stops the send
    // before the log is cleared.
    if (!attachment.isEmpty()) {
        QFile file(attachment);
        if (!file.open(QIODevice::ReadOnly)) {
            warn(text(QStringLiteral("Allegato")),
                 text(QStringLiteral("Allegato Illeggibile")) + QLatin1Char('\n') + attachment);
            return;
        }
        message.attachmentName = QFileInfo(attachment).fileName();
        message.attachmentContent = file.readAll();
    }
    m_log->clear();
    // The counter restarts here because both the client's refusals and the addresses skipped below
    // feed onFinished's result.
    m_refused = 0;
    QList<SmtpDelivery> deliveries;
    for (const Recipient &recipient : fnRecipients()) {
        // Recipients without a plain address are logged and counted as refused but not sent, so
        // the others still go out.
        if (!mdlMime::fnIsPlainAddress(recipient.address)) {
            ++m_refused;
            addLog(text(QStringLiteral("Senza Indirizzo")) + QLatin1Char(' ') +
                   fnRecipientText(recipient));
            continue;
        }
        // Each recipient gets a copy of the shared message carrying their own name and address,
        // and it is composed separately.
        MailMessage personal = message;
        personal.recipientName =
            QString(recipient.surname + QLatin1Char(' ') + recipient.name).trimmed();
        personal.recipientAddress = recipient.address;
        deliveries << SmtpDelivery{recipient.address, mdlMime::fnCompose(personal)};
    }
    m_client->send(server, state.mailAddress, deliveries);
    // Refreshing at once disables Invia while the client is busy.
    fnRefreshButtons();
}

void frmEMailer::addLog(const QString &line)
{
    // A reply of several lines shows each of them.
    for (const QString &part : line.split(QLatin1Char('\n')))
        m_log->addItem(part);
    m_log->scrollToBottom();
}

void frmEMailer::onFinished(SmtpClient::Failure failure, const QString &detail)
{
    // Maps each known failure to the key of its language text.
    static const QHash<SmtpClient::Failure, const char *> reasons = {
        {SmtpClient::Failure::Timeout, "Tempo Scaduto"},
        {SmtpClient::Failure::Closed, "Connessione Chiusa"},
        {SmtpClient::Failure::NoTls, "Senza TLS"},
        {SmtpClient::Failure::NoAuth, "Senza Accesso"},
        {SmtpClient::Failure::AuthRefused, "Accesso Rifiutato"},
        {SmtpClient::Failure::BadSender, "Mittente"},
        {SmtpClient::Failure::TooLong, "Risposta Lunga"},
    };
    // The run counts as a success only when there was no failure and no recipient was refused.
    if (failure == SmtpClient::Failure::None && m_refused == 0) {
        addLog(mdlLanguage::fnMessage(QStringLiteral("Riuscita")));
    } else {
        // A mapped failure shows its text plus the detail, and an unmapped one shows only the
        // detail. When there was no failure but some recipients were refused, the Non Tutti text
        // is shown.
        QString why = detail;
        if (reasons.contains(failure))
            why = text(QString::fromLatin1(reasons.value(failure))) +
                  (detail.isEmpty() ? QString() : QStringLiteral(" - ") + detail);
        else if (failure == SmtpClient::Failure::None)
            why = text(QStringLiteral("Non Tutti"));
        addLog(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")) + QStringLiteral(": ") + why);
    }
    // Called now so that the Invia button follows the client's busy state again.
    fnRefreshButtons();
}
