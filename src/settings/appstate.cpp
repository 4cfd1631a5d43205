/*
 * Holds the one process-wide AppState, built on first use.
 */
#include "appstate.h"

AppState &AppState::instance()
{
    static AppState state;
    return state;
}
