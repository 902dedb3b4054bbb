// Every test process keeps its data (stored settings, the analytics outbox, markers) in a
// folder of its own, so no test writes into the user's real data folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

class DataFolderEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("legion-tests-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        setenv("XDG_DATA_HOME", folder.c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

private:
    std::filesystem::path folder;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new DataFolderEnvironment);

}  // namespace
