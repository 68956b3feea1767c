#include "shared_colour_data.h"

wxColourData SharedColourData;
