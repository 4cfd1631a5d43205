/*
 * Exports the electronic invoices dated within a period into a folder, from a fixed-size dialog
 * with three text boxes: from, to and folder. The constructor fills the boxes with defaults and
 * wires OK to fnEsporta, which closes the dialog only when it returns true. fnInit must run after
 * construction to load the screen's texts and graphics. fnEsporta parses both dates, hands the
 * period and folder to mdlFatturaElettronica, and shows its report.
 */
#include "frmesportafatture.h"

#include "billing/mdlfatturaelettronica.h"
#include "settings/mdllanguage.h"
#include "settings/mdlnumber.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <tuple>

namespace {

// The screen's name: the object name of the dialog and the section that ScreenTexts reads its
// texts from.
const QString Section = QStringLiteral("frmEsportaFatture");

QString shown(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

frmEsportaFatture::frmEsportaFatture(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(Section);
    m_frame = DialogFrame::fnBuild(this, QStringLiteral("gifDocumentiFiscali.gif"),
                                   QStringLiteral("fattura_elettronica.html"));
    m_form = new QFormLayout;
    m_frame.content->addLayout(m_form);
    const QDate today = QDate::currentDate();
    m_from = addRow(QStringLiteral("txtDal"), QStringLiteral("Dal"),
                    shown(QDate(today.year(), today.month(), 1)));
    m_to = addRow(QStringLiteral("txtAl"), QStringLiteral("Al"), shown(today));
    m_folder = addRow(QStringLiteral("txtCartella"), QStringLiteral("Cartella"),
                      mdlFatturaElettronica::fnFolder());
    m_folder->setMinimumWidth(360);
    // An invalid date makes fnEsporta return false, so the dialog stays open with the focus on the
    // wrong box; every other outcome closes it.
    connect(m_frame.buttons.ok, &QPushButton::clicked, this, [this] {
        if (fnEsporta())
            accept();
    });
    connect(m_frame.buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLineEdit *frmEsportaFatture::addRow(const QString &name, const QString &labelKey,
                                     const QString &value)
{
    auto *box = new QLineEdit(value, this);
    box->setObjectName(name);
    // The label is keyed by labelKey and tied to the box, so fnInit's fnApplyToLabels can
    // translate it later.
    m_form->addRow(ScreenTexts::fnKeyedLabel(this, labelKey, box), box);
    return box;
}

void frmEsportaFatture::fnInit()
{
    const ScreenTexts texts(Section);
    m_frame.fnApplyTexts(texts.title());
    texts.fnApplyToLabels(this);
    m_frame.fnLoadGraphics();
}

bool frmEsportaFatture::fnEsporta()
{
    const ScreenTexts texts(Section);
    const QDate from = mdlNumber::fnTypedDate(m_from->text().trimmed());
    const QDate to = mdlNumber::fnTypedDate(m_to->text().trimmed());
    // From is checked before to, so when both are wrong only "Dal" is named and its box gets the
    // focus. The keys are plain Latin-1 literals that become QStrings for the text lookup.
    for (const auto &[date, box, key] :
         {std::tuple{from, m_from, "Dal"}, std::tuple{to, m_to, "Al"}}) {
        if (!date.isValid()) {
            mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Formato Dati")),
                                       texts.text(QString::fromLatin1(key)));
            box->setFocus();
            return false;
        }
    }
    const QString folder = m_folder->text().trimmed();
    const QList<mdlFatturaElettronica::ExportResult> results =
        mdlFatturaElettronica::fnExportPeriod(from, to, folder);
    // std::all_of is true on an empty list, so a period with no invoices is reported with the
    // Information icon.
    const bool whole = std::all_of(results.cbegin(), results.cend(),
                                   [](const auto &result) { return result.exported(); });
    MessagePresenter::current().present(whole ? MessagePresenter::Icon::Information
                                              : MessagePresenter::Icon::Exclamation,
                                        MessagePresenter::Buttons::Ok, texts.title(),
                                        mdlFatturaElettronica::fnReport(results, folder));
    // True even when some invoices were refused: the report already names them.
    return true;
}
