#include "reportpages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTextDocument>

namespace {

constexpr double PointsPerInch = 72.0;
// Space between the header, the body and the footer, in units.
constexpr double PartGap = 8.0;
// The body keeps at least this share of the page, whatever the header and footer take.
constexpr double MinimumBodyShare = 0.25;
// The smallest letter spacing Qt keeps (1/64 of a unit).
constexpr double NoLigatureSpacing = 1.0 / 64;

QString wrapped(const QString &html)
{
    return QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>");
}

} // namespace

ReportPages::ReportPages(const QString &styleSheet, const PagePart &header, const QString &bodyHtml,
                         const PagePart &footer)
    : m_styleSheet(styleSheet)
    , m_header(header)
    , m_bodyHtml(bodyHtml)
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
    m_body = newDocument(m_bodyHtml, content.width(), m_bodyHeight);
    m_pageCount = std::max(1, m_body->pageCount());
    return m_pageCount;
}

void ReportPages::paintPage(QPainter *painter, int page) const
{
    if (!m_body)
        return;
    const QSizeF content = contentSize();
    const int pageNumber = page + 1;
    painter->save();
    if (m_headerHeight > 0)
        newDocument(m_header(pageNumber, m_pageCount), content.width())->drawContents(painter);

    painter->save();
    painter->translate(0, m_headerHeight - page * m_bodyHeight);
    m_body->drawContents(painter, QRectF(0, page * m_bodyHeight, content.width(), m_bodyHeight));
    painter->restore();

    if (m_footerHeight > 0) {
        auto footer = newDocument(m_footer(pageNumber, m_pageCount), content.width());
        painter->translate(0, content.height() - footer->size().height());
        footer->drawContents(painter);
    }
    painter->restore();
}

bool ReportPages::print(QPrinter *printer)
{
    if (!m_body || !printer->pageLayout().isEquivalentTo(m_layout) ||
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
