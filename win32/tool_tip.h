// Thin wrapper of the tooltip control. Tools are identified by their window
// (TTF_IDISHWND); the owner relays mouse messages with RelayEvent, so the
// tools need no subclassing.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <string>

#include "win32/window.h"

namespace win {

class CToolTipCtrl : public CWindow {
 public:
  bool Create(HWND owner, DWORD style = 0);
  void Destroy();
  void Activate(bool active) const { SendMessage(TTM_ACTIVATE, active ? TRUE : FALSE); }
  bool AddTool(HWND tool, const char* text) const;
  void DelTool(HWND tool) const;
  void UpdateTipText(HWND tool, const char* text) const;
  std::string GetText(HWND tool) const;
  void RelayEvent(MSG* msg) const {
    if (m_hWnd) SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
  }
  int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
};

}  // namespace win
