#include "screentexts.h"

#include "appstate.h"
#include "builtintexts.h"
#include "mdlapi.h"

ScreenTexts::ScreenTexts(const QString &section, const QString &languageFile)
    : m_section(section)
    , m_languageFile(languageFile.isEmpty() ? AppState::instance().languageFile : languageFile)
{}

QString ScreenTexts::text(const QString &key) const
{
    return mdlAPI::fnReadINI(m_section, key, mdlLanguage::fnBuiltinText(m_section, key),
                             m_languageFile);
}
