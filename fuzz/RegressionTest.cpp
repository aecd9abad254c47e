// Replays a fuzz target's inputs through its entry point in the ordinary test
// suite: each file of fuzz/regressions/<target>/ (inputs that once crashed)
// and of the target's seed corpus is one test (the build lists them). The entry point aborts when the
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
// Optional, as libFuzzer has it: the target's one-time set-up (type registration, folders).
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

struct Input {
    std::string name;  ///< readable test name: folder and file name
    std::string path;
};

// The files BULWARK_FUZZ_INPUTS lists (separated by '|'): those of the regression folder, then the seed
// corpus.
std::vector<Input> ListInputs() {
    std::vector<Input> inputs;
    const std::string files = BULWARK_FUZZ_INPUTS;
    const std::string regressions = std::string(BULWARK_FUZZ_REGRESSIONS) + "/";
    for (size_t start = 0; start < files.size();) {
        size_t end = std::min(files.find('|', start), files.size());
        std::string path = files.substr(start, end - start);
        start = end + 1;
        const bool regression = path.rfind(regressions, 0) == 0;
        inputs.push_back({(regression ? "regression_" : "seed_") + fs::path(path).filename().string(), path});
    }
    return inputs;
}

// Test listings show the file, not the bytes of the struct.
void PrintTo(const Input& input, std::ostream* out) {
    *out << fs::path(input.path).filename().string();
}

class FuzzInput : public testing::TestWithParam<Input> {};

TEST_P(FuzzInput, IsReadWithoutACrashAndWithACleanError) {
    // Set up as libFuzzer sets the target up, or its inputs would not reach the reader they were made for.
    static const bool initialized = [] {
        if (LLVMFuzzerInitialize) {
            int argc = 0;
            char** argv = nullptr;
            LLVMFuzzerInitialize(&argc, &argv);
        }
        return true;
    }();
    (void)initialized;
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
