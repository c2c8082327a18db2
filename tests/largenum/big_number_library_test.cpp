// The binding under Wine: where Veltrum.dll is looked for (and where not),
// binding by name through the stdcall entry points, and clean failure for a
// missing file or a missing export.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "largenum/big_number_library.h"

namespace taravel {
namespace {

std::wstring ExeFolder() {
  wchar_t buffer[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  std::wstring path(buffer, length);
  return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// The DLLs the build puts beside this test, each in a folder of its own.
std::wstring GoodDll() {
  return ExeFolder() + L"veltrum-dll\\Veltrum.dll";
}
std::wstring IncompleteDll() {
  return ExeFolder() + L"incomplete-dll\\Veltrum.dll";
}

bool AllEntriesNull(const BigNumberLibrary& t) {
  BigNumberLibrary none = {};
  return std::memcmp(&t, &none, sizeof t) == 0;
}

// The folder of the module that holds the bound VL_getVerA.
std::wstring BoundModulePath() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<LPCWSTR>(BoundBigNumberLibrary().VL_getVerA), &module)) {
    return std::wstring();
  }
  wchar_t buffer[MAX_PATH];
  DWORD length = GetModuleFileNameW(module, buffer, MAX_PATH);
  return std::wstring(buffer, length);
}

// A fresh temporary tree R with the program folder R\app\bin\ (so that the
// prefix ..\..\Veltrum\ means R\Veltrum\), removed afterwards.
class BigNumberLibraryTest : public testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root_ =
        std::wstring(temp) + L"taravel-binding-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    MakeFolder(L"");
    MakeFolder(L"app\\");
    MakeFolder(L"app\\bin\\");
    MakeFolder(L"Veltrum\\");
    GetCurrentDirectoryW(MAX_PATH, savedCwd_);
  }

  void TearDown() override {
    UnloadBigNumberLibrary();
    SetCurrentDirectoryW(savedCwd_);
    for (auto it = files_.rbegin(); it != files_.rend(); ++it)
      DeleteFileW(it->c_str());
    for (auto it = folders_.rbegin(); it != folders_.rend(); ++it)
      RemoveDirectoryW(it->c_str());
  }

  void MakeFolder(const std::wstring& relative) {
    ASSERT_TRUE(CreateDirectoryW((root_ + relative).c_str(), nullptr) ||
                GetLastError() == ERROR_ALREADY_EXISTS);
    folders_.push_back(root_ + relative);
  }

  void Place(const std::wstring& dll, const std::wstring& folder) {
    std::wstring target = root_ + folder + L"Veltrum.dll";
    ASSERT_TRUE(CopyFileW(dll.c_str(), target.c_str(), FALSE)) << GetLastError();
    files_.push_back(target);
  }

  bool Load() {
    return LoadBigNumberLibraryFrom((root_ + L"app\\bin\\").c_str(), "../../Veltrum/");
  }

  std::wstring root_;
  wchar_t savedCwd_[MAX_PATH] = {};
  std::vector<std::wstring> files_, folders_;
};

TEST_F(BigNumberLibraryTest, BindsEveryExportFromThePrefixFolderAndCallsThem) {
  Place(GoodDll(), L"Veltrum\\");
  ASSERT_TRUE(Load());
  EXPECT_EQ(BoundModulePath(), root_ + L"Veltrum\\Veltrum.dll");
  const BigNumberLibrary& v = BoundBigNumberLibrary();
  EXPECT_EQ(std::string(v.VL_getVerA()).rfind("Veltrum V6.", 0), 0u);

  // A step as the large-number window makes it, through stdcall pointers.
  DecimalInteger number = v.VD_new(), delta = v.VD_new();
  BinaryInteger current = v.VB_new(), before = v.VB_new(), diff = v.VB_new();
  v.VD_set_strA(number, "999,983");
  v.VB_set_hi(current, number);
  v.VB_swap(current, before);
  v.VL_resetTimer(0, 0);
  v.VL_enableTimer(1);
  v.VB_nextPrime(current, before);
  v.VL_enableTimer(0);
  v.VB_sub(diff, current, before);
  v.VD_set_hx(delta, diff);
  v.VD_add(number, number, delta);
  EXPECT_STREQ(v.VD_getStrA(number, 8, 0), "10 00003");
  EXPECT_STREQ(v.VD_getStrA(delta, 12, 0), "+20");
  EXPECT_EQ(v.VD_getDigits(number), 7u);
  EXPECT_EQ(v.VB_getBits(current), 20u);
  v.VB_previousPrime(current, current);
  v.VD_set_hx(number, current);
  EXPECT_STREQ(v.VD_getStrA(number, 0, 0), "999983");
  v.VB_generatePrime(current, 64);
  EXPECT_EQ(v.VB_getBits(current), 64u);
  v.VD_set_strA(number, "-123456");
  v.VD_abs(number);
  v.VD_decRShift(number, 2);
  EXPECT_STREQ(v.VD_getStrA(number, 0, 0), "1234");
  std::string timer = v.VL_getTimerStrA(3);
  EXPECT_EQ(timer.substr(timer.size() - 2), " s");
  v.VL_resetTimer(0, 1);
  v.VD_delete(number);
  v.VD_delete(delta);
  v.VB_delete(current);
  v.VB_delete(before);
  v.VB_delete(diff);
}

// The i686 build's own arithmetic (32-bit limbs) on a real search: the
// primes next to a googol are 10^100 + 267 and 10^100 - 797.
TEST_F(BigNumberLibraryTest, FindsThePrimesNextToAGoogol) {
  Place(GoodDll(), L"Veltrum\\");
  ASSERT_TRUE(Load());
  const BigNumberLibrary& v = BoundBigNumberLibrary();
  DecimalInteger d = v.VD_new();
  BinaryInteger googol = v.VB_new(), prime = v.VB_new(), diff = v.VB_new();
  v.VD_set_strA(d, ("1" + std::string(100, '0')).c_str());
  v.VB_set_hi(googol, d);
  v.VB_nextPrime(prime, googol);
  v.VB_sub(diff, prime, googol);
  v.VD_set_hx(d, diff);
  EXPECT_STREQ(v.VD_getStrA(d, 12, 0), "+267");
  v.VB_previousPrime(prime, googol);
  v.VB_sub(diff, prime, googol);
  v.VD_set_hx(d, diff);
  EXPECT_STREQ(v.VD_getStrA(d, 12, 0), "-797");
  v.VB_generatePrime(prime, 1024);
  EXPECT_EQ(v.VB_getBits(prime), 1024u);
  v.VD_delete(d);
  v.VB_delete(googol);
  v.VB_delete(prime);
  v.VB_delete(diff);
}

TEST_F(BigNumberLibraryTest, FallsBackToTheProgramFolder) {
  Place(GoodDll(), L"app\\bin\\");
  ASSERT_TRUE(Load());
  EXPECT_EQ(BoundModulePath(), root_ + L"app\\bin\\Veltrum.dll");
}

TEST_F(BigNumberLibraryTest, MissingFileFailsCleanly) {
  EXPECT_FALSE(Load());
  EXPECT_TRUE(AllEntriesNull(BoundBigNumberLibrary()));
  EXPECT_FALSE(LoadBigNumberLibraryFrom(nullptr, nullptr));
}

TEST_F(BigNumberLibraryTest, MissingExportFreesTheModuleAndFails) {
  Place(IncompleteDll(), L"Veltrum\\");
  EXPECT_FALSE(Load());
  EXPECT_TRUE(AllEntriesNull(BoundBigNumberLibrary()));
  EXPECT_EQ(GetModuleHandleW((root_ + L"Veltrum\\Veltrum.dll").c_str()), nullptr);
}

// Neither a DLL planted in the current directory nor the prefix taken from
// the current directory is ever loaded.
TEST_F(BigNumberLibraryTest, NeverLoadsFromTheCurrentDirectory) {
  MakeFolder(L"cwd\\");
  MakeFolder(L"cwd\\x\\");
  MakeFolder(L"cwd\\x\\y\\");
  MakeFolder(L"cwd\\Veltrum\\");
  Place(GoodDll(), L"cwd\\x\\y\\");
  Place(GoodDll(), L"cwd\\Veltrum\\");
  ASSERT_TRUE(SetCurrentDirectoryW((root_ + L"cwd\\x\\y\\").c_str()));
  EXPECT_FALSE(Load());
  EXPECT_FALSE(LoadBigNumberLibraryFrom((root_ + L"app\\bin\\").c_str(), nullptr));
  EXPECT_TRUE(AllEntriesNull(BoundBigNumberLibrary()));
}

// Loading again replaces the module; unloading frees it.
TEST_F(BigNumberLibraryTest, ReloadAndUnloadFreeTheModule) {
  Place(GoodDll(), L"Veltrum\\");
  std::wstring path = root_ + L"Veltrum\\Veltrum.dll";
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Load());
  EXPECT_NE(GetModuleHandleW(path.c_str()), nullptr);
  UnloadBigNumberLibrary();
  EXPECT_EQ(GetModuleHandleW(path.c_str()), nullptr);
  EXPECT_TRUE(AllEntriesNull(BoundBigNumberLibrary()));
  UnloadBigNumberLibrary();  // a second unload is harmless
}

// The public entry resolves the prefix against this program's folder.
TEST(BigNumberLibrary, PrefixCountsFromTheRunningProgram) {
  ASSERT_TRUE(LoadBigNumberLibrary("veltrum-dll/"));
  EXPECT_EQ(BoundModulePath(), ExeFolder() + L"veltrum-dll\\Veltrum.dll");
  UnloadBigNumberLibrary();
  EXPECT_FALSE(LoadBigNumberLibrary("no-such-folder/"));
}

}  // namespace
}  // namespace taravel
