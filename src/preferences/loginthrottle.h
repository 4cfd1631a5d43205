#pragma once

// Slows down guessing at the login: after the first failure each further one makes the next try
// wait longer, doubling up to a ceiling; a success starts again from nothing.
class LoginThrottle
{
public:
    static constexpr int FirstDelayMs = 1000;
    static constexpr int MaxDelayMs = 30000;

    // The wait before the next try after the given number of failures in a row.
    static int fnDelayAfter(int failures);

    void fnFailed() { ++m_failures; }
    void fnSucceeded() { m_failures = 0; }
    int fnFailures() const { return m_failures; }
    int fnDelayMs() const { return fnDelayAfter(m_failures); }

private:
    int m_failures = 0;
};
