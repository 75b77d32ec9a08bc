// Test entry point: the process has comctl32 loaded, as the installer does,
// before the library's load routine runs.
#include <windows.h>

#include <gtest/gtest.h>

#include "api/lifecycle.h"

int main(int argc, char** argv) {
    ::LoadLibraryA("comctl32.dll");
    api::OnProcessAttach();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
