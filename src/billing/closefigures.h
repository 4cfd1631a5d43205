#pragma once

#include "settings/money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// Every figure of a day's close (or of an X report, the same figures read at any moment and
// stored nowhere): what the documents and cash movements of a period add up to, and the cash
// counted against the cash expected. One typed value, so that the A4 page, the narrow receipt
// and any other output are made from the same figures, and a stored close is shown again
// exactly as it was made.
struct CloseFigures
{
    // The documents of one type: how many, the first and the last number.
    struct DocumentCount
    {
        qint64 type = 0;
        QString description = {};
        qint64 count = 0;
        qint64 first = 0;
        qint64 last = 0;
    };
    // An amount under a name: takings of a payment type or of a waiter.
    struct Named
    {
        qint64 key = 0;
        QString name = {};
        Money amount = {};
    };
    // The sales of one VAT rate: the net and the VAT, as the documents took them out.
    struct RateFigure
    {
        double rate = 0;
        Money net = {};
        Money vat = {};
        Money gross() const { return net + vat; }
    };
    // A cash movement that is not the takings of a sale (typed by hand, a purchase paid); or,
    // over a long period, all those of one payment type (count of them, no date).
    struct Movement
    {
        QDate date = {};
        QString description = {};
        QString payment = {};
        qint64 count = 1;
        Money in = {};
        Money out = {};
    };
    // Notes or coins of one value counted in the drawer.
    struct Pieces
    {
        Money value = {};
        qint64 count = 0;
        Money amount() const { return value.times(double(count)); }
    };

    qint64 number = 0; // the close's number; 0 for an X report
    QDate from = {};
    QDate to = {};
    QDateTime made = {}; // when the figures were read (the close made, the X report printed)

    QList<DocumentCount> documents = {};
    QList<Named> payments = {}; // takings of the sales by payment type
    QList<RateFigure> rates = {};
    Money discounts = {};
    QList<Named> waiters = {};
    qint64 covers = 0;
    QList<Movement> movements = {};

    Money openingFloat = {}; // the cash counted at the last close before the period
    Money cashFlow = {};     // what came into the drawer in cash less what went out
    bool counted = false;    // whether the cash was counted
    Money countedCash = {};
    QList<Pieces> pieces = {}; // the count by note and coin, when it was made so

    Money takings() const
    {
        Money sum;
        for (const Named &payment : payments)
            sum += payment.amount;
        return sum;
    }
    Money net() const
    {
        Money sum;
        for (const RateFigure &rate : rates)
            sum += rate.net;
        return sum;
    }
    Money vat() const
    {
        Money sum;
        for (const RateFigure &rate : rates)
            sum += rate.vat;
        return sum;
    }
    // The takings shared among the covers, to the cent; nothing without covers.
    Money perCover() const { return covers > 0 ? share(takings(), covers) : Money(); }
    Money expectedCash() const { return openingFloat + cashFlow; }
    Money difference() const { return counted ? countedCash - expectedCash() : Money(); }
    Money movementsIn() const
    {
        Money sum;
        for (const Movement &movement : movements)
            sum += movement.in;
        return sum;
    }
    // One of `parts` (> 0) equal shares of an amount, to the nearest cent, an exact half to the
    // even cent: the program's one rounding rule (settings/money.h).
    static Money share(Money amount, qint64 parts)
    {
        qint64 quotient = amount.cents() / parts;
        qint64 remainder = amount.cents() % parts;
        if (remainder < 0) {
            quotient -= 1;
            remainder += parts;
        }
        if (remainder * 2 > parts || (remainder * 2 == parts && quotient % 2 != 0))
            quotient += 1;
        return Money::fromCents(quotient);
    }
    Money movementsOut() const
    {
        Money sum;
        for (const Movement &movement : movements)
            sum += movement.out;
        return sum;
    }
};
