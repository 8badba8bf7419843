/*
 * Holds the program-wide Services pointer, null until it is set.
 */
#include "base/Services.h"

Services* gServices = nullptr;
