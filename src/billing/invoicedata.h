#pragma once

#include "settings/money.h"
#include "settings/quantity.h"

#include <QDate>
#include <QList>
#include <QString>

// What an electronic invoice is made of, read from the database (mdlFatturaElettronica) and
// written out by InvoiceXml. Codes are kept as stored; the checks and the writer normalise them.
namespace mdlFatturaElettronica {

// The issuer or the buyer. A firm has its name in `name` and no first name; a person has both.
struct Party
{
    QString name = {}; // company name, or surname
    QString firstName = {};
    QString vatNumber = {};
    QString taxCode = {};
    QString address = {};
    QString postcode = {};
    QString town = {};
    QString province = {};
    QString country = QStringLiteral("IT"); // ISO 3166, two letters
};

struct Issuer : Party
{
    QString regime = {};    // "RF01" ...
    QString reaOffice = {}; // the province of the REA register; empty with the number: none
    QString reaNumber = {};
};

struct Buyer : Party
{
    QString recipientCode = {}; // 7 characters, 6 for a public administration
    QString pec = {};           // certified mail address
};

struct InvoiceLine
{
    QString code = {}; // the internal code of the item
    QString description = {};
    QString unit = {}; // the unit's abbreviation
    Money price = {};  // unit price, VAT included
    Quantity quantity = {};
    Money total = {};     // VAT included
    bool hasRate = false; // false: the row's VAT key names no rate
    double rate = 0;      // percentage
    QString nature = {};  // why a rate of 0 % carries no VAT ("N4")
    QString rateDescription = {};
};

struct Invoice
{
    qint64 key = 0;
    qint64 type = 0;
    bool definitive = false;
    qint64 number = 0;
    QDate date = {};
    Issuer issuer = {};
    bool hasBuyer = false;
    Buyer buyer = {};
    QList<InvoiceLine> lines = {};
    Money discount = {};
    // The totals as the document stores them: the file must say the same.
    Money storedNet = {};
    Money storedVat = {};
    Money storedDue = {};
    QString payment = {};       // the payment type's description
    QString paymentMethod = {}; // "MP01" ...
    qint64 progressive = 0;     // the progressive of its file; 0 until it is first exported
};

} // namespace mdlFatturaElettronica
