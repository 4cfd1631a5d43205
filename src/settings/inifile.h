#pragma once

#include <QHash>
#include <QList>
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

    // One key to write.
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };

    // Writes one key, creating the file and the section when absent. False when the file could
    // not be written.
    static bool writeValue(const QString &path, const QString &section, const QString &key,
                           const QString &value);
    // Writes several keys in one write of the file (a new copy renamed over the old one): either
    // every key is written or, when the file cannot be written, none and the file is as it was.
    static bool writeValues(const QString &path, const QList<Entry> &entries);

private:
    void parse(const QString &text);

    // lower-case section -> lower-case key -> value; the first occurrence of each wins.
    QHash<QString, QHash<QString, QString>> m_sections;
};
