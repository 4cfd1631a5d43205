#pragma once

#include <QString>

class ReportScope;

// The captions the report templates print ("Fattura", "Totale da pagare", "stampato il" ...),
// so that a printout speaks the language of the language file: each key of the section is
// printed by {{T_<key>}}, with its built-in Italian text when the file lacks it.
namespace mdlReportCaptions {

inline const QString Section = QStringLiteral("STAMPE");
inline const QString Prefix = QStringLiteral("T_");

// Sets every caption of the language file's section into scope.
void fnAddCaptions(ReportScope *scope, const QString &languageFile = QString());

} // namespace mdlReportCaptions
