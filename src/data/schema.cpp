#include "schema.h"

#include "fixedrows.h"
#include "sqldialect.h"

const FieldDef *TableDef::field(const QString &name) const
{
    for (const FieldDef &f : fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

namespace {

// A field of the main database: its type follows from the prefix of its name.
FieldDef f(const char *name, int size = 0)
{
    const QString n = QString::fromLatin1(name);
    FieldType type = FieldType::Text;
    if (n.startsWith(QLatin1String("ID")) || n.startsWith(QLatin1Char('l')))
        type = FieldType::Long;
    else if (n.startsWith(QLatin1String("dt")))
        type = FieldType::Date;
    else if (n.startsWith(QLatin1Char('d')))
        type = FieldType::Double;
    else if (n.startsWith(QLatin1Char('i')))
        type = FieldType::Integer;
    else if (n.startsWith(QLatin1Char('b')))
        type = FieldType::Boolean;
    else if (n.startsWith(QLatin1String("cx")) || n.startsWith(QLatin1String("cy")))
        type = FieldType::Single;
    return FieldDef{n, type, size};
}

// A field whose name carries no type prefix (the print database).
FieldDef p(const char *name, FieldType type)
{
    return FieldDef{QString::fromLatin1(name), type, 0};
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *n : list)
        out << QString::fromLatin1(n);
    return out;
}

TableDef table(const char *name, QList<FieldDef> fields,
               std::initializer_list<const char *> indexed = {}, bool hasKey = true)
{
    TableDef t;
    t.name = QString::fromLatin1(name);
    t.fields = std::move(fields);
    t.indexedFields = names(indexed);
    t.hasKey = hasKey;
    return t;
}

TableDef sorted(TableDef t, std::initializer_list<const char *> sortedFields,
                std::initializer_list<const char *> listOrder = {})
{
    t.sortedFields = names(sortedFields);
    t.listOrder = names(listOrder);
    return t;
}

// A table whose lists sort by its description, with the sort column a later layout gave it.
TableDef sortedByDescription(TableDef t)
{
    t.sortedFields = {QStringLiteral("sDescrizione")};
    t.sortedSince = mdlSchema::DescriptionSortVersion;
    return t;
}

// Entry limits shared by several tables.
constexpr int CodeSize = 10;         // internal codes
constexpr int BarcodeSize = 13;      // bar codes
constexpr int RowTextSize = 50;      // descriptions of menu items and of rows copied from them
constexpr int NameSize = 60;         // surname / company name, first name
constexpr int NotesSize = 255;       // notes
constexpr int LookupNameSize = 30;   // names in the small lookup tables
constexpr int TimeSize = 5;          // hh.mm
constexpr int CredentialSize = 10;   // user name and password
constexpr int DestinationSize = 100; // a printer's name or network address
constexpr int PrintersVersion = 10;  // the layout of the departments and the outbox
constexpr int InvoiceVersion = 12;   // the layout of the electronic invoices' data

// A field added by the layout of the electronic invoices.
FieldDef invoiceField(const char *name, int size = 0, const char *defaultText = "")
{
    FieldDef field = f(name, size);
    field.since = InvoiceVersion;
    field.defaultText = QString::fromLatin1(defaultText);
    return field;
}

// Company and person data, the same in the registry and in the company row.
QList<FieldDef> personFields()
{
    return {f("sIndirizzo", 50), f("sCitta", 30),   f("sCap", 5),       f("sProvincia", 30),
            f("sRegione", 30),   f("sNazione", 30), f("sTelefono", 30), f("sTelefax", 30),
            f("sCellulare", 30), f("sEMail", 70),   f("sSitoWeb", 100)};
}

// The copy of a menu item that order, set-menu and document rows carry.
QList<FieldDef> rowFields()
{
    return {f("sCodiceInterno", CodeSize), f("sDescrizione", RowTextSize),
            f("sCodiceABarre", BarcodeSize)};
}

// The day's closes: one row per close with its period and main totals. A period is closed once
// (its first and last day each in one close only) and every close has its own number.
TableDef closeTable()
{
    TableDef closes =
        table("tblChiusure",
              {f("IDChiusura"), f("lNumero"), f("dtDal"), f("dtAl"), f("sMomento"),
               f("dFondoCassa"), f("dContantiAttesi"), f("dContato"), f("bContato"), f("dIncasso"),
               f("dImponibile"), f("dIVA"), f("dSconti"), f("lCoperti")},
              {"dtAl"});
    closes.since = 9;
    for (const char *unique : {"lNumero", "dtDal", "dtAl"})
        closes.uniqueIndexes << UniqueIndex{QStringLiteral("idx_tblChiusure_unique_") +
                                                QString::fromLatin1(unique),
                                            names({unique}), QString(), 9};
    return closes;
}

// The figures of a close, one row each, in the order they were worked out.
TableDef closeLineTable()
{
    TableDef lines =
        table("tblChiusureVoci",
              {f("IDChiusuraVoce"), f("IDChiusura"), f("iSezione"), f("lChiave"), f("sDescrizione"),
               f("sDettaglio"), f("lConteggio"), f("lPrimo"), f("lUltimo"), f("dAliquota"),
               f("dImporto"), f("dImportoUscita"), f("dtData")},
              {"IDChiusura"});
    lines.since = 9;
    return lines;
}

QList<TableDef> buildMainTables()
{
    QList<TableDef> t;

    // A rate without VAT says why (its nature, "N2.1", "N4" ...).
    t << sortedByDescription(table(
        "tblAliquoteIVA", {f("IDAliquotaIVA"), f("sDescrizione", LookupNameSize), f("dPercentuale"),
                           f("sNote", NotesSize), invoiceField("sNatura", 4)}));

    {
        QList<FieldDef> fields = {f("IDAnagrafica"),         f("sCodiceInterno", CodeSize),
                                  f("IDCategoria"),          f("IDTitolo"),
                                  f("sCognomeRS", NameSize), f("sNome", NameSize)};
        fields << personFields();
        fields << f("sSesso") << f("dtDataDiNascita") << f("sLuogoDiNascita", 30)
               << f("bNascitaEstero") << f("sCodiceFiscale", 16) << f("sPartitaIVA", 24)
               << f("sCCIAA", 10) << f("sRegistroIVA", 10) << f("sNote", NotesSize);
        // Where a person's electronic invoices go: the recipient code of its exchange channel,
        // or its certified mail address; and its country (ISO 3166, two letters).
        fields << invoiceField("sCodiceDestinatario", 7) << invoiceField("sPEC", 100)
               << invoiceField("sPaese", 2, "IT");
        t << sorted(table("tblAnagrafiche", fields,
                          {"sCodiceInterno", "IDCategoria", "sCognomeRS", "sNome"}),
                    {"sCognomeRS", "sNome", "sCodiceInterno"}, {"sCognomeRS", "sNome"});
        t.last().listFilters = names({"IDCategoria"});
    }

    {
        QList<FieldDef> fields = {f("IDAzienda"), f("sCognomeRS", NameSize), f("sNome", NameSize)};
        fields << personFields();
        fields << f("sCodiceFiscale", 16) << f("sPartitaIVA", 24) << f("sCCIAA", 10)
               << f("sRegistroIVA", 10) << f("sUsername", CredentialSize)
               << f("sPassword", CredentialSize) << f("sConferma", CredentialSize)
               << f("bAutoLogin");
        // The cover charge every terminal bills alike: the menu item of a cover and whether
        // the bill of a table charges it.
        FieldDef coverItem = f("IDVoceCoperto");
        coverItem.since = 11;
        FieldDef coverCharged = f("bAddebitaCoperto");
        coverCharged.since = 11;
        fields << coverItem << coverCharged;
        // The tax regime ("RF01"), the office and number of the REA register, and the last
        // progressive given to an electronic invoice's file (never given twice).
        fields << invoiceField("sRegimeFiscale", 4) << invoiceField("sREAUfficio", 2)
               << invoiceField("sREANumero", 20) << invoiceField("lProgressivoInvio");
        t << table("tblAzienda", fields);
    }

    t << sortedByDescription(table("tblCategorie", {f("IDCategoria"), f("sDescrizione")}));

    {
        // The printing department whose printer gets the class's orders; 0: the default one.
        FieldDef department = f("IDReparto");
        department.since = PrintersVersion;
        t << sortedByDescription(
            table("tblClassi", {f("IDClasse"), f("sDescrizione", LookupNameSize), f("bLocked"),
                                f("sNote", NotesSize), department}));
    }

    // The outbox of the tickets printed because of a write (the kitchen's orders): written with
    // it, sent afterwards by a spooler. A ticket waits (iStato 0) until a printer took it (1) or
    // someone cancels it (2); the terminal sending it claims it first (sPresaDa, tmPresa), and
    // a failed attempt sets when to try again. Times are ISO text in UTC.
    {
        TableDef outbox =
            table("tblComande",
                  {f("IDComanda"), f("IDTavolo"), f("IDReparto"), f("sReparto", LookupNameSize),
                   f("sDestinazione", DestinationSize), f("sContenuto"), f("sOpzioni"),
                   f("tmCreata"), f("iStato"), f("iTentativi"), f("iErrore"), f("sErrore"),
                   f("tmProssimo"), f("sPresaDa"), f("tmPresa"), f("tmStampata")},
                  {"IDTavolo"});
        outbox.since = PrintersVersion;
        outbox.compoundIndexes = {names({"iStato", "tmProssimo"})};
        t << outbox;
    }

    // Municipalities carry no key of their own: they are looked up by name only.
    t << sorted(
        table("tblComuni",
              {f("sComune"), f("sCap"), f("sProvincia"), f("sRegione"), f("sCodiceCatastale", 4)},
              {"sComune"}, false),
        {"sComune"});

    t << table("tblDestinatari", {f("IDDestinatario"), f("IDEMail"), f("IDAnagrafica")},
               {"IDEMail"});

    TableDef documents =
        table("tblDocumentiFiscali",
              {f("IDDocumentoFiscale"), f("IDTipoDocumento"), f("lNumero"), f("dtData"),
               f("IDIntestatario"), f("IDTipoPagamento"), f("dTotaleRighe"), f("dTotaleIVA"),
               f("dSconto"), f("dImportoDovuto"), f("bDefinitivo"), f("sNote", NotesSize)},
              {"lNumero", "dtData"});
    {
        FieldDef oldDuplicate = f("bNumeroDoppio");
        oldDuplicate.since = 8;
        documents.fields << oldDuplicate;
        // The covers a table's bill served, for the takings per cover of the day's close.
        FieldDef covers = f("iCoperti");
        covers.since = 9;
        documents.fields << covers;
        // The progressive of the document's electronic invoice: the same file every export.
        documents.fields << invoiceField("lProgressivoInvio");
        // Dates are ISO text: their first four characters are the year.
        documents.uniqueIndexes = {{mdlSchema::NumberIndex,
                                    names({"IDTipoDocumento", "substr(dtData, 1, 4)", "lNumero"}),
                                    oldDuplicate.name, 8}};
    }
    // The highest number of a type in a year, a type's documents of a year and every document,
    // by date and number, are read from these indexes without sorting.
    documents.compoundIndexes = {names({"IDTipoDocumento", "dtData", "lNumero"}),
                                 names({"dtData", "lNumero"})};
    // The definitive documents of a period with what the close sums of them, from the index.
    documents.laterIndexes = {
        {names({"dtData", "bDefinitivo", "IDTipoDocumento", "lNumero", "dSconto", "iCoperti"}), 9}};
    t << documents;

    t << closeTable();
    t << closeLineTable();

    t << table("tblEMail",
               {f("IDEMail"), f("dtData"), f("sOggetto", 255), f("sCorpo"), f("sAllegato", 255)},
               {"dtData"});

    t << sorted(
        table("tblMenu",
              {f("IDMenu"), f("sDescrizione", LookupNameSize), f("sCodiceInterno", CodeSize),
               f("sCodiceABarre", BarcodeSize), f("dPrezzo"), f("sNote", NotesSize)},
              {"sDescrizione", "sCodiceInterno", "sCodiceABarre"}),
        {"sDescrizione", "sCodiceInterno", "sCodiceABarre"});

    t << sortedByDescription(
        table("tblMovimentiCassa",
              {f("IDMovimentoCassa"), f("dtData"), f("sDescrizione", 100), f("IDAnagrafica"),
               f("IDCameriere"), f("IDDocumentoFiscale"), f("IDTipoPagamento"), f("dDare"),
               f("dAvere"), f("sNote", NotesSize)},
              {"dtData", "IDDocumentoFiscale"}));
    // The movements of a period with what the close sums of them, from the index, in the order
    // the close groups them by (day, payment type, waiter). Layout 9 had the same fields with
    // the document before the waiter (MovementSumsIndexBefore14). The cash book's days in its
    // order (date, then description), read from the index.
    t.last().laterIndexes = {
        {names(
             {"dtData", "IDTipoPagamento", "IDCameriere", "IDDocumentoFiscale", "dAvere", "dDare"}),
         14},
        {names({"dtData", "sDescrizione_sort"}), mdlSchema::DescriptionSortVersion}};

    t << table("tblMovimentiMagazzino",
               {f("IDMovimentoMagazzino"), f("IDVoceDiMenu"), f("dtData"), f("iMagazzino"),
                f("dQuantitaIN"), f("dQuantitaOUT"), f("sDescrizione")},
               {"IDVoceDiMenu", "dtData"});

    {
        QList<FieldDef> fields = {f("IDOrdinazione"), f("IDTavolo"), f("IDOccupato"),
                                  f("IDVoceDiMenu"), f("IDMenu")};
        fields << rowFields();
        fields << f("dPrezzo") << f("dQuantita") << f("dQuantitaEvasa") << f("bEvaso")
               << f("dTotale") << f("IDUnitaDiMisura") << f("IDAliquotaIVA") << f("sNote");
        // What the last kitchen ticket said of the row.
        FieldDef sent = f("dQuantitaInviata");
        sent.since = 5;
        fields << sent;
        // How much of the row bills have taken, so that a table is billed in parts and never
        // twice; and the row's place in the table's list, which keeps it where it was taken
        // while rows are updated in place and new ones take whatever keys are free.
        FieldDef billed = f("dQuantitaFatturata");
        billed.since = 8;
        FieldDef position = f("iPosizione");
        position.since = 8;
        fields << billed << position;
        t << table("tblOrdinazioni", fields, {"IDTavolo"});
    }

    {
        QList<FieldDef> fields = {f("IDRiga"), f("IDDocumentoFiscale")};
        fields << rowFields();
        fields << f("dPrezzo") << f("dQuantita") << f("dTotale") << f("IDUnitaDiMisura")
               << f("IDAliquotaIVA");
        // The menu item the row was made from, so that a document made definitive after it was
        // stored moves the stock of its items; 0 for a free-text row.
        FieldDef item = f("IDVoceDiMenu");
        item.since = 7;
        fields << item;
        t << table("tblRighe", fields, {"IDDocumentoFiscale"});
        // A document's rows by rate with their totals, from the index.
        t.last().laterIndexes = {{names({"IDDocumentoFiscale", "IDAliquotaIVA", "dTotale"}), 9}};
    }

    {
        TableDef counters =
            table("tblProgressivi", {f("IDTipoDocumento"), f("iAnno"), f("lNumero")}, {}, false);
        counters.since = 8;
        counters.uniqueIndexes = {{QStringLiteral("idx_tblProgressivi_IDTipoDocumento_iAnno"),
                                   names({"IDTipoDocumento", "iAnno"}), QString(), 8}};
        t << counters;
    }

    // The printing departments (kitchen, bar, pizza oven): where their tickets go and how their
    // printer is driven. 0 in the width and code page means the usual ones.
    {
        TableDef departments =
            table("tblReparti", {f("IDReparto"), f("sDescrizione", LookupNameSize),
                                 f("sDestinazione", DestinationSize), f("iLarghezza"),
                                 f("iCodePage"), f("bSenzaTaglio"), f("bCicalino"),
                                 f("bSenzaStato"), f("bPredefinito"), f("sNote", NotesSize)});
        departments.since = PrintersVersion;
        t << departments;
    }

    t << sortedByDescription(
        table("tblScadenze",
              {f("IDScadenza"), f("IDUtente"), f("IDTipoScadenza"), f("dtData"),
               f("sOra", TimeSize), f("sDescrizione", 80), f("sNote", NotesSize), f("iPreavvisoGG"),
               f("dtDataAvviso"), f("bFatto")},
              {"dtData", "dtDataAvviso"}));

    t << sortedByDescription(table("tblSituazioni", {f("IDSituazione"), f("sDescrizione")}));

    t << table("tblTavoli",
               {f("IDTavolo"), f("iSala"), f("iNumero"), f("sTipo", 5), f("cxLeft"), f("cyTop"),
                f("iCoperti"), f("IDSituazione"), f("IDCameriere"), f("IDOccupato"),
                f("iCopertiOccupato"), f("tmOccupato", TimeSize), f("IDPrenotato"),
                f("iCopertiPrenotato"), f("dtPrenotato"), f("tmPrenotatoDalle", TimeSize),
                f("tmPrenotatoAlle", TimeSize)},
               {"iSala"});

    t << sortedByDescription(table("tblTipiDocumento", {f("IDTipoDocumento"), f("sDescrizione")}));
    // The method of payment ("MP01" cash, "MP05" transfer ...) the electronic invoices name.
    t << sortedByDescription(table("tblTipiPagamento", {f("IDTipoPagamento"), f("sDescrizione"),
                                                        invoiceField("sModalitaPagamento", 4)}));
    t << sortedByDescription(table("tblTipiScadenza", {f("IDTipoScadenza"), f("sDescrizione")}));

    t << sortedByDescription(table(
        "tblTitoli", {f("IDTitolo"), f("sDescrizione", LookupNameSize), f("sNote", NotesSize)}));

    t << sortedByDescription(
        table("tblUnitaDiMisura", {f("IDUnitaDiMisura"), f("sDescrizione", LookupNameSize),
                                   f("sAbbreviazione", 2), f("sNote", NotesSize)}));

    {
        QList<FieldDef> fields = {f("IDVoceAssociata"), f("IDMenu"), f("IDVoceDiMenu")};
        fields << rowFields();
        fields << f("dPrezzo") << f("dQuantita") << f("dTotale") << f("IDUnitaDiMisura")
               << f("IDAliquotaIVA");
        t << table("tblVociAssociate", fields, {"IDMenu"});
    }

    t << sorted(
        table("tblVociDiMenu",
              {f("IDVoceDiMenu"), f("sDescrizione", RowTextSize), f("sCodiceInterno", CodeSize),
               f("sCodiceABarre", BarcodeSize), f("IDClasse"), f("sIngredienti", 255), f("dPrezzo"),
               f("sImmagine", 255), f("IDAliquotaIVA"), f("IDUnitaDiMisura"), f("dScorta1"),
               f("dScorta2"), f("dScorta3"), f("dMinima")},
              {"sDescrizione", "sCodiceInterno", "sCodiceABarre", "IDClasse"}),
        {"sDescrizione", "sCodiceInterno", "sCodiceABarre"});

    return t;
}

// The print tables are emptied and refilled for every printout. Their "ID" is not unique (the
// lines of a document loaded from the database all print with ID 0), so they have no key.
QList<TableDef> buildPrintTables()
{
    constexpr FieldType L = FieldType::Long;
    constexpr FieldType S = FieldType::Text;
    constexpr FieldType D = FieldType::Double;
    constexpr FieldType T = FieldType::Date;

    QList<TableDef> t;

    t << table("tblAzienda",
               {p("ID", L),           p("ApellidosRS", S), p("Nombre", S),      p("Direccion", S),
                p("Ciudad", S),       p("CP", S),          p("Provincia", S),   p("Telefono", S),
                p("Telefax", S),      p("Movil", S),       p("EMail", S),       p("SitioWeb", S),
                p("NIF", S),          p("CIF", S),         p("RegistroIVA", S), p("AppTitle", S),
                p("AppCopyright", S), p("numField1", D),   p("numField2", D),   p("numField3", D),
                p("numField4", D),    p("numField5", D),   p("numField6", D),   p("strField1", S),
                p("strField2", S),    p("strField3", S),   p("strField4", S),   p("strField5", S),
                p("strField6", S),    p("dtField1", T),    p("dtField2", T),    p("dtField3", T),
                p("dtField4", T),     p("dtField5", T),    p("dtField6", T),    p("nPagine", L)},
               {}, false);

    t << table("tblDocumentiFiscali",
               {p("ID", L),          p("Codigo", L),        p("TipoDeDocumento", S),
                p("Numero", L),      p("Fecha", T),         p("TotalLineas", D),
                p("TotalIVA", D),    p("Descuento", D),     p("ImporteAPagar", D),
                p("FormaDePago", S), p("CodigoTitular", S), p("ApellidosRS", S),
                p("Nombre", S),      p("Direccion", S),     p("Ciudad", S),
                p("CP", S),          p("Provincia", S),     p("NIF", S),
                p("CIF", S),         p("Notas", S)},
               {}, false);

    t << table("tblVociDiMenu",
               {p("ID", L),
                p("Codigo", L),
                p("CodigoInterno", S),
                p("CodigoDeBarras", S),
                p("Descripcion", S),
                p("Clase", S),
                p("UnidadDeMedida", S),
                p("TipoIVA", D),
                p("Precio", D),
                p("Ingredientes", S),
                p("Existencias1", D),
                p("Existencias2", D),
                p("Existencias3", D),
                p("Minimas", D),
                p("Situacion", D),
                p("Imagen", S),
                p("Fecha", T),
                p("Cantidad", D),
                p("Total", D),
                p("Notas", S),
                p("CantidadDespachada", D)},
               {}, false);

    t << table("tblMovimentiCassa",
               {p("ID", L), p("Codigo", L), p("Fecha", T), p("Datos", S), p("Camarero", S),
                p("FormaDePago", S), p("Descripcion", S), p("Debe", D), p("Haber", D),
                p("Notas", S)},
               {}, false);

    t << table("tblAnagrafiche",
               {p("ID", L),
                p("Codigo", L),
                p("CodigoInterno", S),
                p("Titulo", S),
                p("Categoria", S),
                p("ApellidosRS", S),
                p("Nombre", S),
                p("Direccion", S),
                p("Ciudad", S),
                p("CP", S),
                p("Provincia", S),
                p("ComunidadAutonoma", S),
                p("Telefono", S),
                p("Telefax", S),
                p("Movil", S),
                p("EMail", S),
                p("SitioWeb", S),
                p("Sexo", S),
                p("FechaDeNacimiento", T),
                p("LugarDeNacimiento", S),
                p("NIF", S),
                p("CIF", S),
                p("RegistroIVA", S),
                p("Notas", S)},
               {}, false);

    t << table("tblScadenze",
               {p("ID", L), p("TipoPlazo", S), p("Fecha", T), p("Hora", S), p("Descripcion", S),
                p("Notas", S)},
               {}, false);

    t << table("tblAliquoteIVA",
               {p("ID", L), p("Codigo", L), p("Descripcion", S), p("Porcentaje", D)}, {}, false);
    t << table("tblUnitaDiMisura",
               {p("ID", L), p("Codigo", L), p("Descripcion", S), p("Abreviacion", S)}, {}, false);
    t << table("tblClassi", {p("ID", L), p("Codigo", L), p("Descripcion", S)}, {}, false);
    t << table("tblTitoli", {p("ID", L), p("Codigo", L), p("Descripcion", S)}, {}, false);

    return t;
}

// Column type and default of one field. Whole numbers may not be NULL, so that every reader
// finds 0 in a field nobody wrote; text stays nullable because the start-up tells a blank row
// left by an interrupted insertion (NULL) from a row whose text is empty.
QString columnDefinition(const FieldDef &field, const SqlDialect &dialect)
{
    switch (field.type) {
    case FieldType::Long:
        return dialect.wholeNumberType() + QStringLiteral(" NOT NULL DEFAULT 0");
    case FieldType::Integer:
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case FieldType::Text:
        // Defaults are fixed texts of the code, never typed by anyone.
        return QStringLiteral("TEXT DEFAULT '") + field.defaultText + QLatin1Char('\'');
    case FieldType::Double:
        return QStringLiteral("DOUBLE PRECISION DEFAULT 0");
    case FieldType::Single:
        return QStringLiteral("REAL DEFAULT 0");
    case FieldType::Date:
        return QStringLiteral("TEXT");
    case FieldType::Boolean:
        return QStringLiteral("INTEGER DEFAULT 0");
    }
    return QStringLiteral("TEXT");
}

const QString SortSuffix = QStringLiteral("_sort");

QString indexStatement(const TableDef &table, const QString &column,
                       const QStringList &columns = {})
{
    return QStringLiteral("CREATE INDEX idx_") + table.name + QLatin1Char('_') + column +
           QStringLiteral(" ON ") + table.name + QStringLiteral(" (") +
           (columns.isEmpty() ? column : columns.join(QStringLiteral(", "))) + QLatin1Char(')');
}

// Each sort column has its index, and a trigger (SqlDialect::sortColumnTriggerStatements) that
// empties it when anyone changes the text without it; the program fills it again from the text
// before it next reads the table.
QStringList sortColumnStatements(const TableDef &table, bool addColumns, const SqlDialect &dialect)
{
    QStringList statements;
    // Every column first: an index may take several of them.
    for (const QString &field : table.sortedFields) {
        if (addColumns) {
            statements << QStringLiteral("ALTER TABLE ") + table.name +
                              QStringLiteral(" ADD COLUMN ") + field + SortSuffix +
                              QLatin1Char(' ') + dialect.sortColumnType();
        }
    }
    for (const QString &field : table.sortedFields) {
        const QString column = field + SortSuffix;
        // The first field of the list order carries the others in its index.
        QStringList indexed;
        if (!table.listOrder.isEmpty() && table.listOrder.first() == field) {
            for (const QString &listField : table.listOrder)
                indexed << listField + SortSuffix;
        }
        statements << indexStatement(table, column, indexed);
        statements << dialect.sortColumnTriggerStatements(table, field, column);
    }
    return statements;
}

QStringList listIndexStatements(const TableDef &table)
{
    QStringList statements;
    for (const QString &filter : table.listFilters) {
        QStringList columns = {filter};
        for (const QString &field : table.listOrder)
            columns << field + SortSuffix;
        statements << QStringLiteral("CREATE INDEX ") + mdlSchema::fnListIndexName(table, filter) +
                          QStringLiteral(" ON ") + table.name + QStringLiteral(" (") +
                          columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return statements;
}

// The later indexes of the layout given (every one, at 0).
QStringList laterIndexStatements(const TableDef &table, int version = 0)
{
    QStringList statements;
    for (const TableDef::LaterIndex &index : table.laterIndexes) {
        if (version == 0 || index.since == version)
            statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") +
                              mdlSchema::fnCompoundIndexName(table, index.fields) +
                              QStringLiteral(" ON ") + table.name + QStringLiteral(" (") +
                              index.fields.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    return statements;
}

// IF NOT EXISTS: the upgrade that adds them may meet a database that already has them.
QStringList compoundIndexStatements(const TableDef &table)
{
    QStringList statements;
    for (const QStringList &fields : table.compoundIndexes)
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS ") +
                          mdlSchema::fnCompoundIndexName(table, fields) + QStringLiteral(" ON ") +
                          table.name + QStringLiteral(" (") + fields.join(QStringLiteral(", ")) +
                          QLatin1Char(')');
    return statements;
}

// A stock movement uses one of its two quantities; the other holds 0, so that sums over both
// never meet a NULL. Movements written before that held NULL there.
QStringList unusedQuantityStatements()
{
    QStringList statements;
    for (const char *field : {"dQuantitaIN", "dQuantitaOUT"})
        statements << QStringLiteral("UPDATE tblMovimentiMagazzino SET %1 = 0 WHERE %1 IS NULL")
                          .arg(QString::fromLatin1(field));
    return statements;
}

// Marks the rows that share the index's terms with a row of a lower key, so that the index can
// be made over the others.
QString oldDuplicatesStatement(const TableDef &table, const UniqueIndex &index)
{
    QStringList known;
    for (const QString &term : index.terms)
        known << term + QStringLiteral(" IS NOT NULL");
    const QString terms = index.terms.join(QStringLiteral(", "));
    return QStringLiteral("UPDATE %1 SET %2 = 1 WHERE %3 AND %4 NOT IN (SELECT MIN(%4) FROM %1 "
                          "GROUP BY %5)")
        .arg(table.name, index.oldDuplicateFlag, known.join(QStringLiteral(" AND ")),
             table.keyField(), terms);
}

// The unique indexes a layout adds to a table that was already there.
QStringList uniqueIndexUpgradeStatements(const TableDef &table, int version)
{
    QStringList statements;
    for (const UniqueIndex &index : table.uniqueIndexes) {
        if (index.since != version)
            continue;
        if (!index.oldDuplicateFlag.isEmpty())
            statements << oldDuplicatesStatement(table, index);
        statements << mdlSchema::fnUniqueIndexStatement(table, index);
    }
    return statements;
}

// The blocks that are not full, found without reading the full ones. The bound is written out
// so that PostgreSQL matches the search's condition with the index's.
QString openKeyBlocksIndexStatement()
{
    return QStringLiteral(
               "CREATE INDEX IF NOT EXISTS %1 ON %2 (sTabella, lBlocco) WHERE lChiavi < %3")
        .arg(mdlSchema::OpenKeyBlocksIndex, mdlSchema::KeyBlockTable,
             QString::number(mdlSchema::KeyBlockSize));
}

// Gives every block of a table that has a row a row for the block before it, with no key when
// it has none (the triggers do it from then on).
QString keyBlockBeforeStatement(const TableDef &table)
{
    return QStringLiteral("INSERT INTO %1 (sTabella, lBlocco, lChiavi) SELECT b.sTabella, "
                          "b.lBlocco - 1, 0 FROM %1 b WHERE b.sTabella = '%2' AND b.lBlocco > 0 "
                          "AND NOT EXISTS (SELECT 1 FROM %1 p WHERE p.sTabella = b.sTabella AND "
                          "p.lBlocco = b.lBlocco - 1)")
        .arg(mdlSchema::KeyBlockTable, table.name);
}

} // namespace

namespace mdlSchema {

const QString CounterTable = QStringLiteral("tblProgressivi");
const QString NumberIndex = QStringLiteral("idx_tblDocumentiFiscali_Numero");
const QString OldDuplicateField = QStringLiteral("bNumeroDoppio");

QString fnUniqueIndexStatement(const TableDef &table, const UniqueIndex &index)
{
    QString statement = QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS ") + index.name +
                        QStringLiteral(" ON ") + table.name + QStringLiteral(" (") +
                        index.terms.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!index.oldDuplicateFlag.isEmpty())
        statement += QStringLiteral(" WHERE COALESCE(") + index.oldDuplicateFlag +
                     QStringLiteral(", 0) = 0");
    return statement;
}

QString fnCompoundIndexName(const TableDef &table, const QStringList &fields)
{
    return QStringLiteral("idx_") + table.name + QLatin1Char('_') + fields.join(QLatin1Char('_'));
}

QString fnListIndexName(const TableDef &table, const QString &filter)
{
    return QStringLiteral("idx_") + table.name + QLatin1Char('_') + filter +
           QStringLiteral("_list");
}

const QList<TableDef> &fnMainTables()
{
    static const QList<TableDef> tables = buildMainTables();
    return tables;
}

const QList<TableDef> &fnPrintTables()
{
    static const QList<TableDef> tables = buildPrintTables();
    return tables;
}

const TableDef *fnFindTable(const QString &name)
{
    for (const TableDef &t : fnMainTables()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QString fnKeyIndexName(const TableDef &table)
{
    return table.name + QStringLiteral("_PrimaryKey");
}

QString fnSortColumn(const TableDef &table, const QString &field)
{
    for (const QString &sortedField : table.sortedFields) {
        if (sortedField.compare(field, Qt::CaseInsensitive) == 0)
            return sortedField + SortSuffix;
    }
    return QString();
}

bool fnIsSortColumn(const QString &field)
{
    return field.endsWith(SortSuffix, Qt::CaseInsensitive);
}

QStringList fnCreateStatements(const TableDef &table, const SqlDialect &dialect)
{
    QStringList columns;
    for (qsizetype i = 0; i < table.fields.size(); ++i) {
        const FieldDef &field = table.fields.at(i);
        // The key is always given by the program (the lowest free number), never generated.
        if (i == 0 && table.hasKey)
            columns << field.name + QLatin1Char(' ') + dialect.keyColumnType();
        else
            columns << field.name + QLatin1Char(' ') + columnDefinition(field, dialect);
    }
    for (const QString &field : table.sortedFields)
        columns << field + SortSuffix + QLatin1Char(' ') + dialect.sortColumnType();

    QStringList statements;
    statements << QStringLiteral("CREATE TABLE ") + table.name + QStringLiteral(" (") +
                      columns.join(QStringLiteral(", ")) + QLatin1Char(')');
    // The key's own narrow index: the search for the lowest free key counts keys through it
    // without reading whole rows.
    if (table.hasKey) {
        statements << QStringLiteral("CREATE UNIQUE INDEX ") + mdlSchema::fnKeyIndexName(table) +
                          QStringLiteral(" ON ") + table.name + QStringLiteral(" (") +
                          table.keyField() + QLatin1Char(')');
    }
    for (const QString &indexed : table.indexedFields)
        statements << indexStatement(table, indexed);
    statements << sortColumnStatements(table, false, dialect);
    statements << listIndexStatements(table);
    statements << compoundIndexStatements(table);
    statements << laterIndexStatements(table);
    for (const UniqueIndex &index : table.uniqueIndexes)
        statements << fnUniqueIndexStatement(table, index);
    return statements;
}

const QString KeyBlockTable = QStringLiteral("tblBlocchiChiavi");
const QString OpenKeyBlocksIndex = QStringLiteral("idx_tblBlocchiChiavi_aperti");

QStringList fnKeyBlockStatements(const SqlDialect &dialect, int version)
{
    QStringList statements;
    statements << dialect.keyBlockTableStatement() << openKeyBlocksIndexStatement();
    for (const TableDef &table : fnMainTables()) {
        if (table.hasKey && table.since <= version)
            statements << dialect.keyBlockTriggerStatements(table);
    }
    return statements;
}

QStringList fnKeyBlockCountStatements(const TableDef &table)
{
    return {QStringLiteral("DELETE FROM %1 WHERE sTabella = '%2'").arg(KeyBlockTable, table.name),
            QStringLiteral("INSERT INTO %1 (sTabella, lBlocco, lChiavi) SELECT '%2', (%3 - 1) / "
                           "%4, COUNT(*) FROM %2 WHERE %3 > 0 GROUP BY (%3 - 1) / %4")
                .arg(KeyBlockTable, table.name, table.keyField(), QString::number(KeyBlockSize)),
            keyBlockBeforeStatement(table)};
}

namespace {

// The index over the cash movements that layout 9 made for the close and layout 14 replaced.
const QString MovementSumsIndexBefore14 =
    QStringLiteral("idx_tblMovimentiCassa_dtData_IDTipoPagamento_IDDocumentoFiscale_IDCameriere_"
                   "dAvere_dDare");

} // namespace

QStringList fnUpgradeStatements(int from, const SqlDialect &dialect)
{
    QStringList statements;
    if (from == 3)
        statements << fnKeyBlockStatements(dialect, from + 1);
    if (from + 1 == OpenKeyBlocksVersion)
        statements << openKeyBlocksIndexStatement();
    for (const TableDef &table : fnMainTables()) {
        // A table of a later layout is made whole by the upgrade that adds it, its key counted
        // in blocks as every other (the block table came with layout 4).
        if (table.since == from + 1 && from >= 1) {
            statements << fnCreateStatements(table, dialect);
            if (from >= 4 && table.hasKey)
                statements << dialect.keyBlockTriggerStatements(table);
            continue;
        }
        if (table.since > from && from >= 1)
            continue;
        // The sort columns a later layout gave the table (its own upgrade only).
        if (from >= 2 && table.sortedSince == from + 1)
            statements << sortColumnStatements(table, true, dialect);
        if ((from == 0 || from == 1) && table.sortedSince <= 2)
            statements << sortColumnStatements(table, true, dialect);
        else if (from == 2)
            statements << listIndexStatements(table);
        else if (from == 3 && table.hasKey)
            statements << fnKeyBlockCountStatements(table);
        else if (from == 5)
            statements << compoundIndexStatements(table);
        else if (from == 6 && table.name == QLatin1String("tblMovimentiMagazzino"))
            statements << unusedQuantityStatements();
        else if (from + 1 == OpenKeyBlocksVersion && table.hasKey)
            statements << dialect.keyBlockTriggerUpgradeStatements(table)
                       << keyBlockBeforeStatement(table);
        // Fields of a later layout are added to the tables of an older one.
        for (const FieldDef &field : table.fields) {
            if (field.since == from + 1 && from >= 1)
                statements << QStringLiteral("ALTER TABLE ") + table.name +
                                  QStringLiteral(" ADD COLUMN ") + field.name + QLatin1Char(' ') +
                                  columnDefinition(field, dialect);
        }
        if (from == 13 && table.name == QLatin1String("tblMovimentiCassa"))
            statements << QStringLiteral("DROP INDEX IF EXISTS ") + MovementSumsIndexBefore14;
        if (from >= 1) {
            statements << uniqueIndexUpgradeStatements(table, from + 1);
            statements << laterIndexStatements(table, from + 1);
        }
        // The payment types that come with the database get their methods.
        if (from == InvoiceVersion - 1 && table.name == QLatin1String("tblTipiPagamento"))
            statements << mdlFixedRows::fnPaymentMethodStatements();
        // The orders of a table whose bill was issued before bills were counted by quantity
        // count as billed, so that they are neither billed again nor mourned when it is freed.
        if (from == 7 && table.name == QLatin1String("tblOrdinazioni"))
            statements << QStringLiteral(
                              "UPDATE tblOrdinazioni SET dQuantitaFatturata = dQuantita WHERE "
                              "IDTavolo IN (SELECT IDTavolo FROM tblTavoli WHERE IDSituazione = ") +
                              QString::number(int(mdlFixedRows::TableSituation::BillIssued)) +
                              QLatin1Char(')');
    }
    return statements;
}

QStringList fnFieldsAtVersion(const TableDef &table, int version)
{
    QStringList fields;
    for (const FieldDef &field : table.fields) {
        if (field.since <= version)
            fields << field.name;
    }
    if (version >= table.sortedSince) {
        for (const QString &field : table.sortedFields)
            fields << field + SortSuffix;
    }
    return fields;
}

} // namespace mdlSchema
