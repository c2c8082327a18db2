// The tooltip control's calls: one TTTOOLINFOA per tool, identified by its
// window (TTF_IDISHWND), for adding, removing and changing a tool's text.
#include "win32/tool_tip.h"

#include <vector>

namespace win {

namespace {
TTTOOLINFOA ToolInfo(HWND tool, const char* text) {
  TTTOOLINFOA info{};
  info.cbSize = TTTOOLINFOA_V2_SIZE;  // accepted by every comctl32 version
  info.uFlags = TTF_IDISHWND;
  info.hwnd = ::GetParent(tool);
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = const_cast<char*>(text);
  return info;
}
}  // namespace

bool CToolTipCtrl::Create(HWND owner, DWORD style) {
  m_hWnd = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
  return m_hWnd != nullptr;
}

void CToolTipCtrl::Destroy() {
  if (m_hWnd) ::DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
}

bool CToolTipCtrl::AddTool(HWND tool, const char* text) const {
  TTTOOLINFOA info = ToolInfo(tool, text);
  return SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void CToolTipCtrl::DelTool(HWND tool) const {
  TTTOOLINFOA info = ToolInfo(tool, nullptr);
  SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(HWND tool, const char* text) const {
  TTTOOLINFOA info = ToolInfo(tool, text);
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

std::string CToolTipCtrl::GetText(HWND tool) const {
  // The wide message: TTM_GETTEXTA copies at most 80 bytes whatever the
  // buffer's size.
  std::vector<wchar_t> wide(1024, L'\0');
  TTTOOLINFOW info{};
  info.cbSize = TTTOOLINFOW_V2_SIZE;
  info.uFlags = TTF_IDISHWND;
  info.hwnd = ::GetParent(tool);
  info.uId = reinterpret_cast<UINT_PTR>(tool);
  info.lpszText = wide.data();
  ::SendMessageW(m_hWnd, TTM_GETTEXTW, wide.size(), reinterpret_cast<LPARAM>(&info));
  std::vector<char> text(4 * wide.size(), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), -1, text.data(), static_cast<int>(text.size()),
                        nullptr, nullptr);
  return std::string(text.data());
}

}  // namespace win
