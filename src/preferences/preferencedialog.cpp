/*
 * Gives every preference screen the same frame: a title band, a grid of labelled boxes built from
 * the rows the subclass returns, and OK, Cancel and an optional Help button. fnInit must run
 * before the dialog is shown, because it fills in the texts and builds the rows. OK trims every
 * box and refuses values longer than the settings file keeps. It then calls the subclass's
 * fnValidate, asks for confirmation, calls fnWrite and closes; a failed write shows
 * fnShowWriteFailure and keeps the dialog open. Boxes are reached by row index, so subclasses
 * count their rows in the order fnRows returns them.
 */
#include "preferencedialog.h"

#include "settings/appstate.h"
#include "settings/ckeyvalidator.h"
#include "settings/imagebutton.h"
#include "settings/mdlapi.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/mdlpreferences.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"
#include "settings/textlimit.h"
#include "settings/titleband.h"
#include "widgets/commandrow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PreferenceDialog::PreferenceDialog(const QString &section, const QString &icon, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_section(section)
    , m_icon(icon)
{
    setObjectName(section);
    auto *outer = new QVBoxLayout(this);
    auto *band = new TitleBand(this);
    m_iconLabel = band->icon();
    m_title = band->title();
    outer->addWidget(band);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(8);
    outer->addLayout(m_grid);
    const CommandRow buttons = CommandRow::fnBuild(this);
    buttons.help->hide(); // unless the dialog has a page of its own (fnInit)
    m_help = buttons.help;
    m_ok = buttons.ok;
    m_cancel = buttons.cancel;
    outer->addLayout(buttons.layout);
    connect(m_ok, &QPushButton::clicked, this, &PreferenceDialog::onOk);
    connect(m_cancel, &QPushButton::clicked, this, &PreferenceDialog::fnCallUnload);
}

QString PreferenceDialog::text(const QString &key) const
{
    return ScreenTexts(m_section).text(key);
}

void PreferenceDialog::fnInit(const QVariant &)
{
    const ScreenTexts texts(m_section);
    setWindowTitle(texts.title());
    m_title->setText(texts.title());
    m_ok->setText(mdlLanguage::fnButton(QStringLiteral("OK")));
    m_cancel->setText(mdlLanguage::fnButton(QStringLiteral("Annulla")));
    const QString helpPage = fnHelpPage();
    if (!helpPage.isEmpty()) {
        m_help->setText(mdlLanguage::fnButton(QStringLiteral("Aiuto")));
        m_help->show();
        // The handler is connected only here, so a dialog whose fnHelpPage is empty keeps Help
        // hidden; the page is opened from the HELP folder under the language folder.
        connect(m_help, &QPushButton::clicked, this, [this, helpPage] {
            mdlAPI::fnShellOpen(
                this, AppState::instance().languageFolder + QStringLiteral("HELP/") + helpPage,
                QString());
        });
    }
    mdlGraphic::fnLoadPicture(this, mdlGraphic::fnThemeFile(QStringLiteral("jpgToolbar.jpg")));
    mdlGraphic::fnLoadPicture(m_iconLabel, mdlGraphic::fnIconFile(m_icon));
    // The rows are fetched in fnInit and kept, because chooseFile later reads their filters by
    // index.
    m_rows = fnRows();
    buildRows();
    setMinimumWidth(640);
}

void PreferenceDialog::buildRows()
{
    const QStringList headings = fnHeadings();
    const int first = headings.isEmpty() ? 0 : 1;
    for (int column = 0; column < headings.size(); ++column) {
        auto *heading = new QLabel(headings.at(column), this);
        heading->setObjectName(QStringLiteral("lblColonna") + QString::number(column));
        m_grid->addWidget(heading, 0, column);
    }
    for (int index = 0; index < m_rows.size(); ++index) {
        const Row &row = m_rows.at(index);
        const int line = first + index;
        auto *box = new QLineEdit(row.value, this);
        box->setObjectName(row.box);
        box->setProperty(cKeyValidator::TagProperty, row.tag);
        // Paths are not cut: a chosen path too long for the settings file is refused on OK.
        if (row.maxLength > 0)
            TextLimit::fnApply(box, row.maxLength);
        if (row.password)
            box->setEchoMode(QLineEdit::Password);
        m_boxes << box;
        // A row with a labelBox shows its label in a read-only box without focus instead of a
        // QLabel, so it lines up with the boxes beside it.
        if (row.labelBox.isEmpty()) {
            auto *label = new QLabel(row.label, this);
            // The label's name is the box's name with its first three characters replaced by lbl:
            // txtSMTP gives lblSMTP.
            label->setObjectName(QStringLiteral("lbl") + row.box.mid(3));
            label->setBuddy(box);
            m_grid->addWidget(label, line, 0, Qt::AlignRight);
        } else {
            auto *shown = new QLineEdit(row.label, this);
            shown->setObjectName(row.labelBox);
            shown->setReadOnly(true);
            shown->setFocusPolicy(Qt::NoFocus);
            // Grey, in the button face's tone, as the screens show a box that cannot change.
            shown->setStyleSheet(QStringLiteral("QLineEdit { background: #e4ddd2; }"));
            m_grid->addWidget(shown, line, 0);
        }
        m_grid->addWidget(box, line, 1);
        if (row.fileFilter.isEmpty())
            continue;
        // Only rows with a file filter get a chooser, in column 2. Its captured index points into
        // both m_rows and m_boxes, which grow together.
        auto *choose = new ImageButton(row.box.mid(3), this, QStringLiteral("Combo"));
        choose->setButtonEnabled(true);
        choose->setToolTip(mdlLanguage::fnButton(QStringLiteral("Seleziona")));
        connect(choose, &ImageButton::clicked, this, [this, index] { chooseFile(index); });
        m_grid->addWidget(choose, line, 2);
    }
    m_grid->setColumnStretch(1, 1);
}

void PreferenceDialog::chooseFile(int index)
{
    const QString chosen = mdlAPI::fnOpenFileDialog(this, m_rows.at(index).fileFilter);
    // Cancelling leaves the box as it was.
    if (!chosen.isEmpty())
        m_boxes.at(index)->setText(chosen);
}

void PreferenceDialog::refuse(int index, const QString &message) const
{
    MessagePresenter::current().present(
        MessagePresenter::Icon::Exclamation, MessagePresenter::Buttons::Ok,
        QStringLiteral("[ ") + label(index) + QStringLiteral(" ]"), message);
    m_boxes.at(index)->setFocus();
}

void PreferenceDialog::onOk()
{
    // The boxes are trimmed before anything else, so fnValidate and fnWrite see the same text that
    // is saved.
    for (QLineEdit *box : std::as_const(m_boxes))
        box->setText(box->text().trimmed());
    // The settings file would cut a longer value, and a path cut short names another file.
    for (int index = 0; index < m_boxes.size(); ++index) {
        // Only the first box that is too long is refused and focused; nothing is validated or
        // written until it is shortened.
        if (m_boxes.at(index)->text().size() > mdlPreferences::LongestValue) {
            refuse(index, text(QStringLiteral("Percorso Lungo")) + QLatin1Char('\n') +
                              m_boxes.at(index)->text());
            return;
        }
    }
    if (!fnValidate())
        return;
    // Any answer but Yes returns with the boxes as they are and nothing written.
    if (mdlLanguage::fnConfirm(QStringLiteral("Confermi"),
                               mdlLanguage::fnButton(QStringLiteral("Salva"))) !=
        mdlLanguage::Answer::Yes)
        return;
    if (!fnWrite()) {
        fnShowWriteFailure();
        return;
    }
    // The restart message shows only after a successful write; subclasses that reload at once
    // return false from fnNeedsRestart.
    if (fnNeedsRestart())
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Riavviare")));
    accept();
}

void PreferenceDialog::fnShowWriteFailure() const
{
    mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")),
                               AppState::instance().settingsFile);
}

// Cancel writes nothing: any edits in the boxes are dropped with the dialog.
void PreferenceDialog::fnCallUnload()
{
    reject();
}
