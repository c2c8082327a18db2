// Helpers of the GUI tests: message pumping, the thread's windows, and a
// watcher that catches the modal dialogs (message boxes, the About box, the
// font dialog) which a tested action opens, records them and closes them.
#pragma once
#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace guitest {

// Dispatches every queued message, for `milliseconds` at least, through
// `filter` first when given (a dialog's PreTranslateMessage).
void PumpMessages(DWORD milliseconds = 50, const std::function<bool(MSG*)>& filter = {});

// Visible top-level windows of this thread.
std::vector<HWND> ThreadWindows();

std::string WindowText(HWND hwnd);

// A key pressed and released on the keyboard (SendInput), into the focused
// window of the foreground window; returns the number of events sent (2).
UINT PressKey(WORD key);
std::string ClassName(HWND hwnd);

// While it lives, a timer looks for dialog windows of this thread that did
// not exist when the watcher was made; each one is recorded (caption and
// the texts of its static controls), then `onDialog` runs on it. The
// default closes it with IDOK. Timers run inside every modal loop, so this
// works for MessageBox and DialogBox as for our own loops.
class DialogWatcher {
 public:
  struct Seen {
    std::string caption;
    std::string text;  // static texts, joined by '|'
    HWND owner;
  };
  using Action = std::function<void(HWND)>;

  explicit DialogWatcher(Action onDialog = {});
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  std::vector<Seen> seen;

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  void Scan();

  Action m_onDialog;
  std::set<HWND> m_known;
  UINT_PTR m_timer;
};

// While it lives, reads the pop-up menu being tracked on this thread (the
// context menu) with `onMenu`, then ends the menu without a choice.
class MenuWatcher {
 public:
  explicit MenuWatcher(std::function<void(HMENU)> onMenu);
  ~MenuWatcher();
  MenuWatcher(const MenuWatcher&) = delete;
  MenuWatcher& operator=(const MenuWatcher&) = delete;

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  std::function<void(HMENU)> m_onMenu;
  UINT_PTR m_timer;
};

// Closes a dialog as its Cancel button would.
void PostCancel(HWND dialog);
void PostOk(HWND dialog);

// A fresh empty directory made the current directory while it lives.
class TempCurrentDirectory {
 public:
  TempCurrentDirectory();
  ~TempCurrentDirectory();
  std::string path;

 private:
  std::string m_previous;
};

// Content of a file, or "<missing>".
std::string ReadFileBytes(const std::string& name);

}  // namespace guitest
