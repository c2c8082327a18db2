// CNumberEdit: the rich text control of the program's two text windows. It
// adds a context menu (English or Simplified Chinese) with a font choice,
// and a key filter, driven by an option byte, that the owning dialog calls
// from its EN_MSGFILTER notification.
#pragma once
#include <windows.h>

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

  // Runs after the font dialog has applied a font to a selection (not to
  // the word at the caret); the owner may lay the text out anew.
  std::function<void()> m_onSelectionFontChanged;

  void SetFilterFlags(uint8_t flags) { m_nFilterFlags = flags; }

  // Decides about one keyboard message reported through EN_MSGFILTER:
  // writes 0 (process it) or 1 (drop it) to *result and may rewrite the
  // character in the notification. Returns FILTER_NONE, FILTER_CHANGED or
  // FILTER_ENTER.
  int FilterMessage(NMHDR* notification, LRESULT* result);

  // The context menu as it would be shown now, items enabled or greyed;
  // the caller destroys it.
  HMENU CreateContextMenu();

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void OnRButtonDown();
  void OnFont();
};
