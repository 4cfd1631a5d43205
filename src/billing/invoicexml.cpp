/*
 * Turns one stored invoice into the electronic invoice XML and its file name. The constructor
 * copies the invoice and computes every amount once into m_figures: net unit prices and line
 * totals, one summary per rate (and per nature at 0 %), and the document's totals. fnXml then
 * writes the header (transmission, issuer, buyer) and the body (general data, lines, summaries,
 * payment) from that copy and those figures alone. writeLines relies on m_figures.lines holding
 * one entry per invoice row, in the rows' order. The helpers in the unnamed namespace do the
 * half-even division, the fixed-point text and the folding of text into Latin-1.
 */
#include "invoicexml.h"

#include "settings/taxcodes.h"

#include <QMap>
#include <QXmlStreamWriter>

#include <cmath>

using namespace mdlFatturaElettronica;

namespace {

using Wide = __int128;

// The namespace is declared on the root element with the prefix p; every other element is written
// without a namespace.
const QString Namespace =
    QStringLiteral("http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2");
// Unit prices are kept in these units: a price in cents times PerCent8 is the same price at eight
// decimals, so 1220 cents becomes 1 220 000 000.
constexpr qint64 PerCent8 = 1'000'000; // hundred-millionths in a cent

// numerator / denominator to the nearest whole number, an exact half to the even one (the
// program's one rounding rule, see Money).
qint64 divideHalfEven(Wide numerator, Wide denominator)
{
    // Moving the sign to the numerator keeps the denominator positive, which the remainder
    // correction and the half test below assume.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // C++ division truncates toward zero: -7 / 2 gives -3 with remainder -1.
    Wide quotient = numerator / denominator;
    Wide remainder = numerator % denominator;
    // Truncation becomes floor, so the remainder lies in [0, denominator): -7 / 2 becomes -4 with
    // remainder 1.
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    // Above half rounds up and exactly half rounds to the even quotient: 5/2 stays 2, 7/2 becomes
    // 4, -7/2 stays -4.
    if (remainder * 2 > denominator || (remainder * 2 == denominator && quotient % 2 != 0))
        quotient += 1;
    return qint64(quotient);
}

// The rate as whole hundredths, rounded to the nearest so 22.0 gives 2200 even when the double is
// slightly off; a row without a rate counts as 0 % and so joins the zero-rate summaries.
qint64 rateHundredths(const InvoiceLine &line)
{
    return line.hasRate ? std::llround(line.rate * 100.0) : 0;
}

// A whole number of units of 10^-decimals written with at least minimum decimals: "12.50".
QString decimal(qint64 value, int decimals, int minimum)
{
    // The magnitude is built as -(value + 1) + 1 in unsigned arithmetic, so the smallest qint64 is
    // negated without overflow.
    const bool negative = value < 0;
    const quint64 magnitude = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // Padded to the full number of decimals so leading zeros survive (5 cents gives "05"), then
    // trailing zeros are dropped down to minimum: decimal(150000000, 8, 2) gives "1.50",
    // decimal(123456789, 8, 2) gives "1.23456789", and 2000 thousandths with (3, 2) give "2.00".
    QString fraction = QStringLiteral("%1").arg(magnitude % scale, decimals, 10, QLatin1Char('0'));
    while (fraction.size() > minimum && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / scale) +
           QLatin1Char('.') + fraction;
}

// Cents always written with exactly two decimals: 1250 gives "12.50".
QString amount(Money money)
{
    return decimal(money.cents(), 2, 2);
}

// The texts of the file take Latin-1 only (the unit and the progressive plain ASCII): letters
// beyond it lose their accents, the euro sign becomes EUR, anything else a question mark; line
// breaks become blanks. Cut to the schema's length.
QString latin(const QString &text, int maxLength, bool ascii = false)
{
    // 0x7e is the last printable ASCII character, 0xff the last Latin-1 one.
    const char16_t limit = ascii ? 0x7e : 0xff;
    QString out;
    // simplified() trims the text and turns every run of whitespace, line breaks included, into
    // one blank.
    for (const QChar c : text.simplified()) {
        if (c.unicode() <= limit) {
            out += c;
        } else if (c == QChar(0x20ac)) {
            out += QStringLiteral("EUR");
        } else {
            // Canonical decomposition splits an accented letter into its base letter and its
            // combining mark; the base letter is kept when it is within the limit.
            const QString plain = QString(c).normalized(QString::NormalizationForm_D);
            out += !plain.isEmpty() && plain.at(0).unicode() <= limit ? plain.at(0)
                                                                      : QChar(QLatin1Char('?'));
        }
    }
    // The cut comes after the replacements, so a euro sign uses three of the characters allowed.
    return out.left(maxLength);
}

void element(QXmlStreamWriter &xml, const char *name, const QString &text)
{
    xml.writeTextElement(QString::fromLatin1(name), text);
}

// A party with a first name is written as a person (Nome and Cognome, 60 characters each), any
// other as a firm by its name (Denominazione, 80 characters).
void writeName(QXmlStreamWriter &xml, const Party &party)
{
    xml.writeStartElement(QStringLiteral("Anagrafica"));
    if (party.firstName.trimmed().isEmpty()) {
        element(xml, "Denominazione", latin(party.name, 80));
    } else {
        element(xml, "Nome", latin(party.firstName, 60));
        element(xml, "Cognome", latin(party.name, 60));
    }
    xml.writeEndElement();
}

void writeAddress(QXmlStreamWriter &xml, const Party &party)
{
    // An empty country counts as Italy, so a party without one gets a domestic address.
    const bool foreign = InvoiceXml::fnIsForeign(party);
    const QString postcode = party.postcode.trimmed();
    const QString province = mdlTaxCodes::fnCode(party.province);
    xml.writeStartElement(QStringLiteral("Sede"));
    element(xml, "Indirizzo", latin(party.address, 60));
    // A foreign postcode has no place in the five digits: zeros stand for it.
    element(xml, "CAP",
            postcode.size() == 5 && postcode.toInt() >= 0 && !foreign ? postcode
                                                                      : QStringLiteral("00000"));
    element(xml, "Comune", latin(party.town, 60));
    // The province goes out only for a domestic address whose code is two letters; otherwise the
    // element is left out.
    if (!foreign && mdlTaxCodes::fnIsTwoLetters(province))
        element(xml, "Provincia", province);
    // A foreign address names its own country's code, every other one IT.
    element(xml, "Nazione", foreign ? mdlTaxCodes::fnCode(party.country) : QStringLiteral("IT"));
    xml.writeEndElement();
}

// A tax identity: the country and the code (IdTrasmittente, IdFiscaleIVA).
void writeTaxId(QXmlStreamWriter &xml, const char *name, const QString &country,
                const QString &code)
{
    xml.writeStartElement(QString::fromLatin1(name));
    element(xml, "IdPaese", country);
    // The code is limited to 28 ASCII characters.
    element(xml, "IdCodice", latin(code, 28, true));
    xml.writeEndElement();
}

} // namespace

// The figures are computed once here from the copy, so fnXml and figures() report the same
// amounts.
InvoiceXml::InvoiceXml(const Invoice &invoice)
    : m_invoice(invoice)
{
    computeFigures();
}

bool InvoiceXml::fnIsForeign(const Party &party)
{
    const QString country = mdlTaxCodes::fnCode(party.country);
    // An empty country is not foreign; only a code other than IT is.
    return !country.isEmpty() && country != QLatin1String("IT");
}

QString InvoiceXml::fnRecipientCode(const Buyer &buyer)
{
    // Checked before the buyer's own code, so a buyer abroad gets XXXXXXX even when a code is
    // stored.
    if (fnIsForeign(buyer))
        return QStringLiteral("XXXXXXX");
    const QString code = mdlTaxCodes::fnCode(buyer.recipientCode);
    return code.isEmpty() ? QStringLiteral("0000000") : code;
}

bool InvoiceXml::toAdministration() const
{
    // Without a buyer, or with a buyer abroad, the invoice never counts as going to a public
    // administration, whatever the recipient code holds.
    return m_invoice.hasBuyer && !fnIsForeign(m_invoice.buyer) &&
           mdlTaxCodes::fnIsAdministrationCode(mdlTaxCodes::fnCode(m_invoice.buyer.recipientCode));
}

QString InvoiceXml::format() const
{
    return toAdministration() ? QStringLiteral("FPA12") : QStringLiteral("FPR12");
}

// Base 36 in capitals, padded on the left to five characters: 10 gives "0000A", 36 gives "00010".
QString InvoiceXml::fnProgressiveText(qint64 progressive)
{
    return QString::number(progressive, 36).toUpper().rightJustified(5, QLatin1Char('0'));
}

QString InvoiceXml::fnFileName() const
{
    return QStringLiteral("IT") + mdlTaxCodes::fnVatNumberOf(m_invoice.issuer.vatNumber) +
           QLatin1Char('_') + fnProgressiveText(m_invoice.progressive) + QStringLiteral(".xml");
}

void InvoiceXml::computeFigures()
{
    // Per rate (and per nature among the rates of 0 %): the gross sum of its rows and the sum
    // of its lines' totals.
    QMap<QPair<qint64, QString>, Summary> summaries;
    // Keyed like summaries; the gross sums are kept apart because the VAT is taken out of each
    // rate's whole sum, not out of each line.
    QMap<QPair<qint64, QString>, Money> gross;
    for (const InvoiceLine &row : std::as_const(m_invoice.lines)) {
        const qint64 rate = rateHundredths(row);
        // A negative quantity is written as a positive one at a negative price.
        const bool negative = row.quantity < Quantity();
        const qint64 price = negative ? -row.price.cents() : row.price.cents();
        const Quantity quantity = negative ? -row.quantity : row.quantity;
        Line line;
        line.quantity = quantity;
        // The VAT is taken out of the gross price at eight decimals: 1220 cents at 2200 gives 1220
        // × 10^6 × 10^4 / 12200 = 1 000 000 000, that is 10.00000000 euro. The product is formed
        // in 128 bits so it cannot overflow before the division.
        line.unitPrice = divideHalfEven(Wide(price) * PerCent8 * 10000, Wide(10000) + rate);
        // hundred-millionths times thousandths: 10^-11 of a euro, to the cent.
        line.total = Money::fromCents(
            divideHalfEven(Wide(line.unitPrice) * quantity.thousandths(), Wide(PerCent8) * 1000));
        // Appended in row order, which writeLines relies on when it pairs rows with lines by
        // index.
        m_figures.lines << line;

        // Only rates of 0 % are told apart by nature; every row of any other rate shares one
        // summary with an empty nature.
        const QPair<qint64, QString> key{rate,
                                         rate == 0 ? mdlTaxCodes::fnCode(row.nature) : QString()};
        // operator[] creates the summary the first time a key is seen.
        Summary &summary = summaries[key];
        summary.rateHundredths = rate;
        summary.nature = key.second;
        // Each zero-rate row overwrites the reference, so the last row of a key gives the summary
        // its text.
        if (rate == 0)
            summary.reference = row.rateDescription;
        summary.linesTotal += line.total;
        gross[key] += row.total;
    }
    // QMap iterates in key order, so the summaries come out by rising rate and, at 0 %, by nature.
    for (auto it = summaries.begin(); it != summaries.end(); ++it) {
        const Money sum = gross.value(it.key());
        it->taxable = Money::netOf(sum, double(it->rateHundredths) / 100.0);
        // The VAT is the rest of the gross sum, so taxable plus VAT equals the rate's gross sum to
        // the cent.
        it->vat = sum - it->taxable;
        m_figures.taxable += it->taxable;
        m_figures.vat += it->vat;
        m_figures.summaries << *it;
    }
    // The discount comes off the amount due only; the taxable amounts and the VAT stay as computed
    // above.
    m_figures.total = m_figures.taxable + m_figures.vat - m_invoice.discount;
}

QByteArray InvoiceXml::fnXml() const
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    // Auto-formatting indents nested elements by two spaces; it changes only the whitespace
    // between elements.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // Declared before the root is opened, so the prefix binding lands on the root element.
    xml.writeNamespace(Namespace, QStringLiteral("p"));
    xml.writeStartElement(Namespace, QStringLiteral("FatturaElettronica"));
    xml.writeAttribute(QStringLiteral("versione"), format());
    writeHeader(xml);
    writeBody(xml);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

void InvoiceXml::writeHeader(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("FatturaElettronicaHeader"));
    writeTransmission(xml);
    writeIssuer(xml);
    writeBuyer(xml);
    xml.writeEndElement();
}

void InvoiceXml::writeTransmission(QXmlStreamWriter &xml) const
{
    const Buyer &buyer = m_invoice.buyer;
    const QString code = fnRecipientCode(buyer);
    xml.writeStartElement(QStringLiteral("DatiTrasmissione"));
    writeTaxId(xml, "IdTrasmittente", QStringLiteral("IT"),
               mdlTaxCodes::fnVatNumberOf(m_invoice.issuer.vatNumber));
    element(xml, "ProgressivoInvio", fnProgressiveText(m_invoice.progressive));
    element(xml, "FormatoTrasmissione", format());
    element(xml, "CodiceDestinatario", code);
    // A PEC address is written only alongside the code 0000000 and only when one is stored.
    if (code == QLatin1String("0000000") && !buyer.pec.trimmed().isEmpty())
        element(xml, "PECDestinatario", buyer.pec.trimmed());
    xml.writeEndElement();
}

void InvoiceXml::writeIssuer(QXmlStreamWriter &xml) const
{
    const Issuer &issuer = m_invoice.issuer;
    xml.writeStartElement(QStringLiteral("CedentePrestatore"));
    xml.writeStartElement(QStringLiteral("DatiAnagrafici"));
    writeTaxId(xml, "IdFiscaleIVA", QStringLiteral("IT"),
               mdlTaxCodes::fnVatNumberOf(issuer.vatNumber));
    // The tax code element is left out when the issuer has none.
    if (!mdlTaxCodes::fnCode(issuer.taxCode).isEmpty())
        element(xml, "CodiceFiscale", mdlTaxCodes::fnCode(issuer.taxCode));
    writeName(xml, issuer);
    element(xml, "RegimeFiscale", mdlTaxCodes::fnCode(issuer.regime));
    xml.writeEndElement();
    writeAddress(xml, issuer);
    // The REA block is written only when the issuer has a register number.
    if (!issuer.reaNumber.trimmed().isEmpty()) {
        xml.writeStartElement(QStringLiteral("IscrizioneREA"));
        element(xml, "Ufficio", mdlTaxCodes::fnCode(issuer.reaOffice));
        element(xml, "NumeroREA", latin(issuer.reaNumber, 20, true));
        element(xml, "StatoLiquidazione", QStringLiteral("LN")); // not being wound up
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

void InvoiceXml::writeBuyer(QXmlStreamWriter &xml) const
{
    const Buyer &buyer = m_invoice.buyer;
    const bool foreign = fnIsForeign(buyer);
    xml.writeStartElement(QStringLiteral("CessionarioCommittente"));
    xml.writeStartElement(QStringLiteral("DatiAnagrafici"));
    // A VAT number abroad is written as its country writes it, without the country in front.
    const QString country = foreign ? mdlTaxCodes::fnCode(buyer.country) : QStringLiteral("IT");
    QString vatNumber = foreign ? mdlTaxCodes::fnCode(buyer.vatNumber)
                                : mdlTaxCodes::fnVatNumberOf(buyer.vatNumber);
    // The buyer's number loses a leading copy of the country code: with country DE, "DE123456789"
    // becomes "123456789"; a number of just two characters is kept as it is.
    if (foreign && vatNumber.size() > 2 && vatNumber.startsWith(country))
        vatNumber = vatNumber.mid(2);
    // Without a VAT number the whole tax identity is left out.
    if (!vatNumber.isEmpty())
        writeTaxId(xml, "IdFiscaleIVA", country, vatNumber);
    // A tax code is written only for a domestic buyer.
    if (!foreign && !mdlTaxCodes::fnCode(buyer.taxCode).isEmpty())
        element(xml, "CodiceFiscale", mdlTaxCodes::fnCode(buyer.taxCode));
    writeName(xml, buyer);
    xml.writeEndElement();
    writeAddress(xml, buyer);
    xml.writeEndElement();
}

void InvoiceXml::writeBody(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("FatturaElettronicaBody"));
    xml.writeStartElement(QStringLiteral("DatiGenerali"));
    xml.writeStartElement(QStringLiteral("DatiGeneraliDocumento"));
    // Every file is written with the document type TD01 and in euro.
    element(xml, "TipoDocumento", QStringLiteral("TD01"));
    element(xml, "Divisa", QStringLiteral("EUR"));
    element(xml, "Data", m_invoice.date.toString(Qt::ISODate));
    element(xml, "Numero", QString::number(m_invoice.number));
    // A positive discount is written as a discount (SC), a negative one as a surcharge (MG); both
    // carry the amount without its sign.
    if (!m_invoice.discount.isZero()) {
        const bool discount = m_invoice.discount > Money();
        xml.writeStartElement(QStringLiteral("ScontoMaggiorazione"));
        element(xml, "Tipo", discount ? QStringLiteral("SC") : QStringLiteral("MG"));
        element(xml, "Importo", amount(discount ? m_invoice.discount : -m_invoice.discount));
        xml.writeEndElement();
    }
    // The total is the amount due after the discount, the same figure writePayment reports.
    element(xml, "ImportoTotaleDocumento", amount(m_figures.total));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("DatiBeniServizi"));
    writeLines(xml);
    writeSummaries(xml);
    xml.writeEndElement();
    writePayment(xml);
    xml.writeEndElement();
}

void InvoiceXml::writeLines(QXmlStreamWriter &xml) const
{
    // Rows and computed lines share their index, since computeFigures filled m_figures.lines in
    // row order.
    for (qsizetype i = 0; i < m_invoice.lines.size(); ++i) {
        const InvoiceLine &row = m_invoice.lines.at(i);
        const Line &line = m_figures.lines.at(i);
        const qint64 rate = rateHundredths(row);
        xml.writeStartElement(QStringLiteral("DettaglioLinee"));
        // Lines are numbered from 1.
        element(xml, "NumeroLinea", QString::number(i + 1));
        if (!row.code.trimmed().isEmpty()) {
            xml.writeStartElement(QStringLiteral("CodiceArticolo"));
            element(xml, "CodiceTipo", QStringLiteral("INTERNO"));
            element(xml, "CodiceValore", latin(row.code, 35));
            xml.writeEndElement();
        }
        element(xml, "Descrizione", latin(row.description, 1000));
        // A zero quantity leaves out both the quantity and the unit; the unit is written only with
        // a quantity.
        if (!line.quantity.isZero()) {
            element(xml, "Quantita", decimal(line.quantity.thousandths(), 3, 2));
            if (!row.unit.trimmed().isEmpty())
                element(xml, "UnitaMisura", latin(row.unit, 10, true));
        }
        // The unit price keeps up to eight decimals, with at least two.
        element(xml, "PrezzoUnitario", decimal(line.unitPrice, 8, 2));
        element(xml, "PrezzoTotale", amount(line.total));
        element(xml, "AliquotaIVA", decimal(rate, 2, 2));
        // Only a rate of 0 % carries the nature code.
        if (rate == 0)
            element(xml, "Natura", mdlTaxCodes::fnCode(row.nature));
        xml.writeEndElement();
    }
}

void InvoiceXml::writeSummaries(QXmlStreamWriter &xml) const
{
    for (const Summary &summary : m_figures.summaries) {
        xml.writeStartElement(QStringLiteral("DatiRiepilogo"));
        element(xml, "AliquotaIVA", decimal(summary.rateHundredths, 2, 2));
        if (summary.rateHundredths == 0)
            element(xml, "Natura", summary.nature);
        // The rounding is the summary's taxable amount less the sum of its lines' totals: if three
        // lines of 8.20 make 24.60 and the VAT taken out of the rate's gross sum leaves 24.59, the
        // summary declares -0.01; with no difference the element is left out.
        if (!summary.rounding().isZero())
            element(xml, "Arrotondamento", amount(summary.rounding()));
        element(xml, "ImponibileImporto", amount(summary.taxable));
        element(xml, "Imposta", amount(summary.vat));
        // Due at once; a public administration's own way of paying VAT is its to declare.
        if (summary.rateHundredths > 0 && !toAdministration())
            element(xml, "EsigibilitaIVA", QStringLiteral("I"));
        else if (summary.rateHundredths == 0 && !summary.reference.trimmed().isEmpty())
            element(xml, "RiferimentoNormativo", latin(summary.reference, 100));
        xml.writeEndElement();
    }
}

void InvoiceXml::writePayment(QXmlStreamWriter &xml) const
{
    xml.writeStartElement(QStringLiteral("DatiPagamento"));
    element(xml, "CondizioniPagamento", QStringLiteral("TP02")); // paid in full
    xml.writeStartElement(QStringLiteral("DettaglioPagamento"));
    element(xml, "ModalitaPagamento", mdlTaxCodes::fnCode(m_invoice.paymentMethod));
    // The payment is the whole amount due, the same total as ImportoTotaleDocumento.
    element(xml, "ImportoPagamento", amount(m_figures.total));
    xml.writeEndElement();
    xml.writeEndElement();
}
