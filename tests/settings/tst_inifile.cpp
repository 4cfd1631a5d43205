/*
 * Tests the mdlAPI INI helpers on files in one temporary folder, comparing either the string
 * fnReadINI returns or the exact bytes left on disk. writeFile stores raw bytes under a fresh
 * numbered name, so every case starts from content it controls, and contentOf reads bytes back
 * with line ends intact. Reading is checked for case-insensitive section and key matching,
 * first-match-wins, trimming, quotes, line ends, comments and the fallback value. Writing is
 * checked for replacing or inserting keys while keeping every other line and the file's line-end
 * style, for batching several keys into one write, and for leaving nothing behind when the target
 * cannot be written.
 */
#include "settings/mdlapi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using mdlAPI::fnReadINI;
using mdlAPI::fnWriteINI;

class tst_IniFile : public QObject
{
    Q_OBJECT

private:
    // Incrementing m_files gives file1.ini, file2.ini and so on, so no two cases share a file;
    // write() and writeSeveralKeysInOneWrite use the same counter for their new%1.ini names.
    QString writeFile(const QByteArray &content)
    {
        const QString path = m_dir.filePath(QStringLiteral("file%1.ini").arg(++m_files));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }
    // Raw bytes are returned so that comparisons see "\r\n" versus "\n" and trailing newlines
    // exactly.
    QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // One QTemporaryDir lives as long as the test object and, by default, is removed with
    // everything in it when the object is destroyed.
    QTemporaryDir m_dir;
    int m_files = 0;

private slots:
    void read_data();
    void read();
    void readMissingFile();
    void longValueIsCut();
    void rereadsAfterChangeOnDisk();
    void write_data();
    void write();
    void writeThenReadBack();
    void writeKeepsWindowsLineEnds();
    void writeIntoUnwritableFolderIsSilent();
    void writeSeveralKeysInOneWrite_data();
    void writeSeveralKeysInOneWrite();
    void severalKeysThatCannotBeWrittenLeaveNone();
};

void tst_IniFile::read_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Shared by the first four rows, which differ only in what they look up.
    const QByteArray paths = "[PERCORSI]\nImages Path=/opt/img/\nTheme=/opt/theme/\n";
    QTest::newRow("exact") << paths << "PERCORSI"
                           << "Images Path"
                           << "/opt/img/";
    QTest::newRow("section and key ignore case") << paths << "percorsi"
                                                 << "IMAGES PATH"
                                                 << "/opt/img/";
    QTest::newRow("missing key gives fallback") << paths << "PERCORSI"
                                                << "Icons"
                                                << "fallback";
    QTest::newRow("missing section gives fallback") << paths << "EMAIL"
                                                    << "Theme"
                                                    << "fallback";
    QTest::newRow("first key wins") << QByteArray("[A]\nk=first\nk=second\n") << "A"
                                    << "k"
                                    << "first";
    QTest::newRow("first section wins")
        << QByteArray("[A]\nk=first\n[B]\nk=b\n[a]\nk=second\n") << "A"
        << "k"
        << "first";
    // The lookup key "Data " with its trailing blank still matches the stored "  Data  ", and the
    // value loses its outer blanks.
    QTest::newRow("blanks around key and value dropped")
        << QByteArray("[A]\n  Data  =  valore  \n") << "A"
        << "Data "
        << "valore";
    QTest::newRow("quotes dropped") << QByteArray("[A]\nk=\"tra virgolette\"\n") << "A"
                                    << "k"
                                    << "tra virgolette";
    QTest::newRow("empty value is a value") << QByteArray("[A]\nk=\n") << "A"
                                            << "k"
                                            << "";
    QTest::newRow("value with equals sign") << QByteArray("[A]\nk=a=b\n") << "A"
                                            << "k"
                                            << "a=b";
    // Case is ignored beyond ASCII: "CITTÀ" finds "[Città]" and "PROPRIETÀ" finds "Proprietà".
    QTest::newRow("accented section and key") << QByteArray("[Città]\nProprietà=sì\n") << "CITTÀ"
                                              << "PROPRIETÀ"
                                              << "sì";
    QTest::newRow("windows line ends") << QByteArray("[A]\r\nk=v\r\n") << "A"
                                       << "k"
                                       << "v";
    // Looking up ";k" returns the fallback, so a line starting with a semicolon is never read as a
    // key.
    QTest::newRow("comment line is no key") << QByteArray("[A]\n;k=commented\n") << "A"
                                            << ";k"
                                            << "fallback";
    QTest::newRow("key before any section ignored") << QByteArray("k=v\n[A]\n") << "A"
                                                    << "k"
                                                    << "fallback";
    QTest::newRow("byte order mark ignored") << QByteArray("\xEF\xBB\xBF[A]\nk=v\n") << "A"
                                             << "k"
                                             << "v";
}

void tst_IniFile::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Passing "fallback" as the default lets rows that expect it prove that nothing matched.
    QCOMPARE(fnReadINI(section, key, QStringLiteral("fallback"), writeFile(content)), expected);
}

void tst_IniFile::readMissingFile()
{
    QCOMPARE(fnReadINI(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d"),
                       m_dir.filePath(QStringLiteral("none.ini"))),
             QStringLiteral("d"));
    // An empty path behaves like a missing file and gives the default.
    QCOMPARE(fnReadINI(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d"), QString()),
             QStringLiteral("d"));
}

void tst_IniFile::longValueIsCut()
{
    const QString value = QString(300, QLatin1Char('x'));
    const QString path = writeFile("[A]\nk=" + value.toUtf8() + "\n");
    // 300 ASCII characters come back as 254.
    QCOMPARE(fnReadINI(QStringLiteral("A"), QStringLiteral("k"), QString(), path).size(), 254);
    // A value with non-ASCII letters is cut by characters, never inside a letter.
    const QString accented = QString(300, QChar(0x00E0));
    // 300 copies of "à" take 600 bytes in UTF-8 but still come back as 254 characters, equal to
    // the first 254 of the original.
    const QString path2 = writeFile("[A]\nk=" + accented.toUtf8() + "\n");
    QCOMPARE(fnReadINI(QStringLiteral("A"), QStringLiteral("k"), QString(), path2),
             accented.left(254));
}

void tst_IniFile::rereadsAfterChangeOnDisk()
{
    const QString path = writeFile("[A]\nk=one\n");
    QCOMPARE(fnReadINI(QStringLiteral("A"), QStringLiteral("k"), QString(), path),
             QStringLiteral("one"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("[A]\nk=changed by hand\n");
    file.close();
    // The second read must see the new text, so a value is not kept from the earlier read of the
    // same path.
    QCOMPARE(fnReadINI(QStringLiteral("A"), QStringLiteral("k"), QString(), path),
             QStringLiteral("changed by hand"));
}

void tst_IniFile::write_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // An empty "before" means the file does not exist yet; the write creates it with the section
    // header, the key and "\n" line ends.
    QTest::newRow("new file") << QByteArray() << "FISCALI"
                              << "Fattura"
                              << "12" << QByteArray("[FISCALI]\nFattura=12\n");
    // Section "a" and key "K" match "[A]" and "k" ignoring case; the replaced line takes the
    // caller's spelling "K", and the comment, blank line and other section stay as they were.
    QTest::newRow("replace keeps every other line")
        << QByteArray("; note\n[A]\nx=1\nk=old\ny=2\n\n[B]\nk=b\n") << "a"
        << "K"
        << "new" << QByteArray("; note\n[A]\nx=1\nK=new\ny=2\n\n[B]\nk=b\n");
    // The new key goes after the last key of its section, before the blank line that separates it
    // from the next section.
    QTest::newRow("new key goes to the end of its section")
        << QByteArray("[A]\nx=1\n\n[B]\ny=2\n") << "A"
        << "k"
        << "v" << QByteArray("[A]\nx=1\nk=v\n\n[B]\ny=2\n");
    QTest::newRow("new section appended") << QByteArray("[A]\nx=1\n") << "B"
                                          << "k"
                                          << "v" << QByteArray("[A]\nx=1\n[B]\nk=v\n");
    // Each line break in the value becomes a blank, so the value cannot spill onto a second line.
    QTest::newRow("line breaks in a value stay on one line")
        << QByteArray() << "A"
        << "k"
        << "riga uno\nriga due" << QByteArray("[A]\nk=riga uno riga due\n");
}

void tst_IniFile::write()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    // The "new file" row gets a path that was never written, so the write must create the file
    // itself.
    const QString path = before.isEmpty()
                             ? m_dir.filePath(QStringLiteral("new%1.ini").arg(++m_files))
                             : writeFile(before);
    fnWriteINI(section, key, value, path);
    QCOMPARE(contentOf(path), after);
}

void tst_IniFile::writeThenReadBack()
{
    const QString path = writeFile("[A]\nk=old\n");
    QCOMPARE(fnReadINI(QStringLiteral("A"), QStringLiteral("k"), QString(), path),
             QStringLiteral("old"));
    fnWriteINI(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("nuovo è"), path);
    QCOMPARE(fnReadINI(QStringLiteral("A"), QStringLiteral("k"), QString(), path),
             QStringLiteral("nuovo è"));
}

void tst_IniFile::writeKeepsWindowsLineEnds()
{
    const QString path = writeFile("[A]\r\nx=1\r\n");
    fnWriteINI(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"), path);
    // A file using "\r\n" gets its new line with "\r\n" as well.
    QCOMPARE(contentOf(path), QByteArray("[A]\r\nx=1\r\nk=v\r\n"));
}

void tst_IniFile::writeIntoUnwritableFolderIsSilent()
{
    // The folder in the path does not exist: the write does nothing, creates no file, and a read
    // gives the default.
    const QString path = m_dir.filePath(QStringLiteral("missing-folder/settings.ini"));
    fnWriteINI(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"), path);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(fnReadINI(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("d"), path),
             QStringLiteral("d"));
}

void tst_IniFile::writeSeveralKeysInOneWrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QStringList>("keys"); // "section|key|value"
    QTest::addColumn<QByteArray>("after");

    // Keys of one section are written together even when another section comes between them in the
    // list: Utente follows SMTP under EMAIL, and SALA comes after.
    QTest::newRow("new file, two sections")
        << QByteArray()
        << QStringList{QStringLiteral("EMAIL|SMTP|smtp.b.it"), QStringLiteral("SALA|Stampante|PDF"),
                       QStringLiteral("EMAIL|Utente|")}
        << QByteArray("[EMAIL]\nSMTP=smtp.b.it\nUtente=\n[SALA]\nStampante=PDF\n");
    // New keys go to the end of their own section, so w=4 lands in A before the blank line and z=3
    // at the end of B.
    QTest::newRow("replaced and added, every other line kept")
        << QByteArray("; note\n[A]\nx=1\nk=old\n\n[B]\ny=2\n")
        << QStringList{QStringLiteral("a|K|new"), QStringLiteral("B|z|3"), QStringLiteral("A|w|4")}
        << QByteArray("; note\n[A]\nx=1\nK=new\nw=4\n\n[B]\ny=2\nz=3\n");
    // A key given twice keeps only the last value and the last spelling, written once.
    QTest::newRow("the same key twice: the last value")
        << QByteArray("[A]\nk=old\n")
        << QStringList{QStringLiteral("A|k|first"), QStringLiteral("A|K|second")}
        << QByteArray("[A]\nK=second\n");
}

void tst_IniFile::writeSeveralKeysInOneWrite()
{
    QFETCH(QByteArray, before);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, after);
    const QString path = before.isEmpty()
                             ? m_dir.filePath(QStringLiteral("new%1.ini").arg(++m_files))
                             : writeFile(before);
    QList<IniFile::Entry> entries;
    for (const QString &key : keys) {
        const QStringList parts = key.split(QLatin1Char('|'));
        entries.append({parts.at(0), parts.at(1), parts.at(2)});
    }
    // fnWriteINIKeys returns true when the file was written.
    QVERIFY(mdlAPI::fnWriteINIKeys(entries, path));
    QCOMPARE(contentOf(path), after);
}

void tst_IniFile::severalKeysThatCannotBeWrittenLeaveNone()
{
    const QList<IniFile::Entry> entries{
        {QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")},
        {QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("w")}};
    // No folder to write into.
    const QString missing = m_dir.filePath(QStringLiteral("missing-folder/settings.ini"));
    // With no folder to write into the call returns false and creates no file.
    QVERIFY(!mdlAPI::fnWriteINIKeys(entries, missing));
    QVERIFY(!QFile::exists(missing));
    // Something that is there but is no file to read: left as it is, not replaced.
    const QString folder = m_dir.filePath(QStringLiteral("a-folder.ini"));
    QVERIFY(QDir().mkpath(folder));
    // A folder at the path is not a file it can read, so the call fails and the folder is still
    // there afterwards.
    QVERIFY(!mdlAPI::fnWriteINIKeys(entries, folder));
    QVERIFY(QFileInfo(folder).isDir());
    // fnWriteINI also returns false when the folder is missing.
    QVERIFY(!mdlAPI::fnWriteINI(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v"),
                                missing));
}

QTEST_GUILESS_MAIN(tst_IniFile)
#include "tst_inifile.moc"
