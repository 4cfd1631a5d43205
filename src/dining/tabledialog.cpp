/*
 * Builds the shared frame of the table dialogs. The constructor names the dialog, scopes one style
 * sheet to the dialog's direct children, and lays out the title band, a divider, the field grid
 * and DialogFrame's button row. Derived dialogs then add captions, boxes and an optional delete
 * button through the helpers, apply texts and graphics, and fix the size. OK reaches the derived
 * onOk and Annulla only rejects. Writes go through writeTable, and refreshAndClose has the floor
 * plan host redraw the table before accepting.
 */
#include "tabledialog.h"

#include "editors/mdlide.h"
#include "mdltavoli.h"
#include "settings/ckeyvalidator.h"
#include "settings/mdllanguage.h"
#include "settings/textlimit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Calm boxes and buttons over the cream dialog background; the wine accent marks the box being
// typed in and the default button. Every rule names the dialog's own controls ("%1" is
// "#dialogName > "), so that a dialog opened from this one (date picker, registry) keeps its
// own look.
const QString DialogStyle = QStringLiteral(
    "%1QLabel#lblFrmTitle { color: #801e2e; }"
    "%1QLineEdit, %1QComboBox { background: #fffdf9; border: 1px solid #c9bba6;"
    " border-radius: 3px; padding: 3px 5px; color: #342e2b;"
    " selection-background-color: #801e2e; }"
    "%1QLineEdit:focus, %1QComboBox:focus { border: 1px solid #801e2e; }"
    "%1QLineEdit:read-only { background: #ebe4d8; color: #5a514b; }"
    "%1QComboBox QAbstractItemView { background: #fffdf9;"
    " selection-background-color: #801e2e; }"
    "%1QPushButton { background: #fbf7f0; border: 1px solid #b8a996; border-radius: 4px;"
    " padding: 5px 14px; min-width: 60px; color: #342e2b; }"
    "%1QPushButton:hover { border-color: #801e2e; background: #fffdf9; }"
    "%1QPushButton:pressed { background: #ebe1d1; }"
    "%1QPushButton:default { border: 2px solid #801e2e; }"
    "%1QPushButton#cmdAiuto { min-width: 24px; padding: 5px 8px; font-weight: bold; }"
    "%1QFrame#linTitolo, %1QFrame#linTavolo { color: #c9bba6; }");

} // namespace

TableDialog::TableDialog(const QString &name, QWidget *parent, const QString &icon,
                         const QString &helpPage)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(name);
    // Every "%1" becomes "#name > ", so for a dialog named dlgX a rule reads "#dlgX > QLineEdit".
    // That child selector matches only widgets whose parent is this dialog, and setObjectName
    // above is what lets "#dlgX" match it.
    setStyleSheet(
        QString(DialogStyle)
            .replace(QStringLiteral("%1"), QLatin1Char('#') + name + QStringLiteral(" > ")));
    // The frame and its button connections exist before any derived constructor runs, so derived
    // dialogs can fill the grid and the button row straight away.
    buildFrame(icon, helpPage);
}

void TableDialog::buildFrame(const QString &icon, const QString &helpPage)
{
    // m_frame keeps the widgets DialogFrame made; content is the vertical layout under the title
    // band, and the divider and grid go into it in that order.
    m_frame = DialogFrame::fnBuild(this, icon, helpPage);
    QVBoxLayout *outer = m_frame.content;

    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("linTitolo"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    outer->addWidget(line);

    m_fields = new QGridLayout;
    m_fields->setHorizontalSpacing(8);
    m_fields->setVerticalSpacing(7);
    outer->addLayout(m_fields);

    m_buttonRow = m_frame.buttons.layout;
    m_buttonRow->setSpacing(6);
    m_help = m_frame.buttons.help;
    m_ok = m_frame.buttons.ok;
    m_cancel = m_frame.buttons.cancel;

    // onOk is pure virtual here, and the lambda calls the derived dialog's override at click time.
    connect(m_ok, &QPushButton::clicked, this, [this] { onOk(); });
    connect(m_cancel, &QPushButton::clicked, this, &TableDialog::fnCallUnload);
}

QPushButton *TableDialog::addDeleteButton()
{
    // Made only on request, which is why applyFrameTexts checks for it before captioning it.
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("cmdElimina"));
    // Not auto-default, so focus on this button does not make it the button that Enter presses.
    m_delete->setAutoDefault(false);
    // Index 1 places it after the item at index 0 of DialogFrame's row, which the header names as
    // the help button.
    m_buttonRow->insertWidget(1, m_delete);
    return m_delete;
}

QLabel *TableDialog::addCaption(const QString &name)
{
    auto *caption = new QLabel(this);
    // Returned unplaced; the caller puts it into the grid.
    caption->setObjectName(QStringLiteral("lbl") + name);
    return caption;
}

QLineEdit *TableDialog::addTextBox(const QString &name, const QString &tag, int maxLength,
                                   bool locked)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txt") + name);
    // The Tag property is what the key validator reads to decide which keystrokes the box takes.
    box->setProperty(cKeyValidator::TagProperty, tag);
    TextLimit::fnApply(box, maxLength);
    box->setReadOnly(locked);
    // A locked box also drops out of focus, so tabbing skips it.
    if (locked)
        box->setFocusPolicy(Qt::NoFocus);
    return box;
}

void TableDialog::applyFrameTexts(const QString &title)
{
    // This runs before the help caption below, so "?" is the text left on that button.
    m_frame.fnApplyTexts(title);
    // The table dialogs are small: Aiuto shows as "?" with its name as the tip.
    m_help->setText(QStringLiteral("?"));
    m_help->setToolTip(mdlLanguage::fnButton(QStringLiteral("Aiuto")));
    // Only dialogs that called addDeleteButton have this button to caption.
    if (m_delete)
        m_delete->setText(mdlLanguage::fnButton(QStringLiteral("Elimina")));
}

void TableDialog::loadFrameGraphics()
{
    m_frame.fnLoadGraphics();
}

void TableDialog::fitToContents()
{
    // adjustSize first lays out every box added so far, so that sizeHint reflects them all; the
    // fixed size then stops any resizing.
    adjustSize();
    setFixedSize(sizeHint());
}

void TableDialog::fnCallUnload()
{
    reject();
}

void TableDialog::fieldError(const QString &messageKey, const QString &context, QWidget *box)
{
    mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(messageKey), context);
    // box may be null when the message concerns no single field.
    if (box)
        box->setFocus(Qt::OtherFocusReason);
}

bool TableDialog::confirm(const QString &buttonKey)
{
    // Any answer other than Yes gives false.
    return mdlLanguage::fnConfirm(QStringLiteral("Confermi"), mdlLanguage::fnButton(buttonKey)) ==
           mdlLanguage::Answer::Yes;
}

bool TableDialog::writeTable(RecordSource &source,
                             const std::function<void(RecordSource &)> &change, bool deleteOrders)
{
    // The record is found by m_tavolo, so setTavolo must have been called before any write.
    if (mdlTavoli::fnWriteTable(source, m_tavolo, change, deleteOrders))
        return true;
    // The failure is told here, so a caller only needs to keep the dialog open when this returns
    // false.
    mdlIDE::fnShowWriteFailure(mdlDatabase::fnLastFailure());
    return false;
}

void TableDialog::refreshAndClose()
{
    // Without a floor plan host the dialog still closes; only the redraw is skipped.
    if (m_prForm)
        m_prForm->fnRefreshTavolo(m_tavolo);
    // accept ends the dialog as Accepted, unlike fnCallUnload's reject.
    accept();
}
