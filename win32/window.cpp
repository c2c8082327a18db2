// CWindow's handle helpers and its subclassing through SetWindowSubclass,
// which routes a subclassed window's messages to the virtual WindowProc.
#include "win32/window.h"

#include <commctrl.h>

namespace win {

namespace {
constexpr UINT_PTR kSubclassId = 0x54617276;  // one subclass of ours per window
}

std::string GetWindowTextOf(HWND hwnd) {
  const int length = ::GetWindowTextLengthA(hwnd);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  const int copied = ::GetWindowTextA(hwnd, text.data(), length + 1);
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

CWindow::~CWindow() {
  if (m_bSubclassed && m_hWnd) ::RemoveWindowSubclass(m_hWnd, SubclassProc, kSubclassId);
}

std::string CWindow::GetWindowText() const {
  return GetWindowTextOf(m_hWnd);
}

bool CWindow::SubclassWindow(HWND hwnd) {
  if (!hwnd || m_bSubclassed) return false;
  if (!::SetWindowSubclass(hwnd, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this))) {
    return false;
  }
  m_hWnd = hwnd;
  m_bSubclassed = true;
  return true;
}

LRESULT CWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(msg, wParam, lParam);
}

LRESULT CWindow::DefWindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return m_bSubclassed ? ::DefSubclassProc(m_hWnd, msg, wParam, lParam)
                       : ::DefWindowProcA(m_hWnd, msg, wParam, lParam);
}

LRESULT CALLBACK CWindow::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR refData) {
  auto* self = reinterpret_cast<CWindow*>(refData);
  if (msg == WM_NCDESTROY) {
    // The window is going away: detach before the wrapper outlives it.
    ::RemoveWindowSubclass(hwnd, SubclassProc, kSubclassId);
    self->m_bSubclassed = false;
    self->m_hWnd = nullptr;
    return ::DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  return self->WindowProc(msg, wParam, lParam);
}

}  // namespace win
