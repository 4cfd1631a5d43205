/*
 * Reads profile-style text files into a map of trimmed, lower-cased section and key names, and
 * writes keys back by editing the file's lines. cached keeps one parsed copy per path in a static
 * hash and reparses when the file's size or modification time differs, or when the file is absent.
 * Writing rereads the raw text, applies each entry in order through setKey, saves the whole file
 * through QSaveFile and drops the path from the cache, so the next cached call reads the new
 * content.
 */
#include "inifile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

struct CachedFile
{
    QDateTime modified;
    qint64 size = -1;
    // IniFile has no default constructor; an empty path parses nothing.
    IniFile content{QString()};
};

QHash<QString, CachedFile> &fileCache()
{
    static QHash<QString, CachedFile> cache;
    return cache;
}

QString fold(const QString &name)
{
    // Both reading and writing fold names this way, so " Colori " and "colori" are one section.
    return name.trimmed().toLower();
}

// "[name]" -> "name"; an empty text when the line is no section header.
QString sectionOfHeader(const QString &line)
{
    if (!line.startsWith(QLatin1Char('[')))
        return QString();
    const int close = line.indexOf(QLatin1Char(']'));
    if (close < 0)
        return QString();
    // For "[ Main ] ; note" the name is "Main"; a header without a closing bracket gives an empty
    // name, which parse then uses as a section.
    return line.mid(1, close - 1).trimmed();
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        // Quotes come off only when both ends carry the same mark: 'abc' gives abc, while 'abc"
        // stays as it is.
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

QString readText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    // A leading byte order mark is dropped so it does not become part of the first header or key.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// A value is one line: line breaks would start a new key in the file.
QString singleLine(const QString &value)
{
    QString line = value;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

const IniFile &IniFile::cached(const QString &path)
{
    const QFileInfo info(path);
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    const qint64 size = info.exists() ? info.size() : -1;
    CachedFile &entry = fileCache()[path];
    // A missing file gives size -1, and the entry == -1 test then forces a reread on every call; a
    // fresh entry also starts at -1, so it is always read the first time.
    if (entry.size != size || entry.modified != modified || entry.size == -1) {
        entry.modified = modified;
        entry.size = size;
        entry.content = IniFile(path);
    }
    return entry.content;
}

IniFile::IniFile(const QString &path)
{
    if (!path.isEmpty())
        parse(readText(path));
}

void IniFile::parse(const QString &text)
{
    QHash<QString, QString> *current = nullptr;
    bool skippingRepeatedSection = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const QString name = fold(sectionOfHeader(line));
            // Only the first section of a name is read, as the profile reader does.
            skippingRepeatedSection = m_sections.contains(name);
            current = skippingRepeatedSection ? nullptr : &m_sections[name];
            continue;
        }
        if (!current || skippingRepeatedSection)
            continue;
        const int equals = line.indexOf(QLatin1Char('='));
        // A line with no "=", or starting with it, has no key and is skipped.
        if (equals <= 0)
            continue;
        const QString key = fold(line.left(equals));
        if (!current->contains(key))
            current->insert(key, unquoted(line.mid(equals + 1).trimmed()));
    }
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    const auto found = m_sections.constFind(fold(section));
    return found != m_sections.cend() && found->contains(fold(key));
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const auto found = m_sections.constFind(fold(section));
    if (found == m_sections.cend())
        return fallback;
    const auto value = found->constFind(fold(key));
    if (value == found->cend())
        return fallback;
    // A 300-character value comes back as its first 254 characters.
    return value->left(MaxValueLength);
}

bool IniFile::writeValue(const QString &path, const QString &section, const QString &key,
                         const QString &value)
{
    return writeValues(path, {{section, key, value}});
}

namespace {

// Sets one key in the lines of a file: replaced in place in the first section of its name, or
// added after the section's last key, or added with a new section at the end.
void setKey(QStringList &lines, const IniFile::Entry &entry)
{
    // The trimmed key, "=" and the value with its line breaks turned into blanks.
    const QString newLine = entry.key.trimmed() + QLatin1Char('=') + singleLine(entry.value);
    int sectionStart = -1;
    int lastKeyLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            if (sectionStart >= 0)
                break; // the end of the first matching section
            if (fold(sectionOfHeader(line)) == fold(entry.section)) {
                sectionStart = i;
                lastKeyLine = i;
            }
            continue;
        }
        // Blank lines do not move lastKeyLine, so a new key goes after the section's last
        // non-blank line, before any blank separator.
        if (sectionStart < 0 || line.isEmpty())
            continue;
        lastKeyLine = i;
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals > 0 && fold(line.left(equals)) == fold(entry.key)) {
            lines[i] = newLine;
            return;
        }
    }
    if (sectionStart < 0)
        lines << (QLatin1Char('[') + entry.section.trimmed() + QLatin1Char(']')) << newLine;
    else
        lines.insert(lastKeyLine + 1, newLine);
}

} // namespace

bool IniFile::writeValues(const QString &path, const QList<Entry> &entries)
{
    // A file that is there but cannot be read is not replaced by the new keys alone.
    if (QFileInfo::exists(path) && !QFile(path).open(QIODevice::ReadOnly))
        return false;
    const QString text = readText(path);
    // Any CRLF in the file makes the whole rewrite use CRLF.
    const bool crlf = text.contains(QLatin1String("\r\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    // The empty piece after a final newline is dropped here; the trailing eol written below puts
    // it back.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (const Entry &entry : entries)
        setKey(lines, entry);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    file.write((lines.join(eol) + eol).toUtf8());
    const bool written = file.commit();
    fileCache().remove(path);
    return written;
}
