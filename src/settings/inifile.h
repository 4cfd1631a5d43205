#pragma once

#include <QHash>
#include <QString>

// A settings or language file read and written with the rules of Windows private-profile files:
// section and key names match without regard to case, the first matching section and key win,
// blanks around names and values are dropped, a value in matching quotes loses them, and writing
// one key keeps every other line of the file as it was. Files are UTF-8.
class IniFile
{
public:
    // Longest value handed back; longer ones are cut, as the profile reader's buffer did.
    static constexpr int MaxValueLength = 254;

    // Reads a file once and keeps it until the file changes on disk.
    static const IniFile &cached(const QString &path);

    explicit IniFile(const QString &path);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback) const;

    // Writes one key, creating the file and the section when absent. False when the file could
    // not be written (the callers stay silent about it).
    static bool writeValue(const QString &path, const QString &section, const QString &key,
                           const QString &value);

private:
    void parse(const QString &text);

    // lower-case section -> lower-case key -> value; the first occurrence of each wins.
    QHash<QString, QHash<QString, QString>> m_sections;
};
