#pragma once
// What the archive tests share: sample texts, reading an entry whole and the
// cause of a thrown CZipException.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "exercise/zip/zip_package.h"

namespace exercise::testing {

// Text that deflates well but is not all one byte.
inline std::string sampleText(std::size_t size, int seed = 1)
{
    std::string text;
    unsigned x = unsigned(seed);
    while (text.size() < size) {
        x = x * 1103515245u + 12345u;
        text += "row " + std::to_string((x >> 16) % 97) + "; ";
    }
    text.resize(size);
    return text;
}

// Reads the whole entry in chunks of `chunk` bytes and closes it.
inline std::string readEntry(CZipPackage& zip, int index, std::uint32_t chunk = 1000)
{
    EXPECT_TRUE(zip.OpenFile(index));
    std::string all;
    std::string buffer(chunk, '\0');
    while (const std::uint32_t n = zip.ReadFile(buffer.data(), chunk))
        all.append(buffer.data(), n);
    zip.CloseFile();
    return all;
}

// The cause of the CZipException the action throws; 0 when it throws none.
inline int causeOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const CZipException& e) {
        return e.m_iCause;
    }
    return 0;
}

}  // namespace exercise::testing
