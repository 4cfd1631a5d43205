#pragma once

#include <QList>
#include <QString>

#include <memory>

class ReportScope;
struct ReportTemplateParts;

// A report file: an HTML page whose texts name the values to print in Mustache tags
// ({{INT_ApellidosRS}}). Three parts are marked with HTML comments:
//   <!--intestazione--> ... <!--/intestazione-->  the page header, on top of every page
//   <!--corpo--> ... <!--/corpo-->                the body, flowing from page to page
//   <!--piede--> ... <!--/piede-->                the page footer, at the foot of every page
// Without markers the whole <body> is the body. Inside the body {{#Righe}} ... {{/Righe}} is
// the template of one line, repeated for every record of the list. The <style> blocks and the
// linked style sheets (<link rel="stylesheet" href="...">, relative to the report's folder)
// style every part.
class ReportTemplate
{
public:
    enum class Part { Header, Body, Line, Footer };

    ReportTemplate();
    ~ReportTemplate();

    // Reads and parses a report file; false with *error set when it cannot be read or parsed.
    bool load(const QString &path, QString *error);
    // Parses a template text; linked style sheets are looked up in folder.
    bool setText(const QString &text, const QString &folder, QString *error);

    QString text() const;
    QString styleSheet() const;
    // The text of the page's <title>, as written (it may hold tags).
    QString title() const;
    // The title with its tags filled from scopes, as in render.
    QString renderTitle(const QList<const ReportScope *> &scopes) const;
    bool hasPart(Part part) const;

    // Renders a part with the names of scopes, the outermost first and the innermost last.
    // The body shows the lines already rendered where its line template stood.
    QString render(Part part, const QList<const ReportScope *> &scopes,
                   const QString &renderedLines = QString()) const;

private:
    std::unique_ptr<ReportTemplateParts> d;
};
