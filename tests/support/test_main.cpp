#include <gmock/gmock.h>

#include "support/temp_dir.h"

// Every test program runs against its own app folders, never the user's.
int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    fc::testing::FreshAppFolders folders;
    return RUN_ALL_TESTS();
}
