// The console's control events reaching a running taravel.exe as Windows
// delivers them: a thread started in the process at kernelbase's
// CtrlRoutine with the event, which calls the process's handlers in turn
// (CreateRemoteThread; the system's console server does the same). A
// listing being written to its file leaves no file behind; a batch of large
// numbers ends after a whole line; both end with STATUS_CONTROL_C_EXIT, and
// the close event within the five seconds the system allows.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr DWORD kControlCExit = 0xC000013A;

fs::path ProgramPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return fs::path(path).parent_path() / "taravel.exe";
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// taravel.exe with arguments, in a fresh folder "work" of the test's own,
// standard output and error into files beside it, standard input from a
// pipe that the test writes.
class RunningProgram {
 public:
  RunningProgram(const std::string& name, const std::string& arguments) {
    dir_ = fs::temp_directory_path() / ("taravel-events-" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "work");
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW((dir_ / "out").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW((dir_ / "err").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                             CREATE_ALWAYS, 0, nullptr);
    HANDLE in = nullptr;
    CreatePipe(&in, &input_, &inherit, 0);
    SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    std::wstring line =
        L"\"" + ProgramPath().wstring() + L"\" " + std::wstring(arguments.begin(), arguments.end());
    const std::wstring work = (dir_ / "work").wstring();
    started_ = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                              work.c_str(), &startup, &process_) != 0;
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
  }
  ~RunningProgram() {
    if (started_) {
      TerminateProcess(process_.hProcess, 1);
      WaitForSingleObject(process_.hProcess, 5000);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    CloseInput();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  bool started() const { return started_; }
  void WriteInput(const std::string& text) {
    DWORD written;
    WriteFile(input_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  void CloseInput() {
    if (input_ != nullptr) CloseHandle(input_);
    input_ = nullptr;
  }
  // The event, delivered as the system delivers it.
  bool Deliver(DWORD event) {
    // (Through void*: GCC warns of casts between function types.)
    const auto routine = reinterpret_cast<LPTHREAD_START_ROUTINE>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernelbase.dll"), "CtrlRoutine")));
    if (routine == nullptr) return false;
    HANDLE thread =
        CreateRemoteThread(process_.hProcess, nullptr, 0, routine,
                           reinterpret_cast<void*>(static_cast<DWORD_PTR>(event)), 0, nullptr);
    if (thread == nullptr) return false;
    CloseHandle(thread);
    return true;
  }
  // The exit code, or STILL_ACTIVE after milliseconds.
  DWORD WaitForExit(DWORD milliseconds) {
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0)
      GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }
  // Waits up to seconds for the first file in the working folder to hold
  // some bytes; its name, or empty.
  std::string WaitForFileBeingWritten(int seconds) const {
    for (int i = 0; i < seconds * 50; ++i) {
      for (const auto& entry : fs::directory_iterator(dir_ / "work")) {
        std::error_code error;
        if (fs::file_size(entry.path(), error) > 0 && !error)
          return entry.path().filename().string();
      }
      Sleep(20);
    }
    return "";
  }
  bool WaitForOutput(int seconds) const {
    for (int i = 0; i < seconds * 50; ++i) {
      if (!Slurp(dir_ / "out").empty()) return true;
      Sleep(20);
    }
    return false;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "work"))
      names.push_back(entry.path().filename().string());
    return names;
  }
  std::string Output() const { return Slurp(dir_ / "out"); }
  std::string Errors() const { return Slurp(dir_ / "err"); }

 private:
  fs::path dir_;
  PROCESS_INFORMATION process_{};
  HANDLE input_ = nullptr;
  bool started_ = false;
};

struct EventCase {
  const char* name;
  DWORD event;
};
const EventCase kEvents[] = {
    {"CtrlC", CTRL_C_EVENT},
    {"CtrlBreak", CTRL_BREAK_EVENT},
    {"Close", CTRL_CLOSE_EVENT},
};

TEST(ConsoleEvents, ListingToItsFileLeavesNothing) {
  for (const EventCase& c : kEvents) {
    SCOPED_TRACE(c.name);
    RunningProgram program(std::string("listing-") + c.name, "0 4294967295 --file");
    ASSERT_TRUE(program.started());
    const std::string file = program.WaitForFileBeingWritten(20);
    // The listing goes into the hidden file first, never the target.
    EXPECT_TRUE(file.starts_with(".P[0,4294967295].txt.") && file.ends_with(".part")) << file;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(program.Deliver(c.event));
    EXPECT_EQ(program.WaitForExit(5000), kControlCExit) << program.Errors();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(program.Files().empty());
  }
}

TEST(ConsoleEvents, BatchEndsAfterAWholeLine) {
  for (const EventCase& c : kEvents) {
    SCOPED_TRACE(c.name);
    RunningProgram program(std::string("batch-") + c.name, "--next - --threads 2");
    ASSERT_TRUE(program.started());
    std::string lines;
    for (int i = 1; i <= 400; ++i)
      lines += "10^300+" + std::to_string(i * 1000) + "\n";
    program.WriteInput(lines);  // the pipe stays open: the batch waits for more
    ASSERT_TRUE(program.WaitForOutput(30));
    ASSERT_TRUE(program.Deliver(c.event));
    EXPECT_EQ(program.WaitForExit(5000), kControlCExit) << program.Errors();
    const std::string out = program.Output();
    EXPECT_TRUE(out.ends_with("\r\n")) << out.substr(out.size() > 80 ? out.size() - 80 : 0);
    // Every line a whole 301-digit prime.
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
      EXPECT_EQ(line.size(), 302u) << line;  // digits and the CR
  }
}

}  // namespace
