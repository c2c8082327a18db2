// The Windows side of TemporaryFile: the listing is written into a hidden
// file beside the target, which takes the target's name, visible, only when
// complete; an earlier file with the read-only attribute is refused and
// stays; a file deleted while still open (the console event's way of
// removing it) is gone once its handle is closed.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generate/temporary_file.h"

namespace {

namespace fs = std::filesystem;

class HiddenTemporaryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("taravel-hidden-" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    target_ = (dir_ / "P[1,100].txt").string();
  }
  void TearDown() override {
    SetFileAttributesA(target_.c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(dir_);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::string Content(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  fs::path dir_;
  std::string target_;
};

TEST_F(HiddenTemporaryFile, HiddenUntilCommitted) {
  taravel::TemporaryFile file;
  ASSERT_TRUE(file.Create(target_.c_str()));
  const std::vector<std::string> during = Files();
  ASSERT_EQ(during.size(), 1u);
  const std::string& part = during[0];
  EXPECT_TRUE(part.starts_with(".P[1,100].txt.") && part.ends_with(".part")) << part;
  EXPECT_EQ(part.size(), std::string(".P[1,100].txt.XXXXXX.part").size());
  const DWORD attributes = GetFileAttributesA((dir_ / part).string().c_str());
  EXPECT_NE(attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
  ASSERT_TRUE(file.Write("2 3 5", 5));
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Files(), std::vector<std::string>{"P[1,100].txt"});
  EXPECT_EQ(GetFileAttributesA(target_.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(Content(target_), "2 3 5");
}

TEST_F(HiddenTemporaryFile, DiscardedOrDeletedWhileOpenLeavesNothing) {
  {
    taravel::TemporaryFile file;
    ASSERT_TRUE(file.Create(target_.c_str()));
    ASSERT_TRUE(file.Write("2 3", 3));
    file.Discard();
    EXPECT_TRUE(Files().empty());
  }
  taravel::TemporaryFile file;
  ASSERT_TRUE(file.Create(target_.c_str()));
  const std::string part = (dir_ / Files().at(0)).string();
  // The console event's handler deletes the file while the writer holds it
  // open; it goes when the handle closes (at the latest with the process).
  EXPECT_TRUE(DeleteFileA(part.c_str())) << GetLastError();
  file.Discard();
  EXPECT_TRUE(Files().empty());
}

TEST_F(HiddenTemporaryFile, ReadOnlyEarlierFileIsRefusedAndKept) {
  std::ofstream(target_, std::ios::binary) << "earlier";
  ASSERT_TRUE(SetFileAttributesA(target_.c_str(), FILE_ATTRIBUTE_READONLY));
  taravel::TemporaryFile file;
  EXPECT_FALSE(file.Create(target_.c_str()));
  EXPECT_EQ(file.error(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(Files(), std::vector<std::string>{"P[1,100].txt"});
  EXPECT_EQ(Content(target_), "earlier");
}

TEST_F(HiddenTemporaryFile, EarlierFileIsReplacedWhole) {
  std::ofstream(target_, std::ios::binary) << "earlier, and longer than the new one";
  taravel::TemporaryFile file;
  ASSERT_TRUE(file.Create(target_.c_str()));
  EXPECT_EQ(Content(target_), "earlier, and longer than the new one");  // untouched meanwhile
  ASSERT_TRUE(file.Write("2 3 5 7", 7));
  ASSERT_TRUE(file.Close());
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Content(target_), "2 3 5 7");
  EXPECT_EQ(Files(), std::vector<std::string>{"P[1,100].txt"});
}

}  // namespace
