/*
 * The folder lives as long as the object: the constructor has mkdtemp create it, the destructor
 * deletes the tree, and in between the methods build paths inside it and list its entries.
 */
#pragma once
// TempFolder: a fresh folder under the test's temporary directory, removed with everything in
// it when the test ends.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace apogee::test {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "apogee-test") {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / (prefix + "-XXXXXX")).string();
        // mkdtemp writes the unique name over the X's in place, so pattern holds the real path
        // afterwards; m_path is set only on success.
        if (mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    // Two owners would each delete the same tree.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(m_path, ec))
            names.push_back(e.path().filename().string());
        return names;
    }

private:
    std::string m_path;
};

}  // namespace apogee::test
