/*
 * Returns the single DiningHooks, created on first use and shared by all callers.
 */
#include "dininghooks.h"

DiningHooks &DiningHooks::instance()
{
    static DiningHooks hooks;
    return hooks;
}
