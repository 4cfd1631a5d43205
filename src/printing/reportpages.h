#pragma once

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;
class QTextDocument;
class QTextTable;

// Lays a report out on paper: the page header on top of every page, the body flowing from page
// to page (a table row is never split, the table's <thead> rows repeat on every page) and the
// page footer at the foot of every page. Everything is laid out in units of the text
// resolution (fnUnitsPerInch) and scaled to the device it is painted on, so the preview, the
// printer and the PDF file break the pages at the same lines.
// A long list of table rows is laid out a few pages at a time, each block in a document of its
// own that starts with the table's opening and column headings: Qt's layout of one table slows
// down more than linearly with its rows, and a block breaks its pages exactly as the whole
// table does (a row never split, the headings on top of every page).
class ReportPages
{
public:
    // The HTML of the header or footer of page (1-based) out of pages.
    using PagePart = std::function<QString(int page, int pages)>;

    // The body: the HTML before the lines, every line's HTML and the HTML after them.
    struct Body
    {
        QString before;
        QStringList lines;
        QString after;
    };

    // The units of the layout per inch: the resolution text is laid out at (96 on most
    // desktops).
    static double fnUnitsPerInch();

    ReportPages(const QString &styleSheet, const PagePart &header, const QString &bodyHtml,
                const PagePart &footer);
    ReportPages(const QString &styleSheet, const PagePart &header, const Body &body,
                const PagePart &footer);
    ~ReportPages();

    // The paper of every print unless the user picks another: A4 upright with 12 mm margins.
    static QPageLayout fnDefaultLayout();

    // Lays the body out on the paper; returns the page count (at least 1).
    int layOut(const QPageLayout &layout);
    int pageCount() const { return m_pageCount; }
    QString bodyHtml() const;
    QString styleSheet() const { return m_styleSheet; }
    QPageLayout pageLayout() const { return m_layout; }

    // Paints one page (0-based) with the painter's origin at the top left of the printable
    // area, in units.
    void paintPage(QPainter *painter, int page) const;
    // Prints on the printer's paper, laying out again when it differs; only the printer's page
    // range when it has one. False when the printer cannot be painted on.
    bool print(QPrinter *printer);
    // One whole sheet as a picture at dpi, paper white, for on-screen previews.
    QImage pageImage(int page, double dpi) const;

private:
    // A document of the report's HTML, laid out at width, on pages of pageHeight when given.
    std::unique_ptr<QTextDocument> newDocument(const QString &html, double width,
                                               double pageHeight = 0) const;
    QSizeF contentSize() const;
    // One page of the body: a page of one of the laid-out documents.
    struct Slice
    {
        QTextDocument *document = nullptr;
        int page = 0;
    };
    void layOutWhole(double width);
    bool layOutInBlocks(double width);
    void keepPages(std::unique_ptr<QTextDocument> document, int count);
    // The last header or footer laid out, kept for the next page when its HTML is the same.
    struct PartCache
    {
        QString html;
        std::unique_ptr<QTextDocument> document;
    };
    QTextDocument *partDocument(PartCache &cache, const QString &html) const;

    QString m_styleSheet;
    PagePart m_header;
    Body m_body;
    PagePart m_footer;
    std::vector<std::unique_ptr<QTextDocument>> m_documents;
    QList<Slice> m_slices;
    mutable PartCache m_headerCache;
    mutable PartCache m_footerCache;
    QPageLayout m_layout;
    double m_headerHeight = 0;
    double m_footerHeight = 0;
    double m_bodyHeight = 0;
    int m_pageCount = 1;
};
