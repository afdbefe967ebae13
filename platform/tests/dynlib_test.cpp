/*
 * Exercises DynamicLibrary against the plugin at TEST_PLUGIN. It loads the plugin, looks up and
 * calls a symbol, keeps the plugin mapped after the object is gone, maps Windows-style .dll names
 * to .so paths and reports a failed load. A failed load or look-up yields a null symbol and leaves
 * errorText non-empty.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dynlib.h"
#include "testsupport/temp_dir.h"

namespace platform {
namespace {

TEST(DynamicLibrary, LoadsAndCallsASymbol)
{
    DynamicLibrary library;
    ASSERT_TRUE(library.load(TEST_PLUGIN)) << library.errorText();
    auto answer = library.function<int (*)(int)>("tessaly_test_answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(20), 41);
    EXPECT_EQ(library.symbol("no_such_symbol"), nullptr);
    EXPECT_FALSE(library.errorText().empty());
}

TEST(DynamicLibrary, KeptLoadedOutlivesItsObject)
{
    int (*answer)(int) = nullptr;
    {
        DynamicLibrary library;
        ASSERT_TRUE(library.load(TEST_PLUGIN)) << library.errorText();
        answer = library.function<int (*)(int)>("tessaly_test_answer");
        ASSERT_NE(answer, nullptr);
        // After keepLoaded the object reports itself unloaded, yet the code stays mapped, so the
        // pointer taken above can still be called after this scope ends.
        library.keepLoaded();
        EXPECT_FALSE(library.isLoaded());
    }
    EXPECT_EQ(answer(20), 41);  // still mapped
}

TEST(DynamicLibrary, DllNamesMapToSharedObjects)
{
    // Backslashes become slashes and the upper-case .DLL suffix becomes .so. A name already ending
    // in .so passes through unchanged.
    EXPECT_EQ(DynamicLibrary::nativeName("kernel\\solvekernel\\tarvik.DLL"), "kernel/solvekernel/tarvik.so");
    EXPECT_EQ(DynamicLibrary::nativeName("a/b.so"), "a/b.so");

    // A library named with ".dll" loads from its ".so" file.
    testsupport::TempDir dir;
    std::filesystem::copy_file(TEST_PLUGIN, dir.file("plugin.so"));
    DynamicLibrary library;
    // The library is requested as Plugin.dll while the file on disk is plugin.so. Load must
    // therefore map the extension and still find the file whose name differs in case.
    ASSERT_TRUE(library.load(dir.path() + "Plugin.dll")) << library.errorText();
    EXPECT_NE(library.symbol("tessaly_test_answer"), nullptr);
}

TEST(DynamicLibrary, MissingLibraryReportsWhy)
{
    DynamicLibrary library;
    EXPECT_FALSE(library.load("/nonexistent/tarvik.so"));
    EXPECT_FALSE(library.isLoaded());
    EXPECT_FALSE(library.errorText().empty());
    EXPECT_EQ(library.symbol("exec_init"), nullptr);
}

}  // namespace
}  // namespace platform
