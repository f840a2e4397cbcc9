/*
 * Checks that Windows-style library names lead to lower-case shared objects, that a loaded
 * module's entries can be called, and that absent files and entries are told by status or null.
 */
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

using tarlon::platform::DynamicLibrary;
using tarlon::platform::sharedObjectName;

TEST(DynamicLibrary, NamesMapToSharedObjects)
{
    EXPECT_EQ(sharedObjectName("Dornak.DLL"), "dornak.so");
    EXPECT_EQ(sharedObjectName("QUORLDLL32.DLL"), "quorldll32.so");
    // The backslash counts as a folder separator even here, and the folder is dropped.
    EXPECT_EQ(sharedObjectName("C:\\x\\Pelvar.dll"), "pelvar.so");
    EXPECT_EQ(sharedObjectName("control"), "control.so");
}

TEST(DynamicLibrary, LoadsByNameAndFindsEntries)
{
    DynamicLibrary lib;
    ASSERT_EQ(lib.load("PlatformTestModule.DLL"), DynamicLibrary::Status::Loaded) << lib.error();
    using Fn = int (*)(int);
    // Fn has to match the module's real signature, as a symbol carries no type to check against.
    auto fn = lib.entry<Fn>("TestEntry");
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(41), 42);
    EXPECT_EQ(lib.symbol("NoSuchEntry"), nullptr);
    lib.unload();
    EXPECT_FALSE(lib.isLoaded());
}

TEST(DynamicLibrary, MissingAndRefusedFilesAreTold)
{
    DynamicLibrary lib;
    EXPECT_FALSE(DynamicLibrary::exists("NoSuchDriver.DLL"));
    EXPECT_EQ(lib.load("NoSuchDriver.DLL"), DynamicLibrary::Status::Missing);
    EXPECT_EQ(lib.symbol("S5Init"), nullptr);
}
