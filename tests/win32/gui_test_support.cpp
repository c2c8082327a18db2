// The GUI tests' helpers: pumping the thread's messages for a while, the
// thread's top-level windows, and the watcher that answers the modal
// dialogs an action opens (see gui_test_support.h).
#include "tests/win32/gui_test_support.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace guitest {

// Each pass drains the whole queue and then sleeps 1 ms, and passes repeat until `milliseconds`
// have gone by. The check comes after the pass, so a call with 0 still runs one full pass. The
// unsigned subtraction keeps the elapsed time right when GetTickCount wraps. A message for which
// `filter` returns true has already been handled by the dialog, so it is neither translated nor
// dispatched.
void PumpMessages(DWORD milliseconds, const std::function<bool(MSG*)>& filter) {
  const DWORD start = ::GetTickCount();
  do {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (filter && filter(&msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
    }
    ::Sleep(1);
  } while (::GetTickCount() - start < milliseconds);
}

namespace {
// Only visible windows are kept. Returning TRUE lets EnumThreadWindows go on to the next window.
BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
  if (::IsWindowVisible(hwnd)) reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  return TRUE;
}

// EnumChildWindows also reaches nested children, so labels inside group boxes count too. Static
// controls with no text are skipped, which keeps the separator single: labels "A", "" and "B" give
// "A|B".
BOOL CALLBACK CollectStaticText(HWND hwnd, LPARAM param) {
  if (ClassName(hwnd) == "Static") {
    const std::string text = WindowText(hwnd);
    if (!text.empty()) {
      auto* joined = reinterpret_cast<std::string*>(param);
      if (!joined->empty()) *joined += '|';
      *joined += text;
    }
  }
  return TRUE;
}

// A thread timer made with no window cannot carry `this`, so OnTimer reaches the watcher through
// this pointer. Only one watcher can be served at a time: each constructor overwrites the pointer,
// and each destructor sets it to null.
DialogWatcher* s_watcher = nullptr;
}  // namespace

std::vector<HWND> ThreadWindows() {
  std::vector<HWND> windows;
  ::EnumThreadWindows(::GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

UINT PressKey(WORD key) {
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = key;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  return ::SendInput(2, keys, sizeof(INPUT));
}

std::string WindowText(HWND hwnd) {
  char text[1024] = "";
  ::GetWindowTextA(hwnd, text, sizeof text);
  return text;
}

std::string ClassName(HWND hwnd) {
  char name[64] = "";
  ::GetClassNameA(hwnd, name, sizeof name);
  return name;
}

// The windows that already exist are marked as known, so Scan only handles windows made after this
// point. The 40 ms timer has no window, so any message loop on this thread fires it, including the
// modal loops of MessageBox and DialogBox.
DialogWatcher::DialogWatcher(Action onDialog) : m_onDialog(std::move(onDialog)) {
  for (HWND hwnd : ThreadWindows())
    m_known.insert(hwnd);
  s_watcher = this;
  m_timer = ::SetTimer(nullptr, 0, 40, OnTimer);
}

// The timer is killed before the pointer is cleared, so no tick can arrive for a watcher that is
// gone.
DialogWatcher::~DialogWatcher() {
  ::KillTimer(nullptr, m_timer);
  s_watcher = nullptr;
}

void CALLBACK DialogWatcher::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (s_watcher) s_watcher->Scan();
}

// "#32770" is the system dialog class. A dialog goes into m_known before its action runs, so a
// dialog that is still open at the next tick is neither recorded nor answered a second time. The
// owner is read at that same moment, while the dialog is still alive.
void DialogWatcher::Scan() {
  for (HWND hwnd : ThreadWindows()) {
    if (m_known.count(hwnd) || ClassName(hwnd) != "#32770") continue;
    m_known.insert(hwnd);
    Seen entry{WindowText(hwnd), "", ::GetWindow(hwnd, GW_OWNER)};
    ::EnumChildWindows(hwnd, CollectStaticText, reinterpret_cast<LPARAM>(&entry.text));
    seen.push_back(entry);
    // With no action given, the dialog is confirmed as if OK were pressed.
    if (m_onDialog) {
      m_onDialog(hwnd);
    } else {
      PostOk(hwnd);
    }
  }
}

namespace {
// This pointer has the same role as s_watcher, here for the menu watcher.
MenuWatcher* s_menuWatcher = nullptr;
}

MenuWatcher::MenuWatcher(std::function<void(HMENU)> onMenu) : m_onMenu(std::move(onMenu)) {
  s_menuWatcher = this;
  m_timer = ::SetTimer(nullptr, 0, 40, OnTimer);
}

MenuWatcher::~MenuWatcher() {
  ::KillTimer(nullptr, m_timer);
  s_menuWatcher = nullptr;
}

// "#32768" is the class of a tracked pop-up menu, and MN_GETHMENU returns its menu handle. The
// callback runs once and is then cleared, so later ticks only end menus. EndMenu stops the
// tracking without a choice, which lets the TrackPopupMenu call inside the tested code return.
void CALLBACK MenuWatcher::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (!s_menuWatcher) return;
  for (HWND hwnd : ThreadWindows()) {
    if (ClassName(hwnd) != "#32768") continue;
    const auto menu = reinterpret_cast<HMENU>(::SendMessageA(hwnd, MN_GETHMENU, 0, 0));
    if (!menu) continue;
    if (s_menuWatcher->m_onMenu) s_menuWatcher->m_onMenu(menu);
    s_menuWatcher->m_onMenu = nullptr;
    ::EndMenu();
  }
}

// The message is posted, not sent, so the dialog handles it in its own loop after the watcher's
// callback has returned.
void PostCancel(HWND dialog) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

// lParam carries the OK button's handle, as a real click on the button would report it.
void PostOk(HWND dialog) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDOK)));
}

// The name is "<temp path>taravel-gui-<process id>-<n>", where n starts at the tick count and goes
// up by one each time CreateDirectoryA fails. So a name that is already taken just moves on to the
// next number.
TempCurrentDirectory::TempCurrentDirectory() {
  char previous[MAX_PATH] = "";
  ::GetCurrentDirectoryA(MAX_PATH, previous);
  m_previous = previous;
  char base[MAX_PATH] = "";
  ::GetTempPathA(MAX_PATH, base);
  for (unsigned n = ::GetTickCount();; ++n) {
    char candidate[MAX_PATH];
    std::snprintf(candidate, sizeof candidate, "%staravel-gui-%lu-%u", base,
                  ::GetCurrentProcessId(), n);
    if (::CreateDirectoryA(candidate, nullptr)) {
      path = candidate;
      break;
    }
  }
  ::SetCurrentDirectoryA(path.c_str());
}

// The previous directory is made current again first, because Windows does not remove a directory
// that is a process's current directory. The sweep covers one level only: it deletes files, and
// RemoveDirectoryA removes only empty subdirectories. For example, a test's directory named
// "P[1,100].txt" goes here. Names starting with '.' are skipped, which covers the "." and ".."
// entries.
TempCurrentDirectory::~TempCurrentDirectory() {
  ::SetCurrentDirectoryA(m_previous.c_str());
  WIN32_FIND_DATAA found;
  const std::string pattern = path + "\\*";
  HANDLE search = ::FindFirstFileA(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = path + "\\" + found.cFileName;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (found.cFileName[0] != '.') ::RemoveDirectoryA(name.c_str());
      } else {
        ::DeleteFileA(name.c_str());
      }
    } while (::FindNextFileA(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryA(path.c_str());
}

// The file is read in binary mode, so CR LF pairs come back as written. "<missing>" tells a file
// that does not exist apart from an empty one, which returns "".
std::string ReadFileBytes(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  if (!file) return "<missing>";
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

}  // namespace guitest
