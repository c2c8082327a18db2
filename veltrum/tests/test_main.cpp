// The main of Veltrum's tests: prints the seed (VELTRUM_TEST_SEED replays a
// run) and runs every test.
#include <gtest/gtest.h>

#include <cstdio>

#include "test_support.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  std::printf("VELTRUM_TEST_SEED=%llu\n",
              static_cast<unsigned long long>(veltrum::test::TestSeed()));
  return RUN_ALL_TESTS();
}
