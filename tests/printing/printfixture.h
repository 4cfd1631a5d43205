#pragma once

#include "printing/mdlreport.h"

#include <QString>
#include <QStringList>

class TestDatabase;

// Sample printouts for the report tests: each fills the print database the way its screen does
// (header first, then the records through the writers) and says what its PDF must show.
namespace PrintFixture {

inline const QString CompanyName = QStringLiteral("Trattoria Da Ormella");

struct Sample
{
    mdlReport::Printout printout;
    QStringList expected; // texts the printed pages must contain
};

// Gives the company row of the main database a full address; without e-mail when asked.
void fnSetCompany(const TestDatabase &db, bool withEMail = true);

Sample fnTitles();
Sample fnClasses();
Sample fnUnits();
Sample fnVatRates();
Sample fnCashLedger();
Sample fnAgenda();
Sample fnMenuItem();
Sample fnInventory();
Sample fnSetMenu();
Sample fnOrder();
Sample fnPersonCard();
Sample fnPersonList();
Sample fnPhoneBook();
// A fiscal document of the type with that description, printed with the report file given.
Sample fnFiscalDocument(const QString &typeDescription, const QString &reportFile);

// A long list of menu items ("Voce 0001" ...) for the paging tests.
Sample fnLongInventory(int count);

// The text of every page of a PDF file (pdftotext, layout kept); empty when it cannot be read.
QStringList fnPdfPages(const QString &pdfPath);

} // namespace PrintFixture
