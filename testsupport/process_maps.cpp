/*
 * Reads a process's memory map line by line and returns, once each, the file names of mapped
 * libraries containing any listed fragment, in order of first appearance; an unreadable map gives
 * an empty list.
 */
#include "testsupport/process_maps.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace testsupport {

std::vector<std::string> webEngineAndGlLibrariesMapped(long long pid)
{
    // Qt Gui links the GL dispatch libraries (libGL, libEGL, libGLX,
    // libOpenGL) without using them; a context loads these.
    static const char* const kParts[] = {"libQt6WebEngineCore", "libGLX_mesa", "libEGL_mesa", "_dri.so",
                                         "libgallium", "libLLVM"};
    std::vector<std::string> mapped;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        // Anonymous mappings and entries like [heap] have no slash and are skipped; the path runs
        // from the first slash to the line's end.
        const std::string::size_type slash = line.find('/');
        if (slash == std::string::npos)
            continue;
        const std::string name = std::filesystem::path(line.substr(slash)).filename().string();
        const bool listed = std::any_of(std::begin(kParts), std::end(kParts),
                                        [&](const char* part) { return name.find(part) != std::string::npos; });
        // A library maps several segments, so only its first line adds it.
        if (listed && std::find(mapped.begin(), mapped.end(), name) == mapped.end())
            mapped.push_back(name);
    }
    return mapped;
}

}  // namespace testsupport
