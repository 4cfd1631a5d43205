#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// The message catalogue of the language file and the one place that shows message boxes.
namespace mdlLanguage {

inline const QString SectionErrors = QStringLiteral("MSG ERRORI");
inline const QString SectionInformation = QStringLiteral("MSG INFORMAZIONI");
inline const QString SectionQuestions = QStringLiteral("MSG RICHIESTE");
inline const QString SectionButtons = QStringLiteral("PULSANTI");
// The language of the file itself: its locale name ("Locale").
inline const QString SectionLanguage = QStringLiteral("LINGUA");
inline const QString LocaleKey = QStringLiteral("Locale");

inline const QString ProgramTitle = QStringLiteral("Ormella 3");

// The answer to a question of the catalogue.
enum class Answer { Yes, No };

// Reads the messages and the shared button texts from the language file into AppState. Where
// the file, a key or a text is missing or blank the built-in Italian text is used: a message
// with no text could not be told from the others, nor a button without a caption be read.
void fnLoadMessages(const QString &languageFile);

// The locale of the language in use, as the language file names it: month and day names come
// from it, never from the machine's locale. Numbers keep mdlNumber's Italian form.
QLocale fnLanguageLocale();

// Loads Qt's own translations (file chooser, print preview, standard buttons) for the language
// in use into the application, in place of any loaded before. False when Qt has none for it:
// then Qt speaks its own English.
bool fnInstallQtTranslations(QCoreApplication *app);

// The loaded text of a message ("Campo Omesso", "Esci" ...) or of a shared button ("Salva" ...).
QString fnMessage(const QString &key);
QString fnButton(const QString &key);

// Shows a catalogue message, passed as its loaded text, with its own icon and buttons. The title
// names the field, file or action the message is about; empty means the program title.
// Returns 6 (Yes) or 7 (No, Escape, box closed) for questions, 1 for information, 0 for errors
// and for a text that is not in the catalogue (then nothing is shown). Questions are better
// asked with fnConfirm.
int fnShowMessage(const QString &message, const QString &title = QString());

// Asks one of the questions of "MSG RICHIESTE" ("Annulla", "Confermi", "Esci"), named by its
// key, in a Yes/No box whatever its text. The title names the action to confirm; empty means
// the program title. Only a Yes pressed in the box is Yes: No, Escape, closing the box and
// anything else are No. A key that is not a question shows nothing and answers No.
Answer fnConfirm(const QString &questionKey, const QString &title = QString());

// The box of unexpected errors in the list helpers: error icon, the description as text and
// "[ number ]" as title.
void fnShowErrorBox(int number, const QString &description);

} // namespace mdlLanguage
