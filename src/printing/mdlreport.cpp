/*
 * Runs a printout through the report layer: a report file and the print database become pages that
 * are shown in a preview or written to a PDF file, or else the designer opens on the file.
 * fnRunPrintout picks the designer or the print from the key modifiers. fnPrintReport loads the
 * file and the data (prepareJob) and renders the lines behind a cancellable progress box. It then
 * lays out the pages, stores the page count in the print header, and writes to the path held by
 * pdfOutput or shows the preview. Every failure goes through fnShowError and ends the print with
 * false.
 */
#include "mdlreport.h"

#include "frmdesigner.h"
#include "mdlprint.h"
#include "reportjob.h"
#include "reportpages.h"
#include "settings/appstate.h"
#include "settings/dialogrunner.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/messagepresenter.h"
#include "settings/screentexts.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QToolBar>

namespace mdlReport {

namespace {

const QString TextsSection = QStringLiteral("mdlReport");

// Function-local static holding the path set by fnSetPdfOutput, shared by every print of the
// process; empty means the preview.
QString &pdfOutput()
{
    static QString path;
    return path;
}

} // namespace

void fnShowError(int number, const QString &key, const QString &detail)
{
    // For example, number 1003 with key "Errore Database" and a detail gives "1003 - " followed by
    // that key's text, with the detail on a second line.
    QString text =
        QString::number(number) + QStringLiteral(" - ") + ScreenTexts(TextsSection).text(key);
    if (!detail.isEmpty())
        text += QStringLiteral("\n") + detail;
    MessagePresenter::current().present(MessagePresenter::Icon::Error,
                                        MessagePresenter::Buttons::Ok, mdlLanguage::ProgramTitle,
                                        text);
}

namespace {

// Reads the report file and the print database; an error is shown and ends the print.
bool prepareJob(ReportJob &job, const QString &path)
{
    QString error;
    // Checked before loadTemplate, so a missing file reports ErrorReportFile with its path rather
    // than a template error.
    if (!QFileInfo::exists(path)) {
        fnShowError(ErrorReportFile, QStringLiteral("Errore File"), path);
        return false;
    }
    if (!job.loadTemplate(path, &error)) {
        fnShowError(ErrorTemplate, QStringLiteral("Errore Modello"),
                    QFileInfo(path).fileName() + QStringLiteral(" - ") + error);
        return false;
    }
    if (!job.readData(&error)) {
        fnShowError(ErrorPrintDatabase, QStringLiteral("Errore Database"), error);
        return false;
    }
    return true;
}

// Renders the lines behind the progress box; false when the user cancelled.
bool buildWithProgress(ReportJob &job, QWidget *caller)
{
    const QString printText = mdlLanguage::fnButton(QStringLiteral("Stampa"));
    QProgressDialog progress(printText, mdlLanguage::fnButton(QStringLiteral("Annulla")), 0, 100,
                             caller);
    progress.setObjectName(QStringLiteral("dlgStampa"));
    progress.setWindowTitle(printText);
    progress.setWindowModality(Qt::ApplicationModal);
    // The box appears only when building lasts more than 300 ms, and it neither closes nor resets
    // on reaching 100, so it stays as it is while build is still calling back.
    progress.setMinimumDuration(300);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // -1 is below every percent, so the first callback, even one at 0, updates the box and runs
    // the events.
    int shown = -1;
    const ReportJob::Status status = job.build([&](int percent) {
        // The events run once per percent: often enough for the cancel button to answer, rarely
        // enough not to slow a long list down.
        if (percent != shown) {
            shown = percent;
            progress.setValue(percent);
            QCoreApplication::processEvents();
        }
        // Returning false asks build to stop; the status then differs from Done and the print ends
        // without a message.
        return !progress.wasCanceled();
    });
    return status == ReportJob::Status::Done;
}

bool writePdf(ReportJob &job, const QPageLayout &layout, const QString &path)
{
    // The pages are printed with the same layout they were laid out for, so the file has the page
    // count stored in the header.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(layout);
    printer.setDocName(job.documentTitle());
    printer.setCreator(mdlLanguage::ProgramTitle);
    return job.pages()->print(&printer);
}

// The preview's own button that saves the report as a PDF file.
void addPdfExport(QPrintPreviewDialog *preview, ReportJob &job)
{
    // Without a QToolBar child no export button is added, and the preview works the same apart
    // from that button.
    auto *bar = preview->findChild<QToolBar *>();
    if (!bar)
        return;
    const QString text = ScreenTexts(TextsSection).text(QStringLiteral("Esporta PDF"));
    QAction *exportPdf = bar->addAction(text);
    exportPdf->setObjectName(QStringLiteral("actEsportaPDF"));
    exportPdf->setToolTip(text);
    // The job is captured by reference, and the connection belongs to the preview, a local of
    // showPreview, so it cannot fire after the job's owner returns.
    QObject::connect(exportPdf, &QAction::triggered, preview, [preview, &job, text] {
        // For example, the title "Conto" suggests "Conto.pdf" in the home folder, and an empty
        // title suggests "stampa.pdf" there.
        const QString suggested =
            QDir::homePath() + QLatin1Char('/') +
            (job.documentTitle().isEmpty() ? QStringLiteral("stampa") : job.documentTitle()) +
            QStringLiteral(".pdf");
        const QString path =
            QFileDialog::getSaveFileName(preview, text, suggested, QStringLiteral("PDF (*.pdf)"));
        // Empty when the user closes the file dialog without choosing.
        if (path.isEmpty())
            return;
        // The layout is taken from the pages as they are now, not from the one the print started
        // with.
        if (!writePdf(job, job.pages()->pageLayout(), path))
            fnShowError(ErrorOutput, QStringLiteral("Errore PDF"), path);
    });
}

void showPreview(ReportJob &job, const QPageLayout &layout, QWidget *caller)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    printer.setDocName(job.documentTitle());
    printer.setCreator(mdlLanguage::ProgramTitle);
    QPrintPreviewDialog preview(&printer, caller);
    preview.setObjectName(QStringLiteral("dlgAnteprima"));
    preview.setWindowTitle(job.documentTitle().isEmpty()
                               ? mdlLanguage::ProgramTitle
                               : mdlLanguage::ProgramTitle + QStringLiteral(" - ") +
                                     job.documentTitle());
    // Whenever the preview needs its pages, the laid-out pages are printed onto the printer it
    // supplies.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&job](QPrinter *target) { job.pages()->print(target); });
    addPdfExport(&preview, job);
    // Most of the screen, centred on it.
    if (const QScreen *screen = caller ? caller->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // On a 1920x1080 available area the box is 1000x800; on 1024x768 it is bounded to 973x730.
        preview.resize(QSize(1000, 800).boundedTo(available.size() * 0.95));
        // Moving by the difference of the centres puts the box's centre on the centre of the
        // available area.
        preview.move(available.center() - preview.rect().center());
    }
    DialogRunner::fnRun(&preview);
}

// A4 with its margins, or the paper the printout names with narrow margins (a receipt roll).
QPageLayout pageLayout(const Printout &printout)
{
    // A default QSizeF is empty and so means A4; otherwise, for example, 80 x 297 mm portrait with
    // 3 mm margins.
    if (printout.paperMillimetres.isEmpty())
        return ReportPages::fnDefaultLayout();
    return QPageLayout(QPageSize(printout.paperMillimetres, QPageSize::Millimeter),
                       QPageLayout::Portrait, QMarginsF(3, 3, 3, 3), QPageLayout::Millimeter);
}

} // namespace

bool fnDesignerRequested(Qt::KeyboardModifiers modifiers)
{
    // Any one of the three keys, alone or with others, is enough; other modifiers do not count.
    return modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

bool fnPrintReport(const Printout &printout, QWidget *caller)
{
    ReportJob job(printout);
    // A failed load never opens the progress box, and a cancel returns false without any message.
    if (!prepareJob(job, fnReportPath(printout.reportFile)) || !buildWithProgress(job, caller))
        return false;
    const QPageLayout layout = pageLayout(printout);
    // layOut returns the page count that goes into the print header below.
    const int pages = job.layOut(layout);
    // The header learns the page count; a failed write leaves the count it had.
    QString error;
    // readHeader runs only when the store succeeded, and its outcome does not stop the print.
    if (mdlPrint::fnStoreAzienda(false, {}, pages))
        job.readHeader(&error);

    const QString pdf = fnPdfOutput();
    // A set PDF path replaces the preview for every print until it is cleared.
    if (!pdf.isEmpty()) {
        if (!writePdf(job, layout, pdf)) {
            fnShowError(ErrorOutput, QStringLiteral("Errore PDF"), pdf);
            return false;
        }
        return true;
    }
    showPreview(job, layout, caller);
    return true;
}

bool fnOpenDesigner(const Printout &printout, QWidget *caller)
{
    ReportJob job(printout);
    QString error;
    if (!job.readData(&error)) {
        fnShowError(ErrorPrintDatabase, QStringLiteral("Errore Database"), error);
        return false;
    }
    // The designer gets the job with its data read but with no template loaded by this function,
    // together with the report file's full path.
    frmDesigner designer(&job, fnReportPath(printout.reportFile), caller);
    designer.fnInit();
    // True only when the designer closes with Accepted.
    return DialogRunner::fnRun(&designer) == QDialog::Accepted;
}

bool fnRunPrintout(const Printout &printout, QWidget *caller, Qt::KeyboardModifiers modifiers)
{
    if (fnDesignerRequested(modifiers))
        return fnOpenDesigner(printout, caller);
    return fnPrintReport(printout, caller);
}

void fnSetPdfOutput(const QString &path)
{
    pdfOutput() = path;
}

QString fnPdfOutput()
{
    return pdfOutput();
}

QString fnReportPath(const QString &reportFile)
{
    // "sub/conto.lst" and "/srv/conto.lst" are kept as they are, while "conto.lst" becomes
    // programFolder + "REPORT/conto.lst", so programFolder must end with a separator.
    if (reportFile.contains(QLatin1Char('/')) || QDir::isAbsolutePath(reportFile))
        return reportFile;
    return AppState::instance().programFolder + QStringLiteral("REPORT/") + reportFile;
}

QString fnFiscalReportFile(const QString &documentTypeDescription)
{
    const AppState &state = AppState::instance();
    // For example, the description "Fattura" with no PERCORSI entry looks for programFolder +
    // "Reports/Fattura.lst".
    const QString byType = mdlAPI::fnReadINI(QStringLiteral("PERCORSI"), documentTypeDescription,
                                             state.programFolder + QStringLiteral("Reports/") +
                                                 documentTypeDescription + QStringLiteral(".lst"),
                                             state.settingsFile);
    // When the set or default file is missing, the shared file is returned without checking that
    // it exists.
    if (mdlAPI::fnFileExists(byType))
        return byType;
    return state.programFolder + QStringLiteral("REPORT/documentos_fiscales.lst");
}

} // namespace mdlReport
