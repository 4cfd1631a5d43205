#pragma once

#include "mdlreport.h"
#include "reportscope.h"
#include "reporttemplate.h"
#include "reportvalue.h"

#include <QDateTime>
#include <QList>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>

class ReportPages;

// One run of a report: its template, the records of the print database it shows, the lines
// rendered one by one and the pages laid out. The print and the designer's preview share it.
class ReportJob
{
public:
    enum class Status { Done, Cancelled, Failed };
    // Told the share of the lines done (0-100) after each line; answers false to cancel.
    using Progress = std::function<bool(int percent)>;

    explicit ReportJob(const mdlReport::Printout &printout);
    ~ReportJob();

    bool loadTemplate(const QString &path, QString *error);
    bool setTemplateText(const QString &text, const QString &folder, QString *error);
    const ReportTemplate &reportTemplate() const { return m_template; }

    // Reads the header, the document record and the list records from the print database.
    bool readData(QString *error);
    // Reads the header again (after the page count was written into it).
    bool readHeader(QString *error);
    int lineCount() const { return int(m_lines.size()); }

    // Renders every line and the body. Cancelled when progress asked to stop.
    Status build(const Progress &progress = Progress());
    // Lays the built report out on the paper; returns the page count.
    int layOut(const QPageLayout &layout);
    ReportPages *pages() const { return m_pages.get(); }

    // The title of the preview and of the PDF file.
    QString documentTitle() const;

private:
    void defineVariables();
    QString renderPagePart(ReportTemplate::Part part, int page, int pages) const;
    QList<const ReportScope *> outerScopes() const;

    mdlReport::Printout m_printout;
    ReportTemplate m_template;
    QDateTime m_printTime;
    ReportRecord m_header;
    ReportRecord m_document;
    QList<ReportRecord> m_lines;
    ReportScope m_captions; // of the language file, under every other name
    ReportScope m_general;
    ReportScope m_headerScope;
    ReportScope m_documentScope;
    ReportScope m_firstLineScope;
    std::unique_ptr<ReportPages> m_pages;
};
