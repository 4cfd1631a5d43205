/*
 * Fills a database that already holds its fixed rows with a sample restaurant. It adds persons and
 * their invoice data, menu items with opening stock, set menus, tables (one seated, one ordering,
 * one reserved), agenda entries, a cash ledger from the first of January of last year, and the
 * last DocumentDays days as fiscal documents. fnInsertDemoRestaurant chains the steps with &&, so
 * the first failure stops the rest and leaves its message in *error. Order matters: menu items
 * fill the ItemCopy map that later steps copy from, and DocumentHistory continues the cash and
 * stock keys written before it. Keys are assigned here in list order, and the fixed seeds of Noise
 * give the same figures on every run.
 */
#include "demodata.h"

#include "fixedrows.h"
#include "schema.h"
#include "settings/money.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace mdlDemoData {

namespace {

using mdlFixedRows::fnInsertRows;

// Floor-plan positions are kept in 1/1440 inch: 15 units per pixel.
constexpr double UnitsPerPixel = 15.0;

// Turns a list of ASCII column names into the QStringList that fnInsertRows takes; the names are
// read as Latin-1.
QStringList fieldList(std::initializer_list<const char *> names)
{
    QStringList out;
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

// ISO form yyyy-MM-dd; insertProgressivi takes the year from the first four characters of dates
// written this way.
QString isoDate(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// Keys of the fixed rows, looked up by what they say rather than by their number, so that the
// sample stays right whatever order the fixed rows are written in.
class Lookup
{
public:
    // error may be null; db is held by reference, so the database must outlive the Lookup.
    Lookup(QSqlDatabase &db, QString *error)
        : m_db(db)
        , m_error(error)
    {}

    // Returns the key of the row whose field equals value, from the cache when this table and
    // value were asked before, else by a SELECT. A failed query or a missing row sets the failed
    // flag and returns 0, so callers go on building their rows and check failed() once at the end.
    // Example: every menu item asks aliquota(10.0); only the first call queries, the rest hit the
    // cache entry "tblAliquoteIVA|10".
    int id(const QString &table, const QString &keyField, const QString &field,
           const QVariant &value)
    {
        // The key holds no field name: each table is looked up by only one field, so table and
        // value are enough.
        const QString cacheKey = table + QLatin1Char('|') + value.toString();
        if (const auto it = m_cache.constFind(cacheKey); it != m_cache.constEnd())
            return it.value();
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral("SELECT ") + keyField + QStringLiteral(" FROM ") + table +
                      QStringLiteral(" WHERE ") + field + QStringLiteral(" = ?"));
        query.addBindValue(value);
        if (!query.exec() || !query.next()) {
            m_failed = true;
            // Only the first miss is written, so the message names the earliest missing row.
            if (m_error && m_error->isEmpty()) {
                *m_error = table + QStringLiteral(": \"") + value.toString() +
                           QStringLiteral("\" non trovato. ") + query.lastError().text();
            }
            // Zero lets row building go on; nothing is inserted because the caller checks failed()
            // first.
            return 0;
        }
        const int key = query.value(0).toInt();
        m_cache.insert(cacheKey, key);
        return key;
    }

    int classe(const QString &name)
    {
        return id(QStringLiteral("tblClassi"), QStringLiteral("IDClasse"),
                  QStringLiteral("sDescrizione"), name);
    }
    int unita(const QString &abbreviation)
    {
        return id(QStringLiteral("tblUnitaDiMisura"), QStringLiteral("IDUnitaDiMisura"),
                  QStringLiteral("sAbbreviazione"), abbreviation);
    }
    // The percent is bound as a double, so it matches only a stored dPercentuale with that exact
    // value.
    int aliquota(double percent)
    {
        return id(QStringLiteral("tblAliquoteIVA"), QStringLiteral("IDAliquotaIVA"),
                  QStringLiteral("dPercentuale"), percent);
    }
    // An empty title gives 0 without a query and without setting the failed flag.
    int titolo(const QString &title)
    {
        if (title.isEmpty())
            return 0;
        return id(QStringLiteral("tblTitoli"), QStringLiteral("IDTitolo"),
                  QStringLiteral("sDescrizione"), title);
    }
    int tipoScadenza(const QString &name)
    {
        return id(QStringLiteral("tblTipiScadenza"), QStringLiteral("IDTipoScadenza"),
                  QStringLiteral("sDescrizione"), name);
    }

    // Never reset: once set, every later step that checks it on this Lookup also fails.
    bool failed() const { return m_failed; }

private:
    QSqlDatabase &m_db;
    QString *m_error;
    QHash<QString, int> m_cache;
    bool m_failed = false;
};

// ---- Persons ------------------------------------------------------------------------------

// Keys of the sample persons other rows refer to.
constexpr int CameriereRinaldi = 1;
// These keys must equal the ids written in insertAnagrafiche's list, since tables, orders,
// reservations and the cash ledger refer to them.
constexpr int CameriereMarchetti = 2;
constexpr int CameriereFabbri = 3;
// Used by table 5 as the seated customer and by table 10 as the one who reserved.
constexpr int ClienteGentili = 5;
constexpr int ClienteFerri = 7;
// The firms that receive electronic invoices: by recipient code, by certified mail only, abroad,
// and a public administration.
constexpr int FirmBertelli = 12;
// Each of these must match an id in the persons list; the documents invoice them and
// insertInvoiceData gives them their tax data.
constexpr int FirmLanterna = 14;
constexpr int FirmAbroad = 17;
constexpr int TownHall = 18;

// One row of tblAnagrafiche with its key written explicitly; title is a description resolved
// through Lookup::titolo.
struct Person
{
    int id;
    int category;
    QString code;
    QString title;
    QString surname; // or company name
    QString name;    // empty for firms
    QString address;
    QString town;
    QString cap;
    QString province;
    QString phone;
    QString mobile;
    QString email;
    QString sex;
    QString vatNumber;
    QString website;
    QString notes;
};

// Builds one row per person with its title key resolved by text, then inserts them all at once. A
// title missing from tblTitoli makes the whole step fail with nothing inserted.
bool insertAnagrafiche(QSqlDatabase &db, Lookup &lookup, QString *error)
{
    using namespace mdlFixedRows;
    // Town and province shared by most of the sample.
    const QString bo = QStringLiteral("Bologna");
    const QString pr = QStringLiteral("BO");
    // Ids run 1 to 18 in list order: waiters, customers, suppliers, then the buyers abroad and in
    // the public administration.
    const Person persons[] = {
        {CameriereRinaldi, CategoriaCamerieri, QStringLiteral("CAM01"), QStringLiteral("Sig."),
         QStringLiteral("Rinaldi"), QStringLiteral("Marco"), QStringLiteral("Via Saragozza 45"), bo,
         QStringLiteral("40123"), pr, QString(), QStringLiteral("347-1122334"), QString(),
         QStringLiteral("M"), QString(), QString(), QStringLiteral("Capo sala, Sala A.")},
        {CameriereMarchetti, CategoriaCamerieri, QStringLiteral("CAM02"), QStringLiteral("Sig.ra"),
         QStringLiteral("Marchetti"), QStringLiteral("Giulia"), QStringLiteral("Via San Vitale 12"),
         bo, QStringLiteral("40125"), pr, QString(), QStringLiteral("349-2233445"), QString(),
         QStringLiteral("F"), QString(), QString(), QString()},
        {CameriereFabbri, CategoriaCamerieri, QStringLiteral("CAM03"), QStringLiteral("Sig."),
         QStringLiteral("Fabbri"), QStringLiteral("Luca"), QStringLiteral("Via Mazzini 88"), bo,
         QStringLiteral("40137"), pr, QString(), QStringLiteral("333-3344556"), QString(),
         QStringLiteral("M"), QString(), QString(), QStringLiteral("Sala B e banchetti.")},
        {4, CategoriaCamerieri, QStringLiteral("CAM04"), QStringLiteral("Sig.na"),
         QStringLiteral("Benassi"), QStringLiteral("Sara"), QStringLiteral("Via Andrea Costa 21"),
         bo, QStringLiteral("40134"), pr, QString(), QStringLiteral("338-4455667"), QString(),
         QStringLiteral("F"), QString(), QString(), QStringLiteral("Fine settimana.")},

        {ClienteGentili, CategoriaClienti, QStringLiteral("CL001"), QStringLiteral("Sig."),
         QStringLiteral("Gentili"), QStringLiteral("Roberto"),
         QStringLiteral("Via dell'Indipendenza 30"), bo, QStringLiteral("40121"), pr,
         QStringLiteral("051-234567"), QStringLiteral("335-6677889"),
         QStringLiteral("roberto.gentili@example.com"), QStringLiteral("M"), QString(), QString(),
         QStringLiteral("Cliente abituale, tavolo vicino alla finestra.")},
        {6, CategoriaClienti, QStringLiteral("CL002"), QStringLiteral("Dott.ssa"),
         QStringLiteral("Morandi"), QStringLiteral("Elena"), QStringLiteral("Strada Maggiore 54"),
         bo, QStringLiteral("40125"), pr, QStringLiteral("051-345678"),
         QStringLiteral("340-7788990"), QStringLiteral("elena.morandi@example.com"),
         QStringLiteral("F"), QString(), QString(), QStringLiteral("Celiaca.")},
        {ClienteFerri, CategoriaClienti, QStringLiteral("CL003"), QStringLiteral("Avv."),
         QStringLiteral("Ferri"), QStringLiteral("Paolo"), QStringLiteral("Via Castiglione 17"), bo,
         QStringLiteral("40124"), pr, QStringLiteral("051-456789"), QStringLiteral("339-8899001"),
         QStringLiteral("paolo.ferri@example.com"), QStringLiteral("M"), QString(), QString(),
         QString()},
        {8, CategoriaClienti, QStringLiteral("CL004"), QStringLiteral("Sig.ra"),
         QStringLiteral("Lolli"), QStringLiteral("Francesca"),
         QStringLiteral("Via Emilia Levante 140"), bo, QStringLiteral("40139"), pr, QString(),
         QStringLiteral("328-9900112"), QStringLiteral("francesca.lolli@example.com"),
         QStringLiteral("F"), QString(), QString(), QString()},
        {9, CategoriaClienti, QStringLiteral("CL005"), QStringLiteral("Ing."),
         QStringLiteral("Cavazza"), QStringLiteral("Davide"), QStringLiteral("Via Massarenti 210"),
         bo, QStringLiteral("40138"), pr, QStringLiteral("051-567890"), QString(),
         QStringLiteral("davide.cavazza@example.com"), QStringLiteral("M"), QString(), QString(),
         QString()},
        {10, CategoriaClienti, QStringLiteral("CL006"), QStringLiteral("Sig."),
         QStringLiteral("Zanotti"), QStringLiteral("Giorgio"), QStringLiteral("Via del Pratello 9"),
         bo, QStringLiteral("40122"), pr, QString(), QStringLiteral("347-1011121"), QString(),
         QStringLiteral("M"), QString(), QString(), QString()},
        {11, CategoriaClienti, QStringLiteral("CL007"), QStringLiteral("Prof.ssa"),
         QStringLiteral("Guidi"), QStringLiteral("Laura"), QStringLiteral("Via Zamboni 33"), bo,
         QStringLiteral("40126"), pr, QStringLiteral("051-678901"), QString(),
         QStringLiteral("laura.guidi@example.com"), QStringLiteral("F"), QString(), QString(),
         QString()},
        {12, CategoriaClienti, QStringLiteral("CL008"), QStringLiteral("Spett.le"),
         QStringLiteral("Studio Tecnico Bertelli S.r.l."), QString(),
         QStringLiteral("Via della Liberazione 6"), bo, QStringLiteral("40128"), pr,
         QStringLiteral("051-789012"), QString(), QStringLiteral("info@example.com"), QString(),
         QStringLiteral("01234567897"), QStringLiteral("www.example.com"),
         QStringLiteral("Pranzi di lavoro: fattura a fine mese.")},
        {13, CategoriaClienti, QStringLiteral("CL009"), QStringLiteral("Sig."),
         QStringLiteral("Pellegrini"), QStringLiteral("Andrea"), QStringLiteral("Via Toscana 77"),
         bo, QStringLiteral("40141"), pr, QString(), QStringLiteral("346-1213141"), QString(),
         QStringLiteral("M"), QString(), QString(), QString()},
        {14, CategoriaClienti, QStringLiteral("CL010"), QStringLiteral("Spett.le"),
         QStringLiteral("Circolo Culturale La Lanterna"), QString(), QStringLiteral("Via Libia 50"),
         bo, QStringLiteral("40138"), pr, QStringLiteral("051-890123"), QString(),
         QStringLiteral("circolo.lanterna@example.com"), QString(), QStringLiteral("02345678904"),
         QString(), QString()},

        {15, CategoriaFornitori, QStringLiteral("FO001"), QStringLiteral("Spett.le"),
         QStringLiteral("Caseificio Val Samoggia S.r.l."), QString(),
         QStringLiteral("Via Provinciale 120"), QStringLiteral("Valsamoggia"),
         QStringLiteral("40053"), pr, QStringLiteral("051-9012345"), QString(),
         QStringLiteral("ordini.caseificio@example.com"), QString(), QStringLiteral("03456789019"),
         QString(), QStringLiteral("Consegne il martedì.")},
        {16, CategoriaFornitori, QStringLiteral("FO002"), QStringLiteral("Spett.le"),
         QStringLiteral("Cantine dei Colli Bolognesi S.p.A."), QString(),
         QStringLiteral("Via Bazzanese 32"), QStringLiteral("Casalecchio di Reno"),
         QStringLiteral("40033"), pr, QStringLiteral("051-6123456"), QString(),
         QStringLiteral("vendite.cantine@example.com"), QString(), QStringLiteral("04567890126"),
         QString(), QString()},
        // Buyers of electronic invoices abroad and in the public administration.
        {FirmAbroad, CategoriaClienti, QStringLiteral("CL011"), QStringLiteral("Spett.le"),
         QStringLiteral("Weber Reisen GmbH"), QString(), QStringLiteral("Friedrichstraße 100"),
         QStringLiteral("Berlin"), QStringLiteral("10117"), QString(),
         QStringLiteral("+49 30 1234567"), QString(), QStringLiteral("office@example.com"),
         QString(), QStringLiteral("DE811907980"), QString(),
         QStringLiteral("Gruppi di turisti: fattura a fine viaggio.")},
        {TownHall, CategoriaClienti, QStringLiteral("CL012"), QStringLiteral("Spett.le"),
         QStringLiteral("Comune di Bologna"), QString(), QStringLiteral("Piazza Maggiore 6"), bo,
         QStringLiteral("40124"), pr, QStringLiteral("051-2193111"), QString(), QString(),
         QString(), QStringLiteral("01232710374"), QString(),
         QStringLiteral("Rinfreschi del cerimoniale.")},
    };

    // The columns are not in Person's order (sSitoWeb comes before sSesso, sCodiceInterno before
    // IDCategoria), so the row below is written in this column order, not the struct's.
    const QStringList fields =
        fieldList({"IDAnagrafica", "sCodiceInterno", "IDCategoria", "IDTitolo", "sCognomeRS",
                   "sNome", "sIndirizzo", "sCitta", "sCap", "sProvincia", "sTelefono", "sCellulare",
                   "sEMail", "sSitoWeb", "sSesso", "sPartitaIVA", "sNote"});
    QList<QVariantList> rows;
    for (const Person &p : persons) {
        // titolo() may fail here; the failure is only read after the loop.
        rows << QVariantList{p.id,      p.code,     p.category, lookup.titolo(p.title),
                             p.surname, p.name,     p.address,  p.town,
                             p.cap,     p.province, p.phone,    p.mobile,
                             p.email,   p.website,  p.sex,      p.vatNumber,
                             p.notes};
    }
    // Checked once after all lookups, so a missing title stops the insert with the first message
    // kept.
    if (lookup.failed())
        return false;
    return fnInsertRows(db, QStringLiteral("tblAnagrafiche"), fields, rows, error);
}

// ---- Menu items ---------------------------------------------------------------------------

struct Item
{
    // The internal code; set menus, orders and documents find the item by it.
    QString code;
    QString barcode;
    // A class description, resolved to its key through Lookup::classe.
    QString classe;
    QString description;
    QString ingredients;
    double price;
    // A unit abbreviation, resolved through Lookup::unita.
    QString unit;
    // Opening stock of warehouses 1 to 3; the defaults of 0 mean items listed with only seven
    // values hold no stock and get no load movement.
    double stock1 = 0;
    double stock2 = 0;
    double stock3 = 0;
    // Reorder level; three bottled drinks start below it.
    double minimum = 0;
};

// Everything served in a restaurant is at the 10% rate.
constexpr double FoodVat = 10.0;

// The sample menu in the order that gives its keys: the nth item becomes IDVoceDiMenu n. Classes
// and units are given by description and abbreviation and must exist among the fixed rows.
QList<Item> menuItems()
{
    const QString servizi = QStringLiteral("Servizi");
    const QString antipasti = QStringLiteral("Antipasti");
    const QString primi = QStringLiteral("Primi Piatti");
    const QString secondi = QStringLiteral("Secondi Piatti");
    const QString contorni = QStringLiteral("Contorni");
    const QString pizze = QStringLiteral("Pizze");
    const QString dolci = QStringLiteral("Dolci");
    const QString bevande = QStringLiteral("Bevande");
    const QString vini = QStringLiteral("Vini");
    const QString caffe = QStringLiteral("Caffetteria");
    const QString liquori = QStringLiteral("Amari e Liquori");
    // Unit abbreviations looked up in tblUnitaDiMisura; the cover charge uses its own "CP".
    const QString po = QStringLiteral("PO");
    const QString pz = QStringLiteral("PZ");
    const QString bt = QStringLiteral("BT");
    const QString bi = QStringLiteral("BI");

    // Items without stock end after the unit; the bottled ones add stock per warehouse and a
    // minimum.
    return {
        {QStringLiteral("SE01"), QString(), servizi, QStringLiteral("Coperto"),
         QStringLiteral("Pane, grissini e servizio al tavolo"), 2.50, QStringLiteral("CP")},
        {QStringLiteral("SE02"), QString(), servizi, QStringLiteral("Contenitore da asporto"),
         QString(), 0.50, pz},

        {QStringLiteral("AN01"), QString(), antipasti,
         QStringLiteral("Tagliere di salumi e formaggi"),
         QStringLiteral("Mortadella, prosciutto crudo, salame, Parmigiano Reggiano, "
                        "squacquerone, crescentine"),
         14.00, po},
        {QStringLiteral("AN02"), QString(), antipasti, QStringLiteral("Bruschette al pomodoro"),
         QStringLiteral("Pane casereccio, pomodoro fresco, basilico, aglio, olio extravergine"),
         6.00, po},
        {QStringLiteral("AN03"), QString(), antipasti, QStringLiteral("Prosciutto crudo e melone"),
         QStringLiteral("Prosciutto di Parma 24 mesi, melone"), 12.00, po},
        {QStringLiteral("AN04"), QString(), antipasti, QStringLiteral("Caprese di bufala"),
         QStringLiteral("Mozzarella di bufala campana, pomodoro, basilico"), 11.00, po},
        {QStringLiteral("AN05"), QString(), antipasti, QStringLiteral("Carpaccio di manzo"),
         QStringLiteral("Manzo, rucola, scaglie di Parmigiano, limone"), 13.00, po},

        {QStringLiteral("PR01"), QString(), primi, QStringLiteral("Tagliatelle al ragù"),
         QStringLiteral("Tagliatelle all'uovo, ragù alla bolognese"), 12.00, po},
        {QStringLiteral("PR02"), QString(), primi, QStringLiteral("Tortellini in brodo"),
         QStringLiteral("Tortellini di carne, brodo di cappone"), 14.00, po},
        {QStringLiteral("PR03"), QString(), primi, QStringLiteral("Lasagne alla bolognese"),
         QStringLiteral("Sfoglia verde, ragù, besciamella, Parmigiano"), 12.00, po},
        {QStringLiteral("PR04"), QString(), primi, QStringLiteral("Spaghetti alla carbonara"),
         QStringLiteral("Spaghetti, guanciale, uovo, pecorino romano, pepe"), 11.00, po},
        {QStringLiteral("PR05"), QString(), primi, QStringLiteral("Risotto ai funghi porcini"),
         QStringLiteral("Riso Carnaroli, funghi porcini, burro, Parmigiano"), 14.00, po},
        {QStringLiteral("PR06"), QString(), primi, QStringLiteral("Gramigna alla salsiccia"),
         QStringLiteral("Gramigna, salsiccia, panna, Parmigiano"), 11.00, po},

        {QStringLiteral("SC01"), QString(), secondi, QStringLiteral("Cotoletta alla bolognese"),
         QStringLiteral("Fesa di vitello, prosciutto crudo, Parmigiano, brodo"), 16.00, po},
        {QStringLiteral("SC02"), QString(), secondi,
         QStringLiteral("Tagliata di manzo alla rucola"),
         QStringLiteral("Controfiletto di manzo, rucola, grana, aceto balsamico"), 20.00, po},
        {QStringLiteral("SC03"), QString(), secondi, QStringLiteral("Grigliata mista di carne"),
         QStringLiteral("Salsiccia, pancetta, braciola di maiale, pollo"), 18.00, po},
        {QStringLiteral("SC04"), QString(), secondi, QStringLiteral("Filetto di branzino al forno"),
         QStringLiteral("Branzino, patate, olive, pomodorini"), 18.00, po},
        {QStringLiteral("SC05"), QString(), secondi, QStringLiteral("Scaloppine al limone"),
         QStringLiteral("Fesa di vitello, limone, burro, prezzemolo"), 14.00, po},

        {QStringLiteral("CO01"), QString(), contorni, QStringLiteral("Patate al forno"),
         QStringLiteral("Patate, rosmarino, aglio"), 4.50, po},
        {QStringLiteral("CO02"), QString(), contorni, QStringLiteral("Insalata mista"),
         QStringLiteral("Lattuga, radicchio, carote, pomodori"), 4.00, po},
        {QStringLiteral("CO03"), QString(), contorni, QStringLiteral("Verdure grigliate"),
         QStringLiteral("Melanzane, zucchine, peperoni"), 5.00, po},
        {QStringLiteral("CO04"), QString(), contorni, QStringLiteral("Friggione"),
         QStringLiteral("Cipolle e pomodoro stufati"), 4.50, po},

        {QStringLiteral("PZ01"), QString(), pizze, QStringLiteral("Pizza Margherita"),
         QStringLiteral("Pomodoro, mozzarella fiordilatte, basilico"), 7.00, pz},
        {QStringLiteral("PZ02"), QString(), pizze, QStringLiteral("Pizza Marinara"),
         QStringLiteral("Pomodoro, aglio, origano"), 6.00, pz},
        {QStringLiteral("PZ03"), QString(), pizze, QStringLiteral("Pizza Diavola"),
         QStringLiteral("Pomodoro, mozzarella, salame piccante"), 8.50, pz},
        {QStringLiteral("PZ04"), QString(), pizze, QStringLiteral("Pizza Quattro Stagioni"),
         QStringLiteral("Pomodoro, mozzarella, prosciutto cotto, funghi, carciofi, olive"), 9.50,
         pz},
        {QStringLiteral("PZ05"), QString(), pizze, QStringLiteral("Pizza Capricciosa"),
         QStringLiteral("Pomodoro, mozzarella, prosciutto cotto, funghi, carciofini, uovo"), 9.50,
         pz},

        {QStringLiteral("DO01"), QString(), dolci, QStringLiteral("Tiramisù"),
         QStringLiteral("Savoiardi, mascarpone, caffè, cacao"), 6.00, po},
        {QStringLiteral("DO02"), QString(), dolci, QStringLiteral("Panna cotta ai frutti di bosco"),
         QStringLiteral("Panna, zucchero, vaniglia, frutti di bosco"), 5.50, po},
        {QStringLiteral("DO03"), QString(), dolci, QStringLiteral("Torta di riso"),
         QStringLiteral("Riso, latte, mandorle, amaretto"), 5.00, po},
        {QStringLiteral("DO04"), QString(), dolci, QStringLiteral("Sorbetto al limone"),
         QStringLiteral("Limone, zucchero"), 4.00, po},

        // Bottled drinks and wines are kept in stock: warehouse 1 is the bar, 2 the cellar.
        // Sparkling water, craft beer and Lambrusco are below their minimum.
        {QStringLiteral("BE01"), QStringLiteral("2000000000015"), bevande,
         QStringLiteral("Acqua minerale naturale 0,75 L"), QString(), 2.50, bt, 96, 120, 0, 48},
        {QStringLiteral("BE02"), QStringLiteral("2000000000022"), bevande,
         QStringLiteral("Acqua minerale frizzante 0,75 L"), QString(), 2.50, bt, 24, 0, 0, 48},
        {QStringLiteral("BE03"), QStringLiteral("2000000000039"), bevande,
         QStringLiteral("Coca-Cola 0,33 L"), QString(), 3.50, bt, 48, 48, 0, 24},
        {QStringLiteral("BE04"), QString(), bevande, QStringLiteral("Birra alla spina 0,4 L"),
         QString(), 5.50, bi},
        {QStringLiteral("BE05"), QStringLiteral("2000000000046"), bevande,
         QStringLiteral("Birra artigianale 0,33 L"), QString(), 6.00, bt, 6, 0, 0, 24},

        {QStringLiteral("VI01"), QStringLiteral("2000000000053"), vini,
         QStringLiteral("Sangiovese di Romagna DOC 0,75 L"), QString(), 18.00, bt, 12, 36, 0, 12},
        {QStringLiteral("VI02"), QStringLiteral("2000000000060"), vini,
         QStringLiteral("Lambrusco di Sorbara DOC 0,75 L"), QString(), 15.00, bt, 4, 0, 0, 12},
        {QStringLiteral("VI03"), QStringLiteral("2000000000077"), vini,
         QStringLiteral("Pignoletto frizzante DOC 0,75 L"), QString(), 16.00, bt, 18, 24, 0, 12},
        {QStringLiteral("VI04"), QString(), vini, QStringLiteral("Vino rosso della casa 0,5 L"),
         QString(), 7.00, pz},
        {QStringLiteral("VI05"), QString(), vini, QStringLiteral("Calice di Prosecco"), QString(),
         5.00, bi},

        {QStringLiteral("CA01"), QString(), caffe, QStringLiteral("Caffè espresso"), QString(),
         1.50, pz},
        {QStringLiteral("CA02"), QString(), caffe, QStringLiteral("Cappuccino"), QString(), 2.00,
         pz},

        {QStringLiteral("LI01"), QString(), liquori, QStringLiteral("Limoncello"), QString(), 4.00,
         bi},
        {QStringLiteral("LI02"), QString(), liquori, QStringLiteral("Grappa di Sangiovese"),
         QString(), 5.00, bi},
        {QStringLiteral("LI03"), QString(), liquori, QStringLiteral("Amaro alle erbe"), QString(),
         4.00, bi},
    };
}

// What a row copies from its menu item (orders and set menus).
struct ItemCopy
{
    // A default ItemCopy, which QHash::value returns for an unknown code, has id 0 and price 0.
    int id = 0;
    QString code;
    QString description;
    QString barcode;
    double price = 0;
    int unit = 0;
    int vat = 0;
};

// Numbers the items 1, 2, ... in menuItems order, fills byCode with what later rows copy, and
// books each positive opening stock as a load movement. byCode must not be null.
bool insertVociDiMenu(QSqlDatabase &db, Lookup &lookup, QHash<QString, ItemCopy> *byCode,
                      QString *error)
{
    const QStringList fields =
        fieldList({"IDVoceDiMenu", "sDescrizione", "sCodiceInterno", "sCodiceABarre", "IDClasse",
                   "sIngredienti", "dPrezzo", "sImmagine", "IDAliquotaIVA", "IDUnitaDiMisura",
                   "dScorta1", "dScorta2", "dScorta3", "dMinima"});
    const QStringList movementFields =
        fieldList({"IDMovimentoMagazzino", "IDVoceDiMenu", "dtData", "iMagazzino", "dQuantitaIN",
                   "dQuantitaOUT", "sDescrizione"});
    // Every opening load is dated today.
    const QString today = isoDate(QDate::currentDate());

    QList<QVariantList> rows;
    QList<QVariantList> movements;
    int id = 0;
    for (const Item &item : menuItems()) {
        ItemCopy copy;
        // Key in list order; DocumentHistory relies on keys running 1 to n without gaps.
        copy.id = ++id;
        copy.code = item.code;
        copy.description = item.description;
        copy.barcode = item.barcode;
        copy.price = item.price;
        copy.unit = lookup.unita(item.unit);
        // Every item gets the same rate; after the first call it comes from the cache.
        copy.vat = lookup.aliquota(FoodVat);
        // The map is filled even if a lookup fails; the chain stops at this step then, so nothing
        // uses it.
        byCode->insert(item.code, copy);

        // Columns in the order of fields; sImmagine is left empty.
        rows << QVariantList{copy.id,
                             item.description,
                             item.code,
                             item.barcode,
                             lookup.classe(item.classe),
                             item.ingredients,
                             item.price,
                             QString(),
                             copy.vat,
                             copy.unit,
                             item.stock1,
                             item.stock2,
                             item.stock3,
                             item.minimum};

        // The opening stock of an item is booked as a load of each warehouse, as the item
        // screen does when an item is created with stock.
        const double stocks[] = {item.stock1, item.stock2, item.stock3};
        // w runs 0 to 2 for warehouses 1 to 3, written as w + 1 into iMagazzino.
        for (int w = 0; w < 3; ++w) {
            // Warehouses with no stock get no movement.
            if (stocks[w] <= 0)
                continue;
            // Example: an item with 96 in warehouse 1 gives "[Magazzino 1] Carico n. 96";
            // QString::number prints whole doubles without decimals.
            const QString description = QStringLiteral("[Magazzino ") + QString::number(w + 1) +
                                        QStringLiteral("] Carico n. ") + QString::number(stocks[w]);
            // Keys run 1, 2, ... across all items; DocumentHistory::readStart continues after the
            // highest one.
            movements << QVariantList{qsizetype(movements.size() + 1),
                                      copy.id,
                                      today,
                                      w + 1,
                                      stocks[w],
                                      0.0,
                                      description};
        }
    }
    // One check for all unit, rate and class lookups of the loop.
    if (lookup.failed())
        return false;
    // Items before their movements, which refer to item keys; && skips the movements if the items
    // fail.
    return fnInsertRows(db, QStringLiteral("tblVociDiMenu"), fields, rows, error) &&
           fnInsertRows(db, QStringLiteral("tblMovimentiMagazzino"), movementFields, movements,
                        error);
}

// ---- Set menus ----------------------------------------------------------------------------

struct SetMenu
{
    // Internal code written into sCodiceInterno of tblMenu.
    QString code;
    QString description;
    QString notes;
    // Codes must be in the map built by insertVociDiMenu; an unknown one would copy a zero item.
    QList<std::pair<QString, double>> items; // item code, quantity
};

// Writes each set menu with its price as the sum of its items' price times quantity, and copies
// each item into tblVociAssociate. Example: the pizza menu is 2.50 + 7.00 + 3.50 + 6.00 = 19.00.
bool insertMenu(QSqlDatabase &db, const QHash<QString, ItemCopy> &items, QString *error)
{
    const SetMenu menus[] = {
        {QStringLiteral("MN01"),
         QStringLiteral("Menu Tradizione Bolognese"),
         QStringLiteral("Primo, secondo con contorno, dolce e acqua."),
         {{QStringLiteral("SE01"), 1},
          {QStringLiteral("PR01"), 1},
          {QStringLiteral("SC01"), 1},
          {QStringLiteral("CO01"), 1},
          {QStringLiteral("DO03"), 1},
          {QStringLiteral("BE01"), 1}}},
        {QStringLiteral("MN02"),
         QStringLiteral("Menu Pizza"),
         QStringLiteral("Pizza, bibita e dolce."),
         {{QStringLiteral("SE01"), 1},
          {QStringLiteral("PZ01"), 1},
          {QStringLiteral("BE03"), 1},
          {QStringLiteral("DO01"), 1}}},
        {QStringLiteral("MN03"),
         QStringLiteral("Menu Degustazione per due"),
         QStringLiteral("Per due persone, con una bottiglia di Sangiovese."),
         {{QStringLiteral("SE01"), 2},
          {QStringLiteral("AN01"), 1},
          {QStringLiteral("PR02"), 2},
          {QStringLiteral("SC02"), 2},
          {QStringLiteral("CO03"), 2},
          {QStringLiteral("DO01"), 2},
          {QStringLiteral("VI01"), 1}}},
    };

    QList<QVariantList> menuRows;
    QList<QVariantList> itemRows;
    // Menu keys 1 to 3 in array order.
    int menuId = 0;
    for (const SetMenu &menu : menus) {
        ++menuId;
        double price = 0;
        for (const auto &[code, quantity] : menu.items) {
            // A copy, so later changes to the map leave these rows as they are.
            const ItemCopy item = items.value(code);
            const double total = item.price * quantity;
            price += total;
            // Associated item keys run on across all menus rather than restarting per menu.
            itemRows << QVariantList{qsizetype(itemRows.size() + 1),
                                     menuId,
                                     item.id,
                                     item.code,
                                     item.description,
                                     item.barcode,
                                     item.price,
                                     quantity,
                                     total,
                                     item.unit,
                                     item.vat};
        }
        // The set menu has no barcode.
        menuRows << QVariantList{menuId, menu.description, menu.code, QString(), price, menu.notes};
    }
    // Menus before the rows that refer to their keys.
    return fnInsertRows(db, QStringLiteral("tblMenu"),
                        fieldList({"IDMenu", "sDescrizione", "sCodiceInterno", "sCodiceABarre",
                                   "dPrezzo", "sNote"}),
                        menuRows, error) &&
           fnInsertRows(db, QStringLiteral("tblVociAssociate"),
                        fieldList({"IDVoceAssociata", "IDMenu", "IDVoceDiMenu", "sCodiceInterno",
                                   "sDescrizione", "sCodiceABarre", "dPrezzo", "dQuantita",
                                   "dTotale", "IDUnitaDiMisura", "IDAliquotaIVA"}),
                        itemRows, error);
}

// ---- Dining rooms -------------------------------------------------------------------------

struct Table
{
    // Room constant written into iSala.
    int room;
    int number;
    QString type; // icon family "A" to "E"
    // Position in pixels; insertTavoli converts it to 1/1440 inch.
    int xPixels;
    int yPixels;
    int seats;
    // Key of the waiter's person row.
    int waiter;
};

// A table in use: seated customers, or a reservation.
struct Occupancy
{
    // Free by default, so a table missing from inUse is written as free with all other fields
    // empty.
    mdlFixedRows::TableSituation situation = mdlFixedRows::TableSituation::Free;
    int customer = 0;
    int covers = 0;
    QString since;
    // Key of the person who reserved; 0 for none.
    int reservedFor = 0;
    int reservedCovers = 0;
    // Empty means no reservation date, written as NULL.
    QString reservedDate;
    QString reservedFrom;
    QString reservedTo;
};

// Tables of room A (1 to 8) and room B (9 to 12), set out in rows inside 800 x 500 pixels.
// Types: A four seats, B two, C six, D eight, E a banquet table.
const QList<Table> &diningTables()
{
    // Built once on first call and kept for the process; table keys follow this order, so table
    // number n gets key n.
    static const QList<Table> tables = {
        {SalaPrincipale, 1, QStringLiteral("B"), 60, 60, 2, CameriereRinaldi},
        {SalaPrincipale, 2, QStringLiteral("A"), 240, 60, 4, CameriereRinaldi},
        {SalaPrincipale, 3, QStringLiteral("A"), 420, 60, 4, CameriereRinaldi},
        {SalaPrincipale, 4, QStringLiteral("B"), 600, 60, 2, CameriereRinaldi},
        {SalaPrincipale, 5, QStringLiteral("A"), 60, 280, 4, CameriereMarchetti},
        {SalaPrincipale, 6, QStringLiteral("C"), 240, 280, 6, CameriereMarchetti},
        {SalaPrincipale, 7, QStringLiteral("C"), 420, 280, 6, CameriereMarchetti},
        {SalaPrincipale, 8, QStringLiteral("A"), 600, 280, 4, CameriereMarchetti},
        {Saletta, 9, QStringLiteral("D"), 120, 80, 8, CameriereFabbri},
        {Saletta, 10, QStringLiteral("D"), 480, 80, 8, CameriereFabbri},
        {Saletta, 11, QStringLiteral("E"), 120, 300, 12, CameriereFabbri},
        {Saletta, 12, QStringLiteral("C"), 480, 300, 6, CameriereFabbri},
    };
    // A reference to the static list, valid for the rest of the process.
    return tables;
}

// Table 5 of room A: the customer's orders, partly served.
struct Order
{
    // Item code, looked up in the ItemCopy map.
    QString code;
    double quantity;
    // How much of quantity has left the kitchen.
    double served;
};

// Writes the twelve tables, three of them in use, then the orders of the one table in the Ordered
// state. Its key and seated customer go into every order row.
bool insertTavoli(QSqlDatabase &db, const QHash<QString, ItemCopy> &items, QString *error)
{
    using namespace mdlFixedRows;
    const QString today = isoDate(QDate::currentDate());

    // Keyed by table number, not by table key.
    QHash<int, Occupancy> inUse; // by table number
    {
        // A seated table with no customer key (0) and covers only.
        Occupancy seated; // seated without customer, nothing ordered yet
        seated.situation = TableSituation::Occupied;
        seated.covers = 3;
        // Times are kept as text with a dot between hours and minutes.
        seated.since = QStringLiteral("12.45");
        inUse.insert(2, seated);

        Occupancy ordering; // a regular customer, the second course still to come
        ordering.situation = TableSituation::Ordered;
        ordering.customer = ClienteGentili;
        ordering.covers = 4;
        ordering.since = QStringLiteral("12.30");
        inUse.insert(5, ordering);

        Occupancy reserved; // tonight's reservation in room B
        reserved.situation = TableSituation::Reserved;
        reserved.reservedFor = ClienteFerri;
        reserved.reservedCovers = 8;
        // The reservation is always for the day the sample is made.
        reserved.reservedDate = today;
        reserved.reservedFrom = QStringLiteral("20.30");
        reserved.reservedTo = QStringLiteral("23.00");
        inUse.insert(10, reserved);
    }

    QList<QVariantList> rows;
    int id = 0;
    int ordersTable = 0;
    int ordersCustomer = 0;
    for (const Table &t : diningTables()) {
        ++id;
        // Tables without an entry get a default Occupancy, which is free.
        const Occupancy o = inUse.value(t.number);
        // Only table 5 matches, so its key (5, being fifth in the list) and its customer go into
        // the orders.
        if (o.situation == TableSituation::Ordered) {
            ordersTable = id;
            ordersCustomer = o.customer;
        }
        rows << QVariantList{id,
                             t.room,
                             t.number,
                             t.type,
                             t.xPixels * UnitsPerPixel,
                             t.yPixels * UnitsPerPixel,
                             t.seats,
                             int(o.situation),
                             t.waiter,
                             o.customer,
                             o.covers,
                             o.since,
                             o.reservedFor,
                             o.reservedCovers,
                             o.reservedDate.isEmpty() ? QVariant() : QVariant(o.reservedDate),
                             o.reservedFrom,
                             o.reservedTo};
    }
    // Tables first, since the order rows refer to the table key.
    if (!fnInsertRows(
            db, QStringLiteral("tblTavoli"),
            fieldList({"IDTavolo", "iSala", "iNumero", "sTipo", "cxLeft", "cyTop", "iCoperti",
                       "IDSituazione", "IDCameriere", "IDOccupato", "iCopertiOccupato",
                       "tmOccupato", "IDPrenotato", "iCopertiPrenotato", "dtPrenotato",
                       "tmPrenotatoDalle", "tmPrenotatoAlle"}),
            rows, error)) {
        return false;
    }

    // The orders of the table being served. A row is "evaso" when it and every row before it
    // are fully served; the cutlets are still in the kitchen.
    const Order orders[] = {
        {QStringLiteral("SE01"), 4, 4}, {QStringLiteral("PR01"), 2, 2},
        {QStringLiteral("PR02"), 2, 2}, {QStringLiteral("SC01"), 2, 0},
        {QStringLiteral("BE01"), 2, 2}, {QStringLiteral("VI01"), 1, 1},
    };
    QList<QVariantList> orderRows;
    // Running flag: once one row is not fully served, every later row is not evaso either.
    bool allServed = true;
    for (const Order &order : orders) {
        const ItemCopy item = items.value(order.code);
        // Trace: the first three rows are served in full and stay true; the cutlets (2 ordered, 0
        // served) turn it false, so the water and the wine after them are false too though served.
        // A row with nothing served never counts.
        allServed = allServed && order.served == order.quantity && order.served != 0;
        // IDMenu 0 since no set menu is ordered; dTotale is price times quantity, e.g. covers 2.50
        // × 4 = 10.00.
        orderRows << QVariantList{qsizetype(orderRows.size() + 1),
                                  ordersTable,
                                  ordersCustomer,
                                  item.id,
                                  0,
                                  item.code,
                                  item.description,
                                  item.barcode,
                                  item.price,
                                  order.quantity,
                                  order.served,
                                  allServed,
                                  item.price * order.quantity,
                                  item.unit,
                                  item.vat,
                                  QString()};
    }
    return fnInsertRows(db, QStringLiteral("tblOrdinazioni"),
                        fieldList({"IDOrdinazione", "IDTavolo", "IDOccupato", "IDVoceDiMenu",
                                   "IDMenu", "sCodiceInterno", "sDescrizione", "sCodiceABarre",
                                   "dPrezzo", "dQuantita", "dQuantitaEvasa", "bEvaso", "dTotale",
                                   "IDUnitaDiMisura", "IDAliquotaIVA", "sNote"}),
                        orderRows, error);
}

// ---- Agenda -------------------------------------------------------------------------------

bool insertScadenze(QSqlDatabase &db, Lookup &lookup, QString *error)
{
    // A date inDays from today and a notice noticeDays before it.
    struct Entry
    {
        QString type;
        int inDays;
        QString time;
        QString description;
        QString notes;
        int noticeDays;
    };
    // Type descriptions must exist in tblTipiScadenza.
    const Entry entries[] = {
        {QStringLiteral("Consegna Merce"), 2, QStringLiteral("09.00"),
         QStringLiteral("Consegna vini Cantine dei Colli Bolognesi"),
         QStringLiteral("Riordinare Lambrusco e birra artigianale."), 2},
        {QStringLiteral("Prenotazione"), 7, QStringLiteral("20.00"),
         QStringLiteral("Cena aziendale Studio Tecnico Bertelli, 20 coperti"),
         QStringLiteral("Sala B, Menu Tradizione Bolognese."), 3},
        {QStringLiteral("Pagamento"), 10, QStringLiteral("10.00"),
         QStringLiteral("Pagamento fattura Caseificio Val Samoggia"), QString(), 5},
    };

    // Dates are relative to the day the sample is made.
    const QDate today = QDate::currentDate();
    QList<QVariantList> rows;
    for (const Entry &e : entries) {
        const QDate day = today.addDays(e.inDays);
        // IDUtente 0; dtDataAvviso is the date minus the notice, so the delivery in two days with
        // two days' notice is due for notice today; bFatto false.
        rows << QVariantList{qsizetype(rows.size() + 1),
                             0,
                             lookup.tipoScadenza(e.type),
                             isoDate(day),
                             e.time,
                             e.description,
                             e.notes,
                             e.noticeDays,
                             isoDate(day.addDays(-e.noticeDays)),
                             false};
    }
    // A missing type stops the step with nothing inserted.
    if (lookup.failed())
        return false;
    return fnInsertRows(
        db, QStringLiteral("tblScadenze"),
        fieldList({"IDScadenza", "IDUtente", "IDTipoScadenza", "dtData", "sOra", "sDescrizione",
                   "sNote", "iPreavvisoGG", "dtDataAvviso", "bFatto"}),
        rows, error);
}

// ---- Cash ledger --------------------------------------------------------------------------

struct Waiter
{
    // Key of the waiter's person row.
    int id;
    const char *name;
    // Set only for the fourth waiter; both the ledger and the documents skip such a waiter from
    // Monday to Thursday.
    bool weekendsOnly;
};
// Shared by insertMovimentiCassa and DocumentHistory, so both book the same waiters.
constexpr Waiter Waiters[] = {{CameriereRinaldi, "Rinaldi", false},
                              {CameriereMarchetti, "Marchetti", false},
                              {CameriereFabbri, "Fabbri", false},
                              {4, "Benassi", true}};

// The last days are kept as fiscal documents, each with its cash movement, rather than as the
// evening's takings written by hand.
constexpr int DocumentDays = 30;

// Closed on Mondays, two weeks in August and on Christmas Day.
bool openOn(const QDate &day)
{
    // Days 10 to 24 of August, both included.
    const bool holidays = day.month() == 8 && day.day() >= 10 && day.day() <= 24;
    const bool christmas = day.month() == 12 && day.day() == 25;
    // Closed on any Monday, holiday or Christmas Day; any other day is open.
    return day.dayOfWeek() != Qt::Monday && !holidays && !christmas;
}

// How busy an evening is: more in spring and December, quiet in January and in the holiday
// month, half as much again at weekends.
double busyness(const QDate &day)
{
    // Index month − 1, January first.
    constexpr double season[12] = {0.78, 0.84, 0.95, 1.02, 1.08, 1.04,
                                   0.98, 0.72, 1.00, 1.03, 0.94, 1.28};
    // dayOfWeek runs Monday 1 to Sunday 7, so Friday to Sunday get 1.45. Example: a Saturday in
    // December gives 1.28 × 1.45 ≈ 1.86.
    return season[day.month() - 1] * (day.dayOfWeek() >= Qt::Friday ? 1.45 : 1.0);
}

// A fixed sequence of numbers from low to high, so that every demo database holds the same
// figures.
class Noise
{
public:
    // The same seed gives the same sequence, and every call moves it on, so the figures depend on
    // the order of the calls too.
    explicit Noise(quint32 seed)
        : m_seed(seed)
    {}
    // A linear congruential step that wraps modulo 2^32 as unsigned arithmetic does, then maps the
    // state above its low 8 bits into [low, high], both ends included. Example: noise(85, 115)
    // picks one of 31 values.
    int operator()(int low, int high)
    {
        m_seed = m_seed * 1664525u + 1013904223u;
        return low + int((m_seed >> 8) % quint32(high - low + 1));
    }

private:
    quint32 m_seed;
};

// Last year and this year up to yesterday: each waiter's takings of every evening the
// restaurant was open (closed on Mondays, two weeks in August and on Christmas Day), the
// counter's takings without a waiter, and the month's payments to suppliers, rent and bills.
bool insertMovimentiCassa(QSqlDatabase &db, QString *error)
{
    // Day of month, payee key (0 for none), text and amount in cents.
    struct Payment
    {
        int day;
        int supplier; // 0: none
        const char *description;
        qint64 cents;
    };
    // All days are at most 27, so every month gets all seven payments.
    constexpr Payment payments[] = {
        {5, 0, "Affitto locale", 240000},
        {10, 15, "Pagamento fattura Caseificio Val Samoggia", 318000},
        {12, 16, "Pagamento fattura Cantine dei Colli Bolognesi", 262000},
        {15, 0, "Pescheria Brunelli - pesce fresco", 214000},
        {18, 0, "Macelleria Zanardi - carni", 476000},
        {22, 0, "Ortofrutta Mercato Albani", 189000},
        {27, 0, "Bolletta Hera luce, acqua e gas", 86000},
    };
    // A seed of its own, so the ledger's figures do not depend on the documents' draws.
    Noise noise(20240611);

    const QDate today = QDate::currentDate();
    // The ledger starts on the first of January of the year before today's.
    const QDate first(today.year() - 1, 1, 1);
    QList<QVariantList> rows;
    // Appends one cash row with key count + 1; payments go in dare, takings in avere, both given
    // in cents and written in euros; no document, payment type key 1, no note.
    const auto add = [&rows](const QDate &day, const QString &description, int person, int waiter,
                             qint64 dare, qint64 avere) {
        rows << QVariantList{qsizetype(rows.size() + 1),
                             isoDate(day),
                             description,
                             person,
                             waiter,
                             0,
                             1,
                             dare / 100.0,
                             avere / 100.0,
                             QVariant()};
    };
    // Up to yesterday; today has no movements.
    for (QDate day = first; day < today; day = day.addDays(1)) {
        for (const Payment &payment : payments) {
            if (day.day() == payment.day)
                add(day, QString::fromUtf8(payment.description), payment.supplier, 0,
                    payment.cents + noise(-150, 150) * 100, 0);
        }
        // Payments above are booked on every day; takings are skipped on closed days and from the
        // documents' first day on, where each receipt brings its own cash movement.
        if (!openOn(day) || day >= fnDocumentsFrom())
            continue;
        const bool weekend = day.dayOfWeek() >= Qt::Friday;
        const double factor = busyness(day);
        for (const Waiter &waiter : Waiters) {
            if (waiter.weekendsOnly && !weekend)
                continue;
            // Whole fifty cents, as a bill usually comes to.
            const qint64 cents = qint64(52000 * factor * noise(85, 115) / 100 / 50) * 50;
            add(day, QStringLiteral("Incassi del servizio - ") + QString::fromLatin1(waiter.name),
                0, waiter.id, 0, cents);
        }
        // Same scheme to whole ten cents: busyness 1.0 and noise 77 give 6930 cents, 69.30.
        add(day, QStringLiteral("Incassi al banco e asporto"), 0, 0, 0,
            qint64(9000 * factor * noise(70, 130) / 100 / 10) * 10);
    }
    return fnInsertRows(
        db, QStringLiteral("tblMovimentiCassa"),
        fieldList({"IDMovimentoCassa", "dtData", "sDescrizione", "IDAnagrafica", "IDCameriere",
                   "IDDocumentoFiscale", "IDTipoPagamento", "dDare", "dAvere", "sNote"}),
        rows, error);
}

// ---- Fiscal documents ---------------------------------------------------------------------

// The last thirty days' fiscal documents, written as the document save writes them: each
// waiter's receipts of the evening (a few rounded down to the euro), now and then an invoice to
// one of the firms among the customers paid by bank transfer, all definitive, each with its
// rows, its cash movement and the stock movements of its items (the stock levels of the sample
// are the ones left after these sales).
class DocumentHistory
{
public:
    // A seed of its own, so these figures do not move when the ledger's draws change.
    DocumentHistory(QSqlDatabase &db, const QHash<QString, ItemCopy> &items, QString *error)
        : m_db(db)
        , m_error(error)
        , m_noise(20261214)
    {
        // The hash gives no order, so the items are sorted by key: with keys 1 to n, position i is
        // item i + 1.
        m_menu = items.values();
        std::sort(m_menu.begin(), m_menu.end(),
                  [](const ItemCopy &a, const ItemCopy &b) { return a.id < b.id; });
    }

    // Reads the starting keys, makes every document day by day, adds the loads for what was sold,
    // then inserts documents, rows, cash and stock in that order, stopping at the first failure.
    // It must run after the ledger and the items, whose highest keys it continues.
    bool write()
    {
        if (!readStart())
            return false;
        // From DocumentDays days ago up to yesterday, matching where insertMovimentiCassa stopped
        // booking takings.
        for (QDate day = fnDocumentsFrom(); day < QDate::currentDate(); day = day.addDays(1)) {
            if (!openOn(day))
                continue;
            const bool weekend = day.dayOfWeek() >= Qt::Friday;
            for (const Waiter &waiter : Waiters) {
                if (waiter.weekendsOnly && !weekend)
                    continue;
                // Example: an ordinary Tuesday in September, busyness 1.00 and noise 100, gives 7
                // receipts for the waiter; the count is truncated.
                const int bills = int(7 * busyness(day) * m_noise(80, 120) / 100);
                for (int bill = 0; bill < bills; ++bill)
                    addDocument(day, waiter.id, mdlFixedRows::DocumentoScontrino, 0);
            }
            // A business lunch of a firm, invoiced, every few days; now and then a group from
            // abroad or a reception of the town hall.
            if (day.dayOfWeek() == Qt::Wednesday || day.dayOfWeek() == Qt::Friday)
                addDocument(day, CameriereRinaldi, mdlFixedRows::DocumentoFattura,
                            day.dayOfWeek() == Qt::Wednesday ? FirmBertelli : FirmLanterna);
            // Thursdays alternate by ISO week number: even weeks the buyer abroad, odd weeks the
            // town hall.
            if (day.dayOfWeek() == Qt::Thursday)
                addDocument(day, CameriereRinaldi, mdlFixedRows::DocumentoFattura,
                            day.weekNumber() % 2 == 0 ? FirmAbroad : TownHall);
        }
        // After all documents, since it books the totals sold.
        addDeliveries();
        return fnInsertRows(
                   m_db, QStringLiteral("tblDocumentiFiscali"),
                   fieldList({"IDDocumentoFiscale", "IDTipoDocumento", "lNumero", "dtData",
                              "IDIntestatario", "IDTipoPagamento", "dTotaleRighe", "dTotaleIVA",
                              "dSconto", "dImportoDovuto", "bDefinitivo", "sNote", "iCoperti"}),
                   m_documents, m_error) &&
               fnInsertRows(
                   m_db, QStringLiteral("tblRighe"),
                   fieldList({"IDRiga", "IDDocumentoFiscale", "sCodiceInterno", "sDescrizione",
                              "sCodiceABarre", "dPrezzo", "dQuantita", "dTotale", "IDUnitaDiMisura",
                              "IDAliquotaIVA", "IDVoceDiMenu"}),
                   m_rows, m_error) &&
               fnInsertRows(m_db, QStringLiteral("tblMovimentiCassa"),
                            fieldList({"IDMovimentoCassa", "dtData", "sDescrizione", "IDAnagrafica",
                                       "IDCameriere", "IDDocumentoFiscale", "IDTipoPagamento",
                                       "dDare", "dAvere", "sNote"}),
                            m_cash, m_error) &&
               fnInsertRows(
                   m_db, QStringLiteral("tblMovimentiMagazzino"),
                   fieldList({"IDMovimentoMagazzino", "IDVoceDiMenu", "dtData", "iMagazzino",
                              "dQuantitaIN", "dQuantitaOUT", "sDescrizione"}),
                   m_stock, m_error);
    }

private:
    // The keys after those the sample already holds, and the words of the descriptions.
    bool readStart()
    {
        // One query for the highest cash and stock keys (0 when a table is empty) and the percent
        // of the first item's rate. Every item shares FoodVat's rate, so that one percent serves
        // every document.
        QSqlQuery query(m_db);
        query.prepare(QStringLiteral(
            "SELECT (SELECT COALESCE(MAX(IDMovimentoCassa), 0) FROM tblMovimentiCassa), (SELECT "
            "COALESCE(MAX(IDMovimentoMagazzino), 0) FROM tblMovimentiMagazzino), (SELECT "
            "dPercentuale FROM tblAliquoteIVA WHERE IDAliquotaIVA = ?)"));
        // value(0) gives a default item, rate key 0, if the menu is empty.
        query.addBindValue(m_menu.value(0).vat);
        const bool read = query.exec() && query.next();
        // Document type names, used in the stock and cash descriptions.
        QSqlQuery types(m_db);
        if (!read || !types.exec(QStringLiteral(
                         "SELECT IDTipoDocumento, sDescrizione FROM tblTipiDocumento"))) {
            if (m_error)
                *m_error = QStringLiteral("tblDocumentiFiscali: ") + query.lastError().text();
            return false;
        }
        // The next keys follow on from those insertMovimentiCassa and insertVociDiMenu wrote.
        m_nextCash = query.value(0).toLongLong() + 1;
        m_nextStock = query.value(1).toLongLong() + 1;
        m_rate = query.value(2).toDouble();
        while (types.next())
            m_typeNames.insert(types.value(0).toInt(), types.value(1).toString());
        return true;
    }

    // Makes one definitive document with random rows, plus one stock movement out of warehouse 1
    // per row and one cash movement for the amount due.
    void addDocument(const QDate &day, int waiter, int type, int holder)
    {
        // Document keys 1, 2, ... in the order made.
        const qint64 key = qint64(m_documents.size()) + 1;
        // Numbering per type and year: the entry starts at 0 and is raised first, so the first
        // document of a type in a year is number 1, and a range over New Year starts again at 1.
        qint64 &number = m_numbers[qMakePair(type, day.year())];
        ++number;
        // Invoices serve 4 to 8 covers, receipts 1 to 5.
        const int covers = type == mdlFixedRows::DocumentoFattura ? m_noise(4, 8) : m_noise(1, 5);
        // Each cover takes a course or two, and something to drink now and then.
        QMap<int, int> quantities; // by position in the menu
        // Each cover takes 1 to 3 random items; the QMap merges repeats and orders rows by menu
        // position. Example: picks 7, 3, 7 give two rows, position 3 once and position 7 twice.
        for (int cover = 0; cover < covers; ++cover) {
            for (int course = m_noise(1, 3); course > 0; --course)
                ++quantities[m_noise(0, int(m_menu.size()) - 1)];
        }
        Money gross;
        const QString typeName = m_typeNames.value(type);
        // E.g. "[<type name> n.3] Scarico n. " followed by the row's quantity.
        const QString reference = QStringLiteral("[%1 n.%2] Scarico n. ").arg(typeName).arg(number);
        for (auto it = quantities.cbegin(); it != quantities.cend(); ++it) {
            const ItemCopy &item = m_menu.at(it.key());
            const Money price = Money::fromStored(item.price);
            const Money total = price.times(double(it.value()));
            gross += total;
            m_rows << QVariantList{qsizetype(m_rows.size() + 1),
                                   key,
                                   item.code,
                                   item.description,
                                   item.barcode,
                                   price.toStored(),
                                   double(it.value()),
                                   total.toStored(),
                                   item.unit,
                                   item.vat,
                                   item.id};
            // Totals per item, which addDeliveries loads back in.
            m_sold[item.id] += it.value();
            // Sales leave warehouse 1.
            m_stock << QVariantList{m_nextStock++,
                                    item.id,
                                    isoDate(day),
                                    1,
                                    0.0,
                                    double(it.value()),
                                    QString(reference + QString::number(it.value()))};
        }
        // A few bills are rounded down to the euro; the VAT stays on the rows.
        const Money discount = type == mdlFixedRows::DocumentoScontrino && m_noise(0, 3) == 0
                                   ? Money::fromCents(gross.cents() % 100)
                                   : Money();
        // The document's gross split at m_rate: net goes to dTotaleRighe, the rest to dTotaleIVA.
        const Money net = Money::netOf(gross, m_rate);
        const Money due = gross - discount;
        // Invoices are paid by bank transfer; receipts draw a payment type.
        const int payment =
            type == mdlFixedRows::DocumentoFattura ? PaymentBankTransfer : receiptPayment();
        // bDefinitivo 1; the covers drawn above go into iCoperti.
        m_documents << QVariantList{key,
                                    type,
                                    number,
                                    isoDate(day),
                                    holder,
                                    payment,
                                    net.toStored(),
                                    (gross - net).toStored(),
                                    discount.toStored(),
                                    due.toStored(),
                                    1,
                                    QString(),
                                    covers};
        // The cash movement carries the document key, the holder and the waiter, with the amount
        // due in avere.
        m_cash << QVariantList{m_nextCash++,
                               isoDate(day),
                               QStringLiteral("%1 n. %2 [%3]")
                                   .arg(typeName)
                                   .arg(number)
                                   .arg(day.toString(QStringLiteral("dd/MM/yyyy"))),
                               holder,
                               waiter,
                               key,
                               payment,
                               0.0,
                               due.toStored(),
                               QVariant()};
    }

    // What was sold came in the day before the documents start, so that each item's stock stays
    // the sum of its movements.
    void addDeliveries()
    {
        // The day before the first document, so the loads come before every sale.
        const QString day = isoDate(fnDocumentsFrom().addDays(-1));
        // One load per item sold, equal to its total sales, into warehouse 1: loads and sales
        // cancel, and the movements still add up to the stock stored on each item.
        for (auto it = m_sold.cbegin(); it != m_sold.cend(); ++it)
            m_stock << QVariantList{
                m_nextStock++,
                it.key(),
                day,
                1,
                double(it.value()),
                0.0,
                QString(QStringLiteral("[Magazzino 1] Carico n. ") + QString::number(it.value()))};
    }

    // Cash most often, then cards.
    int receiptPayment()
    {
        // Draws 1 to 11 are cash (55%), 12 to 17 card (30%), 18 to 20 debit (15%).
        const int draw = m_noise(1, 20);
        return draw <= 11   ? mdlFixedRows::PagamentoContanti
               : draw <= 17 ? PaymentCard
                            : PaymentDebit;
    }
    // Payment type keys written into IDTipoPagamento, next to mdlFixedRows::PagamentoContanti.
    static constexpr int PaymentDebit = 2;
    static constexpr int PaymentCard = 3;
    static constexpr int PaymentBankTransfer = 5;

    QSqlDatabase &m_db;
    QString *m_error;
    // Used for every draw of addDocument and receiptPayment in call order.
    Noise m_noise;
    // Sorted by key, so a drawn position picks the item with key position + 1.
    QList<ItemCopy> m_menu;
    QHash<int, QString> m_typeNames;
    // Last number per (document type, year).
    QHash<QPair<int, int>, qint64> m_numbers;
    // Percent read by readStart; net and VAT are split at it.
    double m_rate = 0;
    qint64 m_nextCash = 1;
    qint64 m_nextStock = 1;
    QList<QVariantList> m_documents;
    QList<QVariantList> m_rows;
    QList<QVariantList> m_cash;
    QList<QVariantList> m_stock;
    // Ordered by item key, so the loads come out in key order.
    QMap<int, qint64> m_sold; // by menu item
};

// The counter of each document type and year at the highest number the sample holds for them,
// so that the next document of the sample's types follows on from its documents.
bool insertProgressivi(QSqlDatabase &db, QString *error)
{
    // One INSERT ... SELECT: documents grouped by type and by the first four characters of their
    // ISO date, the year, each giving its highest number. Example: receipts spread over two years
    // give two counter rows. Runs after DocumentHistory so those documents exist.
    QSqlQuery query(db);
    if (query.exec(QStringLiteral("INSERT INTO ") + mdlSchema::CounterTable +
                   QStringLiteral(" (IDTipoDocumento, iAnno, lNumero) SELECT IDTipoDocumento, "
                                  "CAST(substr(dtData, 1, 4) AS INTEGER), MAX(lNumero) FROM "
                                  "tblDocumentiFiscali WHERE dtData IS NOT NULL GROUP BY "
                                  "IDTipoDocumento, substr(dtData, 1, 4)")))
        return true;
    // error may be null here as in every step.
    if (error)
        *error = mdlSchema::CounterTable + QStringLiteral(": ") + query.lastError().text();
    return false;
}

// The sample restaurant charges its covers with the item "Coperto".
// What the electronic invoices need: the company's tax data, and where each firm's invoices go.
bool insertInvoiceData(QSqlDatabase &db, QString *error)
{
    // No WHERE, so every row of tblAzienda gets this address and tax data.
    QSqlQuery company(db);
    company.prepare(QStringLiteral(
        "UPDATE tblAzienda SET sIndirizzo = ?, sCap = ?, sCitta = ?, sProvincia = ?, "
        "sPartitaIVA = ?, sCodiceFiscale = ?, sRegimeFiscale = ?, sREAUfficio = ?, sREANumero = "
        "?"));
    // Nine values bound in the order of the placeholders.
    for (const char *value : {"Via dell'Indipendenza 12", "40121", "Bologna", "BO", "08887776667",
                              "08887776667", "RF01", "BO", "512345"})
        company.addBindValue(QString::fromUtf8(value));
    if (!company.exec()) {
        if (error)
            *error = QStringLiteral("tblAzienda: ") + company.lastError().text();
        return false;
    }
    // Per firm: tax code, recipient code, certified mail and country; an empty entry is stored as
    // empty text.
    const struct
    {
        int person;
        const char *taxCode, *recipientCode, *pec, *country;
    } buyers[] = {
        {FirmBertelli, "01234567897", "M5UXCR1", "", "IT"},
        {FirmLanterna, "02345678904", "", "circolo.lanterna@pec.example.com", "IT"},
        {FirmAbroad, "", "", "", "DE"},
        {TownHall, "01232710374", "UFABCD", "", "IT"},
    };
    QSqlQuery person(db);
    // One prepared statement run once per buyer.
    person.prepare(QStringLiteral("UPDATE tblAnagrafiche SET sCodiceFiscale = ?, "
                                  "sCodiceDestinatario = ?, sPEC = ?, sPaese = ? WHERE "
                                  "IDAnagrafica = ?"));
    for (const auto &buyer : buyers) {
        // Bound in placeholder order, with the person key last for the WHERE.
        for (const char *value : {buyer.taxCode, buyer.recipientCode, buyer.pec, buyer.country})
            person.addBindValue(QString::fromLatin1(value));
        person.addBindValue(buyer.person);
        // Stops at the first failed update; earlier ones stay written.
        if (!person.exec()) {
            if (error)
                *error = QStringLiteral("tblAnagrafiche: ") + person.lastError().text();
            return false;
        }
    }
    return true;
}

// Sets the cover item to the key of SE01 and turns cover charging on, for every row of tblAzienda.
// If SE01 were missing from the map, the key written would be 0.
bool chargeCovers(QSqlDatabase &db, const QHash<QString, ItemCopy> &items, QString *error)
{
    QSqlQuery update(db);
    update.prepare(QStringLiteral("UPDATE tblAzienda SET IDVoceCoperto = ?, bAddebitaCoperto = 1"));
    update.addBindValue(items.value(QStringLiteral("SE01")).id);
    if (update.exec())
        return true;
    // Only the database's text, with no table name before it.
    if (error)
        *error = update.lastError().text();
    return false;
}

} // namespace

// DocumentDays days before today: the ledger books takings only before it, the documents start on
// it, and the sold goods are loaded the day before.
QDate fnDocumentsFrom()
{
    return QDate::currentDate().addDays(-DocumentDays);
}

// One Lookup serves every step, so its cache and its failed flag carry over, and error keeps the
// message of the step that failed. The items map is empty until insertVociDiMenu fills it, so that
// step must precede set menus, tables, documents and covers.
bool fnInsertDemoRestaurant(QSqlDatabase &db, QString *error)
{
    Lookup lookup(db, error);
    QHash<QString, ItemCopy> items;
    return insertAnagrafiche(db, lookup, error) && insertInvoiceData(db, error) &&
           insertVociDiMenu(db, lookup, &items, error) && insertMenu(db, items, error) &&
           insertTavoli(db, items, error) && insertScadenze(db, lookup, error) &&
           insertMovimentiCassa(db, error) && DocumentHistory(db, items, error).write() &&
           insertProgressivi(db, error) && chargeCovers(db, items, error);
}

} // namespace mdlDemoData
