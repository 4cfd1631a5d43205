#pragma once

#include "editors/recordeditor.h"
#include "mail/smtpclient.h"

#include <QHash>
#include <QList>
#include <QString>

class ImageButton;
class QComboBox;
class QListWidget;
class QPlainTextEdit;

// The e-mailer: stored messages, each with recipients chosen from the registry and at most one
// attached file, sent to the mail server of the settings. A send takes a copy of the message
// and its recipients when it starts, so the user may browse and edit while it runs; the log
// list shows the dialogue with the server and what became of each recipient.
class frmEMailer : public RecordEditor
{
    Q_OBJECT

public:
    // One recipient as the screen shows it.
    struct Recipient
    {
        qint64 person = 0;
        QString surname;
        QString name;
        QString address;
    };

    explicit frmEMailer(QWidget *parent = nullptr);
    static EditorDefinition fnDefinition();

    void fnInit(const QVariant &argument = QVariant()) override;
    // Adds a person of the registry to the recipients (the multiple-selection dialog calls it
    // once per person ticked).
    void fnAddItem(qint64 key) override;
    void onNuovo() override;
    void onAnnulla() override;

    // The recipients shown, in their order.
    QList<Recipient> fnRecipients() const;
    // Sends the message shown to each of its recipients.
    void fnSend();
    bool isSending() const { return m_client->isBusy(); }
    SmtpClient *client() const { return m_client; }
    QListWidget *log() const { return m_log; }
    QComboBox *cmbTo() const { return m_to; }

    // The text of one recipient: "Surname Name <address>".
    static QString fnRecipientText(const Recipient &recipient);

protected:
    void fnRefreshButtons() override;

private:
    void buildRecipientsRow();
    void buildLog();
    void applyOwnLanguage();
    void chooseRecipients();
    void chooseAttachment();
    void loadRecipients();
    void showRecipients();
    bool validateMessage();
    bool writeRecipients(qint64 message);
    void addLog(const QString &line);
    void onFinished(SmtpClient::Failure failure, const QString &detail);
    QString text(const QString &key) const;
    void warn(const QString &title, const QString &message) const;

    SmtpClient *m_client = nullptr;
    QComboBox *m_to = nullptr;
    QPlainTextEdit *m_recipientsBox = nullptr;
    ImageButton *m_recipientsButton = nullptr;
    QListWidget *m_log = nullptr;
    QHash<qint64, Recipient> m_people; // the persons of the recipients' list, by key
    int m_refused = 0; // recipients of the running send that did not get the message
};
