#include "date_normaliser.h"

#include <gtest/gtest.h>
