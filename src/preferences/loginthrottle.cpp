#include "loginthrottle.h"

#include <algorithm>

int LoginThrottle::fnDelayAfter(int failures)
{
    // One slip of the fingers costs nothing; from the second failure on the wait doubles.
    if (failures < 2)
        return 0;
    int delay = FirstDelayMs;
    for (int failure = 2; failure < failures && delay < MaxDelayMs; ++failure)
        delay *= 2;
    return std::min(delay, MaxDelayMs);
}
