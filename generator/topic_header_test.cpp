#include "topic_header.h"

#include <gtest/gtest.h>
