// Thin wrapper of the rich edit control (RichEdit20A of riched20.dll): the
// messages the program's text windows use.
#pragma once
#include <windows.h>

#include <richedit.h>

#include "win32/window.h"

namespace win {

// Loads riched20.dll once so that dialog templates can use RichEdit20A.
bool InitRichEdit();

// The logical font that the control makes from a character format on the
// device dc: the height in twips to pixels, truncated, and negative, so that
// it is the height of the characters; weight, slant, underline, strike-out,
// character set, pitch and face from the format.
LOGFONTA LogFontOfFormat(const CHARFORMATA& format, HDC dc);

class CRichEditCtrl : public CWindow {
 public:
  void LimitText(LONG maxChars) const { SendMessage(EM_EXLIMITTEXT, 0, maxChars); }
  LONG GetTextLength() const { return static_cast<LONG>(::GetWindowTextLengthA(m_hWnd)); }
  void GetSel(CHARRANGE& range) const {
    SendMessage(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }
  void SetSel(LONG start, LONG end) const {
    CHARRANGE range{start, end};
    SendMessage(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  }
  bool CanUndo() const { return SendMessage(EM_CANUNDO) != 0; }
  // Whether the clipboard holds something the control can paste (any format).
  bool CanPaste() const { return SendMessage(EM_CANPASTE, 0) != 0; }
  void Undo() const { SendMessage(EM_UNDO); }
  void Cut() const { SendMessage(WM_CUT); }
  void Copy() const { SendMessage(WM_COPY); }
  void Clear() const { SendMessage(WM_CLEAR); }
  void PasteSpecial(UINT clipboardFormat) const { SendMessage(EM_PASTESPECIAL, clipboardFormat); }
  DWORD SetEventMask(DWORD mask) const {
    return static_cast<DWORD>(SendMessage(EM_SETEVENTMASK, 0, mask));
  }
  void GetSelectionCharFormat(CHARFORMATA& format) const {
    format.cbSize = sizeof format;
    SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  }
  void GetDefaultCharFormat(CHARFORMATA& format) const {
    format.cbSize = sizeof format;
    SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
  }
  bool SetSelectionCharFormat(CHARFORMATA& format) const {
    format.cbSize = sizeof format;
    return SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format)) != 0;
  }
  // The word at the insertion point, and the insertion point itself.
  bool SetWordCharFormat(CHARFORMATA& format) const {
    format.cbSize = sizeof format;
    return SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD,
                       reinterpret_cast<LPARAM>(&format)) != 0;
  }
};

}  // namespace win
