#include <gmock/gmock.h>

#include "support/qt_app.h"
#include "support/temp_dir.h"

// Fontconfig keeps its caches until the process ends.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

// The shell's widgets run on Qt's offscreen platform; every test program runs against its own
// app folders, never the user's.
int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    fc::testing::FreshAppFolders folders;
    fc::testing::qtApp();
    return RUN_ALL_TESTS();
}
