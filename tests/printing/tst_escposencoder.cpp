/*
 * Checks the receipt printer path: a PrintTicket of styled lines is encoded by EscPosEncoder under
 * given PrinterOptions. The bytes are read back through FakePrinter, either as printed text lines
 * (fnPrintedLines) or as separate commands (fnCommands). Each _data slot fills QTest columns, and
 * its partner slot runs once per row; enums travel as int columns. The last tests cover a ticket's
 * stored and HTML forms and reading print destinations from text.
 */
#include "printing/escposencoder.h"
#include "printing/printdestination.h"
#include "printing/printticket.h"
#include "support/fakeprinter.h"

#include <QTest>

using CodePage = PrinterOptions::CodePage;

namespace {

// The explicit size keeps zero bytes such as char(false) inside the command.
QByteArray command(std::initializer_list<char> bytes)
{
    return QByteArray(bytes.begin(), qsizetype(bytes.size()));
}

// The three commands that start every line: bold, character size, alignment.
QList<QByteArray> lineStyle(bool bold, bool doubleSize, bool centred)
{
    return {command({0x1b, 'E', char(bold)}), command({0x1d, '!', char(doubleSize ? 0x11 : 0)}),
            command({0x1b, 'a', char(centred)})};
}

} // namespace

// The receipt printer's bytes, read back as the fake printer prints them.
class tst_EscPosEncoder : public QObject
{
    Q_OBJECT

private slots:
    void textIsConvertedToTheCodePage_data();
    void textIsConvertedToTheCodePage();
    void linesAreWrappedToTheWidth_data();
    void linesAreWrappedToTheWidth();
    void stylesAreSwitchedPerLine();
    void endOfTicketFollowsTheOptions_data();
    void endOfTicketFollowsTheOptions();
    void ticketSurvivesItsStoredForm();
    void destinationsAreRead_data();
    void destinationsAreRead();
};

void tst_EscPosEncoder::textIsConvertedToTheCodePage_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    // Each row is added once per page, with the page name in front so a failure names the page.
    for (const CodePage page : {CodePage::Pc858, CodePage::Wpc1252}) {
        const QByteArray name = page == CodePage::Pc858 ? "PC858 " : "WPC1252 ";
        QTest::newRow(QByteArray(name + "euro and accents").constData())
            << int(page) << QStringLiteral("Caffè 1,50 € - perché più città È")
            << QStringLiteral("Caffè 1,50 € - perché più città È");
        // Nothing the page lacks is dropped: each character shows as one '?'.
        QTest::newRow(QByteArray(name + "outside the page").constData())
            << int(page) << QStringLiteral("寿司 Ő 😀!") << QStringLiteral("?? ? ?!");
        // Control codes could drive the printer; tabs and line breaks are spaces.
        QTest::newRow(QByteArray(name + "control codes").constData())
            << int(page) << QStringLiteral("a\x1b@b\tc\nd") << QStringLiteral("a?@b c d");
    }
}

void tst_EscPosEncoder::textIsConvertedToTheCodePage()
{
    QFETCH(int, codePage);
    QFETCH(QString, text);
    QFETCH(QString, printed);
    PrinterOptions options;
    options.codePage = CodePage(codePage);
    options.width = 48;
    const QByteArray bytes = EscPosEncoder(options).encode(PrintTicket().add(text));
    // The enum value itself is the byte sent after ESC t.
    QVERIFY(bytes.startsWith(QByteArray(QByteArray("\x1b@\x1bt", 4) + char(codePage))));
    QCOMPARE(FakePrinter::fnPrintedLines(bytes), QStringList{printed});
}

void tst_EscPosEncoder::linesAreWrappedToTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<QStringList>("printed");
    const QString text =
        QStringLiteral("Spaghetti alla chitarra con vongole veraci e bottarga di muggine");
    // The first line stops at 27 characters, because adding " vongole" would make 35.
    QTest::newRow("32") << 32 << 0 << QString()
                        << QStringList{QStringLiteral("Spaghetti alla chitarra con"),
                                       QStringLiteral("vongole veraci e bottarga di"),
                                       QStringLiteral("muggine")};
    QTest::newRow("48") << 48 << 0 << QString()
                        << QStringList{
                               QStringLiteral("Spaghetti alla chitarra con vongole veraci e"),
                               QStringLiteral("bottarga di muggine")};
    // Double size halves 42 columns to 21: "Spaghetti alla" is 14, and adding " chitarra" would
    // reach 23.
    QTest::newRow("double size: half the columns")
        << 42 << int(PrintTicket::DoubleSize) << QString()
        << QStringList{QStringLiteral("Spaghetti alla"), QStringLiteral("chitarra con vongole"),
                       QStringLiteral("veraci e bottarga di"), QStringLiteral("muggine")};
    // The figure is right-aligned in four columns plus a space, leaving 27 at width 32.
    // Continuation lines keep that five-column indent, so " di" would take 25 to 28 and moves
    // down.
    QTest::newRow("figure beside, text under itself")
        << 32 << 0 << QStringLiteral("12")
        << QStringList{QStringLiteral("  12 Spaghetti alla chitarra con"),
                       QStringLiteral("     vongole veraci e bottarga"),
                       QStringLiteral("     di muggine")};
}

void tst_EscPosEncoder::linesAreWrappedToTheWidth()
{
    QFETCH(int, width);
    QFETCH(int, style);
    QFETCH(QString, figure);
    QFETCH(QStringList, printed);
    PrinterOptions options;
    options.width = width;
    const QString text =
        QStringLiteral("Spaghetti alla chitarra con vongole veraci e bottarga di muggine");
    const QByteArray bytes = EscPosEncoder(options).encode(PrintTicket().add(text, style, figure));
    QCOMPARE(FakePrinter::fnPrintedLines(bytes), printed);
    // A word longer than the line is broken, never cut off.
    QCOMPARE(EscPosEncoder::fnWrap(QString(40, u'x'), 16),
             (QStringList{QString(16, u'x'), QString(16, u'x'), QString(8, u'x')}));
}

void tst_EscPosEncoder::stylesAreSwitchedPerLine()
{
    PrintTicket ticket;
    ticket.add(QStringLiteral("TAVOLO 7"),
               PrintTicket::Bold | PrintTicket::DoubleSize | PrintTicket::Centred);
    ticket.addRule();
    ticket.add(QStringLiteral("Pizza"), PrintTicket::Plain, QStringLiteral("2"));
    const QByteArray bytes = EscPosEncoder().encode(ticket);
    const QList<QByteArray> commands = FakePrinter::fnCommands(bytes);
    // Initialise, code page, then each line says its whole style.
    const QList<QByteArray> expected =
        QList<QByteArray>{command({0x1b, '@'}), command({0x1b, 't', 19})}
        << lineStyle(true, true, true) << lineStyle(false, false, false)
        << lineStyle(false, false, false);
    // Only the first 11 commands (2 setup commands plus three per line) are compared, since the
    // end-of-ticket commands follow. The rule and the plain line each resend the plain style, so
    // no line inherits bold or double size.
    QCOMPARE(commands.mid(0, expected.size()), expected);
    QCOMPARE(
        FakePrinter::fnPrintedLines(bytes),
        (QStringList{QStringLiteral("TAVOLO 7"), QString(42, u'-'), QStringLiteral("   2 Pizza")}));
}

void tst_EscPosEncoder::endOfTicketFollowsTheOptions_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("buzzer");
    QTest::addColumn<QList<QByteArray>>("tail");
    const QByteArray feed = command({0x1b, 'd', 4});
    const QByteArray cut = command({0x1d, 'V', 66, 0});
    const QByteArray buzzer = command({0x1b, 'B', 3, 2});
    QTest::newRow("cut") << true << false << QList<QByteArray>{feed, cut};
    QTest::newRow("no cut") << false << false << QList<QByteArray>{feed};
    QTest::newRow("cut and buzzer") << true << true << QList<QByteArray>{feed, cut, buzzer};
}

void tst_EscPosEncoder::endOfTicketFollowsTheOptions()
{
    QFETCH(bool, cut);
    QFETCH(bool, buzzer);
    QFETCH(QList<QByteArray>, tail);
    PrinterOptions options;
    options.cut = cut;
    options.buzzer = buzzer;
    const QByteArray bytes = EscPosEncoder(options).encode(PrintTicket().add(QStringLiteral("x")));
    const QList<QByteArray> commands = FakePrinter::fnCommands(bytes);
    // The bytes must also end with the tail's last command, so nothing follows the end of the
    // ticket.
    QCOMPARE(commands.mid(commands.size() - tail.size()), tail);
    QVERIFY(bytes.endsWith(tail.last()));
}

void tst_EscPosEncoder::ticketSurvivesItsStoredForm()
{
    PrintTicket ticket;
    ticket.name = QStringLiteral("Tavolo 7 Bar");
    ticket.add(QStringLiteral("Caffè \"corretto\" €"), PrintTicket::Bold, QStringLiteral("-1"));
    ticket.addRule();
    // Name, style, figure and rule must all survive the stored form; unreadable stored text gives
    // a ticket without lines.
    QCOMPARE(PrintTicket::fromStored(ticket.toStored()), ticket);
    QVERIFY(PrintTicket::fromStored("not json").lines.isEmpty());
    // The same ticket for the Qt printer and the PDF files.
    QVERIFY(ticket.html().contains(QStringLiteral("Caffè &quot;corretto&quot; €")));
}

void tst_EscPosEncoder::destinationsAreRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("port");
    using Kind = PrintDestination::Kind;
    QTest::newRow("empty") << QStringLiteral("  ") << int(Kind::None) << QString() << 0;
    QTest::newRow("pdf") << QStringLiteral("pdf") << int(Kind::Pdf) << QString() << 0;
    QTest::newRow("system printer") << QStringLiteral("Epson TM cucina") << int(Kind::System)
                                    << QStringLiteral("Epson TM cucina") << 0;
    QTest::newRow("network, port given")
        << QStringLiteral("tcp://192.168.1.50:9101") << int(Kind::Network)
        << QStringLiteral("192.168.1.50") << 9101;
    QTest::newRow("network, usual port") << QStringLiteral("TCP://bar.local") << int(Kind::Network)
                                         << QStringLiteral("bar.local") << 9100;
    // Without a host the port stays 0, although one was given.
    QTest::newRow("network without host")
        << QStringLiteral("tcp://:9100") << int(Kind::Network) << QString() << 0;
}

void tst_EscPosEncoder::destinationsAreRead()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(int, port);
    const PrintDestination destination = PrintDestination::fnParse(text);
    QCOMPARE(int(destination.kind), kind);
    QCOMPARE(destination.name, name);
    QCOMPARE(int(destination.port), port);
    // Only a network destination without a host is invalid, so blank text still counts as valid.
    QCOMPARE(PrintDestination::fnIsValid(text),
             kind != int(PrintDestination::Kind::Network) || !name.isEmpty());
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(tst_EscPosEncoder)
#include "tst_escposencoder.moc"
