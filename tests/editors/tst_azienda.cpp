/*
 * Drives the company screen frmAzienda against a fresh TestDatabase for each test: init creates
 * the database, open builds and shows the screen, and cleanup destroys the screen before the
 * database and clears the DialogRunner and shell-opener hooks. Tests enter Modify, fill boxes
 * through type, call onSalva, then read back the single tblAzienda row and the messages the
 * RecordingPresenter collected. The password tests check what goes into sPassword, that empty
 * boxes keep the stored value, and that mdlSecurities::fnLogin accepts the saved account
 * afterwards. The address tests swap the shell opener for a recorder to see which URL would be
 * opened.
 */
#include "data/mdlpassword.h"
#include "data/recordsource.h"
#include "editors/frmazienda.h"
#include "preferences/mdlsecurities.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/textlimit.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QUrl>

#include <memory>

// The company screen: one row modified only, its checks, and the account's password, which is
// stored only as a hash and lets the user in at the next start.
class tst_Azienda : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneRowModifiedOnly();
    void checksInOrder_data();
    void taxDataChecked_data();
    void taxDataChecked();
    void checksInOrder();
    void passwordIsStoredAsAHashOnly();
    void nextStartAsksForTheNewCredentials_data();
    void nextStartAsksForTheNewCredentials();
    void addressButtonsOpenOnlyWebAndMail_data();
    void addressButtonsOpenOnlyWebAndMail();
    void shiftEnterOpensTheAddressBoxes_data();
    void shiftEnterOpensTheAddressBoxes();

private:
    frmAzienda *open();
    QLineEdit *line(const QString &name) const
    {
        // qobject_cast gives null when the named box is not a QLineEdit, and every helper below
        // dereferences the result unchecked, so only line-edit names may be passed, and only after
        // open.
        return qobject_cast<QLineEdit *>(m_screen->box(name));
    }
    void type(const QString &name, const QString &text) const
    {
        QLineEdit *box = line(name);
        // setText does not emit textEdited, so the signal is emitted by hand to make the screen
        // react as it would to real typing.
        box->setText(text);
        emit box->textEdited(text);
    }
    void setPasswords(const QString &password, const QString &confirmation) const
    {
        // Only setText, with no textEdited: the tests expect the save to read these two boxes'
        // text as it stands.
        line(QStringLiteral("txtPassword"))->setText(password);
        line(QStringLiteral("txtConferma"))->setText(confirmation);
    }
    QString storedHash() const
    {
        // Reads the one company row; a NULL value comes back as an empty QString.
        return m_db->scalar(QStringLiteral("SELECT sPassword FROM tblAzienda")).toString();
    }
    // Modifies the row with the account, answering Yes to the save's question.
    void saveAccount(const QString &user, const QString &password, bool autoLogin);

    // Created anew in init, so every test starts from the same seeded company row; cleanup drops
    // it only after the screen.
    std::unique_ptr<TestDatabase> m_db;
    // Set by open and null before it, so the helpers that reach boxes need open to have run.
    std::unique_ptr<frmAzienda> m_screen;
};

void tst_Azienda::init()
{
    m_db = std::make_unique<TestDatabase>();
}

void tst_Azienda::cleanup()
{
    m_screen.reset();
    m_db.reset();
    DialogRunner::fnInstall({});
    mdlAPI::fnSetShellOpener({});
}

frmAzienda *tst_Azienda::open()
{
    m_screen = std::make_unique<frmAzienda>();
    m_screen->fnInit();
    m_screen->resize(1100, 700);
    m_screen->show();
    return m_screen.get();
}

void tst_Azienda::saveAccount(const QString &user, const QString &password, bool autoLogin)
{
    RecordingPresenter presenter;
    m_screen->onModifica();
    type(QStringLiteral("txtUsername"), user);
    setPasswords(password, password);
    // Clicking only when the state differs leaves the box at autoLogin whichever way it started,
    // and a click fires the box's signals as a user would.
    auto *check = qobject_cast<QCheckBox *>(m_screen->box(QStringLiteral("chkAutoLogin")));
    if (check->isChecked() != autoLogin)
        check->click();
    m_screen->onSalva();
    // A failure here returns from this helper only; the calling test goes on and fails on its own
    // later checks.
    QCOMPARE(m_screen->Operation(), EditState::Idle);
}

void tst_Azienda::oneRowModifiedOnly()
{
    RecordingPresenter presenter;
    open();
    // With one row there is nothing to add, delete or move to, so these buttons are shown but
    // disabled.
    for (const QString &name :
         {QStringLiteral("Nuovo"), QStringLiteral("Elimina"), QStringLiteral("Primo"),
          QStringLiteral("Precedente"), QStringLiteral("Successivo"), QStringLiteral("Ultimo")}) {
        QVERIFY2(m_screen->button(name)->isVisible(), qPrintable(name));
        QVERIFY2(!m_screen->button(name)->isButtonEnabled(), qPrintable(name));
    }
    QVERIFY(!m_screen->button(QStringLiteral("Stampa"))->isVisible());
    QVERIFY(m_screen->button(QStringLiteral("Modifica"))->isButtonEnabled());
    QVERIFY(!m_screen->box(QStringLiteral("txtCCIAA"))->isVisible());
    for (const QString &name : {QStringLiteral("txtPassword"), QStringLiteral("txtConferma")}) {
        QCOMPARE(line(name)->echoMode(), QLineEdit::Password);
        // Both password boxes hide what is typed, take at most 10 characters and are read-only
        // outside an edit.
        QCOMPARE(TextLimit::fnLimitOf(line(name)), 10);
        QVERIFY(line(name)->isReadOnly());
    }

    m_screen->onModifica();
    QCOMPARE(m_screen->Operation(), EditState::Modifying);
    // While modifying, Chiudi is disabled too, so the screen cannot be closed in the middle of an
    // edit.
    for (const QString &name : {QStringLiteral("Nuovo"), QStringLiteral("Elimina"),
                                QStringLiteral("Primo"), QStringLiteral("Chiudi")})
        QVERIFY2(!m_screen->button(name)->isButtonEnabled(), qPrintable(name));
    QVERIFY(m_screen->button(QStringLiteral("Salva"))->isButtonEnabled());
    QVERIFY(!line(QStringLiteral("txtPassword"))->isReadOnly());
    // Nothing stored yet: a password must be given.
    type(QStringLiteral("txtUsername"), QStringLiteral("GINO"));
    setPasswords(QStringLiteral("SEGRETO"), QStringLiteral("SEGRETO"));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    // Still one row: the save modified the existing company row rather than adding one.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM tblAzienda")).toInt(), 1);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sUsername FROM tblAzienda")).toString(),
             QStringLiteral("GINO"));
}

void tst_Azienda::checksInOrder_data()
{
    // passwordStored decides whether a hash of VECCHIA is put in sPassword before the screen
    // opens; message is the language key of the expected refusal and title the label inside its
    // brackets.
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("cap");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("passwordStored");
    QTest::addColumn<QString>("message"); // empty: saved
    QTest::addColumn<QString>("title");

    // Message keys; the test turns them into text with mdlLanguage::fnMessage.
    const QString omesso = QStringLiteral("Campo Omesso");
    const QString formato = QStringLiteral("Formato Dati");
    // No hash stored, so the password must be typed, and it is.
    QTest::newRow("all good") << "Trattoria"
                              << "39"
                              << "20100"
                              << "GINO"
                              << "SEGRETO"
                              << "SEGRETO" << false << ""
                              << "";
    // Empty country and cap are accepted, and with a hash already stored, empty password boxes
    // keep it.
    QTest::newRow("empty country, cap and passwords kept") << "Trattoria"
                                                           << ""
                                                           << ""
                                                           << "GINO"
                                                           << ""
                                                           << "" << true << ""
                                                           << "";
    // A surname made only of blanks counts as omitted.
    QTest::newRow("surname of blanks") << "   "
                                       << "39"
                                       << "20100"
                                       << "GINO"
                                       << "A"
                                       << "A" << true << omesso << "Cognome o Ragione Sociale";
    // The country is accepted as digits, as "39" in the first row, and refused as letters.
    QTest::newRow("country in letters") << "Trattoria"
                                        << "ITALIA"
                                        << "20100"
                                        << "GINO"
                                        << "A"
                                        << "A" << true << formato << "Nazione";
    // Country, cap and user are all wrong here; only the country's refusal is shown, so the
    // country is checked before the cap.
    QTest::newRow("country before cap") << "Trattoria"
                                        << "IT"
                                        << "1"
                                        << ""
                                        << ""
                                        << "" << false << formato << "Nazione";
    // A cap needs five digits, so four are refused.
    QTest::newRow("cap of four digits") << "Trattoria"
                                        << ""
                                        << "2010"
                                        << "GINO"
                                        << "A"
                                        << "A" << true << formato << "C.a.p.";
    QTest::newRow("cap with a letter") << "Trattoria"
                                       << ""
                                       << "2O100"
                                       << "GINO"
                                       << "A"
                                       << "A" << true << formato << "C.a.p.";
    // Cap and user both wrong: the cap is reported, so it is checked before the user.
    QTest::newRow("cap before user") << "Trattoria"
                                     << ""
                                     << "1234"
                                     << ""
                                     << ""
                                     << "" << false << formato << "C.a.p.";
    // A single blank counts as no user name.
    QTest::newRow("user missing") << "Trattoria"
                                  << ""
                                  << ""
                                  << " "
                                  << "A"
                                  << "A" << true << omesso << "Username";
    // No hash stored and nothing typed: the password is reported as omitted.
    QTest::newRow("no password stored, none typed") << "Trattoria"
                                                    << ""
                                                    << ""
                                                    << "GINO"
                                                    << ""
                                                    << "" << false << omesso << "Password";
    // A confirmation alone is refused even though a hash is stored, so typing in either box asks
    // for both.
    QTest::newRow("confirmation only") << "Trattoria"
                                       << ""
                                       << ""
                                       << "GINO"
                                       << ""
                                       << "SEGRETO" << true << omesso << "Password";
    QTest::newRow("confirmation missing") << "Trattoria"
                                          << ""
                                          << ""
                                          << "GINO"
                                          << "SEGRETO"
                                          << "" << true << omesso << "Conferma Password";
    // The two boxes are compared case by case, so a difference in case alone is refused.
    QTest::newRow("case differs") << "Trattoria"
                                  << ""
                                  << ""
                                  << "GINO"
                                  << "Segreto"
                                  << "SEGRETO" << true << "Confronto"
                                  << "Password - Conferma Password";
}

void tst_Azienda::checksInOrder()
{
    QFETCH(QString, surname);
    QFETCH(QString, country);
    QFETCH(QString, cap);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(bool, passwordStored);
    QFETCH(QString, message);
    QFETCH(QString, title);
    // Left empty when no password is stored, so the save must demand one.
    const QString before =
        passwordStored ? mdlPassword::fnHashPassword(QStringLiteral("VECCHIA")) : QString();
    // Written before open so the screen loads the row with this stored state.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAzienda SET sPassword = ?"), {before}));
    open();
    // Created after open, so only the messages raised by the save are counted.
    RecordingPresenter presenter;
    m_screen->onModifica();
    type(QStringLiteral("txtCognomeRS"), surname);
    type(QStringLiteral("txtNazione"), country);
    type(QStringLiteral("txtCap"), cap);
    type(QStringLiteral("txtUsername"), user);
    setPasswords(password, confirmation);
    m_screen->onSalva();

    // Some message is expected either way: the save's question or the refusal.
    QVERIFY(!presenter.boxes.isEmpty());
    if (message.isEmpty()) {
        // Only the save's question was asked, and the row was written.
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(m_screen->Operation(), EditState::Idle);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT sNazione FROM tblAzienda")).toString(),
                 country);
        // Empty boxes must leave the previous value, hash or empty, untouched.
        if (password.isEmpty())
            QCOMPARE(storedHash(), before);
        else
            QVERIFY(mdlPassword::fnVerifyPassword(password, storedHash()));
        return;
    }
    // A refusal is the only box, so no save question came before it.
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, mdlLanguage::fnMessage(message));
    // The title wraps the label of the first failing field, as in "[ Nazione ]".
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("[ ") + title + QStringLiteral(" ]"));
    // Refused: still editing with what was typed, nothing written.
    QCOMPARE(m_screen->Operation(), EditState::Modifying);
    // The typed confirmation stays in its box after the refusal.
    QCOMPARE(line(QStringLiteral("txtConferma"))->text(), confirmation);
    QCOMPARE(storedHash(), before);
    // The surname TestDatabase seeds; seeing it unchanged shows the refused save wrote nothing.
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sCognomeRS FROM tblAzienda")).toString(),
             QStringLiteral("La Mia Trattoria"));
}

void tst_Azienda::passwordIsStoredAsAHashOnly()
{
    // A value put in sConferma beforehand, so the test can see the save empty it.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAzienda SET sConferma = 'VECCHIA'")));
    open();
    saveAccount(QStringLiteral("GINO"), QStringLiteral("SEGRETO1"), false);
    const QString hash = storedHash();
    // The stored text carries its iteration count, and a new hash uses mdlPassword::Iterations.
    QCOMPARE(mdlPassword::fnIterationsOf(hash), mdlPassword::Iterations);
    QVERIFY(mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO1"), hash));
    // A different password must not verify against the same hash.
    QVERIFY(!mdlPassword::fnVerifyPassword(QStringLiteral("SEGRETO2"), hash));
    // The clear text is nowhere in the row, and the confirmation is not kept.
    QSqlQuery row(m_db->db());
    QVERIFY(row.exec(QStringLiteral("SELECT * FROM tblAzienda")) && row.next());
    // Each column of the row is searched, ignoring case, for the typed text; the failing column's
    // name is the failure message.
    for (int column = 0; column < row.record().count(); ++column)
        QVERIFY2(
            !row.value(column).toString().contains(QStringLiteral("SEGRETO"), Qt::CaseInsensitive),
            qPrintable(row.record().fieldName(column)));
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sConferma FROM tblAzienda")).toString(),
             QString());
    // The boxes forget what was typed and never show the hash.
    QCOMPARE(line(QStringLiteral("txtPassword"))->text(), QString());
    QCOMPARE(line(QStringLiteral("txtConferma"))->text(), QString());

    // Empty boxes keep the password; other fields are still saved.
    {
        // Scoped so this presenter counts only the messages of this save.
        RecordingPresenter presenter;
        m_screen->onModifica();
        // Entering Modify does not load the stored value back into the box.
        QCOMPARE(line(QStringLiteral("txtPassword"))->text(), QString());
        type(QStringLiteral("txtNome"), QStringLiteral("Da Gino"));
        m_screen->onSalva();
        // Only the save's question: with a hash stored, empty boxes raise no password message.
        QCOMPARE(presenter.boxes.size(), 1);
    }
    QCOMPARE(storedHash(), hash);
    QCOMPARE(m_db->scalar(QStringLiteral("SELECT sNome FROM tblAzienda")).toString(),
             QStringLiteral("Da Gino"));

    // A cancelled edit forgets the typed password and keeps the stored one.
    {
        RecordingPresenter presenter;
        m_screen->onModifica();
        setPasswords(QStringLiteral("NUOVA"), QStringLiteral("NUOVA"));
        // Cancelling must clear what was typed in both boxes.
        m_screen->onAnnulla();
    }
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    QCOMPARE(line(QStringLiteral("txtPassword"))->text(), QString());
    QCOMPARE(line(QStringLiteral("txtConferma"))->text(), QString());
    QCOMPARE(storedHash(), hash);
}

// The company's tax data as the electronic invoices need them: the VAT number's check digit,
// the tax code's form, the REA office as a province's two letters.
void tst_Azienda::taxDataChecked_data()
{
    // The REA office column takes a province's two letters; a title that is empty means the save
    // goes through.
    QTest::addColumn<QString>("vatNumber");
    QTest::addColumn<QString>("taxCode");
    QTest::addColumn<QString>("reaOffice");
    QTest::addColumn<QString>("title"); // of the refusal; empty when saved
    // A VAT number with the IT prefix and an 11-digit tax code are both accepted.
    QTest::newRow("all good") << "IT08887776667"
                              << "08887776667"
                              << "BO"
                              << "";
    // A 16-character tax code is accepted too, and an empty REA office passes.
    QTest::newRow("a person's tax code") << "08887776667"
                                         << "RSSMRA80A01H501U"
                                         << ""
                                         << "";
    // The same number with its last digit changed fails the check digit.
    QTest::newRow("VAT number with a wrong digit") << "08887776668"
                                                   << ""
                                                   << ""
                                                   << "[ Partita I.V.A. ]";
    // Eleven characters in a person's form are neither of the accepted shapes.
    QTest::newRow("tax code too short") << "08887776667"
                                        << "RSSMRA80A01"
                                        << ""
                                        << "[ Codice Fiscale ]";
    // Unlike checksInOrder, the column holds the whole bracketed title.
    QTest::newRow("REA office of one letter") << "08887776667"
                                              << ""
                                              << "B"
                                              << "[ Ufficio R.E.A. ]";
}

void tst_Azienda::taxDataChecked()
{
    QFETCH(QString, vatNumber);
    QFETCH(QString, taxCode);
    QFETCH(QString, reaOffice);
    QFETCH(QString, title);
    // A stored hash lets the empty password boxes pass, so only the tax fields can refuse the
    // save.
    QVERIFY(m_db->exec(QStringLiteral("UPDATE tblAzienda SET sPassword = ?"),
                       {mdlPassword::fnHashPassword(QStringLiteral("VECCHIA"))}));
    open();
    RecordingPresenter presenter;
    m_screen->onModifica();
    type(QStringLiteral("txtUsername"), QStringLiteral("GINO"));
    type(QStringLiteral("txtPartitaIVA"), vatNumber);
    type(QStringLiteral("txtCodiceFiscale"), taxCode);
    type(QStringLiteral("txtREAUfficio"), reaOffice);
    m_screen->onSalva();
    // One box either way: the save's question, or the refusal alone.
    QCOMPARE(presenter.boxes.size(), 1);
    if (title.isEmpty()) {
        QCOMPARE(m_screen->Operation(), EditState::Idle);
        QCOMPARE(m_db->scalar(QStringLiteral("SELECT sPartitaIVA FROM tblAzienda")).toString(),
                 vatNumber);
        return;
    }
    // Every refusal of the tax data uses the Formato Dati message; only the title names the field.
    QCOMPARE(presenter.boxes.first().text, mdlLanguage::fnMessage(QStringLiteral("Formato Dati")));
    QCOMPARE(presenter.boxes.first().title, title);
    QCOMPARE(m_screen->Operation(), EditState::Modifying);
}

void tst_Azienda::nextStartAsksForTheNewCredentials_data()
{
    QTest::addColumn<bool>("autoLogin");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("loggedIn");
    // The account is saved as SEGRETO1 and the dialog gets Segreto1 and the user name in
    // lowercase, yet login is expected to succeed.
    QTest::newRow("right password") << false << "Segreto1" << true << true;
    QTest::newRow("wrong password") << false << "SEGRETO2" << true << false;
    // With automatic login the dialog never appears and the user is let in.
    QTest::newRow("automatic login") << true << "" << false << true;
}

void tst_Azienda::nextStartAsksForTheNewCredentials()
{
    QFETCH(bool, autoLogin);
    QFETCH(QString, typed);
    QFETCH(bool, asked);
    QFETCH(bool, loggedIn);
    open();
    saveAccount(QStringLiteral("GINO"), QStringLiteral("SEGRETO1"), autoLogin);
    // The screen is destroyed before logging in, as it would be at the next start.
    m_screen.reset();

    RecordingPresenter presenter;
    bool shown = false;
    // The hook runs in place of the login dialog: it fills user and password, clicks OK and hands
    // back whatever result that click left.
    DialogRunner::fnInstall([&](QDialog *dialog) {
        shown = true;
        dialog->findChild<QLineEdit *>(QStringLiteral("txtUsername"))
            ->setText(QStringLiteral("gino"));
        dialog->findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(typed);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        return dialog->result();
    });
    QCOMPARE(mdlSecurities::fnLogin(), loggedIn);
    // shown tells whether the dialog ran; with automatic login it must not.
    QCOMPARE(shown, asked);
    if (loggedIn)
        QCOMPARE(AppState::instance().login.userName, QStringLiteral("GINO"));
}

void tst_Azienda::addressButtonsOpenOnlyWebAndMail_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("address");
    // An empty opened column means the shell opener must not be called at all.
    QTest::addColumn<QString>("opened"); // empty: nothing
    QTest::newRow("mail") << "EMail"
                          << "gino@trattoria.it"
                          << "mailto:gino@trattoria.it";
    // A scheme typed in uppercase comes out in lowercase.
    QTest::newRow("mail with its scheme") << "EMail"
                                          << "MAILTO:gino@trattoria.it"
                                          << "mailto:gino@trattoria.it";
    QTest::newRow("web") << "SitoWeb"
                         << "www.trattoria.it"
                         << "http://www.trattoria.it";
    QTest::newRow("secure web") << "SitoWeb"
                                << "https://trattoria.it/menu"
                                << "https://trattoria.it/menu";
    QTest::newRow("host with a port") << "SitoWeb"
                                      << "localhost:8080"
                                      << "http://localhost:8080";
    // Schemes other than http, https and mailto are not opened, whichever box they are in.
    QTest::newRow("local file") << "SitoWeb"
                                << "file:///etc/passwd"
                                << "";
    QTest::newRow("script") << "SitoWeb"
                            << "javascript:alert(1)"
                            << "";
    QTest::newRow("other program") << "EMail"
                                   << "ms-settings:home"
                                   << "";
}

void tst_Azienda::addressButtonsOpenOnlyWebAndMail()
{
    QFETCH(QString, box);
    QFETCH(QString, address);
    QFETCH(QString, opened);
    QList<QUrl> urls;
    // The recorder stands in for the shell, so nothing really starts; cleanup puts the default
    // back.
    mdlAPI::fnSetShellOpener([&](const QUrl &url) {
        urls << url;
        return true;
    });
    open();
    // Each address box has its own button, named imgBtnBox followed by the box's name.
    auto *button = m_screen->findChild<ImageButton *>(QStringLiteral("imgBtnBox") + box);
    QVERIFY(button);
    // Nothing to open while the box is empty, until the row is being modified.
    QVERIFY(!button->isButtonEnabled());
    RecordingPresenter presenter;
    m_screen->onModifica();
    // In Modify the button is enabled even while its box is still empty.
    QVERIFY(button->isButtonEnabled());
    type(QStringLiteral("txt") + box, address);
    // A fresh row has no password stored, so user and password must be given for the save to go
    // through.
    type(QStringLiteral("txtUsername"), QStringLiteral("GINO"));
    setPasswords(QStringLiteral("SEGRETO"), QStringLiteral("SEGRETO"));
    m_screen->onSalva();
    QCOMPARE(m_screen->Operation(), EditState::Idle);
    QVERIFY(button->isButtonEnabled());
    // Emitted directly, as the screen's handler listens to the button's clicked signal.
    emit button->clicked();
    if (opened.isEmpty()) {
        // urls.value(0) gives an empty QUrl when the list is empty, so the message names the first
        // URL opened, if any.
        QVERIFY2(urls.isEmpty(), qPrintable(urls.value(0).toString()));
    } else {
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.first().toString(), opened);
    }
}

void tst_Azienda::shiftEnterOpensTheAddressBoxes_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: refused, with "Formato Dati" naming the box
    // The box's caption, which the refusal's title is expected to show in brackets.
    QTest::addColumn<QString>("label");
    QTest::newRow("mail") << "txtEMail"
                          << "gino@trattoria.it"
                          << "mailto:gino@trattoria.it"
                          << "E-Mail";
    QTest::newRow("web") << "txtSitoWeb"
                         << "www.trattoria.it"
                         << "http://www.trattoria.it"
                         << "Sito Web";
    QTest::newRow("script refused") << "txtSitoWeb"
                                    << "javascript:alert(1)"
                                    << ""
                                    << "Sito Web";
    QTest::newRow("other program refused") << "txtEMail"
                                           << "ms-settings:home"
                                           << ""
                                           << "E-Mail";
}

// Shift+Enter in the e-mail and web boxes opens them as their buttons do; an address that may
// not be opened is said to be in the wrong form.
void tst_Azienda::shiftEnterOpensTheAddressBoxes()
{
    QFETCH(QString, box);
    QFETCH(QString, address);
    QFETCH(QString, opened);
    QFETCH(QString, label);
    QList<QUrl> urls;
    mdlAPI::fnSetShellOpener([&](const QUrl &url) {
        urls << url;
        return true;
    });
    // Created before open, so any message at all during the test is counted.
    RecordingPresenter presenter;
    open();
    // Modify makes the box editable, and the keys are sent to it.
    m_screen->onModifica();
    type(box, address);
    line(box)->setFocus();
    // Shift+Return in the box asks to open its address.
    QTest::keyClick(line(box), Qt::Key_Return, Qt::ShiftModifier);
    // Let go of Shift.
    QTest::keyClick(line(box), Qt::Key_End);
    // Opening, or refusing to open, must leave the typed address unchanged.
    QCOMPARE(line(box)->text(), address);
    if (opened.isEmpty()) {
        QVERIFY2(urls.isEmpty(), qPrintable(urls.value(0).toString()));
        QCOMPARE(presenter.boxes.size(), 1);
        QCOMPARE(presenter.boxes.first().title,
                 QStringLiteral("[ ") + label + QStringLiteral(" ]"));
        // The text the screen shows for the Formato Dati key, given in full.
        QCOMPARE(presenter.boxes.first().text,
                 QStringLiteral("Il formato dati non è valido o il valore non consentito!"));
    } else {
        QCOMPARE(urls.size(), 1);
        QCOMPARE(urls.first().toString(), opened);
        // A permitted address opens with no message.
        QVERIFY(presenter.boxes.isEmpty());
    }
    // Opening the address does not end the edit.
    QCOMPARE(m_screen->Operation(), EditState::Modifying);
}

// Each test file builds its own executable; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_MAIN(tst_Azienda)
#include "tst_azienda.moc"
