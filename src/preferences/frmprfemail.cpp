/*
 * Builds five mail rows from the EMAIL section of the settings file. OK is refused until the
 * header, address and server are filled and the server text parses. Saving writes the four plain
 * keys in one call, reloads the mail settings, and hands any typed password to the keychain under
 * an entry made from the user name and the server's host. The rows in fnRows must stay in the
 * order of RowIndex, because box() and label() reach them by those indexes.
 */
#include "frmprfemail.h"

#include "mail/mailpassword.h"
#include "mail/smtpclient.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/mdlpreferences.h"
#include "settings/messagepresenter.h"

#include <QLineEdit>

namespace {

const QString Email = QStringLiteral("EMAIL");
constexpr int LongestField = 100;

} // namespace

frmPrfEMail::frmPrfEMail(QWidget *parent)
    : PreferenceDialog(QStringLiteral("frmPrfEMail"), QStringLiteral("gifEMailer.gif"), parent)
{}

QList<PreferenceDialog::Row> frmPrfEMail::fnRows()
{
    // Every row reads from the same settings file that fnWrite writes back to; a key that is
    // missing gives an empty box.
    const QString &ini = AppState::instance().settingsFile;
    const auto read = [&ini](const char *key) {
        return mdlAPI::fnReadINI(Email, QString::fromLatin1(key), QString(), ini);
    };
    const QString standard = QStringLiteral("Standard");
    const QString http = QStringLiteral("Http");
    return {
        {.label = text(QStringLiteral("Intestazione")),
         .box = QStringLiteral("txtIntestazione"),
         .value = read("Intestazione"),
         .tag = standard,
         .maxLength = LongestField},
        {.label = text(QStringLiteral("EMail")),
         .box = QStringLiteral("txtEMail"),
         .value = read("E-Mail"),
         .tag = http,
         .maxLength = LongestField},
        {.label = text(QStringLiteral("SMTP Server")),
         .box = QStringLiteral("txtSMTP"),
         .value = read("SMTP"),
         .tag = http,
         .maxLength = LongestField},
        {.label = text(QStringLiteral("Utente")),
         .box = QStringLiteral("txtUtente"),
         .value = read("Utente"),
         .tag = standard,
         .maxLength = LongestField},
        // Shown empty: a password is written only when one is typed.
        {.label = text(QStringLiteral("Password")),
         .box = QStringLiteral("txtPassword"),
         .maxLength = LongestField,
         .password = true},
    };
}

bool frmPrfEMail::fnValidate()
{
    // The boxes are checked in row order, so the first empty one among header, address and server
    // gets the message and the focus; the user name may stay empty.
    for (const int index : {Header, Address, Server}) {
        if (box(index)->text().isEmpty()) {
            mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Campo Omesso")),
                                       label(index));
            box(index)->setFocus();
            return false;
        }
    }
    SmtpServer server;
    // A server text that fnParse rejects is refused before anything is written, which is what lets
    // fnWrite parse it again without checking the result.
    if (!SmtpServer::fnParse(box(Server)->text(), server)) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")),
                                   label(Server));
        box(Server)->setFocus();
        return false;
    }
    return true;
}

bool frmPrfEMail::fnWrite()
{
    if (!mdlAPI::fnWriteINIKeys({{Email, QStringLiteral("Intestazione"), box(Header)->text()},
                                 {Email, QStringLiteral("E-Mail"), box(Address)->text()},
                                 {Email, QStringLiteral("SMTP"), box(Server)->text()},
                                 {Email, QStringLiteral("Utente"), box(User)->text()}},
                                AppState::instance().settingsFile))
        return false;
    // This runs only after the file write has succeeded; a failed write returns first and leaves
    // the mail settings in use as they were.
    mdlPreferences::fnLoadMailSettings();
    // The password goes to the keychain only with the settings it belongs to.
    const QString password = box(Password)->text();
    // Without a user name there is no keychain entry to name, so a password typed alone is dropped
    // while the other settings are still saved.
    if (password.isEmpty() || box(User)->text().isEmpty())
        return true;
    SmtpServer server;
    SmtpServer::fnParse(box(Server)->text(), server);
    QString reason;
    // A keychain failure does not fail the save: the settings stay written, and the user only sees
    // the reason.
    if (!mdlMailPassword::fnStore(mdlMailPassword::fnEntry(box(User)->text(), server.host),
                                  password, reason))
        MessagePresenter::current().present(
            MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
            QStringLiteral("[ ") + label(Password) + QStringLiteral(" ]"),
            text(QStringLiteral("Portachiavi")) + QStringLiteral("\n(") + reason +
                QLatin1Char(')'));
    return true;
}
