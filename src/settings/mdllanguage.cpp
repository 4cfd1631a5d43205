/*
 * Loads the translated messages and button captions into AppState's shared texts and shows
 * messages through the current MessagePresenter. Each message has a fixed kind in messageKinds
 * giving its section, key, icon, buttons, title style and result. fnLoadMessages must run before
 * fnMessage, fnButton, fnShowMessage or fnConfirm can find translated texts, since they read only
 * what it stored. fnShowMessage finds a kind by comparing the message with each stored
 * translation, while fnConfirm finds it by key; fnLanguageLocale reads the stored locale, which
 * fnInstallQtTranslations uses to load Qt's own translations.
 */
#include "mdllanguage.h"

#include "appstate.h"
#include "builtintexts.h"
#include "mdlapi.h"
#include "messagepresenter.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <array>

namespace mdlLanguage {

namespace {

using Icon = MessagePresenter::Icon;
using Buttons = MessagePresenter::Buttons;

// How present builds the box title and text from the caller's title.
enum class TitleStyle { Bracketed, Plain, ProgramTitleWithName };

// One message: where its text is read, and how it is shown and answered.
struct MessageKind
{
    QString section;
    QString key;
    Icon icon;
    Buttons buttons;
    TitleStyle title;
    // What fnShowMessage returns for an OK-only box; Yes/No kinds return the pressed answer
    // instead.
    int result;
};

// In the order the texts are compared: the first equal text decides, so two messages
// translated alike are both shown as the earlier one.
const std::array<MessageKind, 22> &messageKinds()
{
    // Built on the first call and kept for the program's life, so the pointers kindOfKey returns
    // into it stay valid.
    static const std::array<MessageKind, 22> kinds = {{
        {SectionErrors, QStringLiteral("Campo Omesso"), Icon::Error, Buttons::Ok,
         TitleStyle::Bracketed, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Confronto"), Icon::Error, Buttons::Ok,
         TitleStyle::Bracketed, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Documento Duplicato"), Icon::Error, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("File non Trovato"), Icon::Error, Buttons::Ok,
         TitleStyle::Bracketed, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Formato Dati"), Icon::Error, Buttons::Ok,
         TitleStyle::Bracketed, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Nominativo"), Icon::Exclamation, Buttons::Ok,
         TitleStyle::ProgramTitleWithName, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Non Riuscita"), Icon::Error, Buttons::Ok, TitleStyle::Plain,
         MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Non Trovato"), Icon::Error, Buttons::Ok,
         TitleStyle::Bracketed, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Operazione in Corso"), Icon::Error, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        // Followed by the name of the terminal that holds the table.
        {SectionErrors, QStringLiteral("Tavolo in Uso"), Icon::Exclamation, Buttons::Ok,
         TitleStyle::ProgramTitleWithName, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Opzioni Email"), Icon::Error, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Record Duplicato"), Icon::Error, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Risoluzione Video"), Icon::Error, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Accesso Negato"), Icon::Error, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Stampante Assente"), Icon::Exclamation, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Stampante Non Raggiungibile"), Icon::Exclamation,
         Buttons::Ok, TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionErrors, QStringLiteral("Stampante Sconosciuta"), Icon::Exclamation, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionInformation, QStringLiteral("Riavviare"), Icon::Information, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultOk},
        {SectionInformation, QStringLiteral("Riuscita"), Icon::Information, Buttons::Ok,
         TitleStyle::Plain, MessagePresenter::ResultOk},
        {SectionQuestions, QStringLiteral("Annulla"), Icon::Exclamation, Buttons::YesNo,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionQuestions, QStringLiteral("Confermi"), Icon::Exclamation, Buttons::YesNo,
         TitleStyle::Plain, MessagePresenter::ResultNone},
        {SectionQuestions, QStringLiteral("Esci"), Icon::Exclamation, Buttons::YesNo,
         TitleStyle::Plain, MessagePresenter::ResultNone},
    }};
    return kinds;
}

// The shared buttons, plus the captions of the message boxes' own buttons.
QStringList buttonKeys()
{
    // Empty when the built-in texts have no Buttons section, in which case no button captions are
    // loaded.
    for (const BuiltinSection &section : fnBuiltinSections()) {
        if (section.name == SectionButtons) {
            QStringList keys;
            for (const BuiltinText &text : section.texts)
                keys << text.key;
            return keys;
        }
    }
    return {};
}

// A text of the language file; a blank one gives the built-in text.
QString readText(const QString &section, const QString &key, const QString &languageFile)
{
    const QString builtin = fnBuiltinText(section, key);
    const QString text = mdlAPI::fnReadINI(section, key, builtin, languageFile);
    // A key set to blanks in the language file falls back to the built-in text too, not only a
    // missing key.
    return text.trimmed().isEmpty() ? builtin : text;
}

const MessageKind *kindOfKey(const QString &key)
{
    for (const MessageKind &kind : messageKinds()) {
        // The first kind with that key decides; an unknown key gives null.
        if (kind.key == key)
            return &kind;
    }
    return nullptr;
}

// Shows one message as its kind wants it and returns what the presenter answered.
int present(const MessageKind &kind, const QString &message, const QString &title)
{
    // An empty title stands for ProgramTitle.
    const QString shownTitle = title.isEmpty() ? ProgramTitle : title;
    QString boxTitle = shownTitle;
    QString boxText = message;
    switch (kind.title) {
    case TitleStyle::Bracketed:
        boxTitle = QLatin1String("[ ") + shownTitle + QLatin1String(" ]");
        break;
    case TitleStyle::ProgramTitleWithName:
        boxTitle = ProgramTitle;
        // The caller's title goes under the message after an empty line: with title "T2" the text
        // reads the message, a blank line, then "T2", and the window title is ProgramTitle.
        boxText = message + QLatin1String("\n\n") + title;
        break;
    case TitleStyle::Plain:
        break;
    }
    return MessagePresenter::current().present(kind.icon, kind.buttons, boxTitle, boxText);
}

} // namespace

void fnLoadMessages(const QString &languageFile)
{
    MessageTexts &texts = AppState::instance().texts;
    // Cleared first, so keys of a previously loaded language do not linger.
    texts.messages.clear();
    texts.buttons.clear();
    for (const MessageKind &kind : messageKinds())
        texts.messages.insert(kind.key, readText(kind.section, kind.key, languageFile));
    for (const QString &key : buttonKeys())
        texts.buttons.insert(key, readText(SectionButtons, key, languageFile));
    // Trimmed so that blanks around the name in the file are not part of it.
    texts.locale = readText(SectionLanguage, LocaleKey, languageFile).trimmed();
}

QLocale fnLanguageLocale()
{
    const QString name = AppState::instance().texts.locale;
    // An empty stored locale, as before fnLoadMessages has run, falls back to the built-in name.
    const QLocale locale(name.isEmpty() ? fnBuiltinText(SectionLanguage, LocaleKey) : name);
    // A name QLocale does not know gives the C locale: the built-in language is better.
    return locale.language() == QLocale::C ? QLocale(QLocale::Italian, QLocale::Italy) : locale;
}

bool fnInstallQtTranslations(QCoreApplication *app)
{
    // QPointer turns null when the translator is deleted elsewhere, for instance together with its
    // parent app, so a stale pointer is never removed.
    static QPointer<QTranslator> installed;
    if (installed) {
        // The previous translator goes first, so a failed load below leaves no Qt translation
        // installed.
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    auto *translator = new QTranslator(app);
    // With these arguments QTranslator looks in Qt's translations folder for "qtbase_" followed by
    // the locale's names, trying the more specific one first, such as qtbase_it_IT before
    // qtbase_it.
    if (!translator->load(fnLanguageLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

QString fnMessage(const QString &key)
{
    return AppState::instance().texts.message(key);
}

QString fnButton(const QString &key)
{
    return AppState::instance().texts.button(key);
}

int fnShowMessage(const QString &message, const QString &title)
{
    for (const MessageKind &kind : messageKinds()) {
        // Matched by text, so the first kind whose translation equals message decides; a message
        // matching no kind shows nothing and returns ResultNone.
        if (fnMessage(kind.key) != message)
            continue;
        if (kind.buttons != Buttons::YesNo) {
            present(kind, message, title);
            // An OK box returns the kind's fixed result, whatever the presenter answered.
            return kind.result;
        }
        // Whatever is not a Yes counts as No.
        return present(kind, message, title) == MessagePresenter::ResultYes
                   ? MessagePresenter::ResultYes
                   : MessagePresenter::ResultNo;
    }
    return MessagePresenter::ResultNone;
}

Answer fnConfirm(const QString &questionKey, const QString &title)
{
    // The question is chosen by its key, not by its text, so that no translation can turn it
    // into an OK box.
    const MessageKind *kind = kindOfKey(questionKey);
    // A key of another section, or of no kind at all, returns No without showing anything.
    if (!kind || kind->section != SectionQuestions)
        return Answer::No;
    const int pressed = present(*kind, fnMessage(questionKey), title);
    return pressed == MessagePresenter::ResultYes ? Answer::Yes : Answer::No;
}

void fnShowErrorBox(int number, const QString &description)
{
    // The number becomes the bracketed title: 53 gives "[ 53 ]".
    MessagePresenter::current().present(
        Icon::Error, Buttons::Ok,
        QLatin1String("[ ") + QString::number(number) + QLatin1String(" ]"), description);
}

} // namespace mdlLanguage
