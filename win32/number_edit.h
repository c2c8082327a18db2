// CNumberEdit: the rich text control of the program's two text windows. It
// adds a context menu (English or Simplified Chinese) with a font choice,
// a copy of the selection as plain text (menu, Ctrl+C, Ctrl+Insert), and a
// key filter, driven by an option byte, that the owning dialog calls from
// its EN_MSGFILTER notification.
#pragma once
#include <windows.h>

#include <commdlg.h>

#include <cstdint>
#include <functional>

#include "win32/rich_edit.h"

// Option bits of CNumberEdit::m_nFilterFlags.
#define NE_UPPERHEX 0x01     // hexadecimal input; A..F pass unchanged
#define NE_LOWERHEX 0x02     // hexadecimal input; a..f pass unchanged
#define NE_SPACE 0x04        // the space is accepted
#define NE_COMMA 0x08        // the comma is accepted
#define NE_SIGN 0x10         // "-" and "+" are accepted
#define NE_PLACEHOLDER 0x40  // the text is a placeholder: the first accepted key empties it
#define NE_BEEP 0x80         // a refused printable character beeps

// Results of CNumberEdit::FilterMessage.
#define FILTER_NONE 0     // nothing of note
#define FILTER_CHANGED 1  // the user is changing the text with this message
#define FILTER_ENTER 2    // the Enter key went down and is passed to the control

// Context menu commands, sent by the menu to the control itself.
#define ID_NE_UNDO 101
#define ID_NE_CUT 102
#define ID_NE_COPY 103
#define ID_NE_PASTE 104
#define ID_NE_DELETE 105
#define ID_NE_SELECT_ALL 106
#define ID_NE_FONT 107

class CNumberEdit : public win::CRichEditCtrl {
 public:
  uint8_t m_nFilterFlags = 0;

  // System default locale id, read on the first context menu; 2052 picks
  // the Chinese menu texts.
  static LCID s_lcid;
  // The beep of a refused character (MessageBeep; replaceable to observe it).
  static BOOL(WINAPI* s_pfnMessageBeep)(UINT type);

  // The font dialog (replaceable to observe what it is given).
  static BOOL(WINAPI* s_pfnChooseFont)(CHOOSEFONTA* choose);

  // Runs when the font dialog's choice is for a selection, before it is
  // applied: `change` holds the members that the user changed (dwMask).
  // True when the owner has applied it itself (for example by laying the
  // whole text out anew in the new font); false lets the control apply it.
  std::function<bool(const CHARFORMATA& change)> m_onFontForSelection;

  void SetFilterFlags(uint8_t flags) { m_nFilterFlags = flags; }

  // Decides about one keyboard message reported through EN_MSGFILTER:
  // writes 0 (process it) or 1 (drop it) to *result and may rewrite the
  // character in the notification. Returns FILTER_NONE, FILTER_CHANGED or
  // FILTER_ENTER.
  int FilterMessage(NMHDR* notification, LRESULT* result);

  // The context menu as it would be shown now, items enabled or greyed;
  // the caller destroys it.
  HMENU CreateContextMenu();

  // Puts the selection on the clipboard as plain text (CF_TEXT) with CR LF
  // line ends, read out of the control in one pass. The control's own copy
  // also renders rich text, which takes minutes for a long listing under
  // Wine. False when nothing was copied (no selection, no clipboard, no
  // memory).
  bool CopySelection();

  // The logical font that the font dialog starts from for `format`: the
  // face, character set and height of the font that the control really
  // draws with. A dialog font's format names an alias face ("MS Shell Dlg")
  // and the default character set, which the dialog does not list.
  LOGFONTA FontForDialog(const CHARFORMATA& format) const;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnRButtonDown();
  void OnFont();
  // Whether a copy key (Ctrl+C, Ctrl+Insert) that went down is to copy:
  // the owner's key filter, when it asked for keys, may drop it.
  bool OwnerLetsCopy(WPARAM key, LPARAM lParam);
};
