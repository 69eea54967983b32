// Libraries loaded at run time (the single-instance guard is tested with the
// window, in tests/app).

#include <gtest/gtest.h>

#include <string>

#include "core/fetch/CurlLibrary.h"
#include "core/platform/SharedLibrary.h"

using namespace Quorvane;

namespace {

// libcurl stands for any library: the build names its file, and every
// machine that fetches has it.
constexpr const char* kCurlLibraryFile = QUORVANE_CURL_LIBRARY_FILE;

TEST(TSharedLibrary, FindsTheFunctionsOfALoadedLibrary) {
  const TSharedLibrary library(kCurlLibraryFile);
  const auto version = reinterpret_cast<decltype(&curl_version)>(library.Function("curl_version"));
  EXPECT_EQ(std::string(version()).rfind("libcurl/", 0), 0u) << version();
  // Loading it again answers the library the process holds already.
  EXPECT_EQ(TSharedLibrary(kCurlLibraryFile).Function("curl_version"), library.Function("curl_version"));
}

TEST(TSharedLibrary, AMissingFunctionIsNamedWithItsLibrary) {
  const TSharedLibrary library(kCurlLibraryFile);
  try {
    library.Function("quorvane_no_such_function");
    FAIL() << "no error";
  } catch (const ELibraryError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot find the function quorvane_no_such_function in " + std::string(kCurlLibraryFile));
  }
}

TEST(TSharedLibrary, AMissingLibraryIsNamedOnceWithTheSystemsReason) {
  const std::string fileName = "libquorvane-missing.so.0";
  try {
    TSharedLibrary library(fileName);
    FAIL() << "no error";
  } catch (const ELibraryError& e) {
    const std::string message = e.what();
    const std::string prefix = "Cannot load " + fileName + ": ";
    ASSERT_EQ(message.rfind(prefix, 0), 0u) << message;
    EXPECT_GT(message.size(), prefix.size()) << message;                             // the reason follows
    EXPECT_EQ(message.find(fileName, prefix.size()), std::string::npos) << message;  // and names it no more
  }
}

}  // namespace
