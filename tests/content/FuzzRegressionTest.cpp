// Replays every input the content-loader fuzz target found (fuzz/regressions/content_fuzz/): each must be
// refused cleanly or loaded, never crash, whatever sanitizer the suite runs under.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "ContentFuzzInput.h"
#include "Registration.h"
#include "platform/content/AssetStore.h"
#include "platform/content/ContentError.h"
#include "support/TestWorld.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> RegressionInputs() {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code argument, a folder that cannot be opened gives an empty list instead of
    // an exception while GoogleTest is still registering tests.
    for (const auto& entry : fs::directory_iterator(BULWARK_FUZZ_REGRESSIONS, ec)) {
        if (entry.is_regular_file() && entry.path().filename() != "README.md") {
            files.push_back(entry.path().filename().string());
        }
    }
    // Directory order is unspecified, so sorting keeps the order of the cases stable between runs.
    std::sort(files.begin(), files.end());
    return files;
}

class ContentFuzzRegressionTest : public testing_support::WorldTest,
                                  public ::testing::WithParamInterface<std::string> {
protected:
    ContentFuzzRegressionTest() {
        bulwark::RegisterAllTypes();
        // The real content folder is used, so inputs that name existing assets can get past the
        // lookup.
        world().GetSystem<engine::content::AssetStore>().SetContentRoot(BULWARK_CONTENT_DIR);
    }
};

TEST_P(ContentFuzzRegressionTest, IsRefusedCleanlyOrLoads) {
    std::string input = testing_support::ReadFile(std::string(BULWARK_FUZZ_REGRESSIONS) + "/" + GetParam());
    testing_support::LogCapture quiet;
    try {
        bulwark_fuzz::LoadContentFuzzInput(world(), input);
    } catch (const engine::content::ContentError& e) {
        // Loading and refusing both pass, but a refusal must fit on one line. An exception of
        // another type is not caught here and fails the case.
        EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos) << e.what();
    }
}

/// The file name, with anything but letters and digits as "_".
std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    // GoogleTest does not accept punctuation in case names: "crash-1.json" becomes "crash_1_json".
    // Files that differ only in punctuation would clash.
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, ContentFuzzRegressionTest, ::testing::ValuesIn(RegressionInputs()),
                         CaseName);
// GoogleTest otherwise reports a failure when the list of inputs is empty.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentFuzzRegressionTest);

}  // namespace
