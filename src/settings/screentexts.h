#pragma once

#include <QString>

class QLabel;
class QWidget;

// The texts of one screen's section of the language file. Each key's built-in Italian text is
// declared once, in the built-in table, and used whenever the file or the key is missing.
class ScreenTexts
{
public:
    static inline const QString TitleKey = QStringLiteral("Titolo Finestra");

    // languageFile defaults to the language file of the settings.
    explicit ScreenTexts(const QString &section, const QString &languageFile = QString());

    QString section() const { return m_section; }
    QString text(const QString &key) const;
    QString title() const { return text(TitleKey); }

    // A label that shows the text of key ("lbl" + the key without blanks, buddy of box);
    // fnApplyToLabels writes the texts of every such label under root.
    static QLabel *fnKeyedLabel(QWidget *parent, const QString &key, QWidget *box);
    void fnApplyToLabels(QWidget *root) const;

private:
    QString m_section;
    QString m_languageFile;
};
