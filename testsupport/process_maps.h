#pragma once
// What a running process has loaded, read from /proc/<pid>/maps.
#include <string>
#include <vector>

namespace testsupport {

// The libraries of the browser engine and of the OpenGL drivers (Mesa's, the
// software renderer's) that the process has mapped, by file name; empty when
// it has touched neither.
std::vector<std::string> webEngineAndGlLibrariesMapped(long long pid);

}  // namespace testsupport
