// A package cut at every offset where one of its values, lengths or zero
// terminators begins or ends: the start-up refuses what has no header; a
// cut in the descriptive part opens the wizard with what was read and the
// run ends with one known message; a cut in the payload is refused with the
// damaged-package message before the wizard opens and before anything is
// written.
#include <gtest/gtest.h>


#include "install_run.h"
#include "package_variants.h"

namespace {

using reliability::InstallOutcome;

const std::string Damaged = "数据文件“C:\\Work\\setup.pkg”已损坏或不完整!";
const std::string BadHeader = "读取或解析数据文件失败!";

// The messages an installation from a damaged package may end with: the
// package refused as damaged or malformed, a path leaving the folder, a
// file that could not be made from what the garbage named.
bool KnownFatal(const std::string& text) {
    return text == Damaged || text == "数据文件“C:\\Work\\setup.pkg”格式错误!" ||
           text.find("不在安装目录内!") != std::string::npos ||
           text.rfind("创建文件“", 0) == 0 || text.rfind("Copy“", 0) == 0;
}

InstallOutcome Install(const std::string& bytes) {
    headless::Machine m;
    reliability::PreparePc(m, bytes);
    return reliability::RunInstaller(m);
}

TEST(PackageTruncation, EveryFieldBoundary) {
    for (const auto& [name, package] : variants::All()) {
        SCOPED_TRACE(name);
        std::vector<size_t> cuts;
        std::string full = pkgbuild::WritePackage(package, &cuts);
        pkgbuild::Package descriptive = package;
        descriptive.storedFiles.clear();
        descriptive.tree.clear();
        // Without stored files and tree the package ends with the payload's
        // two counts, 4 bytes each.
        size_t payloadOffset = pkgbuild::WritePackage(descriptive).size() - 8;
        ASSERT_GT(cuts.size(), 40u);
        ASSERT_EQ(cuts.back(), full.size());

        InstallOutcome whole = Install(full);
        ASSERT_TRUE(whole.finished) << "the uncut package installs";

        for (size_t cut : cuts) {
            if (cut == full.size()) continue;
            SCOPED_TRACE("cut at " + std::to_string(cut) + " of " + std::to_string(full.size()));
            InstallOutcome o = Install(full.substr(0, cut));
            EXPECT_TRUE(o.ended);
            EXPECT_TRUE(o.outside.empty()) << o.outside.front();
            if (cut < 8) {
                EXPECT_FALSE(o.wizardOpened);
                EXPECT_EQ(o.boxes, std::vector<std::string>{BadHeader});
                continue;
            }
            if (cut < payloadOffset) {
                EXPECT_TRUE(o.wizardOpened);
                ASSERT_FALSE(o.finished);
                ASSERT_EQ(o.boxes.size(), 1u);
                EXPECT_TRUE(KnownFatal(o.boxes[0])) << o.boxes[0];
                continue;
            }
            // The descriptive part is whole: the start-up check finds the
            // cut in the payload before the wizard opens and before
            // anything is written.
            EXPECT_FALSE(o.wizardOpened);
            EXPECT_FALSE(o.finished);
            EXPECT_EQ(o.boxes, std::vector<std::string>{Damaged});
            EXPECT_EQ(o.changed, std::vector<std::string>{});
        }
    }
}

}  // namespace
