#pragma once

#include <QString>

// The message catalogue of the language file and the one place that shows message boxes.
namespace mdlLanguage {

inline const QString SectionErrors = QStringLiteral("MSG ERRORI");
inline const QString SectionInformation = QStringLiteral("MSG INFORMAZIONI");
inline const QString SectionQuestions = QStringLiteral("MSG RICHIESTE");
inline const QString SectionButtons = QStringLiteral("PULSANTI");

inline const QString ProgramTitle = QStringLiteral("Ormella 3");

// Reads the messages and the shared button texts from the language file (built-in Italian
// texts where the file or a key is missing) into AppState.
void fnLoadMessages(const QString &languageFile);

// The loaded text of a message ("Campo Omesso", "Esci" ...) or of a shared button ("Salva" ...).
QString fnMessage(const QString &key);
QString fnButton(const QString &key);

// Shows a catalogue message, passed as its loaded text, with its own icon and buttons. The title
// names the field, file or action the message is about; empty means the program title.
// Returns 6 (Yes) or 7 (No) for questions, 1 for information, 0 for errors and for a text
// that is not in the catalogue (then nothing is shown).
int fnShowMessage(const QString &message, const QString &title = QString());

// The box of unexpected errors in the list helpers: error icon, the description as text and
// "[ number ]" as title.
void fnShowErrorBox(int number, const QString &description);

} // namespace mdlLanguage
