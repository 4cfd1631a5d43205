/*
 * Edits the single row of tblAzienda: the company's data plus the login username, password and
 * auto-login. The password boxes have no field, so the save works in three steps that share
 * m_newHash. checkCapAndCredentials checks the boxes and hashes a new password, writeCredentials
 * writes that hash after the record is written, and clearPasswords empties everything after the
 * commit. The constructor hides the parts that mean nothing for one row, makes the password boxes
 * clear themselves when they lock, and adds buttons that open the e-mail and web addresses.
 * eventFilter handles Shift+Enter and read-only changes for these boxes.
 */
#include "frmazienda.h"

#include "data/mdldatabase.h"
#include "data/mdlpassword.h"
#include "data/recordsource.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/taxcodes.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

EditorField text(const char *field, const char *labelKey, const char *tag, int maxLength,
                 int column)
{
    // Every field built this way gets -1 as its row. The phone below sets its own row afterwards.
    return fnTextField(QString::fromLatin1(field), QString::fromLatin1(labelKey),
                       QString::fromLatin1(tag), maxLength, -1, column);
}

// A box of the account's password: declared without a field, so that it is never bound to the
// record and never shows what is stored.
EditorField password(const char *box, const char *labelKey)
{
    // Tag "CodFisc", at most 10 characters, in the right column.
    return {.box = QString::fromLatin1(box),
            .labelKey = QString::fromLatin1(labelKey),
            .tag = QStringLiteral("CodFisc"),
            .maxLength = 10,
            .column = 1};
}

} // namespace

EditorDefinition frmAzienda::fnDefinition()
{
    EditorDefinition definition;
    definition.screenName = QStringLiteral("frmAzienda");
    definition.table = QStringLiteral("tblAzienda");
    definition.keyField = QStringLiteral("IDAzienda");
    definition.icon = QStringLiteral("gifAzienda.gif");
    definition.helpPage = QStringLiteral("preferenze.html");
    EditorField surname = text("sCognomeRS", "CognomeRS", "Standard", 60, 0);
    surname.bold = true;
    surname.check = EditorField::Check::Required;
    EditorField name = text("sNome", "Nome", "Standard", 60, 0);
    name.bold = true;
    // The right column starts beside the surname: the hidden key's row stays empty.
    EditorField phone = text("sTelefono", "Telefono", "Phone", 30, 1);
    // Row 1 places the right column beside the surname.
    phone.row = 1;
    EditorField country = text("sNazione", "Nazione", "Integer", 30, 0);
    // NumberOrEmpty accepts an empty nation as well as a number.
    country.check = EditorField::Check::NumberOrEmpty;
    // What the electronic invoices name the company by, with the exchange system's checks.
    EditorField taxCode = text("sCodiceFiscale", "Codice Fiscale", "CodFisc", 16, 0);
    taxCode.accepts = [](const QString &typed) {
        return mdlTaxCodes::fnIsTaxCode(mdlTaxCodes::fnCode(typed));
    };
    EditorField vatNumber = text("sPartitaIVA", "Partita IVA", "CodFisc", 24, 0);
    vatNumber.accepts = [](const QString &typed) {
        return mdlTaxCodes::fnIsVatNumber(mdlTaxCodes::fnVatNumberOf(typed));
    };
    EditorField regime{.field = QStringLiteral("sRegimeFiscale"),
                       .box = QStringLiteral("cmbRegimeFiscale"),
                       .labelKey = QStringLiteral("Regime Fiscale"),
                       .kind = EditorField::Kind::Lookup,
                       .entries = QStringList{QString()} + mdlTaxCodes::fnRegimes(),
                       .column = 0};
    EditorField reaOffice = text("sREAUfficio", "REA Ufficio", "UCase", 2, 0);
    reaOffice.accepts = mdlTaxCodes::fnIsTwoLetters;
    definition.fields = {
        surname,
        name,
        text("sIndirizzo", "Indirizzo", "Standard", 50, 0),
        text("sCitta", "Citta", "Standard", 30, 0),
        text("sCap", "Cap", "Integer", 5, 0),
        text("sProvincia", "Provincia", "UCase", 30, 0),
        text("sRegione", "Regione", "UCase", 30, 0),
        country,
        taxCode,
        vatNumber,
        text("sCCIAA", "CCIAA", "Integer", 10, 0),
        text("sRegistroIVA", "Registro IVA", "Integer", 10, 0),
        regime,
        reaOffice,
        text("sREANumero", "REA Numero", "Standard", 20, 0),
        phone,
        text("sTelefax", "Telefax", "Phone", 30, 1),
        text("sCellulare", "Cellulare", "Phone", 30, 1),
        text("sEMail", "E-Mail", "Http", 70, 1),
        text("sSitoWeb", "Sito Web", "Http", 100, 1),
        text("sUsername", "Username", "CodFisc", 10, 1),
        password("txtPassword", "Password"),
        password("txtConferma", "Conferma"),
        {.field = QStringLiteral("bAutoLogin"),
         .box = QStringLiteral("chkAutoLogin"),
         .labelKey = QStringLiteral("Auto Login"),
         .kind = EditorField::Kind::Check,
         .column = 1},
    };
    // The one row is never added, deleted, moved from or printed here.
    definition.buttons = {.adds = false, .moves = false, .prints = false};
    definition.steps.validate = [](RecordEditor &editor) {
        // The cast fails for any other editor, and the save is then refused.
        auto *screen = qobject_cast<frmAzienda *>(&editor);
        return screen && screen->checkCapAndCredentials();
    };
    definition.steps.afterWrite = [](RecordEditor &editor, qint64 key) {
        auto *screen = qobject_cast<frmAzienda *>(&editor);
        // Returns false for any other editor and when the UPDATE fails.
        return screen && screen->writeCredentials(key);
    };
    definition.steps.afterCommit = [](RecordEditor &editor, qint64) {
        if (auto *screen = qobject_cast<frmAzienda *>(&editor))
            screen->clearPasswords();
    };
    return definition;
}

frmAzienda::frmAzienda(QWidget *parent)
    : RecordEditor(fnDefinition(), parent)
{
    hideUnusedParts();
    preparePasswordBoxes();
    addOpenButton(QStringLiteral("txtEMail"), QStringLiteral("E-Mail"), QStringLiteral("EMail"),
                  QStringLiteral("mailto:"));
    addOpenButton(QStringLiteral("txtSitoWeb"), QStringLiteral("Sito Web"),
                  QStringLiteral("SitoWeb"), QStringLiteral("http://"));
    // Called after both buttons exist, so they start enabled or disabled to match their boxes.
    refreshOpenButtons();
}

void frmAzienda::fnInit(const QVariant &argument)
{
    RecordEditor::fnInit(argument);
    // The address buttons are named after their boxes' labels.
    for (auto it = m_openLabels.cbegin(); it != m_openLabels.cend(); ++it)
        it.key()->setToolTip(labelText(it.value()));
}

void frmAzienda::hideUnusedParts()
{
    // One row: its key, the key's search and the grid of every record say nothing here.
    for (const QString &name :
         {QStringLiteral("rowtxtID"), QStringLiteral("lblCodice"), QStringLiteral("grdMain"),
          QStringLiteral("txtCCIAA"), QStringLiteral("lblCCIAA")}) {
        // A part that cannot be found is skipped.
        if (QWidget *part = findChild<QWidget *>(name))
            part->hide();
    }
    // Adds a stretch at the bottom, but only when the outer layout is a QVBoxLayout.
    if (auto *outer = qobject_cast<QVBoxLayout *>(layout()))
        outer->addStretch(1);
}

void frmAzienda::preparePasswordBoxes()
{
    m_password = qobject_cast<QLineEdit *>(box(QStringLiteral("txtPassword")));
    m_confirmation = qobject_cast<QLineEdit *>(box(QStringLiteral("txtConferma")));
    for (QLineEdit *line : {m_password, m_confirmation}) {
        line->setEchoMode(QLineEdit::Password);
        line->setMaximumWidth(160);
        // Locking the boxes (after a save, a cancel, on opening) forgets what was typed.
        line->installEventFilter(this);
    }
}

ImageButton *frmAzienda::addOpenButton(const QString &boxName, const QString &labelKey,
                                       const QString &buttonName, const QString &prefix)
{
    auto *line = qobject_cast<QLineEdit *>(box(boxName));
    auto *button = new ImageButton(buttonName, this, QStringLiteral("Combo"));
    // Maps each button to its label key, which fnInit uses for the button's tooltip.
    m_openLabels.insert(button, labelKey);
    // The button sits beside its box, in the box's cell of the fields' grid.
    const auto grids = layout()->findChildren<QGridLayout *>();
    // The first grid that holds the box gets a new cell widget at the box's row, column and spans,
    // containing the box and then the button. If no grid holds the box, the button is placed in no
    // layout.
    for (QGridLayout *grid : grids) {
        const int index = grid->indexOf(line);
        if (index < 0)
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        grid->removeWidget(line);
        auto *cell = new QWidget(this);
        cell->setObjectName(QStringLiteral("row") + boxName);
        auto *inCell = new QHBoxLayout(cell);
        inCell->setContentsMargins(0, 0, 0, 0);
        inCell->addWidget(line);
        inCell->addWidget(button);
        grid->addWidget(cell, row, column, rowSpan, columnSpan);
        break;
    }
    // The same action serves the button and Shift+Enter, which finds it in m_openers by box.
    const auto open = [this, line, labelKey, prefix] { openAddress(line, labelKey, prefix); };
    connect(button, &ImageButton::clicked, this, open);
    m_openers.insert(line, open);
    connect(line, &QLineEdit::textChanged, this, &frmAzienda::refreshOpenButtons);
    line->installEventFilter(this);
    m_openButtons.append({line, button});
    return button;
}

void frmAzienda::openAddress(QLineEdit *line, const QString &labelKey, const QString &prefix)
{
    // Blank or spaces-only text opens nothing and shows no message.
    if (line->text().trimmed().isEmpty())
        return;
    // When fnOpenLink fails, the format message names the field by its label.
    if (!RecordEditor::fnOpenLink(this, line->text(), prefix))
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")),
                                   labelText(labelKey));
}

void frmAzienda::refreshOpenButtons()
{
    // While the record is shown, only an address there is to open; while editing, always.
    for (const auto &[line, button] : std::as_const(m_openButtons))
        button->setButtonEnabled(!line->isReadOnly() || !line->text().isEmpty());
}

bool frmAzienda::eventFilter(QObject *watched, QEvent *event)
{
    // Shift+Enter in an address box opens it, in any state, as the button does.
    if (event->type() == QEvent::KeyPress && m_openers.contains(watched)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Requires Shift alone, so Ctrl+Shift+Enter does not open the address. The event is
        // consumed so it goes no further.
        if (enter && key->modifiers() == Qt::ShiftModifier) {
            m_openers.value(watched)();
            return true;
        }
    }
    if (event->type() == QEvent::ReadOnlyChange) {
        // A password box is cleared only when it becomes read-only. Every read-only change then
        // refreshes the open buttons, and each event still passes on to the base filter.
        if ((watched == m_password || watched == m_confirmation) &&
            static_cast<QLineEdit *>(watched)->isReadOnly())
            static_cast<QLineEdit *>(watched)->clear();
        refreshOpenButtons();
    }
    return RecordEditor::eventFilter(watched, event);
}

bool frmAzienda::hasStoredPassword() const
{
    // Only one of our hashes lets anybody in: anything else asks for a new password.
    return mdlPassword::fnIterationsOf(dcMain()->value(QStringLiteral("sPassword")).toString()) > 0;
}

bool frmAzienda::checkCapAndCredentials()
{
    // Clearing the hash first means a refused check never leaves the previous attempt's hash for
    // writeCredentials.
    m_newHash.clear();
    const auto refuse = [this](const QString &message, const QString &labelKey, QWidget *at) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(message), labelText(labelKey));
        at->setFocus();
        return false;
    };
    auto *cap = qobject_cast<QLineEdit *>(box(QStringLiteral("txtCap")));
    static const QRegularExpression fiveDigits(QStringLiteral("^[0-9]{5}$"));
    // An empty Cap is accepted; otherwise it must be exactly five digits, so "1234" or "12a45" is
    // refused.
    if (!cap->text().isEmpty() && !fiveDigits.match(cap->text()).hasMatch())
        return refuse(QStringLiteral("Formato Dati"), QStringLiteral("Cap"), cap);
    auto *user = qobject_cast<QLineEdit *>(box(QStringLiteral("txtUsername")));
    if (user->text().isEmpty())
        return refuse(QStringLiteral("Campo Omesso"), QStringLiteral("Username"), user);

    const QString typed = m_password->text();
    const QString confirmation = m_confirmation->text();
    // Both boxes left empty keep the password there is.
    if (typed.isEmpty() && confirmation.isEmpty() && hasStoredPassword())
        return true;
    if (typed.isEmpty())
        return refuse(QStringLiteral("Campo Omesso"), QStringLiteral("Password"), m_password);
    if (confirmation.isEmpty())
        return refuse(QStringLiteral("Campo Omesso"), QStringLiteral("Conferma"), m_confirmation);
    if (typed != confirmation) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Confronto")),
                                   labelText(QStringLiteral("Password")) + QStringLiteral(" - ") +
                                       labelText(QStringLiteral("Conferma")));
        m_confirmation->setFocus();
        return false;
    }
    // Made here, before the save's transaction: the hash is slow on purpose.
    m_newHash = mdlPassword::fnHashPassword(typed);
    // m_newHash is set only on this path, so writeCredentials changes sPassword only when a new
    // password passed every check.
    return true;
}

bool frmAzienda::writeCredentials(qint64 key)
{
    // The confirmation is only ever checked, never kept.
    QSqlQuery update(mdlDatabase::fnMainDatabase());
    if (m_newHash.isEmpty()) {
        // With no new hash, only sConferma is cleared and the stored password is kept.
        update.prepare(QStringLiteral("UPDATE tblAzienda SET sConferma = '' WHERE IDAzienda = ?"));
    } else {
        update.prepare(QStringLiteral(
            "UPDATE tblAzienda SET sPassword = ?, sConferma = '' WHERE IDAzienda = ?"));
        // Bound in the order of the placeholders: the hash first, then the key.
        update.addBindValue(m_newHash);
    }
    update.addBindValue(key);
    return update.exec();
}

void frmAzienda::clearPasswords()
{
    m_newHash.clear();
    m_password->clear();
    m_confirmation->clear();
}
