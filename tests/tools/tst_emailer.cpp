/*
 * Drives the e-mailer form against a real test database and, when sending, against local SMTP test
 * servers. It checks what the form writes, what it refuses and what it sends. Each test gets a
 * fresh TestDatabase from init and a new form from open(), then works through the form's own
 * slots: onNuovo, onSalva, onModifica, onElimina and fnSend. A RecordingPresenter made on the
 * stack collects, in its boxes list, every message box the form raises meanwhile. Mail settings
 * live in the shared AppState singleton, which init resets because several tests point it
 * elsewhere. Sending is asynchronous, so a QSignalSpy on the client's finished signal waits for it
 * before the servers' received messages and the form's log are read.
 */
#include "data/recordsource.h"
#include "floodingserver.h"
#include "mail/smtpclient.h"
#include "preferences/frmprfemail.h"
#include "settings/appstate.h"
#include "settings/imagebutton.h"
#include "settings/keyfilter.h"
#include "settings/screentexts.h"
#include "smtptestserver.h"
#include "support/datepickerdriver.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "tools/frmemailer.h"

#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The e-mailer screen: messages and their recipients saved together, the checks before a save,
// and sending to a real SMTP server.
class tst_EMailer : public QObject
{
    Q_OBJECT

private slots:
    // Installed once on the application, for the whole run, so the typing test goes through the
    // same keystroke filter as the program.
    void initTestCase() { qApp->installEventFilter(new KeyFilter(qApp)); }
    void init();
    void cleanup();
    void savesMessageAndRecipientsTogether();
    void aFailedRecipientWriteLeavesNothing();
    void refusesBeforeSaving_data();
    void refusesBeforeSaving();
    void recipientsFollowTheMessageShown();
    void sendsOneMessagePerRecipient();
    void sendRefusedWithoutSettings_data();
    void sendRefusedWithoutSettings();
    void dateFromThePickerIsSaved();
    void bodyTakesEveryCharacterTyped_data();
    void bodyTakesEveryCharacterTyped();
    void settingsFromThePreferencesServeTheNextSend();
    void sendProblemsShowInTheList_data();
    void sendProblemsShowInTheList();

private:
    void open();
    void type(const QString &box, const QString &text) const;
    void newMessage(const QString &subject, const QList<qint64> &people);
    QList<qint64> recipientRows(qint64 message) const;
    QStringList logLines() const;
    void addMessageTo(qint64 person) const;

    // Replaced in every init and released in cleanup, so no rows pass from one test to the next.
    std::unique_ptr<TestDatabase> m_db;
    // Created only by open(); tests that never call it leave this empty until cleanup.
    std::unique_ptr<frmEMailer> m_editor;
};

void tst_EMailer::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Four people in category 1. Person 3's name has a letter outside ASCII, which tests the
    // recipients text and the sent headers. Person 4 has no address, which feeds the "a recipient
    // without an address" row.
    QVERIFY(m_db->exec(QStringLiteral(
        "INSERT INTO tblAnagrafiche (IDAnagrafica, IDCategoria, sCognomeRS, sNome, sEMail) VALUES "
        "(1, 1, 'Rossi', 'Mario', 'mario@example.com'), "
        "(2, 1, 'Bianchi', 'Anna', 'anna@example.com'), "
        "(3, 1, 'Verdi', 'Niccolò', 'niccolo@example.com'), "
        "(4, 1, 'Neri', 'Ugo', NULL)")));
    // AppState is one instance shared by every test, and tests assign smtpServer and mailUser, so
    // each field the form reads is set back here before the next test.
    AppState &state = AppState::instance();
    state.mailHeader = QStringLiteral("Trattoria Ormella");
    state.mailAddress = QStringLiteral("cassa@ormella.test");
    // A well-formed host:port, so only tests that mean to send, or mean to be refused, replace it
    // with their own value.
    state.smtpServer = QStringLiteral("127.0.0.1:1");
    state.mailUser.clear();
}

void tst_EMailer::cleanup()
{
    // The form goes first, so it is destroyed while the database it reads from still exists.
    m_editor.reset();
    m_db.reset();
}

void tst_EMailer::open()
{
    m_editor = std::make_unique<frmEMailer>();
    // Every test goes through fnInit before any other call on the form, and before it is shown.
    m_editor->fnInit();
    m_editor->resize(1200, 800);
    m_editor->show();
}

// Fills a field as typing would. Only line edits and plain text edits are handled; a box of any
// other type is left untouched without any warning.
void tst_EMailer::type(const QString &name, const QString &text) const
{
    QWidget *box = m_editor->box(name);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->setText(text);
        // QLineEdit::setText emits textChanged but not textEdited, so the signal is emitted by
        // hand for handlers that listen only to user edits.
        emit line->textEdited(text);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(box)) {
        plain->setPlainText(text);
    }
}

// Starts a new record and fills the subject and a fixed body, then adds the people in the order
// given, which is the order the checks expect back.
void tst_EMailer::newMessage(const QString &subject, const QList<qint64> &people)
{
    m_editor->onNuovo();
    type(QStringLiteral("txtOggetto"), subject);
    // The middle line is a lone dot, the SMTP end-of-data marker; the send test checks that it
    // reaches the reader intact.
    type(QStringLiteral("txtCorpo"), QStringLiteral("Buongiorno,\n.\nA presto"));
    for (const qint64 person : people)
        m_editor->fnAddItem(person);
}

// Returns the people stored as recipients of one message, in key order, which here is the order
// they were written.
QList<qint64> tst_EMailer::recipientRows(qint64 message) const
{
    QList<qint64> people;
    QSqlQuery query(m_db->db());
    query.prepare(QStringLiteral(
        "SELECT IDAnagrafica FROM tblDestinatari WHERE IDEMail = ? ORDER BY IDDestinatario"));
    query.addBindValue(message);
    query.exec();
    while (query.next())
        people << query.value(0).toLongLong();
    return people;
}

void tst_EMailer::savesMessageAndRecipientsTogether()
{
    // Keys 1, 2 and 5 are taken by another message: the new rows fill 3, 4, then 6.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblEMail (IDEMail, dtData, sOggetto, sCorpo) "
                                      "VALUES (7, '2026-01-02', 'Vecchio', 'x')")));
    // Columns are key, message and person, with no column list, so the rows depend on the table's
    // column order.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDestinatari VALUES (1, 7, 1), (2, 7, 2), "
                                      "(5, 7, 3)")));
    open();
    RecordingPresenter presenter;
    // The people are added out of numeric order on purpose, so a list sorted by person would not
    // pass the next checks.
    newMessage(QStringLiteral("Menù di Natale"), {3, 1, 2});
    m_editor->onSalva();

    // A successful save leaves the form idle rather than still adding.
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    const qint64 saved = m_editor->dcMain()->value(QStringLiteral("IDEMail")).toLongLong();
    // The new message takes key 1, the lowest free one, since only 7 is in use.
    QCOMPARE(saved, 1);
    QCOMPARE(recipientRows(saved), (QList<qint64>{3, 1, 2}));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT group_concat(IDDestinatario) FROM (SELECT "
                                         "IDDestinatario FROM tblDestinatari WHERE IDEMail = 1 "
                                         "ORDER BY IDDestinatario)"))
                 .toString(),
             QStringLiteral("3,4,6"));
    // An empty date became today's.
    QCOMPARE(
        m_db->scalar(QStringLiteral("SELECT dtData FROM tblEMail WHERE IDEMail = 1")).toString(),
        QDate::currentDate().toString(Qt::ISODate));
    // Each recipient is shown as surname, name and address in angle brackets, joined by a
    // semicolon and a space, in the order they were added.
    QCOMPARE(static_cast<QPlainTextEdit *>(
                 m_editor->findChild<QPlainTextEdit *>(QStringLiteral("txtDestinatari")))
                 ->toPlainText(),
             QStringLiteral("Verdi Niccolò <niccolo@example.com>; Rossi Mario "
                            "<mario@example.com>; Bianchi Anna <anna@example.com>"));

    // Modified with one recipient fewer: the list is written again whole.
    m_editor->onModifica();
    // Index 0 is person 3, the first one added, so persons 1 and 2 remain.
    m_editor->cmbTo()->removeItem(0);
    m_editor->onSalva();
    // Rewritten whole: the two remaining people keep their order, and person 3 is gone from the
    // table, not just hidden.
    QCOMPARE(recipientRows(1), (QList<qint64>{1, 2}));
    // The other message's rows are untouched by the rewrite.
    QCOMPARE(recipientRows(7), (QList<qint64>{1, 2, 3}));

    // Deleted: its recipients go with it, the other message keeps its own.
    m_editor->fnCallFindRecord(1);
    m_editor->onElimina();
    // An empty list: the recipients are deleted together with the message, not left without one.
    QCOMPARE(recipientRows(1), QList<qint64>{});
    QCOMPARE(recipientRows(7), (QList<qint64>{1, 2, 3}));
}

void tst_EMailer::aFailedRecipientWriteLeavesNothing()
{
    // The database refuses the third recipient: neither the message nor the first two stay.
    QVERIFY(m_db->exec(QStringLiteral(
        "CREATE TRIGGER refuseVerdi BEFORE INSERT ON tblDestinatari WHEN NEW.IDAnagrafica = 3 "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    open();
    RecordingPresenter presenter;
    newMessage(QStringLiteral("Prova"), {1, 2, 3});
    m_editor->onSalva();

    // The failed save keeps the form in Adding, so the user can correct and save again.
    QCOMPARE(m_editor->Operation(), EditState::Adding);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblEMail")).toInt(), 0);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblDestinatari")).toInt(), 0);
    // The database refusal reached the user as at least one message box.
    QVERIFY(!presenter.boxes.isEmpty());
    // What was typed is still there.
    QCOMPARE(static_cast<QLineEdit *>(m_editor->box(QStringLiteral("txtOggetto")))->text(),
             QStringLiteral("Prova"));
    // All three recipients are still listed, including the refused one.
    QCOMPARE(m_editor->cmbTo()->count(), 3);
}

void tst_EMailer::refusesBeforeSaving_data()
{
    // The date is typed as text, day first; the title is the one expected inside the brackets of
    // the box title.
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QList<qint64>>("people");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("attachment");
    QTest::addColumn<QString>("title");
    // An empty value here matches any text, since every string contains the empty string.
    QTest::addColumn<QString>("textContains");

    // Every row except "no recipients" and the missing-address row uses these two people, who both
    // have an address.
    const QList<qint64> two = {1, 2};
    // A day that this month does not have, so the text cannot be read as a date.
    QTest::newRow("date not a date") << "31/02/2026"
                                     << "Oggetto" << two << "Testo"
                                     << ""
                                     << "Data"
                                     << "Il formato dati";
    // A subject of blanks only counts as no subject.
    QTest::newRow("no subject") << ""
                                << "   " << two << "Testo"
                                << ""
                                << "Oggetto"
                                << "";
    QTest::newRow("no recipients") << ""
                                   << "Oggetto" << QList<qint64>{} << "Testo"
                                   << ""
                                   << "Destinatari"
                                   << "";
    // Person 4 has no address, and the box must name that person.
    QTest::newRow("a recipient without an address") << ""
                                                    << "Oggetto" << QList<qint64>{1, 4} << "Testo"
                                                    << ""
                                                    << "Destinatari"
                                                    << "Neri Ugo";
    // Blanks and a newline only count as no body.
    QTest::newRow("no body") << ""
                             << "Oggetto" << two << " \n "
                             << ""
                             << "Corpo del messaggio"
                             << "";
    // A path that does not exist; the expected text starts like the bad date's, so the two share
    // one wording.
    QTest::newRow("attachment missing") << ""
                                        << "Oggetto" << two << "Testo"
                                        << "/nowhere/menu.pdf"
                                        << "Allegato"
                                        << "Il formato dati";
}

void tst_EMailer::refusesBeforeSaving()
{
    QFETCH(QString, date);
    QFETCH(QString, subject);
    QFETCH(QList<qint64>, people);
    QFETCH(QString, body);
    QFETCH(QString, attachment);
    QFETCH(QString, title);
    QFETCH(QString, textContains);
    open();
    RecordingPresenter presenter;
    m_editor->onNuovo();
    // Empty in every row but the first; the first test shows that an empty date is saved as
    // today's.
    type(QStringLiteral("txtData"), date);
    type(QStringLiteral("txtOggetto"), subject);
    type(QStringLiteral("txtCorpo"), body);
    type(QStringLiteral("txtAllegato"), attachment);
    for (const qint64 person : people)
        m_editor->fnAddItem(person);
    m_editor->onSalva();

    QCOMPARE(m_editor->Operation(), EditState::Adding);
    // Exactly one box, so the checks stop at the first problem found.
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ ") + title + QStringLiteral(" ]"));
    QVERIFY2(presenter.boxes.first().text.contains(textContains),
             qPrintable(presenter.boxes.first().text));
    // The table stays empty: nothing is written before every check passes.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblEMail")).toInt(), 0);
}

void tst_EMailer::recipientsFollowTheMessageShown()
{
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblEMail (IDEMail, dtData, sOggetto, sCorpo) "
                                      "VALUES (1, '2026-01-02', 'Uno', 'x'), "
                                      "(2, '2026-01-03', 'Due', 'y')")));
    // Message 1 lists persons 1 and 9, and 9 is not in the people table; message 2 lists persons 2
    // and 3.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDestinatari VALUES (1, 1, 1), (2, 1, 9), "
                                      "(3, 2, 2), (4, 2, 3)")));
    open();
    // Reads the surnames of the recipients the form holds for the message in view.
    const auto shown = [this] {
        QStringList people;
        for (const frmEMailer::Recipient &recipient : m_editor->fnRecipients())
            people << recipient.surname;
        return people;
    };
    // Person 9 was deleted from the registry: left out.
    QCOMPARE(shown(), QStringList{QStringLiteral("Rossi")});
    // Brings message 2 into view; its two people are shown, with nothing of message 1 left over.
    m_editor->onMove(1);
    QCOMPARE(shown(), (QStringList{QStringLiteral("Bianchi"), QStringLiteral("Verdi")}));
    // A new message starts without recipients; abandoning it shows the stored ones again.
    RecordingPresenter presenter;
    m_editor->onNuovo();
    QVERIFY(shown().isEmpty());
    // The button's clicked signal is emitted directly, so cancelling runs without a mouse event.
    emit m_editor->button(QStringLiteral("Annulla"))->clicked();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QCOMPARE(shown(), (QStringList{QStringLiteral("Bianchi"), QStringLiteral("Verdi")}));
}

void tst_EMailer::sendsOneMessagePerRecipient()
{
    // The server is told to refuse the second person's address, so one delivery of the three must
    // fail.
    SmtpTestServer server({QStringLiteral("--refuse"), QStringLiteral("anna@example.com")});
    QVERIFY2(server.isListening(), qPrintable(server.errors()));
    // Points the next send at this server's own port.
    AppState::instance().smtpServer = QStringLiteral("127.0.0.1:") + QString::number(server.port());
    QTemporaryDir folder;
    // A short PDF header followed by 4000 bytes of i*7 mod 256; since 7 is odd, each run of 256
    // values of i covers every byte value once, zero and the high bytes included, which tests the
    // attachment's encoding both ways.
    QByteArray pdf("%PDF-1.4\n1 0 obj\n.\n");
    for (int i = 0; i < 4000; ++i)
        pdf += char(i * 7 % 256);
    // A file name with a letter outside ASCII, checked later as the attachment's name.
    QFile file(folder.filePath(QStringLiteral("menù.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pdf);
    file.close();

    open();
    RecordingPresenter presenter;
    newMessage(QStringLiteral("Menù di Natale"), {1, 2, 3});
    type(QStringLiteral("txtAllegato"), file.fileName());
    m_editor->onSalva();
    // A second message is saved, so that moving to it while sending can be checked against message
    // 1.
    newMessage(QStringLiteral("Un altro messaggio"), {1});
    m_editor->onSalva();
    // Message 1, with three recipients and the attachment, is the one in view when the send
    // starts.
    m_editor->fnCallFindRecord(1);

    QSignalSpy finished(m_editor->client(), &SmtpClient::finished);
    m_editor->fnSend();
    // fnSend returns at once with the send under way, so the checks below run while it is still
    // going.
    QVERIFY(m_editor->isSending());
    // The send button stays disabled until the send ends, so a second send cannot start over the
    // first.
    QVERIFY(!m_editor->button(QStringLiteral("Invia"))->isButtonEnabled());
    // The user moves on while the message goes out: what goes is what was shown at the start.
    m_editor->fnCallFindRecord(2);
    // Waits up to 20 seconds for the client's finished signal.
    QVERIFY(finished.wait(20000));
    QVERIFY(m_editor->button(QStringLiteral("Invia"))->isButtonEnabled());

    const QList<SmtpTestServer::Received> received = server.received();
    // Two of the three arrive, because the server refused the second person.
    QCOMPARE(received.size(), 2);
    const QStringList to = {QStringLiteral("mario@example.com"),
                            QStringLiteral("niccolo@example.com")};
    // The messages arrive in the order the recipients were added, minus the refused one, which the
    // index comparison relies on.
    for (qsizetype i = 0; i < received.size(); ++i) {
        QCOMPARE(
            received.at(i).envelope.value(QStringLiteral("rcpt_tos")).toArray().first().toString(),
            to.at(i));
        // Read back by Python's mail parser, as a mail reader would.
        QProcess python;
        // The Python script prints five lines: the To address, the Subject, the attachment's file
        // name, the attachment's bytes in base64, and the plain body with each line break turned
        // into a bar.
        python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import email, email.policy, sys, base64\n"
                            "m = email.message_from_bytes(sys.stdin.buffer.read(), "
                            "policy=email.policy.default)\n"
                            "a = next(m.iter_attachments())\n"
                            "print(m['To'].addresses[0].addr_spec)\n"
                            "print(m['Subject'])\n"
                            "print(a.get_filename())\n"
                            "print(base64.b64encode(a.get_payload(decode=True)).decode())\n"
                            "print(m.get_body(('plain',)).get_content().replace('\\r\\n', "
                            "'\\n').replace('\\n', '|'))\n")});
        // The raw message, as the server stored it, goes to the script's standard input.
        python.write(received.at(i).content);
        python.closeWriteChannel();
        QVERIFY(python.waitForFinished(30000));
        const QStringList lines =
            QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
        // Fewer than five lines means the script failed, so its error output is shown.
        QVERIFY2(lines.size() >= 5, qPrintable(QString::fromUtf8(python.readAllStandardError())));
        QCOMPARE(lines.at(0), to.at(i));
        QCOMPARE(lines.at(1), QStringLiteral("Menù di Natale"));
        QCOMPARE(lines.at(2), QStringLiteral("menù.pdf"));
        // The base64 line is decoded and compared byte for byte with the file written above.
        QCOMPARE(QByteArray::fromBase64(lines.at(3).toLatin1()), pdf);
        // The lone dot line survived, and the trailing bar comes from the body's last line break.
        QCOMPARE(lines.at(4), QStringLiteral("Buongiorno,|.|A presto|"));
    }
    // The log tells who got it and who did not.
    QStringList log;
    for (int i = 0; i < m_editor->log()->count(); ++i)
        log << m_editor->log()->item(i)->text();
    QVERIFY(log.contains(QStringLiteral("Consegnato: mario@example.com")));
    // The refused line carries the server's reply code after the address, and appears only once.
    QVERIFY(log.filter(QStringLiteral("Rifiutato: anna@example.com - 550")).size() == 1);
    // One refused recipient makes the whole send end on the failure line.
    QVERIFY(log.last().startsWith(QStringLiteral("Operazione non riuscita!: ")));
}

void tst_EMailer::sendRefusedWithoutSettings_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("textContains");

    // No server at all is refused before any connection is tried.
    QTest::newRow("no server") << ""
                               << ""
                               << "Preferenze Internet";
    // The part after the colon must be a port number, not a service name.
    QTest::newRow("port not a number") << "localhost:smtp"
                                       << ""
                                       << "Preferenze Internet";
    // No keyring answers in the tests: the send stops with the reason, the password is never
    // looked for anywhere else.
    QTest::newRow("user but no keyring") << "127.0.0.1:1"
                                         << "utente-di-prova-senza-chiave"
                                         << "portachiavi";
}

void tst_EMailer::sendRefusedWithoutSettings()
{
    QFETCH(QString, server);
    QFETCH(QString, user);
    QFETCH(QString, textContains);
    // With no D-Bus session bus address, no keyring service can be reached from this process, so a
    // set user has no password to be found.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    AppState::instance().smtpServer = server;
    AppState::instance().mailUser = user;
    // One saved message with one recipient, so only the settings can stop the send.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblEMail (IDEMail, dtData, sOggetto, sCorpo) "
                                      "VALUES (1, '2026-01-02', 'Uno', 'x')")));
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDestinatari VALUES (1, 1, 1)")));
    open();
    RecordingPresenter presenter;
    m_editor->fnSend();
    // Refused up front: no send starts, exactly one box gives the reason, and the log stays empty.
    QVERIFY(!m_editor->isSending());
    QCOMPARE(presenter.boxes.size(), 1);
    QVERIFY2(presenter.boxes.first().text.contains(textContains),
             qPrintable(presenter.boxes.first().text));
    QCOMPARE(m_editor->log()->count(), 0);
}

// The texts of the form's log list, top to bottom.
QStringList tst_EMailer::logLines() const
{
    QStringList lines;
    for (int i = 0; i < m_editor->log()->count(); ++i)
        lines << m_editor->log()->item(i)->text();
    return lines;
}

// Message 1, saved, for one person.
void tst_EMailer::addMessageTo(qint64 person) const
{
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblEMail (IDEMail, dtData, sOggetto, sCorpo) "
                                      "VALUES (1, '2026-01-02', 'Uno', 'Buongiorno')")));
    // The person is bound as a parameter; this recipient row takes key 1.
    QVERIFY(m_db->exec(QStringLiteral("INSERT INTO tblDestinatari VALUES (1, 1, ?)"), {person}));
}

void tst_EMailer::dateFromThePickerIsSaved()
{
    open();
    RecordingPresenter presenter;
    // The driver answers the date picker with this date and counts how often the picker is shown.
    DatePickerDriver picker(QDate(2026, 12, 24));
    newMessage(QStringLiteral("Vigilia"), {1});
    // The click goes to the button's active widget, which opens the picker once.
    QTest::mouseClick(m_editor->button(QStringLiteral("Data"))->active(), Qt::LeftButton);
    QCOMPARE(picker.shown(), 1);
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    // Stored in ISO form, year first.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT dtData FROM tblEMail")).toString(),
             QStringLiteral("2026-12-24"));
    // Shown in the field day first, with slashes.
    QCOMPARE(qobject_cast<QLineEdit *>(m_editor->box(QStringLiteral("txtData")))->text(),
             QStringLiteral("24/12/2026"));
}

void tst_EMailer::bodyTakesEveryCharacterTyped_data()
{
    QTest::addColumn<QString>("typed");
    // A sign outside Latin-1.
    QTest::newRow("euro sign") << QStringLiteral("Menù a 25 € a persona");
    QTest::newRow("double quotes") << QStringLiteral("Il \"fritto misto\" del venerdì");
    // ASCII punctuation, some of which has special meaning in key handling or in quoting.
    QTest::newRow("braces, backslash, tilde, pipe, backtick")
        << QStringLiteral("{ricetta} a\\b ~c |d `e");
    // Accented letters, signs, Japanese letters and an emoji, the emoji outside the Basic
    // Multilingual Plane.
    QTest::newRow("letters and signs of other languages")
        << QStringLiteral("Größe ½ « ça » ¿qué? ñ 寿司 😀");
}

// Typed key by key through the program's keystroke filter: nothing of a message is lost.
void tst_EMailer::bodyTakesEveryCharacterTyped()
{
    QFETCH(QString, typed);
    open();
    RecordingPresenter presenter;
    newMessage(QStringLiteral("Prova"), {1});
    // Found by name and cast; the body is a plain text edit, unlike the subject.
    auto *body = qobject_cast<QPlainTextEdit *>(m_editor->box(QStringLiteral("txtCorpo")));
    body->clear();
    body->setFocus();
    // Going by UCS-4 code points, the emoji is sent as a single key event carrying both of its
    // UTF-16 halves, not as two broken halves.
    for (const char32_t c : typed.toUcs4()) {
        // Key_unknown with a text means only the event's text tells which character was typed, so
        // the filter must let text through on its own.
        QTest::sendKeyEvent(QTest::Click, body, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                            Qt::NoModifier);
    }
    // Checked before saving, then again as stored.
    QCOMPARE(body->toPlainText(), typed);
    m_editor->onSalva();
    QCOMPARE(m_editor->Operation(), EditState::Idle);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sCorpo FROM tblEMail")).toString(), typed);
}

// Mail settings saved in the preferences serve the very next send, without a restart.
void tst_EMailer::settingsFromThePreferencesServeTheNextSend()
{
    SmtpTestServer server;
    QVERIFY2(server.isListening(), qPrintable(server.errors()));
    AppState &state = AppState::instance();
    // All three settings are cleared, so only the values written by the preferences window can
    // make the send work.
    state.mailHeader.clear();
    state.mailAddress.clear();
    state.smtpServer.clear();
    addMessageTo(1);
    RecordingPresenter presenter;
    frmPrfEMail preferences;
    preferences.fnInit();
    const QStringList typed = {QStringLiteral("Trattoria Ormella"),
                               QStringLiteral("cassa@ormella.test"),
                               QStringLiteral("127.0.0.1:") + QString::number(server.port())};
    // Rows 0 to 2 of the preferences window take the header, the sender address and the server, in
    // that order.
    for (int row = 0; row < typed.size(); ++row)
        preferences.box(row)->setText(typed.at(row));
    preferences.onOk();
    // The window closed with Accepted, so its values passed its own checks.
    QCOMPARE(preferences.result(), int(QDialog::Accepted));

    open();
    QSignalSpy finished(m_editor->client(), &SmtpClient::finished);
    m_editor->fnSend();
    // If no send started, the message shows the text of the second recorded box, or an empty text
    // when there is none.
    QVERIFY2(m_editor->isSending(), qPrintable(presenter.boxes.value(1).text));
    QVERIFY(finished.wait(20000));
    // The first argument of finished is the failure kind, and None means every step succeeded.
    QCOMPARE(finished.first().at(0).value<SmtpClient::Failure>(), SmtpClient::Failure::None);
    QCOMPARE(server.received().size(), 1);
    // The sender address typed in the preferences is the envelope's sender.
    QCOMPARE(server.received().first().envelope.value(QStringLiteral("mail_from")).toString(),
             QStringLiteral("cassa@ormella.test"));
}

void tst_EMailer::sendProblemsShowInTheList_data()
{
    QTest::addColumn<QString>("server"); // "flood", "ascii" or "utf8"
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shownKey");  // the e-mailer's text the list shows
    QTest::addColumn<QString>("shownLine"); // %1: that text

    // The server sends a greeting and then a 250- line, whose hyphen means more lines follow in
    // the same reply.
    QTest::newRow("a reply that never ends") << "flood"
                                             << "mario@example.com"
                                             << "Risposta Lunga"
                                             << "Operazione non riuscita!: %1";
    // Without SMTPUTF8 the server cannot take an address outside ASCII, so that recipient is
    // refused with the form's own text.
    QTest::newRow("an address beyond ASCII, the server without SMTPUTF8")
        << "ascii"
        << "niccolò@example.com"
        << "Senza SMTPUTF8"
        << "Rifiutato: niccolò@example.com - %1";
    // With SMTPUTF8 the same address is delivered.
    QTest::newRow("an address beyond ASCII, the server with SMTPUTF8") << "utf8"
                                                                       << "niccolò@example.com"
                                                                       << "Consegnato"
                                                                       << "%1: niccolò@example.com";
}

void tst_EMailer::sendProblemsShowInTheList()
{
    QFETCH(QString, server);
    QFETCH(QString, address);
    QFETCH(QString, shownKey);
    QFETCH(QString, shownLine);
    QVERIFY(m_db->exec(
        QStringLiteral("UPDATE tblAnagrafiche SET sEMail = ? WHERE IDAnagrafica = 1"), {address}));
    addMessageTo(1);
    std::unique_ptr<FloodingServer> flood;
    std::unique_ptr<SmtpTestServer> real;
    quint16 port = 0;
    if (server == QStringLiteral("flood")) {
        // The flooding server stands in only for the first row; the other rows start the Python
        // test server.
        flood = std::make_unique<FloodingServer>("220 fake\r\n", "250-PIPELINING\r\n", true);
        QVERIFY(flood->isListening());
        port = flood->port();
    } else {
        // The --smtputf8 option is given only to the utf8 row.
        real = std::make_unique<SmtpTestServer>(server == QStringLiteral("utf8")
                                                    ? QStringList{QStringLiteral("--smtputf8")}
                                                    : QStringList{});
        QVERIFY2(real->isListening(), qPrintable(real->errors()));
        port = real->port();
    }
    AppState::instance().smtpServer = QStringLiteral("127.0.0.1:") + QString::number(port);
    open();
    RecordingPresenter presenter;
    QSignalSpy finished(m_editor->client(), &SmtpClient::finished);
    m_editor->fnSend();
    QVERIFY(finished.wait(20000));
    // Builds the expected line from the form's screen text for the key; for the ASCII row it reads
    // "Rifiutato: ", the address, " - " and that text.
    const QString shown = shownLine.arg(ScreenTexts(QStringLiteral("frmEMailer")).text(shownKey));
    QVERIFY2(logLines().contains(shown), qPrintable(logLines().join(QLatin1Char('\n'))));
    // Only the SMTP test server keeps what it received; the utf8 row gets one message, the ASCII
    // row none.
    if (real)
        QCOMPARE(real->received().size(), server == QStringLiteral("utf8") ? 1 : 0);
}

QTEST_MAIN(tst_EMailer)
#include "tst_emailer.moc"
