#pragma once

#include <QSizeF>
#include <QString>
#include <Qt>

class QWidget;

// The report layer as the screens use it. A printout first fills the print database
// (mdlPrint), then hands the report file and the print tables to fnRunPrintout, which shows the
// report in a preview (print, page set-up, PDF export) or, with Shift, Ctrl or Alt held, opens
// the designer on the report file.
namespace mdlReport {

// What a printout prints.
struct Printout
{
    QString reportFile;         // a path, or a file name under the program's REPORT folder
    QString listTable;          // the print table of the lines ("tblTitoli")
    QString listPrefix;         // the prefix of its names ("TIT")
    bool linesAsFields = false; // false: the first record is also known outside the lines
    QString documentTable;      // a second record known everywhere (the fiscal document), or empty
    QString documentPrefix;     // its prefix ("DOC")
    QString title;              // the preview's and the PDF's title; the report's own when empty
    QSizeF paperMillimetres;    // the paper (an 80 mm roll: 80 x 297); A4 when empty
};

// Numbers of the errors a print reports as "number - description".
enum Error {
    ErrorReportFile = 1001,    // the report file cannot be read
    ErrorTemplate = 1002,      // the report file's template is not valid
    ErrorPrintDatabase = 1003, // the print database cannot be read or written
    ErrorOutput = 1004,        // the PDF file cannot be written
};

// Shows a print error as "number - description" (the description's key in the mdlReport
// section), with a detail line when there is one, titled with the program title.
void fnShowError(int number, const QString &key, const QString &detail = QString());

// True when a print button was pressed with Shift, Ctrl or Alt held: open the designer.
bool fnDesignerRequested(Qt::KeyboardModifiers modifiers);

// Prints the report from the print database: lays the lines out behind a progress box (its
// cancel ends the print), writes the page count into the print header and shows the preview,
// or writes the PDF file set by fnSetPdfOutput. An error shows "number - description" titled
// with the program title and ends the print. True when the report was shown or written.
bool fnPrintReport(const Printout &printout, QWidget *caller);

// Opens the designer on the report file, previewing the print database's records. True when
// the user saved the report file.
bool fnOpenDesigner(const Printout &printout, QWidget *caller);

// What a print button does: the designer when it was pressed with Shift, Ctrl or Alt held,
// otherwise the print.
bool fnRunPrintout(const Printout &printout, QWidget *caller, Qt::KeyboardModifiers modifiers);

// With a path, every print writes that PDF file instead of showing the preview (headless runs
// and tests); an empty path brings the preview back.
void fnSetPdfOutput(const QString &path);
QString fnPdfOutput();

// The full path of a report file: a bare file name lies in the program's REPORT folder.
QString fnReportPath(const QString &reportFile);

// The report file of a fiscal document type: the PERCORSI setting named after the type's
// description, by default the program's "Reports/<description>.lst"; the shared
// "REPORT/documentos_fiscales.lst" when that file does not exist.
QString fnFiscalReportFile(const QString &documentTypeDescription);

} // namespace mdlReport
