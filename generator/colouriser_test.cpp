#include "colouriser.h"

#include <gtest/gtest.h>
