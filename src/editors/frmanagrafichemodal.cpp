/*
 * Holds a RecordEditor built from the registry's dialog-use definition inside a QDialog with its
 * own Salva and Annulla buttons. The caller sets prCombo, prCategoria, prFindAnagrafica and
 * ExtOperation, then calls fnInit, which starts a new person when ExtOperation is 1. A successful
 * save reaches saved() through the definition's afterCommit; saved() refills the caller's list,
 * passes the key back and accepts. Annulla, Esc and the close box all go through onAnnulla.
 */
#include "frmanagrafichemodal.h"

#include "data/mdldatabase.h"
#include "data/recordsource.h"
#include "frmanagrafiche.h"
#include "recordeditor.h"
#include "settings/mdllanguage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

frmAnagraficheModal::frmAnagraficheModal(QWidget *parent)
    : QDialog(parent)
{
    EditorDefinition definition = frmAnagrafiche::fnDefinition(frmAnagrafiche::Use::Dialog);
    // Set on the definition before the editor is built from it, so the editor's commit step calls
    // back into this dialog.
    definition.steps.afterCommit = [this](RecordEditor &, qint64 key) { saved(key); };
    m_editor = new RecordEditor(definition, this);
    frmAnagrafiche::fnOfferMunicipalities(*m_editor);
    setObjectName(definition.screenName);

    m_salva = new QPushButton(this);
    m_salva->setObjectName(QStringLiteral("cmdSalva"));
    m_annulla = new QPushButton(this);
    m_annulla->setObjectName(QStringLiteral("cmdAnnulla"));
    // With auto-default off, Enter in a box does not press one of the dialog's buttons.
    m_salva->setAutoDefault(false);
    m_annulla->setAutoDefault(false);
    connect(m_salva, &QPushButton::clicked, this, &frmAnagraficheModal::onSalva);
    connect(m_annulla, &QPushButton::clicked, this, &frmAnagraficheModal::onAnnulla);

    auto *commands = new QHBoxLayout;
    commands->addStretch();
    commands->addWidget(m_salva);
    commands->addWidget(m_annulla);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_editor, 1);
    layout->addLayout(commands);
    resize(980, 560);
}

void frmAnagraficheModal::fnInit(const QVariant &)
{
    m_editor->fnInit();
    setWindowTitle(m_editor->windowTitle());
    m_salva->setText(mdlLanguage::fnButton(QStringLiteral("Salva")));
    m_annulla->setText(mdlLanguage::fnButton(QStringLiteral("Annulla")));
    // Any value other than 1 leaves the editor as fnInit left it, with no new record started.
    if (ExtOperation != 1)
        return;
    m_editor->onNuovo();
    // A category of 0 leaves the category box empty for the user to choose.
    if (prCategoria != 0)
        m_editor->fnSetValue(QStringLiteral("IDCategoria"), prCategoria);
}

EditState frmAnagraficheModal::editState() const
{
    return m_editor->Operation();
}

void frmAnagraficheModal::fnCancelUpdate()
{
    m_editor->fnCancelUpdate();
}

void frmAnagraficheModal::fnCallFindRecord(qint64 key)
{
    m_editor->fnCallFindRecord(key);
}

void frmAnagraficheModal::onSalva()
{
    // The editor checks, asks and writes; a saved person comes back through saved().
    m_editor->onSalva();
}

void frmAnagraficheModal::onAnnulla()
{
    // With nothing being edited, the dialog closes at once.
    if (m_editor->Operation() == EditState::Idle) {
        QDialog::reject();
        return;
    }
    m_editor->onAnnulla();
    // onAnnulla may ask the user first; if editing goes on, the state is not Idle and the dialog
    // stays open.
    if (m_editor->Operation() == EditState::Idle)
        QDialog::reject(); // the caller stays as it was
}

void frmAnagraficheModal::reject()
{
    onAnnulla();
}

void frmAnagraficheModal::saved(qint64 key)
{
    // The list is refilled before the caller's lookup runs, so the new key is already in a
    // refilled list when the caller selects it.
    refillCallerList(key);
    if (prFindAnagrafica)
        prFindAnagrafica(key);
    accept();
}

void frmAnagraficheModal::refillCallerList(qint64 key)
{
    // A plain list is refilled here with the persons of the new person's category; a list over
    // a model of its own reloads itself when the caller selects the new person.
    if (!prCombo || !qobject_cast<QStandardItemModel *>(prCombo->model()))
        return;
    RecordSource people;
    const QString table = QStringLiteral("tblAnagrafiche");
    qint64 categoria = prCategoria;
    RecordSource added;
    // The saved record's own category is used, because the user may have changed it. If the record
    // cannot be read, prCategoria stays.
    if (mdlDatabase::fnOpenRecordSource(
            added, {.table = table, .where = QStringLiteral("IDAnagrafica = ?"), .values = {key}}))
        categoria = added.value(QStringLiteral("IDCategoria")).toLongLong();
    // With COALESCE, a person with no category (NULL) matches category 0, which fits a prCategoria
    // of 0.
    const RecordQuery sameCategory{
        .table = table,
        .where = QStringLiteral("COALESCE(IDCategoria, 0) = ?"),
        .values = {categoria},
        .orderBy =
            mdlDatabase::fnOrderBy(table, {QStringLiteral("sCognomeRS"), QStringLiteral("sNome")})};
    if (!mdlDatabase::fnOpenRecordSource(people, sameCategory))
        return;
    mdlDatabase::fnFillList(prCombo, people, QStringLiteral("IDAnagrafica"),
                            QStringLiteral("sCognomeRS&sNome"), 0, QString(), QString(), QVariant(),
                            true);
}
