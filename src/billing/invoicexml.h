#pragma once

#include "billing/invoicedata.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QXmlStreamWriter;

// Writes an invoice as the exchange system (SdI) takes it: the FatturaPA 1.2.2 XML, FPR12 to
// firms and persons, FPA12 to a public administration (a recipient code of six characters).
//
// Our rows hold prices with VAT; the file holds them without. Each line's unit price is the
// gross one with the VAT taken out, to eight decimals, and its total that price times the
// quantity, to the cent. The summary of a rate holds the document's own figures for that rate
// (the VAT taken out of the rate's gross sum once, as the document stores it); where the sum of
// its lines' totals differs from that by the roundings of the lines, the difference is declared
// as the summary's rounding (Arrotondamento). So the lines, the summaries and the total agree to
// the cent as the exchange system checks them, and with the document stored. A discount reduces
// the amount due only, as it does on the document.
class InvoiceXml
{
public:
    // The amounts of one line of the file.
    struct Line
    {
        qint64 unitPrice = 0; // hundred-millionths of a euro, without VAT
        Quantity quantity = {};
        Money total = {}; // without VAT
    };
    // One summary per rate, and per nature among the rates of 0 %.
    struct Summary
    {
        qint64 rateHundredths = 0; // 2200 for 22 %
        QString nature = {};
        QString reference = {}; // the rate's description, for a rate without VAT
        Money linesTotal = {};  // the sum of its lines' totals
        Money taxable = {};
        Money vat = {};
        Money rounding() const { return taxable - linesTotal; }
    };
    struct Figures
    {
        QList<Line> lines;
        QList<Summary> summaries;
        Money taxable = {};
        Money vat = {};
        Money total = {}; // the amount due: taxable + VAT - discount
    };

    explicit InvoiceXml(const mdlFatturaElettronica::Invoice &invoice);

    const Figures &figures() const { return m_figures; }
    // The file's content. The same invoice always gives the same bytes.
    QByteArray fnXml() const;
    // "IT01234567890_0000A.xml": the issuer's VAT number and the progressive.
    QString fnFileName() const;
    // The progressive as files carry it: five digits or capital letters (base 36).
    static QString fnProgressiveText(qint64 progressive);
    // FPA12 for a public administration, FPR12 otherwise.
    bool toAdministration() const;
    // "FPA12" or "FPR12".
    QString format() const;

    // The buyer lives abroad.
    static bool fnIsForeign(const mdlFatturaElettronica::Party &party);
    // The recipient code the file names: the buyer's own, "0000000" for one without, "XXXXXXX"
    // for a buyer abroad.
    static QString fnRecipientCode(const mdlFatturaElettronica::Buyer &buyer);

private:
    void computeFigures();
    void writeHeader(QXmlStreamWriter &xml) const;
    void writeTransmission(QXmlStreamWriter &xml) const;
    void writeIssuer(QXmlStreamWriter &xml) const;
    void writeBuyer(QXmlStreamWriter &xml) const;
    void writeBody(QXmlStreamWriter &xml) const;
    void writeLines(QXmlStreamWriter &xml) const;
    void writeSummaries(QXmlStreamWriter &xml) const;
    void writePayment(QXmlStreamWriter &xml) const;

    mdlFatturaElettronica::Invoice m_invoice;
    Figures m_figures;
};
