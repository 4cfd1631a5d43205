#include "frmprfpercorsi.h"

#include "data/mdldatabase.h"
#include "data/serveraddress.h"
#include "data/serverpassword.h"
#include "printing/mdlreport.h"
#include "settings/appstate.h"
#include "settings/mdlapi.h"
#include "settings/mdlpreferences.h"
#include "settings/messagepresenter.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

const QString Percorsi = QStringLiteral("PERCORSI");
constexpr int DocumentTypes = 6;
// The rows: the archive, one per document type, the server, its password, the electronic
// invoices' folder.
constexpr int ServerRow = DocumentTypes + 1;
constexpr int ServerPasswordRow = ServerRow + 1;
constexpr int InvoiceRow = ServerPasswordRow + 1;

} // namespace

frmPrfPercorsi::frmPrfPercorsi(QWidget *parent)
    : PreferenceDialog(QStringLiteral("frmPrfPercorsi"), QStringLiteral("gifPercorsi.gif"), parent)
{}

QList<PreferenceDialog::Row> frmPrfPercorsi::fnRows()
{
    const QString archive = text(QStringLiteral("Archivio"));
    QList<Row> rows;
    rows << Row{.label = archive,
                .box = QStringLiteral("txtPercorso0"),
                .value = AppState::instance().databasePath,
                .fileFilter = archive + QStringLiteral(" (*.db)|*.db"),
                .tag = QStringLiteral("Dir")};
    // Types 1 to 6 by their key; a type that is missing keeps its row, unnamed and unused.
    m_documentTypes = QStringList(DocumentTypes, QString());
    QSqlQuery query(mdlDatabase::fnMainDatabase());
    query.prepare(QStringLiteral("SELECT IDTipoDocumento, sDescrizione FROM tblTipiDocumento "
                                 "WHERE IDTipoDocumento BETWEEN 1 AND ?"));
    query.addBindValue(DocumentTypes);
    if (query.exec()) {
        while (query.next())
            m_documentTypes[query.value(0).toInt() - 1] = query.value(1).toString();
    }
    for (int type = 0; type < DocumentTypes; ++type) {
        const QString &description = m_documentTypes.at(type);
        rows << Row{.label = description,
                    .box = QStringLiteral("txtPercorso") + QString::number(type + 1),
                    .value = reportShown(description),
                    .fileFilter = description + QStringLiteral(" (*.lst)|*.lst"),
                    .tag = QStringLiteral("Dir")};
    }
    // The database server several terminals share; empty: the archive above.
    rows << Row{.label = text(QStringLiteral("Server")),
                .box = QStringLiteral("txtServer"),
                .value = AppState::instance().serverUrl};
    // Its password goes to the keyring, never to the settings file; empty: left as it is.
    rows << Row{.label = text(QStringLiteral("Password Server")),
                .box = QStringLiteral("txtPasswordServer"),
                .password = true};
    rows << Row{.label = text(mdlPreferences::InvoiceFolderKey),
                .box = QStringLiteral("txtFattureElettroniche"),
                .value = AppState::instance().invoiceFolder,
                .tag = QStringLiteral("Dir")};
    return rows;
}

QString frmPrfPercorsi::reportShown(const QString &description)
{
    if (description.isEmpty())
        return QString();
    // A stored report is kept even when its file is missing for now (a folder not mounted
    // yet): OK must not write the fallback over it. Without one, the report printing uses.
    const QString stored =
        mdlAPI::fnReadINI(Percorsi, description, QString(), AppState::instance().settingsFile);
    return stored.isEmpty() ? mdlReport::fnFiscalReportFile(description) : stored;
}

bool frmPrfPercorsi::fnValidate()
{
    // The start-up glues its own file name onto the folder: another name would not be opened.
    const QFileInfo archive(box(0)->text());
    if (archive.fileName() != mdlPreferences::DatabaseFileName) {
        refuse(0, text(QStringLiteral("Nome Archivio")) + QStringLiteral(" \"") +
                      mdlPreferences::DatabaseFileName + QLatin1Char('"'));
        return false;
    }
    const QString server = box(ServerRow)->text().trimmed();
    if (!server.isEmpty() && !ServerAddress::fnParse(server).isValid()) {
        refuse(ServerRow, text(QStringLiteral("Server Non Valido")));
        return false;
    }
    return true;
}

bool frmPrfPercorsi::fnWrite()
{
    QString folder = QFileInfo(box(0)->text()).path();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QList<IniFile::Entry> entries{
        {Percorsi, QStringLiteral("Database"), folder},
        {Percorsi, QStringLiteral("Server"), box(ServerRow)->text().trimmed()},
        {Percorsi, mdlPreferences::InvoiceFolderKey, box(InvoiceRow)->text().trimmed()}};
    for (int type = 0; type < DocumentTypes; ++type) {
        if (!m_documentTypes.at(type).isEmpty())
            entries.append({Percorsi, m_documentTypes.at(type), box(type + 1)->text()});
    }
    if (!mdlAPI::fnWriteINIKeys(entries, AppState::instance().settingsFile))
        return false;
    keepServerPassword();
    return true;
}

// The password typed for the server, kept with the settings it belongs to: in the keyring, or
// in libpq's password file when no keyring answers, as the user is told.
void frmPrfPercorsi::keepServerPassword()
{
    const QString password = box(ServerPasswordRow)->text();
    const ServerAddress address = ServerAddress::fnParse(box(ServerRow)->text().trimmed());
    if (password.isEmpty() || !address.isValid())
        return;
    QString reason;
    const mdlServerPassword::Kept kept = mdlServerPassword::fnKeep(address, password, &reason);
    if (kept == mdlServerPassword::Kept::Keyring)
        return;
    const QString message = kept == mdlServerPassword::Kept::PasswordFile
                                ? text(QStringLiteral("Password nel File")) + QStringLiteral("\n") +
                                      mdlServerPassword::fnPasswordFile()
                                : text(QStringLiteral("Password Non Salvata"));
    MessagePresenter::current().present(
        MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
        QStringLiteral("[ ") + text(QStringLiteral("Password Server")) + QStringLiteral(" ]"),
        message + QStringLiteral("\n(") + reason + QLatin1Char(')'));
}
