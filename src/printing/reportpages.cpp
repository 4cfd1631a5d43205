#include "reportpages.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QTextDocument>
#include <QTextTable>

#include <optional>

namespace {

constexpr double PointsPerInch = 72.0;
// Space between the header, the body and the footer, in units.
constexpr double PartGap = 8.0;
// The body keeps at least this share of the page, whatever the header and footer take.
constexpr double MinimumBodyShare = 0.25;
// The smallest letter spacing Qt keeps (1/64 of a unit).
constexpr double NoLigatureSpacing = 1.0 / 64;

// The lines of the first block; later blocks take about as many as made a page before.
constexpr int FirstBlockLines = 64;

constexpr auto HtmlOptions =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

QString wrapped(const QString &html)
{
    return QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>");
}

// The table whose rows are the lines: its opening (with its column headings) that starts every
// block after the first, and its closing that ends every block but the last.
struct ListTable
{
    QString opening;
    QString closing;
    // Its place among the tables of the body, in the order they open.
    int index = 0;
};

// The list's table when the body opens it just before the lines (nothing but its column
// headings between) and closes it just after them, and every line is a row; nothing otherwise.
std::optional<ListTable> listTableOf(const ReportPages::Body &body)
{
    if (body.lines.isEmpty())
        return std::nullopt;
    static const QRegularExpression tableTag(QStringLiteral("<table\\b"), HtmlOptions);
    static const QRegularExpression headed(
        QStringLiteral("^<table\\b[^>]*>\\s*(<thead\\b.*</thead>\\s*)?(<tbody\\b[^>]*>\\s*)?$"),
        HtmlOptions);
    static const QRegularExpression closed(QStringLiteral("^\\s*(</tbody>\\s*)?</table>"),
                                           HtmlOptions);
    static const QRegularExpression row(QStringLiteral("^\\s*<tr\\b"), HtmlOptions);
    const qsizetype start = body.before.lastIndexOf(tableTag);
    if (start < 0)
        return std::nullopt;
    ListTable table;
    table.opening = body.before.mid(start);
    if (!headed.match(table.opening).hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch closing = closed.match(body.after);
    if (!closing.hasMatch())
        return std::nullopt;
    table.closing = closing.captured(0);
    for (const QString &line : body.lines) {
        if (!row.match(line).hasMatch())
            return std::nullopt;
    }
    table.index = int(body.before.left(start).count(tableTag));
    return table;
}

void collectTables(QTextFrame *frame, QList<QTextTable *> *tables)
{
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            *tables << table;
        collectTables(child, tables);
    }
}

QTextTable *tableAt(const QTextDocument &document, int index)
{
    QList<QTextTable *> tables;
    collectTables(document.rootFrame(), &tables);
    return tables.value(index);
}

} // namespace

ReportPages::ReportPages(const QString &styleSheet, const PagePart &header, const QString &bodyHtml,
                         const PagePart &footer)
    : ReportPages(styleSheet, header, Body{bodyHtml, {}, {}}, footer)
{}

ReportPages::ReportPages(const QString &styleSheet, const PagePart &header, const Body &body,
                         const PagePart &footer)
    : m_styleSheet(styleSheet)
    , m_header(header)
    , m_body(body)
    , m_footer(footer)
    , m_layout(fnDefaultLayout())
{}

ReportPages::~ReportPages() = default;

double ReportPages::fnUnitsPerInch()
{
    // The resolution QTextDocument lays text out for when it has no device of its own. Laying
    // out for another device (a printer, a picture) is much slower, so the pages are laid out
    // at this one and scaled when painted.
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

QPageLayout ReportPages::fnDefaultLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                       QPageLayout::Millimeter);
}

std::unique_ptr<QTextDocument> ReportPages::newDocument(const QString &html, double width,
                                                        double pageHeight) const
{
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentMargin(0);
    // A spacing too small to see turns ligatures off, so that a PDF's text reads back as it
    // was written ("fi", not one glyph) when it is searched or copied.
    QFont font = document->defaultFont();
    font.setLetterSpacing(QFont::AbsoluteSpacing, NoLigatureSpacing);
    document->setDefaultFont(font);
    document->setDefaultStyleSheet(m_styleSheet);
    // The text goes in before the page is set, and the page is set once: each new width or
    // page size lays the whole document out again.
    document->setHtml(wrapped(html));
    if (pageHeight > 0)
        document->setPageSize(QSizeF(width, pageHeight));
    else
        document->setTextWidth(width);
    return document;
}

QString ReportPages::bodyHtml() const
{
    return m_body.before + m_body.lines.join(QString()) + m_body.after;
}

QSizeF ReportPages::contentSize() const
{
    return m_layout.paintRect(QPageLayout::Point).size() * (fnUnitsPerInch() / PointsPerInch);
}

int ReportPages::layOut(const QPageLayout &layout)
{
    m_layout = layout;
    const QSizeF content = contentSize();
    const auto partHeight = [&](const PagePart &part) {
        const QString html = part ? part(1, 1) : QString();
        if (html.trimmed().isEmpty())
            return 0.0;
        return newDocument(html, content.width())->size().height() + PartGap;
    };
    m_headerHeight = partHeight(m_header);
    m_footerHeight = partHeight(m_footer);
    m_bodyHeight = std::max(content.height() - m_headerHeight - m_footerHeight,
                            content.height() * MinimumBodyShare);
    m_documents.clear();
    m_slices.clear();
    m_headerCache = PartCache();
    m_footerCache = PartCache();
    if (!layOutInBlocks(content.width()))
        layOutWhole(content.width());
    m_pageCount = int(m_slices.size());
    return m_pageCount;
}

void ReportPages::keepPages(std::unique_ptr<QTextDocument> document, int count)
{
    for (int page = 0; page < count; ++page)
        m_slices << Slice{document.get(), page};
    m_documents.push_back(std::move(document));
}

void ReportPages::layOutWhole(double width)
{
    auto document = newDocument(bodyHtml(), width, m_bodyHeight);
    const int pages = std::max(1, document->pageCount());
    keepPages(std::move(document), pages);
}

// Lays the lines out block by block. A block's pages before the page of its last line are
// final; the lines of that page begin the next block, on a new page under the column headings,
// as the whole table would have them. False (nothing kept) when the body is not a list of rows
// this can follow.
bool ReportPages::layOutInBlocks(double width)
{
    const std::optional<ListTable> table = listTableOf(m_body);
    if (!table)
        return false;
    const auto giveUp = [this] {
        m_documents.clear();
        m_slices.clear();
        return false;
    };
    const int count = int(m_body.lines.size());
    int first = 0;
    int blockLines = FirstBlockLines;
    QList<double> columnPlaces;
    while (true) {
        const int lines = std::min(blockLines, count - first);
        const bool lastBlock = first + lines == count;
        const QString html = (first == 0 ? m_body.before : table->opening) +
                             m_body.lines.mid(first, lines).join(QString()) +
                             (lastBlock ? m_body.after : table->closing);
        auto document = newDocument(html, width, m_bodyHeight);
        if (lastBlock && first == 0) {
            // One block: the whole body.
            keepPages(std::move(document), std::max(1, document->pageCount()));
            return true;
        }
        const QTextTable *rows = tableAt(*document, first == 0 ? table->index : 0);
        const int headings = rows ? rows->format().headerRowCount() : 0;
        if (!rows || rows->rows() != headings + lines)
            return giveUp();
        const QAbstractTextDocumentLayout *layout = document->documentLayout();
        const auto cellRect = [&](int row, int column) {
            return layout->blockBoundingRect(
                rows->cellAt(row, column).firstCursorPosition().block());
        };
        // The columns' widths come from the rows a table holds: when a block's differ from the
        // first block's, the whole table's would differ from both.
        QList<double> places;
        for (int column = 0; column < rows->columns(); ++column) {
            const QRectF cell = cellRect(headings, column);
            places << cell.left() << cell.width();
        }
        if (columnPlaces.isEmpty())
            columnPlaces = places;
        else if (places != columnPlaces)
            return giveUp();
        if (lastBlock) {
            keepPages(std::move(document), std::max(1, document->pageCount()));
            return true;
        }
        const auto pageOf = [&](int line) {
            return int(cellRect(headings + line, 0).top() / m_bodyHeight);
        };
        const int lastPage = pageOf(lines - 1);
        if (lastPage == 0) {
            // The block does not fill its first page: a bigger one.
            blockLines *= 2;
            continue;
        }
        // The first line on the last line's page (the pages of the lines only grow).
        int low = 0;
        int high = lines - 1;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (pageOf(middle) >= lastPage)
                high = middle;
            else
                low = middle + 1;
        }
        if (low == 0)
            return giveUp();
        keepPages(std::move(document), lastPage);
        first += low;
        // About two pages of lines and a few more: most of a block is kept, and a block stays
        // small enough to lay out quickly.
        const int perPage = low / lastPage;
        blockLines = std::max(2, perPage * 17 / 8 + 2);
    }
}

QTextDocument *ReportPages::partDocument(PartCache &cache, const QString &html) const
{
    if (!cache.document || cache.html != html) {
        cache.document = newDocument(html, contentSize().width());
        cache.html = html;
    }
    return cache.document.get();
}

void ReportPages::paintPage(QPainter *painter, int page) const
{
    if (page < 0 || page >= m_slices.size())
        return;
    const Slice slice = m_slices.at(page);
    const QSizeF content = contentSize();
    const int pageNumber = page + 1;
    painter->save();
    if (m_headerHeight > 0)
        partDocument(m_headerCache, m_header(pageNumber, m_pageCount))->drawContents(painter);

    painter->save();
    painter->translate(0, m_headerHeight - slice.page * m_bodyHeight);
    slice.document->drawContents(
        painter, QRectF(0, slice.page * m_bodyHeight, content.width(), m_bodyHeight));
    painter->restore();

    if (m_footerHeight > 0) {
        QTextDocument *footer = partDocument(m_footerCache, m_footer(pageNumber, m_pageCount));
        painter->translate(0, content.height() - footer->size().height());
        footer->drawContents(painter);
    }
    painter->restore();
}

bool ReportPages::print(QPrinter *printer)
{
    if (m_slices.isEmpty() || !printer->pageLayout().isEquivalentTo(m_layout) ||
        printer->pageLayout().orientation() != m_layout.orientation())
        layOut(printer->pageLayout());
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    int first = 1;
    int last = m_pageCount;
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        first = std::max(first, printer->fromPage());
        last = std::min(last, printer->toPage());
    }
    for (int page = first; page <= last; ++page) {
        if (page > first)
            printer->newPage();
        painter.save();
        painter.scale(printer->logicalDpiX() / fnUnitsPerInch(),
                      printer->logicalDpiY() / fnUnitsPerInch());
        paintPage(&painter, page - 1);
        painter.restore();
    }
    return painter.end();
}

QImage ReportPages::pageImage(int page, double dpi) const
{
    const double toDots = dpi / PointsPerInch;
    const QSizeF sheet = m_layout.fullRect(QPageLayout::Point).size() * toDots;
    QImage image(sheet.toSize(), QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.translate(m_layout.paintRect(QPageLayout::Point).topLeft() * toDots);
    painter.scale(dpi / fnUnitsPerInch(), dpi / fnUnitsPerInch());
    paintPage(&painter, page);
    return image;
}
