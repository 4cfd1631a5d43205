/*
 * Tests the language layer: how message texts, button captions and screen texts are looked up from
 * a language file with built-in Italian fallbacks, how a shown message text is matched to a box
 * kind, and which answers come back. Most tests build a TestProgramFolder, may write and load a
 * language file, then install a RecordingPresenter, which records each box it is asked to show and
 * returns a preset answer. Two tests parse the shipped Strings.lng and English.lng with the local
 * entriesOf reader and compare them with the built-in table and with each other. The last test
 * drives a real QMessageBox through BoxPresenter to check which keys and clicks give which result.
 */
#include "settings/appstate.h"
#include "settings/builtintexts.h"
#include "settings/mdlapi.h"
#include "settings/mdllanguage.h"
#include "settings/screentexts.h"
#include "support/recordingpresenter.h"
#include "support/testprogramfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using Icon = MessagePresenter::Icon;
using Buttons = MessagePresenter::Buttons;
using mdlLanguage::fnMessage;
using mdlLanguage::fnShowMessage;
using Answer = mdlLanguage::Answer;

namespace {

// One key line of a language file as entriesOf reads it; duplicates and file order are kept so the
// tests can compare files line by line and spot repeats.
struct FileEntry
{
    // Name of the last [header] above the line, trimmed; empty for lines before any header.
    QString section;
    QString key;
    QString text;
};

// Every key line of a language file, in file order.
QList<FileEntry> entriesOf(const QString &path)
{
    // An unreadable or missing file gives an empty list, which shippedFileMatchesBuiltinTexts
    // turns into a failure through its isEmpty check.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<FileEntry> entries;
    QString section;
    // The whole file is decoded as UTF-8 and split on '\n'; a '\r' left by Windows line ends is
    // removed by the trim below.
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        // Blank lines and ';' comment lines are not key lines and are skipped.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // The section name is the text between '[' and the first ']', trimmed, e.g. "[ MSG
            // ERRORI ]" gives "MSG ERRORI".
            section = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed();
            continue;
        }
        // A line with no '=' gives -1 here, and left(-1) and mid(0) both return the whole line, so
        // such a line becomes its own key and text.
        const int equals = line.indexOf(QLatin1Char('='));
        entries << FileEntry{section, line.left(equals).trimmed(), line.mid(equals + 1).trimmed()};
    }
    return entries;
}

// Path of a shipped language file in the test assets' Language folder, e.g.
// languageFile("English.lng") ends in "/Language/English.lng".
QString languageFile(const QString &name)
{
    return TestProgramFolder::assetsDir() + QStringLiteral("/Language/") + name;
}

// Writes a language file of the given lines and loads its messages.
void loadLanguage(const QString &path, const QByteArray &lines)
{
    // The file is created or overwritten with exactly these bytes and closed before fnLoadMessages
    // reads it, so the loader sees the whole content.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lines);
    file.close();
    mdlLanguage::fnLoadMessages(path);
}

} // namespace

// Qt Test class whose private slots each run as a test case; each _data slot feeds rows to the
// slot of the same name.
class tst_Language : public QObject
{
    Q_OBJECT

private slots:
    void showMessage_data();
    void showMessage();
    void questionAnsweredNo();
    void unknownTextShowsNothing();
    void equalTranslationsShowTheEarlierMessage();
    void messagesComeFromTheLanguageFile();
    void noLanguageFileGivesBuiltinTexts();
    void shippedFileMatchesBuiltinTexts();
    void englishFileHasEveryKey();
    void englishSettingTurnsTheProgramEnglish();
    void languageFileNamesItsLocale_data();
    void languageFileNamesItsLocale();
    void blankTextsFallBackToBuiltin_data();
    void blankTextsFallBackToBuiltin();
    void confirmIsYesOnlyOnYes_data();
    void confirmIsYesOnlyOnYes();
    void confirmAsksByKeyWhateverTheText();
    void confirmOfAnythingButAQuestionIsNo();
    void boxAnswers_data();
    void boxAnswers();
};

void tst_Language::showMessage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Icon>("icon");
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("boxTitle");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<int>("result");

    // Each row gives a message key, the title passed to fnShowMessage, and the box expected: icon,
    // buttons, title, text pattern and return value. An empty boxText means the box shows the
    // message unchanged. These five error keys put the passed title in brackets, while the six
    // error keys below keep it plain.
    const auto bracketedError = [](const char *key) {
        QTest::newRow(key) << QString::fromUtf8(key) << QStringLiteral("Descrizione") << Icon::Error
                           << Buttons::Ok << QStringLiteral("[ Descrizione ]") << QString() << 0;
    };
    for (const char *key :
         {"Campo Omesso", "Confronto", "File non Trovato", "Formato Dati", "Non Trovato"})
        bracketedError(key);
    for (const char *key : {"Documento Duplicato", "Non Riuscita", "Operazione in Corso",
                            "Opzioni Email", "Record Duplicato", "Risoluzione Video"}) {
        QTest::newRow(key) << QString::fromUtf8(key) << QStringLiteral("Salva") << Icon::Error
                           << Buttons::Ok << QStringLiteral("Salva") << QString() << 0;
    }
    // Nominativo uses a fixed title of its own and moves the passed title into the text, after the
    // message and a blank line.
    QTest::newRow("Nominativo") << QStringLiteral("Nominativo") << QStringLiteral("ROSSI MARIO")
                                << Icon::Exclamation << Buttons::Ok << QStringLiteral("Ormella 3")
                                << QStringLiteral("%1\n\nROSSI MARIO") << 0;
    // Information boxes are expected to return 1, while the error and exclamation OK boxes above
    // return 0.
    for (const char *key : {"Riavviare", "Riuscita"}) {
        QTest::newRow(key) << QString::fromUtf8(key) << QStringLiteral("Preferenze")
                           << Icon::Information << Buttons::Ok << QStringLiteral("Preferenze")
                           << QString() << 1;
    }
    // With no answer set on the presenter these questions are expected to return 6, the code
    // confirmIsYesOnlyOnYes_data pairs with Yes.
    for (const char *key : {"Annulla", "Confermi", "Esci"}) {
        QTest::newRow(key) << QString::fromUtf8(key) << QStringLiteral("Elimina")
                           << Icon::Exclamation << Buttons::YesNo << QStringLiteral("Elimina")
                           << QString() << 6;
    }
    // An empty title is replaced by a fixed program title, still bracketed for the keys that
    // bracket.
    QTest::newRow("empty title, bracketed")
        << QStringLiteral("Non Trovato") << QString() << Icon::Error << Buttons::Ok
        << QStringLiteral("[ Ormella 3 ]") << QString() << 0;
    QTest::newRow("empty title, question")
        << QStringLiteral("Esci") << QString() << Icon::Exclamation << Buttons::YesNo
        << QStringLiteral("Ormella 3") << QString() << 6;
}

void tst_Language::showMessage()
{
    QFETCH(QString, key);
    QFETCH(QString, title);
    QFETCH(Icon, icon);
    QFETCH(Buttons, buttons);
    QFETCH(QString, boxTitle);
    QFETCH(QString, boxText);
    QFETCH(int, result);

    // In this mode no language file exists, as noLanguageFileGivesBuiltinTexts checks, so the
    // built-in Italian texts are in use.
    TestProgramFolder folder(false);
    RecordingPresenter presenter;
    // fnShowMessage is given the message text, not the key, so the box kind must be found from the
    // text itself.
    const QString message = fnMessage(key);
    QVERIFY(!message.isEmpty());
    QCOMPARE(fnShowMessage(message, title), result);
    QCOMPARE(presenter.boxes.size(), 1);
    const RecordingPresenter::Box &box = presenter.boxes.first();
    QCOMPARE(box.icon, icon);
    QCOMPARE(box.buttons, buttons);
    QCOMPARE(box.title, boxTitle);
    // For Nominativo the pattern "%1\n\n" plus the title expects the message, two line breaks,
    // then the passed title.
    QCOMPARE(box.text, boxText.isEmpty() ? message : boxText.arg(message));
}

void tst_Language::questionAnsweredNo()
{
    TestProgramFolder folder(false);
    RecordingPresenter presenter;
    // A No answer makes a question return 7 instead of the 6 seen in showMessage.
    presenter.answer(MessagePresenter::ResultNo);
    QCOMPARE(fnShowMessage(fnMessage(QStringLiteral("Confermi")), QStringLiteral("Salva")), 7);
}

void tst_Language::unknownTextShowsNothing()
{
    TestProgramFolder folder(false);
    RecordingPresenter presenter;
    // This text lacks the trailing '?' of the built-in Confermi text, so it matches no message:
    // fnShowMessage returns 0 and shows no box, as it does for an empty text.
    QCOMPARE(fnShowMessage(QStringLiteral("Confermi l'operazione"), QStringLiteral("Salva")), 0);
    QCOMPARE(fnShowMessage(QString()), 0);
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_Language::equalTranslationsShowTheEarlierMessage()
{
    TestProgramFolder folder(false);
    const QString file = folder.filePath(QStringLiteral("Same.lng"));
    // fnWriteINI takes section, key, value and file; Confermi and Esci both get "Sicuro?", and
    // Formato Dati and Non Riuscita both get "Errore".
    mdlAPI::fnWriteINI(QStringLiteral("MSG RICHIESTE"), QStringLiteral("Confermi"),
                       QStringLiteral("Sicuro?"), file);
    mdlAPI::fnWriteINI(QStringLiteral("MSG RICHIESTE"), QStringLiteral("Esci"),
                       QStringLiteral("Sicuro?"), file);
    mdlAPI::fnWriteINI(QStringLiteral("MSG ERRORI"), QStringLiteral("Formato Dati"),
                       QStringLiteral("Errore"), file);
    mdlAPI::fnWriteINI(QStringLiteral("MSG ERRORI"), QStringLiteral("Non Riuscita"),
                       QStringLiteral("Errore"), file);
    mdlLanguage::fnLoadMessages(file);

    RecordingPresenter presenter;
    presenter.answer(MessagePresenter::ResultNo);
    // The text matches both questions, so the result is checked only through the answer (7 for No)
    // and the YesNo exclamation box they share.
    QCOMPARE(fnShowMessage(fnMessage(QStringLiteral("Esci")), QString()), 7);
    QCOMPARE(presenter.boxes.last().buttons, Buttons::YesNo);
    QCOMPARE(presenter.boxes.last().icon, Icon::Exclamation);

    // "Non Riuscita" translated like the earlier "Formato Dati" takes its bracketed title.
    fnShowMessage(fnMessage(QStringLiteral("Non Riuscita")), QStringLiteral("Salva"));
    QCOMPARE(presenter.boxes.last().title, QStringLiteral("[ Salva ]"));
}

void tst_Language::messagesComeFromTheLanguageFile()
{
    TestProgramFolder folder(false);
    const QString file = folder.filePath(QStringLiteral("Partial.lng"));
    // Section and key are written in lower case yet are found below with their usual capitals, so
    // lookups ignore case.
    mdlAPI::fnWriteINI(QStringLiteral("msg richieste"), QStringLiteral("esci"),
                       QStringLiteral("Chiudere il programma?"), file);
    // PULSANTI holds button captions, which fnButton reads back.
    mdlAPI::fnWriteINI(QStringLiteral("PULSANTI"), QStringLiteral("Salva"),
                       QStringLiteral("Registra"), file);
    mdlLanguage::fnLoadMessages(file);
    QCOMPARE(fnMessage(QStringLiteral("Esci")), QStringLiteral("Chiudere il programma?"));
    QCOMPARE(mdlLanguage::fnButton(QStringLiteral("Salva")), QStringLiteral("Registra"));
    // Keys the file lacks keep their built-in texts.
    QCOMPARE(fnMessage(QStringLiteral("Confermi")), QStringLiteral("Confermi l'operazione?"));
    QCOMPARE(mdlLanguage::fnButton(QStringLiteral("Menu")), QStringLiteral("Menù"));
}

void tst_Language::noLanguageFileGivesBuiltinTexts()
{
    TestProgramFolder folder(false);
    // The check makes sure the texts below can only come from the built-in table.
    QVERIFY(!QFile::exists(AppState::instance().languageFile));
    QCOMPARE(fnMessage(QStringLiteral("Campo Omesso")),
             QStringLiteral("E' stato omesso un campo obbligatorio!"));
    QCOMPARE(fnMessage(QStringLiteral("Esci")), QStringLiteral("Confermi l'uscita?"));
    QCOMPARE(mdlLanguage::fnButton(QStringLiteral("Proprieta")), QStringLiteral("Proprietà"));
    // The key carries a trailing space yet still finds the built-in "Data" text.
    QCOMPARE(ScreenTexts(QStringLiteral("frmAgenda")).text(QStringLiteral("Data ")),
             QStringLiteral("Data"));
    QCOMPARE(ScreenTexts(QStringLiteral("frmCaricoScarico")).title(),
             QStringLiteral("Carico/Scarico Magazzino"));
    // Screen texts keep their '&' accelerator mark, unlike the "Menù" button caption in
    // messagesComeFromTheLanguageFile.
    QCOMPARE(ScreenTexts(QStringLiteral("mdiMain")).text(QStringLiteral("Menu")),
             QStringLiteral("&Menù"));
}

void tst_Language::shippedFileMatchesBuiltinTexts()
{
    // The shipped Italian file is checked against the built-in table both ways: each file line
    // must be built in, with the same text, and appear once; each built-in key must be in the
    // file.
    const QList<FileEntry> entries = entriesOf(languageFile(QStringLiteral("Strings.lng")));
    QVERIFY(!entries.isEmpty());
    QSet<QString> inFile;
    for (const FileEntry &entry : entries) {
        // Ids are section/key and are compared lower-cased, so a repeat that differs only in case
        // still counts as twice.
        const QString id = entry.section + QLatin1Char('/') + entry.key;
        QVERIFY2(!inFile.contains(id.toLower()), qPrintable(QStringLiteral("twice: ") + id));
        inFile.insert(id.toLower());
        QVERIFY2(!mdlLanguage::fnBuiltinText(entry.section, entry.key).isEmpty(),
                 qPrintable(QStringLiteral("not built in: ") + id));
        QCOMPARE(entry.text, mdlLanguage::fnBuiltinText(entry.section, entry.key));
    }
    for (const BuiltinSection &section : mdlLanguage::fnBuiltinSections()) {
        for (const BuiltinText &text : section.texts) {
            // Built-in keys are trimmed before comparing, since entriesOf trims the file's keys.
            const QString id = section.name + QLatin1Char('/') + text.key.trimmed();
            QVERIFY2(inFile.contains(id.toLower()),
                     qPrintable(QStringLiteral("not shipped: ") + id));
        }
    }
}

void tst_Language::englishFileHasEveryKey()
{
    const QList<FileEntry> italian = entriesOf(languageFile(QStringLiteral("Strings.lng")));
    const QList<FileEntry> english = entriesOf(languageFile(QStringLiteral("English.lng")));
    // Counts are compared first so the index loop below cannot run past the English list; then a
    // missing or reordered line fails at its index.
    QCOMPARE(english.size(), italian.size());
    for (int i = 0; i < italian.size(); ++i) {
        QCOMPARE(english.at(i).section, italian.at(i).section);
        QCOMPARE(english.at(i).key, italian.at(i).key);
        QVERIFY2(!english.at(i).text.isEmpty(), qPrintable(english.at(i).key));
    }
}

void tst_Language::englishSettingTurnsTheProgramEnglish()
{
    // This folder, unlike TestProgramFolder(false), holds Language/English.lng; the setting points
    // the program at it before load() reads the settings.
    TestProgramFolder folder;
    folder.writeSetting(QStringLiteral("PERCORSI"), QStringLiteral("Language"),
                        folder.filePath(QStringLiteral("Language/English.lng")));
    folder.load();
    const QString english = folder.filePath(QStringLiteral("Language/English.lng"));
    // The expected text comes from the file itself and must be non-empty and differ from the
    // Italian built-in, so the comparison proves the file's text was used.
    const QString exitText = mdlAPI::fnReadINI(QStringLiteral("MSG RICHIESTE"),
                                               QStringLiteral("Esci"), QString(), english);
    QVERIFY(!exitText.isEmpty());
    QVERIFY(exitText != QStringLiteral("Confermi l'uscita?"));
    QCOMPARE(fnMessage(QStringLiteral("Esci")), exitText);

    RecordingPresenter presenter;
    // The English text is still recognised as the Esci question and returns 6 with no answer set.
    QCOMPARE(fnShowMessage(exitText, QString()), 6);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().text, exitText);

    QCOMPARE(
        ScreenTexts(QStringLiteral("mdiMain")).text(QStringLiteral("File")),
        mdlAPI::fnReadINI(QStringLiteral("mdiMain"), QStringLiteral("File"), QString(), english));
    // The calendar screen title must no longer be its Italian text.
    QVERIFY(ScreenTexts(QStringLiteral("frmCalendar")).title() != QStringLiteral("Calendario"));
}

void tst_Language::languageFileNamesItsLocale_data()
{
    // The language file (a shipped one, none, or one of these lines); the language its names
    // come in; what Qt's own Cancel button says.
    QTest::addColumn<QString>("shipped");
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cancel");
    // Shipped files name their language; no file, a file with no locale, or an unknown locale name
    // all fall back to Italian, and a copy naming en_GB turns English.
    QTest::newRow("Italian file") << "Strings.lng" << QByteArray() << int(QLocale::Italian)
                                  << "Annulla";
    QTest::newRow("English file") << "English.lng" << QByteArray() << int(QLocale::English)
                                  << "Cancel";
    QTest::newRow("no language file") << "" << QByteArray() << int(QLocale::Italian) << "Annulla";
    QTest::newRow("locale left out")
        << "" << QByteArray("[PULSANTI]\nSalva=Save\n") << int(QLocale::Italian) << "Annulla";
    QTest::newRow("a name no locale has")
        << "" << QByteArray("[LINGUA]\nLocale=klingon\n") << int(QLocale::Italian) << "Annulla";
    QTest::newRow("a copy turned English")
        << "" << QByteArray("[LINGUA]\nLocale=en_GB\n") << int(QLocale::English) << "Cancel";
}

void tst_Language::languageFileNamesItsLocale()
{
    QFETCH(QString, shipped);
    QFETCH(QByteArray, lines);
    QFETCH(int, language);
    QFETCH(QString, cancel);
    TestProgramFolder folder;
    // For the shipped rows the file is the folder's own copy under Language/.
    QString file = folder.filePath(QStringLiteral("Language/") + shipped);
    // With no shipped file the path is Copy.lng, written only when the row has lines, so the
    // no-file row loads a path that does not exist.
    if (shipped.isEmpty()) {
        file = folder.filePath(QStringLiteral("Copy.lng"));
        if (!lines.isEmpty())
            loadLanguage(file, lines);
    }
    // The machine's locale has no say.
    const QLocale machine;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    mdlLanguage::fnLoadMessages(file);
    const QLocale locale = mdlLanguage::fnLanguageLocale();
    // Installs Qt's own translations for the file's language, which a freshly built
    // QDialogButtonBox then shows on its Cancel button.
    mdlLanguage::fnInstallQtTranslations(qApp);
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    const QString shownCancel = box.button(QDialogButtonBox::Cancel)->text();
    QLocale::setDefault(machine);

    QCOMPARE(int(locale.language()), language);
    QCOMPARE(shownCancel, cancel);
    // Months are named in that language.
    QCOMPARE(locale.monthName(3),
             language == QLocale::English ? QStringLiteral("March") : QStringLiteral("marzo"));
}

void tst_Language::blankTextsFallBackToBuiltin_data()
{
    QTest::addColumn<QByteArray>("lines");
    // Each row writes blank texts: empty, spaces only, or several messages and buttons blank
    // together.
    QTest::newRow("question blank") << QByteArray("[MSG RICHIESTE]\nConfermi=\n");
    QTest::newRow("question of blanks") << QByteArray("[MSG RICHIESTE]\nConfermi=   \n");
    // With both blank the question's text once equalled the earlier error's and became its box.
    QTest::newRow("question and an earlier error blank")
        << QByteArray("[MSG ERRORI]\nCampo Omesso=\nFormato Dati=\n"
                      "[MSG RICHIESTE]\nConfermi=\n[PULSANTI]\nElimina=\nSi=\nNo=\n");
}

void tst_Language::blankTextsFallBackToBuiltin()
{
    QFETCH(QByteArray, lines);
    TestProgramFolder folder(false);
    loadLanguage(folder.filePath(QStringLiteral("Blank.lng")), lines);
    // Each blank message must give exactly its built-in text, so a blank line has no effect on
    // messages.
    for (const char *key : {"Confermi", "Campo Omesso", "Formato Dati"}) {
        const QString section = QString::fromLatin1(key) == QLatin1String("Confermi")
                                    ? mdlLanguage::SectionQuestions
                                    : mdlLanguage::SectionErrors;
        QCOMPARE(fnMessage(QString::fromLatin1(key)),
                 mdlLanguage::fnBuiltinText(section, QString::fromLatin1(key)));
    }
    // Button captions must not be blank either, whitespace counting as blank.
    for (const char *key : {"Elimina", "Si", "No"})
        QVERIFY(!mdlLanguage::fnButton(QString::fromLatin1(key)).trimmed().isEmpty());

    RecordingPresenter presenter;
    presenter.answer(MessagePresenter::ResultNo);
    // fnConfirm asks by key and takes the title as second argument; with No preset it returns
    // Answer::No after a single YesNo exclamation box.
    QCOMPARE(mdlLanguage::fnConfirm(QStringLiteral("Confermi"),
                                    mdlLanguage::fnButton(QStringLiteral("Elimina"))),
             Answer::No);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().buttons, Buttons::YesNo);
    QCOMPARE(presenter.boxes.first().icon, Icon::Exclamation);
    QCOMPARE(presenter.boxes.first().text, QStringLiteral("Confermi l'operazione?"));
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Elimina"));
    // Shown by its text the question is still a question.
    presenter.answer(MessagePresenter::ResultNo);
    QCOMPARE(fnShowMessage(fnMessage(QStringLiteral("Confermi")), QStringLiteral("Elimina")), 7);
    QCOMPARE(presenter.boxes.last().buttons, Buttons::YesNo);
}

void tst_Language::confirmIsYesOnlyOnYes_data()
{
    QTest::addColumn<int>("pressed");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("shown"); // what fnShowMessage returns for the same press
    QTest::newRow("Yes") << MessagePresenter::ResultYes << Answer::Yes << 6;
    QTest::newRow("No") << MessagePresenter::ResultNo << Answer::No << 7;
    // OK, no press and the unknown code 42 all count as No, both for fnConfirm and for
    // fnShowMessage.
    QTest::newRow("OK") << MessagePresenter::ResultOk << Answer::No << 7;
    QTest::newRow("nothing") << MessagePresenter::ResultNone << Answer::No << 7;
    QTest::newRow("unknown code") << 42 << Answer::No << 7;
}

void tst_Language::confirmIsYesOnlyOnYes()
{
    QFETCH(int, pressed);
    QFETCH(Answer, answer);
    QFETCH(int, shown);
    TestProgramFolder folder(false);
    RecordingPresenter presenter;
    // Each key is asked twice, by key through fnConfirm and by text through fnShowMessage, with
    // the answer set before each box, so six boxes are expected in all.
    for (const char *key : {"Annulla", "Confermi", "Esci"}) {
        presenter.answer(pressed);
        QCOMPARE(mdlLanguage::fnConfirm(QString::fromLatin1(key), QStringLiteral("Salva")), answer);
        presenter.answer(pressed);
        QCOMPARE(fnShowMessage(fnMessage(QString::fromLatin1(key)), QStringLiteral("Salva")),
                 shown);
    }
    QCOMPARE(presenter.boxes.size(), 6);
}

void tst_Language::confirmAsksByKeyWhateverTheText()
{
    TestProgramFolder folder(false);
    // A translation that gives the question the text of an earlier error message.
    loadLanguage(folder.filePath(QStringLiteral("Same.lng")),
                 "[MSG ERRORI]\nNon Trovato=Sicuro?\n[MSG RICHIESTE]\nConfermi=Sicuro?\n");
    RecordingPresenter presenter;
    presenter.answer(MessagePresenter::ResultYes);
    // Asking by key keeps the question even though its text equals the earlier error's; with no
    // title given the box takes the fixed program title.
    QCOMPARE(mdlLanguage::fnConfirm(QStringLiteral("Confermi")), Answer::Yes);
    QCOMPARE(presenter.boxes.size(), 1);
    QCOMPARE(presenter.boxes.first().buttons, Buttons::YesNo);
    QCOMPARE(presenter.boxes.first().title, QStringLiteral("Ormella 3"));
    QCOMPARE(presenter.boxes.first().text, QStringLiteral("Sicuro?"));
}

void tst_Language::confirmOfAnythingButAQuestionIsNo()
{
    TestProgramFolder folder(false);
    RecordingPresenter presenter;
    // An error key, an information key and an unknown key all give No and show no box.
    QCOMPARE(mdlLanguage::fnConfirm(QStringLiteral("Campo Omesso")), Answer::No);
    QCOMPARE(mdlLanguage::fnConfirm(QStringLiteral("Riuscita")), Answer::No);
    QCOMPARE(mdlLanguage::fnConfirm(QStringLiteral("Sconosciuta")), Answer::No);
    QVERIFY(presenter.boxes.isEmpty());
}

void tst_Language::boxAnswers_data()
{
    QTest::addColumn<Buttons>("buttons");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("result");
    QTest::newRow("Yes clicked") << Buttons::YesNo << QStringLiteral("yes")
                                 << MessagePresenter::ResultYes;
    QTest::newRow("No clicked") << Buttons::YesNo << QStringLiteral("no")
                                << MessagePresenter::ResultNo;
    // With plain YesNo, Enter presses the default button, Yes; Escape and closing the box both
    // give No.
    QTest::newRow("Enter takes the default")
        << Buttons::YesNo << QStringLiteral("enter") << MessagePresenter::ResultYes;
    QTest::newRow("Escape") << Buttons::YesNo << QStringLiteral("escape")
                            << MessagePresenter::ResultNo;
    QTest::newRow("box closed") << Buttons::YesNo << QStringLiteral("close")
                                << MessagePresenter::ResultNo;
    // The question whose Yes loses data: only a Yes clicked on purpose says Yes.
    QTest::newRow("default No: Yes clicked")
        << Buttons::YesNoDefaultNo << QStringLiteral("yes") << MessagePresenter::ResultYes;
    QTest::newRow("default No: Enter")
        << Buttons::YesNoDefaultNo << QStringLiteral("enter") << MessagePresenter::ResultNo;
    QTest::newRow("default No: Escape")
        << Buttons::YesNoDefaultNo << QStringLiteral("escape") << MessagePresenter::ResultNo;
}

// The box the running program shows, driven as a person would.
void tst_Language::boxAnswers()
{
    QFETCH(Buttons, buttons);
    QFETCH(QString, action);
    QFETCH(int, result);
    TestProgramFolder folder(false);
    bool acted = false;
    // A zero timer fires only once the box's modal loop is running, so it finds the box as the
    // active modal widget and acts on it.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        // acted is set only after the box is found; QVERIFY inside the lambda returns from the
        // lambda alone, so a missing box is caught by the check on acted.
        acted = true;
        if (action == QLatin1String("yes"))
            box->button(QMessageBox::Yes)->click();
        else if (action == QLatin1String("no"))
            box->button(QMessageBox::No)->click();
        else if (action == QLatin1String("enter"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (action == QLatin1String("escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    // BoxPresenter shows a real QMessageBox, and its return value is compared with the result code
    // expected for the row's action.
    BoxPresenter boxes;
    QCOMPARE(boxes.present(Icon::Exclamation, buttons, QStringLiteral("Elimina"),
                           fnMessage(QStringLiteral("Confermi"))),
             result);
    QVERIFY(acted);
}

QTEST_MAIN(tst_Language)
#include "tst_language.moc"
