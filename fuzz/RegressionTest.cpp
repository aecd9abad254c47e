// Replays a fuzz target's inputs through its entry point in the ordinary test
// suite: each file of fuzz/regressions/<target>/ (inputs that once crashed)
// and of the target's seed corpus is one test. The entry point aborts when the
// reader breaks a promise; an exception that escapes fails the test here.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

namespace fs = std::filesystem;

struct Input {
    std::string name;  ///< readable test name: folder and file name
    std::string path;
};

// Every regular file in the folders BULWARK_FUZZ_INPUTS lists (separated by '|'): first the regression
// folder, then the seed corpus. A folder that does not exist yet has no inputs.
std::vector<Input> ListInputs() {
    std::vector<Input> inputs;
    std::string folders = BULWARK_FUZZ_INPUTS;
    bool first = true;
    for (size_t start = 0; start <= folders.size();) {
        size_t end = std::min(folders.find('|', start), folders.size());
        fs::path folder = folders.substr(start, end - start);
        start = end + 1;
        const std::string kind = first ? "regression_" : "seed_";
        first = false;
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            continue;
        }
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') {
                inputs.push_back({kind + entry.path().filename().string(), entry.path().string()});
            }
        }
    }
    std::sort(inputs.begin(), inputs.end(), [](const Input& a, const Input& b) { return a.path < b.path; });
    return inputs;
}

// Test listings show the file, not the bytes of the struct.
void PrintTo(const Input& input, std::ostream* out) {
    *out << fs::path(input.path).filename().string();
}

class FuzzInput : public testing::TestWithParam<Input> {};

TEST_P(FuzzInput, IsReadWithoutACrashAndWithACleanError) {
    std::ifstream file(GetParam().path, std::ios::binary);
    ASSERT_TRUE(file) << GetParam().path;
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NO_THROW(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        << GetParam().path;
}

std::string TestName(const testing::TestParamInfo<Input>& info) {
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(BULWARK_FUZZ_SUITE, FuzzInput, testing::ValuesIn(ListInputs()), TestName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzInput);

}  // namespace
