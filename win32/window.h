// The base of every window wrapper: the handle, a few helpers, and optional
// subclassing that routes the window's messages to a virtual WindowProc.
#pragma once
#include <windows.h>

#include <string>

namespace win {

class CWindow {
 public:
  CWindow() = default;
  CWindow(const CWindow&) = delete;
  CWindow& operator=(const CWindow&) = delete;
  virtual ~CWindow();

  HWND m_hWnd = nullptr;

  HWND GetDlgItem(int id) const { return ::GetDlgItem(m_hWnd, id); }
  LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, msg, wParam, lParam);
  }
  DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
  void SetWindowText(const char* text) const { ::SetWindowTextA(m_hWnd, text); }
  std::string GetWindowText() const;

  // Takes over the messages of an existing window (comctl32 window
  // subclassing); they reach WindowProc until the window is destroyed.
  bool SubclassWindow(HWND hwnd);

 protected:
  // Messages of a subclassed window; the default passes them on.
  virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR refData);
  bool m_bSubclassed = false;
};

// Text of any window, however long.
std::string GetWindowTextOf(HWND hwnd);

}  // namespace win
