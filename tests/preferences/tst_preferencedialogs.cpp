/*
 * Qt Test cases for the path, room, mail and counter preference dialogs. Each case builds a fresh
 * TestDatabase, fills or changes the dialog's boxes, calls onOk, and reads back what was written:
 * settings keys through setting(), database rows through db.scalar or mdlProgressivi, and the
 * password file. A RecordingPresenter created before onOk collects every message box, so the cases
 * can count the boxes and check their titles and texts. Refusals are recognised by a settings file
 * that was never created, an unchanged row, or a dialog result other than Accepted.
 */
#include "billing/mdlprogressivi.h"
#include "data/databaseerror.h"
#include "data/mdldatabase.h"
#include "dining/covercharge.h"
#include "preferences/frmprfemail.h"
#include "preferences/frmprfpercorsi.h"
#include "preferences/frmprfprogressivi.h"
#include "preferences/frmprfsala.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdlpreferences.h"
#include "settings/screentexts.h"
#include "settings/textlimit.h"
#include "support/recordingpresenter.h"
#include "support/testdatabase.h"
#include "support/writelockholder.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

// The preference dialogs: what they show, the keys they write (those the rest of the
// program reads) and what they refuse.
class tst_PreferenceDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Each slot with a _data twin is run once per row that the twin adds with QTest::newRow, and
    // it reads that row's columns through QFETCH.
    void pathsShowWhatIsInUse_data();
    void pathsShowWhatIsInUse();
    void serverPasswordNeverInTheSettings_data();
    void serverPasswordNeverInTheSettings();
    void archiveGoesUnderTheStartUpKey_data();
    void archiveGoesUnderTheStartUpKey();
    void tooLongAPathIsRefused_data();
    void tooLongAPathIsRefused();
    void roomPictureKeys_data();
    void roomPictureKeys();
    void roomDialogWritesTheFloorPlanKeys();
    void roomDialogSetsTheCoverCharge_data();
    void roomDialogSetsTheCoverCharge();
    void mailChecksAndKeepsNoPassword_data();
    void mailChecksAndKeepsNoPassword();
    void countersShowAndWriteWhatWasChanged();
    void countersWrittenOnlyOnYes();
    void countersResetForTheNewYear();
    void counterBoxTakesLeadingDigits_data();
    void counterBoxTakesLeadingDigits();
    void counterLinesOfOddTypes();
    void failedWriteIsToldAndKeepsWhatWasTyped_data();
    void failedWriteIsToldAndKeepsWhatWasTyped();
    void countersBusyDatabaseIsToldAndKeepsWhatWasTyped();

private:
    // Creates a small file under the test folder and returns its path. Setting a path key only
    // where the file exists lets a case tell a stored path apart from a fallback.
    static QString makeFile(const TestDatabase &db, const QString &relative);
    static QString setting(const QString &section, const QString &key);
};

// Parent folders are created first, so nested relative paths such as "Sfondi/giardino.jpg" work.
// One byte is written so the file exists on disk. The path is returned even if the open fails.
QString tst_PreferenceDialogs::makeFile(const TestDatabase &db, const QString &relative)
{
    const QString path = db.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("x");
    return path;
}

QString tst_PreferenceDialogs::setting(const QString &section, const QString &key)
{
    return mdlAPI::fnReadINI(section, key, QStringLiteral("<none>"),
                             AppState::instance().settingsFile);
}

void tst_PreferenceDialogs::pathsShowWhatIsInUse_data()
{
    QTest::addColumn<QString>("keyValue"); // "" no key; a path relative to the folder
    QTest::addColumn<bool>("keyFileExists");
    QTest::addColumn<bool>("ownReportExists"); // Reports/<type>.lst
    QTest::addColumn<QString>("shown");        // relative to the folder

    // The rows run from the least to the most specific source. No key and no own report fall back
    // to the shared report. An own Reports/<type>.lst beats that fallback. A key whose file exists
    // beats both.
    QTest::newRow("nothing set: the shared report")
        << "" << false << false << "REPORT/documentos_fiscales.lst";
    QTest::newRow("the type's own report") << "" << false << true << "Reports/%1.lst";
    QTest::newRow("the key's report") << "Mine/ricevuta.lst" << true << true << "Mine/ricevuta.lst";
    // A folder not mounted yet must not lose its setting to the fallback on the next OK.
    QTest::newRow("the key names a file missing for now: kept as stored")
        << "Mine/persa.lst" << false << false << "Mine/persa.lst";
}

void tst_PreferenceDialogs::pathsShowWhatIsInUse()
{
    // keyValue is relative and is made absolute with db.filePath before it is written. A row's
    // "%1" in shown is replaced with the type's description.
    QFETCH(QString, keyValue);
    QFETCH(bool, keyFileExists);
    QFETCH(bool, ownReportExists);
    QFETCH(QString, shown);
    TestDatabase db;
    // The description of document type 2 is renamed, so the PERCORSI key and the report file name
    // follow "Scontrino Bar" and not the stock description.
    QVERIFY(db.exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = 'Scontrino Bar' "
                                   "WHERE IDTipoDocumento = 2")));
    const QString type = QStringLiteral("Scontrino Bar");
    if (!keyValue.isEmpty()) {
        db.writeSetting(QStringLiteral("PERCORSI"), type, db.filePath(keyValue));
        if (keyFileExists)
            makeFile(db, keyValue);
    }
    if (ownReportExists)
        makeFile(db, QStringLiteral("Reports/") + type + QStringLiteral(".lst"));
    // fnInit fills the boxes from the settings and the database. The path checks below read box(0)
    // for the database path and box(2) for this type's report.
    frmPrfPercorsi dialog;
    dialog.fnInit();
    QCOMPARE(dialog.box(0)->text(), AppState::instance().databasePath);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblPercorso2"))->text(), type);
    const QString shownPath =
        db.filePath(shown.contains(QLatin1String("%1")) ? shown.arg(type) : shown);
    QCOMPARE(dialog.box(2)->text(), shownPath);
    // OK writes back what was shown.
    RecordingPresenter presenter;
    // The fallback path that was shown is written back on OK, so after one OK the key itself holds
    // it.
    dialog.onOk();
    QCOMPARE(setting(QStringLiteral("PERCORSI"), type), shownPath);
}

void tst_PreferenceDialogs::serverPasswordNeverInTheSettings_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("before"); // the password file's lines; "-": a file that cannot be
                                         // written
    QTest::addColumn<QString>("after");  // the password file afterwards
    QTest::addColumn<QString>("told");   // the message key the user is shown; empty: none

    // A line for another host. It must survive the update, while the line for the same host, port,
    // database and user is replaced.
    const QString other = QStringLiteral("altro:5432:ormella:cassa:vecchia\n");
    // No keyring answers in the tests: the password goes to libpq's password file, escaped.
    QTest::newRow("a new password file")
        << "Se:gre\\ta" << QString() << "server:5433:ormella:cassa:Se\\:gre\\\\ta\n"
        << "Password nel File";
    QTest::newRow("the server's old line replaced, the others kept")
        << "nuova" << other + QStringLiteral("server:5433:ormella:cassa:vecchia\n")
        << other + QStringLiteral("server:5433:ormella:cassa:nuova\n") << "Password nel File";
    QTest::newRow("no password typed: the file as it was")
        << QString() << other << other << QString();
    // "-" puts the file inside a folder that does not exist. The write fails, the file must stay
    // absent, and only the not-saved message may appear.
    QTest::newRow("neither keyring nor file") << "nuova"
                                              << "-" << QString() << "Password Non Salvata";
}

void tst_PreferenceDialogs::serverPasswordNeverInTheSettings()
{
    QFETCH(QString, password);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, told);
    // The session bus address is cleared before the dialog is built, so no keyring answers and the
    // password takes the file route that the rows expect.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    TestDatabase db;
    const QString passwordFile = before == QLatin1String("-")
                                     ? db.filePath(QStringLiteral("missing/folder/pgpass"))
                                     : db.filePath(QStringLiteral("pgpass"));
    // PGPASSFILE is the variable libpq reads for its password file. It is cleared right after
    // onOk, so a failing check below cannot leave it set for later cases.
    qputenv("PGPASSFILE", passwordFile.toUtf8());
    if (!before.isEmpty() && before != QLatin1String("-")) {
        QFile file(passwordFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before.toUtf8());
    }
    RecordingPresenter presenter;
    frmPrfPercorsi dialog;
    dialog.fnInit();
    auto *server = dialog.findChild<QLineEdit *>(QStringLiteral("txtServer"));
    auto *typed = dialog.findChild<QLineEdit *>(QStringLiteral("txtPasswordServer"));
    QVERIFY(server && typed);
    // The password box must mask what is typed.
    QCOMPARE(typed->echoMode(), QLineEdit::Password);
    // The server is given as a connection URL without a password. Host server, port 5433, user
    // cassa and database ormella are the fields matched in the password file's lines.
    server->setText(QStringLiteral("postgresql://cassa@server:5433/ormella"));
    typed->setText(password);
    dialog.onOk();
    qunsetenv("PGPASSFILE");

    // The Server key keeps the URL exactly as typed.
    QCOMPARE(setting(QStringLiteral("PERCORSI"), QStringLiteral("Server")), server->text());
    QFile settings(AppState::instance().settingsFile);
    QVERIFY(settings.open(QIODevice::ReadOnly));
    // The password text must not appear anywhere in the settings file, under any key.
    if (!password.isEmpty())
        QVERIFY(!settings.readAll().contains(password.toUtf8()));
    QFile file(passwordFile);
    if (after.isEmpty()) {
        QVERIFY(!file.exists());
    } else {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), after);
        // Group and other read bits must be clear, because libpq ignores a password file that
        // others can read.
        if (!password.isEmpty())
            QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                     QFileDevice::Permissions());
    }
    const ScreenTexts texts(QStringLiteral("frmPrfPercorsi"));
    const auto shown = [&](const QString &key) {
        return std::any_of(
            presenter.boxes.cbegin(), presenter.boxes.cend(),
            [&](const RecordingPresenter::Box &box) { return box.text.contains(texts.text(key)); });
    };
    // Exactly the message named in told appears, and no other. With told empty, neither of the two
    // appears.
    for (const QString &key :
         {QStringLiteral("Password nel File"), QStringLiteral("Password Non Salvata")})
        QCOMPARE(shown(key), key == told);
    // The saved message also names the password file's path, so the user can find it.
    if (told == QLatin1String("Password nel File"))
        QVERIFY(shown(passwordFile));
}

void tst_PreferenceDialogs::archiveGoesUnderTheStartUpKey_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("accepted");

    // Only the folder may change. A file name other than dbPOrmella3.db is refused.
    QTest::newRow("another folder") << "Altrove/dbPOrmella3.db" << true;
    QTest::newRow("another file name") << "Altrove/copia.db" << false;
}

void tst_PreferenceDialogs::archiveGoesUnderTheStartUpKey()
{
    QFETCH(QString, chosen);
    QFETCH(bool, accepted);
    TestDatabase db;
    RecordingPresenter presenter;
    frmPrfPercorsi dialog;
    dialog.fnInit();
    // Blanks around the typed path must be trimmed before the file name is checked and the folder
    // is stored.
    dialog.box(0)->setText(QStringLiteral("  ") + db.filePath(chosen) + QStringLiteral(" "));
    dialog.onOk();

    if (!accepted) {
        // A refusal shows a single box naming the required file name. The settings file is never
        // created, so nothing at all was written.
        QCOMPARE(presenter.boxes.size(), 1);
        QVERIFY(presenter.boxes.first().text.contains(QStringLiteral("dbPOrmella3.db")));
        QVERIFY(!QFile::exists(AppState::instance().settingsFile));
        return;
    }
    // Confermi, then the restart message.
    QCOMPARE(presenter.boxes.size(), 2);
    // Only the folder, with its trailing slash, is stored under Database. The start-up adds the
    // file name back, as the last check shows.
    QCOMPARE(setting(QStringLiteral("PERCORSI"), QStringLiteral("Database")),
             db.filePath(QStringLiteral("Altrove/")));
    // Every document type's row written too, under its description.
    const QString type2 =
        db.scalar(
              QStringLiteral("SELECT sDescrizione FROM tblTipiDocumento WHERE IDTipoDocumento = 2"))
            .toString();
    QCOMPARE(setting(QStringLiteral("PERCORSI"), type2), dialog.box(2)->text());
    // What the start-up makes of it.
    mdlPreferences::fnLoadPreferences(db.path());
    QCOMPARE(AppState::instance().databasePath, db.filePath(chosen));
}

void tst_PreferenceDialogs::tooLongAPathIsRefused_data()
{
    QTest::addColumn<bool>("rooms");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("refused");

    // The limit is 254 characters for both dialogs: 255 is refused and 254 passes. The refusal
    // text must quote 254, as the last check confirms.
    QTest::newRow("report path of 255 characters") << false << 255 << true;
    QTest::newRow("report path of 254 characters") << false << 254 << false;
    QTest::newRow("room picture of 300 characters") << true << 300 << true;
    QTest::newRow("room picture of 254 characters") << true << 254 << false;
}

void tst_PreferenceDialogs::tooLongAPathIsRefused()
{
    QFETCH(bool, rooms);
    QFETCH(int, length);
    QFETCH(bool, refused);
    TestDatabase db;
    RecordingPresenter presenter;
    QString path = db.filePath(QStringLiteral("x"));
    // Padding brings the path to exactly length characters. Example: if filePath("x") is 40
    // characters long, 255 - 40 - 4 = 211 letters a follow, then ".lst" adds 4.
    path += QString(length - path.size() - 4, QLatin1Char('a')) + QStringLiteral(".lst");
    QCOMPARE(path.size(), length);
    // Both dialogs are used through PreferenceDialog, so one body drives box(1), fnInit and onOk
    // for either.
    std::unique_ptr<PreferenceDialog> dialog;
    if (rooms)
        dialog = std::make_unique<frmPrfSala>();
    else
        dialog = std::make_unique<frmPrfPercorsi>();
    dialog->fnInit();
    dialog->box(1)->setText(path);
    // The box must hold the full text, so the length is judged on OK and not cut while typing.
    QCOMPARE(dialog->box(1)->text(), path); // never cut while shown
    dialog->onOk();
    // The settings file is absent until a successful write, so its existence tells whether OK
    // wrote anything.
    QCOMPARE(QFile::exists(AppState::instance().settingsFile), !refused);
    QVERIFY(!presenter.boxes.isEmpty());
    QCOMPARE(presenter.boxes.first().text.contains(QStringLiteral("254")), refused);
}

void tst_PreferenceDialogs::roomPictureKeys_data()
{
    QTest::addColumn<QStringList>("keys"); // key=file pairs, file relative ("-": missing)
    QTest::addColumn<QString>("shown");    // "" the theme's picture

    QTest::newRow("nothing set") << QStringList{} << "";
    QTest::newRow("the floor plan's key") << QStringList{QStringLiteral("B Sala=b.jpg")} << "b.jpg";
    QTest::newRow("written by hand the other way round")
        << QStringList{QStringLiteral("Sala B=mano.jpg")} << "mano.jpg";
    QTest::newRow("the floor plan's key first")
        << QStringList{QStringLiteral("B Sala=b.jpg"), QStringLiteral("Sala B=mano.jpg")}
        << "b.jpg";
    QTest::newRow("a missing file counts as none")
        << QStringList{QStringLiteral("B Sala=-persa.jpg"), QStringLiteral("Sala B=mano.jpg")}
        << "mano.jpg";
    QTest::newRow("another room's key is not this one's")
        << QStringList{QStringLiteral("A Sala=a.jpg")} << "";
}

void tst_PreferenceDialogs::roomPictureKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, shown);
    TestDatabase db;
    // Keys are written in list order. A leading "-" in the file part leaves the file uncreated, so
    // the key points at a missing picture.
    for (const QString &pair : std::as_const(keys)) {
        const QString key = pair.section(QLatin1Char('='), 0, 0);
        QString file = pair.section(QLatin1Char('='), 1);
        if (file.startsWith(QLatin1Char('-')))
            file = db.filePath(file.mid(1));
        else
            file = makeFile(db, file);
        db.writeSetting(QStringLiteral("PERCORSI"), key, file);
    }
    // With no usable key, the expected picture is the theme's jpgSala.jpg.
    const QString expected = shown.isEmpty()
                                 ? mdlGraphic::fnThemeFile(QStringLiteral("jpgSala.jpg"))
                                 : db.filePath(shown);
    // The lookup used by the floor plan and the dialog's box must agree on the same path.
    QCOMPARE(mdlPreferences::fnRoomPicture(QStringLiteral("Sala"), 1), expected);
    frmPrfSala dialog;
    dialog.fnInit();
    QCOMPARE(dialog.box(1)->text(), expected);
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblSala1"))->text(),
             QStringLiteral("Sala B"));
}

void tst_PreferenceDialogs::roomDialogWritesTheFloorPlanKeys()
{
    TestDatabase db;
    RecordingPresenter presenter;
    const QString picture = makeFile(db, QStringLiteral("Sfondi/giardino.jpg"));
    frmPrfSala dialog;
    dialog.fnInit();
    // The kitchen tickets go to PDF files until a printer is named.
    QCOMPARE(dialog.box(4)->text(), QStringLiteral("PDF"));
    dialog.box(4)->setText(QStringLiteral("Cucina"));
    // No receipt printer at the till until one is named.
    QCOMPARE(dialog.box(7)->text(), QString());
    dialog.box(7)->setText(QStringLiteral("tcp://192.168.1.60:9100"));
    dialog.box(1)->setText(picture);
    dialog.onOk();
    QCOMPARE(setting(QStringLiteral("SALA"), QStringLiteral("Stampante Comande")),
             QStringLiteral("Cucina"));
    QCOMPARE(setting(QStringLiteral("SALA"), QStringLiteral("Stampante Cassa")),
             QStringLiteral("tcp://192.168.1.60:9100"));
    // The picture is written only under "B Sala". The hand-written form "Sala B" stays absent, so
    // the lookup order cannot disagree with what was saved.
    QCOMPARE(setting(QStringLiteral("PERCORSI"), QStringLiteral("B Sala")), picture);
    QCOMPARE(setting(QStringLiteral("PERCORSI"), QStringLiteral("Sala B")),
             QStringLiteral("<none>"));
    QCOMPARE(mdlPreferences::fnRoomPicture(QStringLiteral("Sala"), 1), picture);
    // The floor plan shows it at once: no restart message, only the confirmation.
    QCOMPARE(presenter.boxes.size(), 1);
}

// The cover charge is the company's, in the database: the item by its code and Si or No.
void tst_PreferenceDialogs::roomDialogSetsTheCoverCharge_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QString>("stored"); // item|charged; empty: refused, nothing written
    // The code is trimmed and matched regardless of case, and the charge word too: " se01 " with
    // "si" stores item 40 charged. Empty code with empty charge clears both to 0.
    QTest::newRow("charged") << " se01 "
                             << "si"
                             << "40|1";
    QTest::newRow("not charged") << "SE01"
                                 << "No"
                                 << "40|0";
    QTest::newRow("no cover at all") << ""
                                     << ""
                                     << "0|0";
    // Each refusal row leaves tblAzienda at its starting 0|0: an unknown code, a word other than
    // Si or No, or a charge without an item.
    QTest::newRow("an item that does not exist") << "XX99"
                                                 << "Si"
                                                 << "";
    QTest::newRow("neither Si nor No") << "SE01"
                                       << "forse"
                                       << "";
    QTest::newRow("charged without an item") << ""
                                             << "Si"
                                             << "";
}

void tst_PreferenceDialogs::roomDialogSetsTheCoverCharge()
{
    QFETCH(QString, code);
    QFETCH(QString, charge);
    QFETCH(QString, stored);
    TestDatabase db;
    // The cover item is inserted by plain SQL, so fnFillSortColumns is run on the table before the
    // dialog looks the code up.
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblVociDiMenu (IDVoceDiMenu, sDescrizione, "
                                   "sCodiceInterno) VALUES (40, 'Coperto', 'SE01')")));
    QVERIFY(mdlDatabase::fnFillSortColumns(db.db(), QStringLiteral("tblVociDiMenu")));
    RecordingPresenter presenter;
    frmPrfSala dialog;
    dialog.fnInit();
    // With no cover item stored, the code box starts empty and the charge box shows No.
    QCOMPARE(dialog.box(5)->text(), QString());
    QCOMPARE(dialog.box(6)->text(), QStringLiteral("No"));
    dialog.box(5)->setText(code);
    dialog.box(6)->setText(charge);
    dialog.onOk();
    // SQLite's || joins the item id and the flag as "id|flag", so one comparison checks both
    // columns.
    const QString now =
        db.scalar(QStringLiteral("SELECT IDVoceCoperto || '|' || bAddebitaCoperto FROM tblAzienda"))
            .toString();
    QCOMPARE(now, stored.isEmpty() ? QStringLiteral("0|0") : stored);
    if (stored.isEmpty())
        QVERIFY(dialog.isVisible() || dialog.result() != QDialog::Accepted);
    // Shown again as stored.
    frmPrfSala again;
    again.fnInit();
    QCOMPARE(again.box(5)->text(),
             stored.startsWith(QLatin1String("40")) ? QStringLiteral("SE01") : QString());
}

void tst_PreferenceDialogs::mailChecksAndKeepsNoPassword_data()
{
    QTest::addColumn<QStringList>("typed"); // name, address, server, user, password
    QTest::addColumn<QString>("firstTitle");
    QTest::addColumn<bool>("written");

    // The checks run in this order: the name, then the server, then the port. A blank of spaces
    // counts as no name. The first box's title names the section that failed.
    QTest::newRow("no sender name")
        << QStringList{QStringLiteral(" "), QStringLiteral("a@b.it"), QStringLiteral("smtp.b.it"),
                       QString(), QString()}
        << "[ Intestazione ]" << false;
    QTest::newRow("no server") << QStringList{QStringLiteral("Trattoria"), QStringLiteral("a@b.it"),
                                              QString(), QString(), QString()}
                               << "[ Server SMTP ]" << false;
    QTest::newRow("port not a number")
        << QStringList{QStringLiteral("Trattoria"), QStringLiteral("a@b.it"),
                       QStringLiteral("smtp.b.it:abc"), QString(), QString()}
        << "[ Server SMTP ]" << false;
    // An address without "@" is accepted as typed. A valid save shows "Salva" as the first box.
    QTest::newRow("address not checked, no password")
        << QStringList{QStringLiteral("Trattoria"), QStringLiteral("cassa"),
                       QStringLiteral("smtp.b.it:587"), QString(), QString()}
        << "Salva" << true;
    // No keyring answers in the tests: the password is not kept anywhere, and the user is told.
    QTest::newRow("a password without a keyring")
        << QStringList{QStringLiteral("Trattoria"), QStringLiteral("a@b.it"),
                       QStringLiteral("smtp.b.it:587"), QStringLiteral("mario"),
                       QStringLiteral("Segreta-123")}
        << "Salva" << true;
}

void tst_PreferenceDialogs::mailChecksAndKeepsNoPassword()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, firstTitle);
    QFETCH(bool, written);
    // The session bus address is cleared so that no keyring answers, as the last row expects.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    TestDatabase db;
    RecordingPresenter presenter;
    frmPrfEMail dialog;
    dialog.fnInit();
    // The boxes are filled in order: name, address, server, user, password.
    for (int i = 0; i < typed.size(); ++i)
        dialog.box(i)->setText(typed.at(i));
    dialog.onOk();

    QVERIFY(!presenter.boxes.isEmpty());
    QCOMPARE(presenter.boxes.first().title, firstTitle);
    // A refused mail form writes no key at all, so the settings file stays absent.
    QCOMPARE(QFile::exists(AppState::instance().settingsFile), written);
    if (!written)
        return;
    QCOMPARE(setting(QStringLiteral("EMAIL"), QStringLiteral("Intestazione")), typed.at(0));
    QCOMPARE(setting(QStringLiteral("EMAIL"), QStringLiteral("E-Mail")), typed.at(1));
    QCOMPARE(setting(QStringLiteral("EMAIL"), QStringLiteral("SMTP")), typed.at(2));
    QCOMPARE(setting(QStringLiteral("EMAIL"), QStringLiteral("Utente")), typed.at(3));
    QFile file(AppState::instance().settingsFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray settings = file.readAll();
    if (!typed.at(4).isEmpty()) {
        QVERIFY(!settings.contains(typed.at(4).toUtf8()));
        // The password must not appear in plain text or as Base64.
        QVERIFY(!settings.contains(typed.at(4).toUtf8().toBase64()));
        const bool told = std::any_of(presenter.boxes.cbegin(), presenter.boxes.cend(),
                                      [](const RecordingPresenter::Box &box) {
                                          // One of the boxes must mention the keyring, telling the
                                          // user that the password was not kept.
                                          return box.text.contains(QStringLiteral("portachiavi"));
                                      });
        QVERIFY(told);
    }
    // In use at once, without a restart: the next send reads them.
    const AppState &state = AppState::instance();
    // AppState must already hold the four new values after OK, with no reload, and no box may ask
    // for a restart.
    QCOMPARE(QStringList({state.mailHeader, state.mailAddress, state.smtpServer, state.mailUser}),
             typed.mid(0, 4));
    for (const RecordingPresenter::Box &box : std::as_const(presenter.boxes))
        QVERIFY2(!box.text.contains(QStringLiteral("riavviare")), qPrintable(box.text));
}

void tst_PreferenceDialogs::countersShowAndWriteWhatWasChanged()
{
    TestDatabase db;
    RecordingPresenter presenter;
    // Counters are set before the dialog opens: type 1 to 41 and type 3 to 7. The other four types
    // have none and show 0.
    QVERIFY(mdlProgressivi::fnSetCounters({{1, 41}, {3, 7}}));
    frmPrfProgressivi dialog;
    dialog.fnInit();
    const QStringList descriptions = {
        QStringLiteral("Fattura"),          QStringLiteral("Preventivo"),
        QStringLiteral("Scontrino"),        QStringLiteral("Documento di Trasporto"),
        QStringLiteral("Fattura Proforma"), QStringLiteral("Fattura Acquisto")};
    const QStringList numbers = {QStringLiteral("41"), QStringLiteral("0"), QStringLiteral("7"),
                                 QStringLiteral("0"),  QStringLiteral("0"), QStringLiteral("0")};
    // Line n shows type n+1, with a read-only description and a number box whose text limit is
    // NumberLength.
    for (int line = 0; line < frmPrfProgressivi::Lines; ++line) {
        const QString index = QString::number(line);
        auto *description = dialog.findChild<QLineEdit *>(QStringLiteral("txtDocumento") + index);
        auto *number = dialog.findChild<QLineEdit *>(QStringLiteral("txtNumero") + index);
        QVERIFY2(description && number, qPrintable(index));
        QCOMPARE(description->text(), descriptions.at(line));
        QVERIFY(description->isReadOnly());
        QCOMPARE(number->text(), numbers.at(line));
        QCOMPARE(TextLimit::fnLimitOf(number), frmPrfProgressivi::NumberLength);
    }
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblColonna0"))->text(),
             QStringLiteral("Documento"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblColonna1"))->text(),
             QStringLiteral("Numero"));

    // Two lines are changed: " 3 " is trimmed to 3 for type 1, and six digits go to type 6.
    dialog.findChild<QLineEdit *>(QStringLiteral("txtNumero0"))->setText(QStringLiteral(" 3 "));
    dialog.findChild<QLineEdit *>(QStringLiteral("txtNumero5"))->setText(QStringLiteral("123456"));
    // A receipt saved meanwhile moves its counter: the line left as it was does not undo that.
    QVERIFY(mdlProgressivi::fnSetCounter(3, 8));
    dialog.onOk();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(presenter.boxes.size(), 1); // Confermi, and no restart message
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Salva"));
    QCOMPARE(mdlProgressivi::fnCounter(1), qint64(3));
    QCOMPARE(mdlProgressivi::fnCounter(6), qint64(123456));
    QCOMPARE(mdlProgressivi::fnCounter(3), qint64(8));
    // Type 2 was shown as 0 and left alone, so no row is created for it.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblProgressivi WHERE "
                                      "IDTipoDocumento = 2"))
                 .toInt(),
             0);
    // Counters of this year, in the database, not in the settings file.
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM tblProgressivi WHERE iAnno <> ?"),
                       {QDate::currentDate().year()})
                 .toInt(),
             0);
    QVERIFY(!QFile::exists(AppState::instance().settingsFile));
    // A counter moved back is what the next document follows.
    QCOMPARE(mdlProgressivi::fnProposedNumber(1, QDate::currentDate()), qint64(4));
}

void tst_PreferenceDialogs::countersWrittenOnlyOnYes()
{
    TestDatabase db;
    RecordingPresenter presenter;
    // The first confirmation is answered as recorded. The second OK is expected to go through.
    presenter.answer(7); // No
    frmPrfProgressivi dialog;
    dialog.fnInit();
    // box(1) is type 2's number. Nothing is written before the confirmation, so the counter stays
    // 0 after No.
    dialog.box(1)->setText(QStringLiteral("9"));
    dialog.onOk();
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(dialog.result(), int(QDialog::Rejected)); // still open
    QCOMPARE(mdlProgressivi::fnCounter(2), qint64(0));
    dialog.onOk(); // Yes this time
    QCOMPARE(mdlProgressivi::fnCounter(2), qint64(9));
}

// In January the dialog shows last year's numbers running on; 0 written there starts this year
// again from 1 and leaves last year's numbering as it was.
void tst_PreferenceDialogs::countersResetForTheNewYear()
{
    TestDatabase db;
    RecordingPresenter presenter;
    const int year = QDate::currentDate().year();
    // Only last year has a counter for type 3, which is 40. The dialog's line for type 3 still
    // shows 40, so the numbering visibly runs on.
    QVERIFY(mdlProgressivi::fnSetCounter(3, year - 1, 40));
    frmPrfProgressivi dialog;
    dialog.fnInit();
    QCOMPARE(dialog.box(2)->text(), QStringLiteral("40"));
    dialog.box(2)->setText(QStringLiteral("0"));
    dialog.onOk();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Writing 0 for this year makes this year's next number 1. Last year's next number stays 40 +
    // 1 = 41.
    QCOMPARE(mdlProgressivi::fnProposedNumber(3, QDate(year, 1, 2)), qint64(1));
    QCOMPARE(mdlProgressivi::fnProposedNumber(3, QDate(year - 1, 12, 31)), qint64(41));
}

void tst_PreferenceDialogs::counterBoxTakesLeadingDigits_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // The box keeps only its leading digits, read as a number. No digits gives 0. "007" becomes 7.
    // A leading sign is no digit, so "-4" gives 0. Six digits are kept whole.
    QTest::newRow("empty") << ""
                           << "0";
    QTest::newRow("letters") << "abc"
                             << "0";
    QTest::newRow("digits then letters") << "12a"
                                         << "12";
    QTest::newRow("leading zeros") << "007"
                                   << "7";
    QTest::newRow("blanks around") << " 5 "
                                   << "5";
    QTest::newRow("six digits") << "999999"
                                << "999999";
    QTest::newRow("a sign is no digit") << "-4"
                                        << "0";
}

void tst_PreferenceDialogs::counterBoxTakesLeadingDigits()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestDatabase db;
    frmPrfProgressivi dialog;
    dialog.fnInit();
    QLineEdit *number = dialog.box(2);
    number->setText(typed);
    // editingFinished is emitted by hand because no focus change happens in the test. That signal
    // is where the box rewrites its text.
    emit number->editingFinished(); // leaving the box
    QCOMPARE(number->text(), shown);
}

void tst_PreferenceDialogs::counterLinesOfOddTypes()
{
    // A type without description has no line to show it on, nor has a type beyond 6. Two types
    // described alike have a line and a counter each.
    TestDatabase db;
    RecordingPresenter presenter;
    // Type 4 gets an empty description, type 5 shares "Fattura" with type 1, and type 7 lies
    // beyond the six lines.
    QVERIFY(db.exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = '' "
                                   "WHERE IDTipoDocumento = 4")));
    QVERIFY(db.exec(QStringLiteral("UPDATE tblTipiDocumento SET sDescrizione = 'Fattura' "
                                   "WHERE IDTipoDocumento = 5")));
    QVERIFY(db.exec(QStringLiteral("INSERT INTO tblTipiDocumento (IDTipoDocumento, sDescrizione) "
                                   "VALUES (7, 'Nota di Credito')")));
    frmPrfProgressivi dialog;
    dialog.fnInit();
    // The boxes are named by type minus one, so number 3 (type 4) and number 6 (type 7) must not
    // exist. The test also expects typeOfRow(3) to give 5.
    QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("txtNumero3")));
    QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("txtDocumento3")));
    QVERIFY(!dialog.findChild<QLineEdit *>(QStringLiteral("txtNumero6")));
    QCOMPARE(dialog.typeOfRow(3), qint64(5));
    // txtNumero4 is type 5's box. Only type 5 changes, while type 1, which has the same
    // description, keeps 0.
    dialog.findChild<QLineEdit *>(QStringLiteral("txtNumero4"))->setText(QStringLiteral("15"));
    dialog.onOk();
    QCOMPARE(mdlProgressivi::fnCounter(5), qint64(15));
    QCOMPARE(mdlProgressivi::fnCounter(1), qint64(0));
    QCOMPARE(mdlProgressivi::fnCounter(4), qint64(0));
    QCOMPARE(mdlProgressivi::fnCounter(7), qint64(0));
}

void tst_PreferenceDialogs::failedWriteIsToldAndKeepsWhatWasTyped_data()
{
    // Each row names the dialog to build. typed fills boxes from box 0 upward, and an empty list
    // keeps what fnInit showed.
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QStringList>("typed"); // into the boxes from the first on; empty: as shown
    QTest::newRow("paths") << "frmPrfPercorsi" << QStringList{};
    QTest::newRow("rooms") << "frmPrfSala" << QStringList{QStringLiteral("/sfondi/giardino.jpg")};
    QTest::newRow("mail") << "frmPrfEMail"
                          << QStringList{QStringLiteral("Trattoria"), QStringLiteral("a@b.it"),
                                         QStringLiteral("smtp.b.it")};
}

void tst_PreferenceDialogs::failedWriteIsToldAndKeepsWhatWasTyped()
{
    QFETCH(QString, dialog);
    QFETCH(QStringList, typed);
    TestDatabase db;
    // A settings file that cannot be written: a folder stands in its place.
    const QString settings = AppState::instance().settingsFile;
    // The settings path is replaced by a folder, so writing the settings as a file fails.
    QFile::remove(settings);
    QVERIFY(QDir().mkpath(settings));
    std::unique_ptr<PreferenceDialog> shown;
    if (dialog == QLatin1String("frmPrfPercorsi"))
        shown = std::make_unique<frmPrfPercorsi>();
    else if (dialog == QLatin1String("frmPrfSala"))
        shown = std::make_unique<frmPrfSala>();
    else
        shown = std::make_unique<frmPrfEMail>();
    shown->fnInit();
    for (int i = 0; i < typed.size(); ++i)
        shown->box(i)->setText(typed.at(i));
    // box(0)'s text is saved before OK so that the check after the failure compares with exactly
    // what the user had.
    const QString first = shown->box(0)->text();
    // The presenter starts after fnInit, so the two boxes counted below come from onOk alone.
    RecordingPresenter presenter;
    shown->onOk();
    // Confermi, then the failure naming the file: no restart message, the dialog still open.
    QCOMPARE(presenter.boxes.size(), 2);
    QCOMPARE(presenter.boxes.last().text, QStringLiteral("Operazione non riuscita!"));
    // The failure box carries the settings file's path as its title. The dialog stays Rejected,
    // and the folder is left in place.
    QCOMPARE(presenter.boxes.last().title, settings);
    QCOMPARE(shown->result(), int(QDialog::Rejected));
    QCOMPARE(shown->box(0)->text(), first);
    QVERIFY(QFileInfo(settings).isDir());
}

// The counters are in the database: while another program holds it, the dialog says the
// database is busy, writes none of the lines and stays open with what was typed.
void tst_PreferenceDialogs::countersBusyDatabaseIsToldAndKeepsWhatWasTyped()
{
    TestDatabase db;
    frmPrfProgressivi dialog;
    dialog.fnInit();
    // box(0) is type 1's number and box(2) is type 3's.
    dialog.box(0)->setText(QStringLiteral("41"));
    dialog.box(2)->setText(QStringLiteral("7"));
    RecordingPresenter presenter;
    {
        // The holder keeps a write lock on the database file until the brace closes, so the retry
        // below runs with the database free.
        WriteLockHolder other(AppState::instance().databasePath, 3000);
        dialog.onOk();
    }
    QCOMPARE(presenter.boxes.size(), 2);
    QCOMPARE(presenter.boxes.last().title, QStringLiteral("Salva"));
    // The busy text must be the one mdlDatabase gives for ErrorKind::Busy. No line is written, so
    // both counters stay 0.
    QCOMPARE(presenter.boxes.last().text,
             mdlDatabase::fnErrorMessage(mdlDatabase::ErrorKind::Busy));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(dialog.box(0)->text(), QStringLiteral("41"));
    QCOMPARE(mdlProgressivi::fnCounter(1), qint64(0));
    QCOMPARE(mdlProgressivi::fnCounter(3), qint64(0));
    // Once the database is free, the same OK writes both.
    dialog.onOk();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(mdlProgressivi::fnCounter(1), qint64(41));
    QCOMPARE(mdlProgressivi::fnCounter(3), qint64(7));
}

QTEST_MAIN(tst_PreferenceDialogs)
#include "tst_preferencedialogs.moc"
