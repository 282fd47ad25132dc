/*
 * Runs the module as a program and expects its banner and exit status 1.
 */
#include <gtest/gtest.h>

#include "testing/child_process.h"

namespace {

TEST(DirectRun, ModuleRunFromTheShellNamesItsSdk) {
  const auto run = kx::testing::run_to_end({KX_ND_MODULE});
  EXPECT_EQ(run.output, "ProBoard SDK 2.01\n");
  EXPECT_EQ(run.status, 1);
}

}  // namespace
