/*
 * Sets one caption per built-in key of the STAMPE section into the scope, named T_ plus the key,
 * with the text ScreenTexts gives that key for the language file.
 */
#include "reportcaptions.h"

#include "reportscope.h"
#include "settings/builtintexts.h"
#include "settings/screentexts.h"

namespace mdlReportCaptions {

void fnAddCaptions(ReportScope *scope, const QString &languageFile)
{
    const ScreenTexts texts(Section, languageFile);
    for (const BuiltinSection &section : mdlLanguage::fnBuiltinSections()) {
        if (section.name != Section)
            continue;
        for (const BuiltinText &caption : section.texts)
            scope->setText(Prefix + caption.key, texts.text(caption.key));
    }
}

} // namespace mdlReportCaptions
