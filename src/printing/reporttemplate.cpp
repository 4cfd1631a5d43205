/*
 * Turns an HTML report template into up to four Mustache parts, header, body, line and footer,
 * marked by HTML comments, and renders them against a stack of scopes. setText gathers the linked
 * and inline style sheets and the title, takes the marked parts, cuts the first Righe section out
 * of the body as the line part and leaves a triple-brace name where the rendered lines go. Each
 * part is compiled with an escaper that keeps line breaks; render pushes the scopes in order, the
 * last searched first.
 */
#include "reporttemplate.h"

#include "reportscope.h"
#include "reportscopedata.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <array>

// Parts are indexed by Part's value; a null entry means the template has no such part.
struct ReportTemplateParts
{
    QString text;
    QString styleSheet;
    QString title;
    std::array<std::unique_ptr<kainjow::mustache::mustache>, 4> parts;
};

namespace {

// The name under which the body finds the rendered lines.
const QString LinesName = QStringLiteral("_righe");

constexpr auto Options =
    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption;

// Shortest text between the first <!-- name --> and <!-- /name --> pair, any case, spaces allowed
// in the markers; empty with found false when there is no pair.
QString markedPart(const QString &text, const QString &name, bool *found)
{
    const QRegularExpression marked(
        QStringLiteral("<!--\\s*%1\\s*-->(.*?)<!--\\s*/\\s*%1\\s*-->").arg(name), Options);
    const QRegularExpressionMatch match = marked.match(text);
    *found = match.hasMatch();
    return match.captured(1);
}

// Removes every marked pair of that name, markers included.
QString withoutMarkedPart(QString text, const QString &name)
{
    return text.remove(QRegularExpression(
        QStringLiteral("<!--\\s*%1\\s*-->.*?<!--\\s*/\\s*%1\\s*-->").arg(name), Options));
}

// The content of <body>, or the whole text without its head when it has no body element.
QString bodyContent(const QString &text)
{
    // Greedy, so it runs from the first <body> to the last </body>.
    const QRegularExpressionMatch body =
        QRegularExpression(QStringLiteral("<body[^>]*>(.*)</body>"), Options).match(text);
    if (body.hasMatch())
        return body.captured(1);
    QString content = text;
    content.remove(QRegularExpression(QStringLiteral("<head[^>]*>.*?</head>"), Options));
    content.remove(QRegularExpression(QStringLiteral("<style[^>]*>.*?</style>"), Options));
    return content;
}

QString readText(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    // Read as UTF-8 whatever charset the file declares.
    return *ok ? QString::fromUtf8(file.readAll()) : QString();
}

QString styleSheetOf(const QString &text, const QString &folder)
{
    QString css;
    // Linked sheets first, so that the page's own <style> can refine them.
    const QRegularExpression links(QStringLiteral("<link\\b[^>]*>"), Options);
    const QRegularExpression stylesheet(QStringLiteral("\\brel\\s*=\\s*[\"']?stylesheet"), Options);
    const QRegularExpression href(QStringLiteral("\\bhref\\s*=\\s*[\"']([^\"']+)[\"']"), Options);
    // A link counts only with rel=stylesheet and a quoted href, resolved against the template's
    // folder: href="stile.css" in folder /t reads /t/stile.css. A sheet that cannot be read adds
    // only a newline.
    for (const QRegularExpressionMatch &link : links.globalMatch(text)) {
        const QString tag = link.captured(0);
        const QRegularExpressionMatch target = href.match(tag);
        if (!stylesheet.match(tag).hasMatch() || !target.hasMatch())
            continue;
        bool ok = false;
        css += readText(QDir(folder).filePath(target.captured(1)), &ok) + QLatin1Char('\n');
    }
    const QRegularExpression styles(QStringLiteral("<style[^>]*>(.*?)</style>"), Options);
    for (const QRegularExpressionMatch &style : styles.globalMatch(text))
        css += style.captured(1) + QLatin1Char('\n');
    return css;
}

// HTML escaping of the values; a line break of a multi-line text stays a line break.
std::string escapeHtml(const std::string &text)
{
    // Works on UTF-8 bytes; every replaced character is ASCII, so multi-byte sequences pass
    // through untouched. Dropping \r turns a CRLF into one <br/>.
    std::string escaped;
    escaped.reserve(text.size() + text.size() / 8);
    for (const char ch : text) {
        switch (ch) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        case '\n':
            escaped += "<br/>";
            break;
        case '\r':
            break;
        default:
            escaped += ch;
        }
    }
    return escaped;
}

// Null on a parse error, with error, when given, set to the part's name and the Mustache message.
std::unique_ptr<kainjow::mustache::mustache> compile(const QString &text, const QString &partName,
                                                     QString *error)
{
    auto compiled = std::make_unique<kainjow::mustache::mustache>(text.toStdString());
    if (!compiled->is_valid()) {
        if (error) {
            *error =
                partName + QStringLiteral(": ") + QString::fromStdString(compiled->error_message());
        }
        return nullptr;
    }
    // Every {{name}} value goes through escapeHtml, while a {{{name}}} value goes in unescaped.
    compiled->set_custom_escape(escapeHtml);
    return compiled;
}

} // namespace

ReportTemplate::ReportTemplate()
    : d(std::make_unique<ReportTemplateParts>())
{}

ReportTemplate::~ReportTemplate() = default;

bool ReportTemplate::load(const QString &path, QString *error)
{
    bool ok = false;
    const QString text = readText(path, &ok);
    if (!ok) {
        if (error)
            *error = path;
        return false;
    }
    return setText(text, QFileInfo(path).absolutePath(), error);
}

bool ReportTemplate::setText(const QString &text, const QString &folder, QString *error)
{
    // Built apart and moved in only when every part compiles, so a failed setText leaves the
    // previous template, style sheet and title in place.
    auto parts = std::make_unique<ReportTemplateParts>();
    parts->text = text;
    parts->styleSheet = styleSheetOf(text, folder);
    parts->title = QRegularExpression(QStringLiteral("<title[^>]*>(.*?)</title>"), Options)
                       .match(text)
                       .captured(1)
                       .trimmed();

    bool hasHeader = false;
    bool hasBody = false;
    bool hasFooter = false;
    const QString header = markedPart(text, QStringLiteral("intestazione"), &hasHeader);
    const QString footer = markedPart(text, QStringLiteral("piede"), &hasFooter);
    QString body = markedPart(text, QStringLiteral("corpo"), &hasBody);
    // Without a corpo marker the body is the body content minus the header and footer parts, so a
    // plain HTML page still works as a template.
    if (!hasBody) {
        body =
            withoutMarkedPart(withoutMarkedPart(bodyContent(text), QStringLiteral("intestazione")),
                              QStringLiteral("piede"));
    }

    // The line template comes out of the body; the body keeps a place for the rendered lines.
    const QRegularExpression lineLoop(
        QStringLiteral("\\{\\{\\s*#\\s*Righe\\s*\\}\\}(.*?)\\{\\{\\s*/\\s*Righe\\s*\\}\\}"),
        Options);
    // Only the first Righe section becomes the line part; a later one stays in the body.
    const QRegularExpressionMatch line = lineLoop.match(body);
    if (line.hasMatch()) {
        // Triple braces keep the already escaped line HTML from being escaped twice.
        body.replace(line.capturedStart(0), line.capturedLength(0),
                     QStringLiteral("{{{") + LinesName + QStringLiteral("}}}"));
    }

    const auto compilePart = [&](Part part, bool present, const QString &partText,
                                 const QString &name) {
        if (!present)
            return true;
        // The first part that fails sets error, and the parts after it are not compiled.
        parts->parts[size_t(part)] = compile(partText, name, error);
        return parts->parts[size_t(part)] != nullptr;
    };
    if (!compilePart(Part::Header, hasHeader, header, QStringLiteral("intestazione")) ||
        !compilePart(Part::Body, true, body, QStringLiteral("corpo")) ||
        !compilePart(Part::Line, line.hasMatch(), line.captured(1), QStringLiteral("Righe")) ||
        !compilePart(Part::Footer, hasFooter, footer, QStringLiteral("piede")))
        return false;
    d = std::move(parts);
    return true;
}

QString ReportTemplate::text() const
{
    return d->text;
}

QString ReportTemplate::styleSheet() const
{
    return d->styleSheet;
}

QString ReportTemplate::title() const
{
    return d->title;
}

QString ReportTemplate::renderTitle(const QList<const ReportScope *> &scopes) const
{
    // A title without tags, or with tags that do not parse, is shown as written.
    if (!d->title.contains(QLatin1String("{{")))
        return d->title;
    kainjow::mustache::mustache compiled(d->title.toStdString());
    if (!compiled.is_valid())
        return d->title;
    kainjow::mustache::context<std::string> context;
    for (const ReportScope *scope : scopes)
        context.push(&scope->data().object);
    return QString::fromStdString(compiled.render(context));
}

bool ReportTemplate::hasPart(Part part) const
{
    return d->parts[size_t(part)] != nullptr;
}

QString ReportTemplate::render(Part part, const QList<const ReportScope *> &scopes,
                               const QString &renderedLines) const
{
    kainjow::mustache::mustache *compiled = d->parts[size_t(part)].get();
    if (!compiled)
        return QString();
    kainjow::mustache::context<std::string> context;
    for (const ReportScope *scope : scopes)
        context.push(&scope->data().object);
    kainjow::mustache::data lines{kainjow::mustache::data::type::object};
    // The lines value is pushed after every scope, so no field can hide _righe; ReportJob passes
    // its mark here.
    if (part == Part::Body) {
        lines.set(LinesName.toStdString(), renderedLines.toStdString());
        context.push(&lines);
    }
    return QString::fromStdString(compiled->render(context));
}
