/*
 * A dialog for editing a report template beside a preview of its first pages. Each edit restarts a
 * single-shot timer. When it fires, fnRefreshPreview hands the text to the ReportJob, builds and
 * lays out the report, and showPages replaces the preview labels with page images fitted to the
 * preview's width. An invalid template shows its error instead and leaves the old pages in place.
 * fnInit sets texts and images, loads the file without marking it modified and draws a first
 * preview. Salva writes the file through QSaveFile and closes; Annulla asks first only when the
 * text was changed.
 */
#include "frmdesigner.h"

#include "reportjob.h"
#include "reportpages.h"
#include "settings/mdlgraphic.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"
#include "settings/titleband.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Resolution of the preview pages before the dialog is shown, and the range it may take to
// fit the page into the preview's width.
constexpr double StartingPreviewDpi = 70.0;
// Bounds of the fitted resolution. For example, 700 pixels of room on paper 10 inches wide gives
// 70 dpi, while 300 pixels would give 30 and is raised to 40.
constexpr double MinimumPreviewDpi = 40.0;
constexpr double MaximumPreviewDpi = 110.0;
// Room left and right of a preview page.
constexpr int PreviewMargin = 14;
// Pause after the last keystroke before the preview is drawn again.
constexpr int RefreshDelayMs = 400;

// Colours the template: HTML tags, the values' tags and the comments, each its own way.
class TemplateHighlighter : public QSyntaxHighlighter
{
public:
    explicit TemplateHighlighter(QTextDocument *document)
        : QSyntaxHighlighter(document)
    {
        m_tag.setForeground(QColor(36, 118, 124));
        m_value.setForeground(QColor(128, 30, 46));
        m_value.setFontWeight(QFont::Bold);
        m_comment.setForeground(QColor(130, 122, 116));
        m_comment.setFontItalic(true);
    }

protected:
    // Formats are applied in order, so a later one wins where they overlap. A value tag inside an
    // HTML tag shows as a value, and a comment colours everything inside it, tags included.
    void highlightBlock(const QString &text) override
    {
        static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
        // Matches {{...}} and also {{...}}} with a third closing brace; the text inside may hold
        // no '}'.
        static const QRegularExpression values(QStringLiteral("\\{\\{[^}]*\\}\\}\\}?"));
        for (const QRegularExpressionMatch &match : tags.globalMatch(text))
            setFormat(int(match.capturedStart()), int(match.capturedLength()), m_tag);
        for (const QRegularExpressionMatch &match : values.globalMatch(text))
            setFormat(int(match.capturedStart()), int(match.capturedLength()), m_value);
        highlightComments(text);
    }

private:
    // Comments may run over several lines: the block state says whether one is still open.
    void highlightComments(const QString &text)
    {
        setCurrentBlockState(0);
        // State 1 means a comment is still open at the block's end, so the next block starts
        // inside it at column 0. For example, "a <!-- b" is coloured from the <!-- onward and gets
        // state 1; a following "c --> d" is then coloured up to and including the -->.
        qsizetype start = previousBlockState() == 1 ? 0 : text.indexOf(QStringLiteral("<!--"));
        while (start >= 0) {
            const qsizetype end = text.indexOf(QStringLiteral("-->"), start);
            if (end < 0) {
                setCurrentBlockState(1);
                setFormat(int(start), int(text.size() - start), m_comment);
                return;
            }
            setFormat(int(start), int(end + 3 - start), m_comment);
            start = text.indexOf(QStringLiteral("<!--"), end + 3);
        }
    }

    QTextCharFormat m_tag;
    QTextCharFormat m_value;
    QTextCharFormat m_comment;
};

} // namespace

// Only the widgets are built here. Texts, images, the file's contents and the first preview come
// from fnInit.
frmDesigner::frmDesigner(ReportJob *job, const QString &reportPath, QWidget *parent)
    : QDialog(parent)
    , m_job(job)
    , m_path(reportPath)
{
    setObjectName(QStringLiteral("frmDesigner"));
    buildLayout();
}

void frmDesigner::buildLayout()
{
    auto *outer = new QVBoxLayout(this);

    auto *band = new TitleBand(this);
    m_icon = band->icon();
    m_title = band->title();
    m_file = new QLabel(this);
    m_file->setObjectName(QStringLiteral("lblFile"));
    band->addTrailing(m_file);
    outer->addWidget(band);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_templateLabel = new QLabel(left);
    m_templateLabel->setObjectName(QStringLiteral("lblModello"));
    m_text = new QPlainTextEdit(left);
    m_text->setObjectName(QStringLiteral("txtModello"));
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_templateLabel->setBuddy(m_text);
    // The highlighter's parent is the document, which owns and deletes it.
    new TemplateHighlighter(m_text->document());
    leftLayout->addWidget(m_templateLabel);
    leftLayout->addWidget(m_text, 1);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    m_previewLabel = new QLabel(right);
    m_previewLabel->setObjectName(QStringLiteral("lblAnteprima"));
    m_previewArea = new QScrollArea(right);
    m_previewArea->setObjectName(QStringLiteral("scrAnteprima"));
    m_previewArea->setWidgetResizable(true);
    m_previewArea->setStyleSheet(QStringLiteral("QScrollArea { background: #8c847c; }"));
    auto *pages = new QWidget(m_previewArea);
    pages->setObjectName(QStringLiteral("fraPagine"));
    pages->setStyleSheet(QStringLiteral("#fraPagine { background: #8c847c; }"));
    m_pagesLayout = new QVBoxLayout(pages);
    m_pagesLayout->setSpacing(12);
    // The layout's side margins are PreviewMargin minus 4, while showPages subtracts a full
    // PreviewMargin per side when it fits the page.
    m_pagesLayout->setContentsMargins(PreviewMargin - 4, 10, PreviewMargin - 4, 10);
    m_pagesLayout->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_previewArea->setWidget(pages);
    rightLayout->addWidget(m_previewLabel);
    rightLayout->addWidget(m_previewArea, 1);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({560, 600});
    outer->addWidget(splitter, 1);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("lblErrore"));
    m_error->setStyleSheet(QStringLiteral("color: rgb(128, 30, 46); font-weight: bold;"));
    m_error->setWordWrap(true);
    m_error->hide();
    outer->addWidget(m_error);

    auto *buttons = new QHBoxLayout;
    m_save = new QPushButton(this);
    m_save->setObjectName(QStringLiteral("cmdSalva"));
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("cmdAnnulla"));
    // With autoDefault off on both buttons, Return presses neither. Escape still goes to reject,
    // which asks before dropping changes.
    m_cancel->setAutoDefault(false);
    m_save->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_cancel);
    outer->addLayout(buttons);

    m_refresh = new QTimer(this);
    m_refresh->setSingleShot(true);
    m_refresh->setInterval(RefreshDelayMs);
    connect(m_refresh, &QTimer::timeout, this, &frmDesigner::fnRefreshPreview);
    // Each keystroke restarts the 400 ms timer, so steady typing delays the redraw until a pause.
    // fnRefreshPreview stops the timer, so a direct call is not followed by a second redraw.
    connect(m_text, &QPlainTextEdit::textChanged, m_refresh, qOverload<>(&QTimer::start));
    // The dialog closes only when the file was written; on failure it stays open with the text.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (fnSave())
            accept();
    });
    connect(m_cancel, &QPushButton::clicked, this, &frmDesigner::reject);
}

void frmDesigner::applyLanguage()
{
    const ScreenTexts texts(objectName());
    setWindowTitle(mdlLanguage::fnButton(QStringLiteral("Designer")));
    m_title->setText(windowTitle());
    // The band shows only the file name; the tooltip shows the full path.
    m_file->setText(QFileInfo(m_path).fileName());
    m_file->setToolTip(m_path);
    m_templateLabel->setText(texts.text(QStringLiteral("Modello")));
    m_previewLabel->setText(texts.text(QStringLiteral("Anteprima")));
    m_save->setText(mdlLanguage::fnButton(QStringLiteral("Salva")));
    m_cancel->setText(mdlLanguage::fnButton(QStringLiteral("Annulla")));
}

void frmDesigner::loadGraphics()
{
    mdlGraphic::fnLoadPicture(this, mdlGraphic::fnThemeFile(QStringLiteral("jpgToolbar.jpg")));
    mdlGraphic::fnLoadPicture(m_icon,
                              mdlGraphic::fnIconFile(QStringLiteral("gifImpostaPagina.gif")));
}

void frmDesigner::loadFile()
{
    QFile file(m_path);
    // A report file not made yet starts empty; saving creates it.
    const QString text =
        file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    // The blocker keeps setPlainText from starting the refresh timer. Clearing the modified flag
    // makes reject treat the loaded text as unchanged.
    const QSignalBlocker quiet(m_text);
    m_text->setPlainText(text);
    m_text->document()->setModified(false);
}

void frmDesigner::fnInit()
{
    applyLanguage();
    loadGraphics();
    mdlGraphic::fnSetPointers(this);
    loadFile();
    fnRefreshPreview();
    // As large as it is useful, never larger than the screen.
    QSize size(1180, 780);
    // Example: an available area of 1366x728 bounds the size to about 1298x692, so the dialog
    // opens at 1180x692.
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);
}

bool frmDesigner::fnRefreshPreview()
{
    m_refresh->stop();
    QString error;
    // The preview is built from the editor's text, not the file, so unsaved edits show. The file's
    // folder is passed along with the text.
    if (!m_job->setTemplateText(m_text->toPlainText(), QFileInfo(m_path).absolutePath(), &error)) {
        m_error->setText(error);
        m_error->show();
        return false;
    }
    m_error->hide();
    m_job->build();
    // Build and layout run only after the template was accepted, always with the default page
    // layout.
    m_job->layOut(ReportPages::fnDefaultLayout());
    showPages();
    return true;
}

void frmDesigner::showPages()
{
    // Deleting each old label before adding new ones keeps only the current pages in the layout.
    while (QLayoutItem *item = m_pagesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    ReportPages *pages = m_job->pages();
    // At most PreviewPages images, and zero when the job has no pages.
    m_previewPages = pages ? std::min(pages->pageCount(), PreviewPages) : 0;
    // The page as wide as the preview, once the dialog has its size.
    double dpi = StartingPreviewDpi;
    // Until the dialog is visible, the starting resolution is used; the show and resize events
    // later redraw at the fitted one.
    if (pages && isVisible()) {
        const double paperInches = pages->pageLayout().fullRect(QPageLayout::Inch).width();
        // The pages will need the vertical scroll bar: its width is not room for them.
        const int room = m_previewArea->width() - 2 * m_previewArea->frameWidth() -
                         m_previewArea->verticalScrollBar()->sizeHint().width() - 2 * PreviewMargin;
        // Example: a 600-pixel area with a 1-pixel frame, a 17-pixel scroll bar and margins of 14
        // leaves 600 - 2 - 17 - 28 = 553 pixels. On paper 8.27 inches wide that is about 66.9 dpi,
        // inside the bounds.
        dpi = std::clamp(room / paperInches, MinimumPreviewDpi, MaximumPreviewDpi);
    }
    for (int page = 0; page < m_previewPages; ++page) {
        auto *sheet = new QLabel(m_pagesLayout->parentWidget());
        sheet->setObjectName(QStringLiteral("imgPagina%1").arg(page + 1));
        sheet->setPixmap(QPixmap::fromImage(pages->pageImage(page, dpi)));
        sheet->setStyleSheet(QStringLiteral("border: 1px solid #5c554f;"));
        m_pagesLayout->addWidget(sheet);
    }
}

bool frmDesigner::fnSave()
{
    // QSaveFile writes to a temporary file and replaces the report only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_text->toPlainText().toUtf8()) < 0 ||
        !file.commit()) {
        mdlLanguage::fnShowMessage(mdlLanguage::fnMessage(QStringLiteral("Non Riuscita")),
                                   QFileInfo(m_path).fileName());
        return false;
    }
    // Clearing the flag keeps a later reject from asking again.
    m_text->document()->setModified(false);
    return true;
}

void frmDesigner::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The redraw comes one timer interval later, after the scroll area has its shown width.
    m_refresh->start();
}

void frmDesigner::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Resizes made before the dialog is shown, such as the one in fnInit, do not start the timer.
    if (isVisible())
        m_refresh->start();
}

void frmDesigner::reject()
{
    // Asks only when there are unsaved edits, and any answer other than Yes keeps the dialog open.
    // Escape and closing the window also come here.
    if (m_text->document()->isModified() &&
        mdlLanguage::fnConfirm(QStringLiteral("Confermi"),
                               mdlLanguage::fnButton(QStringLiteral("Annulla"))) !=
            mdlLanguage::Answer::Yes)
        return;
    QDialog::reject();
}
