#pragma once

#include <QList>
#include <QString>

// The Italian texts built into the program: every section and key of the language file with the
// text used when the file or the key is missing. The shipped Strings.lng mirrors this table.
struct BuiltinText
{
    QString key;
    QString text;
};

struct BuiltinSection
{
    QString name;
    QList<BuiltinText> texts;
};

namespace mdlLanguage {

// Every section in the order the shipped language file lists them.
const QList<BuiltinSection> &fnBuiltinSections();

// The built-in text of section/key (case-insensitive, keys trimmed as the reader trims them);
// an empty text when the pair is not declared.
QString fnBuiltinText(const QString &section, const QString &key);

} // namespace mdlLanguage
