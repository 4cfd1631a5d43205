/*
 * Reads one section's texts from the language file, passing the built-in text as the value to fall
 * back on. It also fills the labels that carry a text key in a dynamic property.
 */
#include "screentexts.h"

#include "appstate.h"
#include "builtintexts.h"
#include "mdlapi.h"

#include <QLabel>

ScreenTexts::ScreenTexts(const QString &section, const QString &languageFile)
    : m_section(section)
    , m_languageFile(languageFile.isEmpty() ? AppState::instance().languageFile : languageFile)
{}

QString ScreenTexts::text(const QString &key) const
{
    return mdlAPI::fnReadINI(m_section, key, mdlLanguage::fnBuiltinText(m_section, key),
                             m_languageFile);
}

namespace {
const char *const TextKeyProperty = "textKey";
} // namespace

QLabel *ScreenTexts::fnKeyedLabel(QWidget *parent, const QString &key, QWidget *box)
{
    auto *label = new QLabel(parent);
    // For example, the key "Ragione Sociale" gives the name "lblRagioneSociale".
    label->setObjectName(QStringLiteral("lbl") + QString(key).remove(QLatin1Char(' ')));
    label->setProperty(TextKeyProperty, key);
    label->setBuddy(box);
    return label;
}

void ScreenTexts::fnApplyToLabels(QWidget *root) const
{
    // findChildren searches all descendants; labels without the property have an empty key and are
    // left as they are.
    const QList<QLabel *> labels = root->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const QString key = label->property(TextKeyProperty).toString();
        if (!key.isEmpty())
            label->setText(text(key));
    }
}
