// A kitchen ticket of 40 lines (heading, courses, quantities, accented text and the euro sign)
// turned into ESC/POS bytes (goal: under 1 ms), beside the bare copy of the same text into a
// byte array.

#include "printing/escposencoder.h"
#include "printing/printticket.h"

#include <benchmark/benchmark.h>

namespace {

// Five heading lines, then five courses of a rule, a bold title and five dishes each: 5 + 5 × 7 =
// 40 lines when each rule counts as one.
PrintTicket fortyLines()
{
    PrintTicket ticket;
    ticket.add(QStringLiteral("Cucina"), PrintTicket::Bold | PrintTicket::Centred);
    ticket.add(QStringLiteral("Tavolo 12  Sala B"), PrintTicket::Bold | PrintTicket::DoubleSize);
    ticket.add(QStringLiteral("Cameriere: Bianchi Luca"));
    ticket.add(QStringLiteral("Coperti: 6"));
    ticket.add(QStringLiteral("13/12/2026 20:15"));
    for (int course = 0; course < 5; ++course) {
        ticket.addRule();
        ticket.add(QStringLiteral("Portata %1").arg(course + 1), PrintTicket::Bold);
        // Each dish carries ù, ì and €, with its quantity in the figure column (line + 1, so 1 to
        // 5).
        for (int line = 0; line < 5; ++line)
            ticket.add(QStringLiteral("Tagliatelle al ragù di cinghiale e più € %1").arg(line),
                       PrintTicket::Plain, QString::number(line + 1));
    }
    return ticket;
}

void BM_BareCopy(benchmark::State &state)
{
    const PrintTicket ticket = fortyLines();
    // A fresh array each round, so its growth and allocation are timed too.
    for (auto _ : state) {
        QByteArray bytes;
        for (const PrintTicket::Line &line : ticket.lines)
            bytes += line.figure.toLatin1() + line.text.toLatin1() + '\n';
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_Encode(benchmark::State &state)
{
    const PrintTicket ticket = fortyLines();
    // Built once outside the loop, so only encode() is timed.
    const EscPosEncoder encoder;
    for (auto _ : state)
        benchmark::DoNotOptimize(encoder.encode(ticket));
}

} // namespace

int main(int argc, char **argv)
{
    const auto us = benchmark::kMicrosecond;
    benchmark::RegisterBenchmark("escpos/bare copy of the 40 lines' text", BM_BareCopy)->Unit(us);
    benchmark::RegisterBenchmark("escpos/40-line ticket encoded (goal < 1 ms)", BM_Encode)
        ->Unit(us);
    // Registration comes first, so command-line filters can select these benchmarks.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
