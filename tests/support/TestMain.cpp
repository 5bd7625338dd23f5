// The main() of every test executable without windows.
#include "tests/support/TestProcessFolder.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    const oszibel::testing::TestProcessFolder folder;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
