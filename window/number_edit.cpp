/*
 * Gives the number edit control its own context menu, keyboard filter and font choice. A right
 * button press focuses the control and builds a popup whose item texts follow the system locale
 * and whose items are greyed by the selection, the read-only style and the undo and paste state.
 * The chosen item comes back to WindowProc as WM_COMMAND, which runs the matching edit operation.
 * FilterMessage checks each key and character notice against m_nFilterFlags, refusing characters
 * the flags do not allow and reporting whether the text changed or Enter was pressed.
 */
#include "window/number_edit.h"

#include <mbctype.h>

#include <commdlg.h>

#include <cstring>

// The multibyte printable-character test of the C run-time library (msvcrt);
// mingw-w64's headers do not declare it.
extern "C" __declspec(dllimport) int __cdecl _ismbcprint(unsigned int c);

// Zero means the locale is not read yet: CreateContextMenu fills it from the system default locale
// at first use, so a value set earlier chooses the menu language.
LCID CNumberEdit::s_lcid = 0;
// Refused printable characters beep through this pointer, which starts as MessageBeep.
BOOL(WINAPI* CNumberEdit::s_pfnMessageBeep)(UINT) = ::MessageBeep;

namespace {

struct MenuText {
  int id;
  const char* english;
  const char* chinese;  // code page 936 (GBK)
};

// Items in menu order; id 0 is a separator.
constexpr MenuText kMenu[] = {
    {ID_NE_UNDO, "&Undo", "\xB3\xB7\xCF\xFB(&U)"},              // 撤消(&U)
    {0, nullptr, nullptr},                                      //
    {ID_NE_CUT, "Cu&t", "\xBC\xF4\xC7\xD0(&T)"},                // 剪切(&T)
    {ID_NE_COPY, "&Copy", "\xB8\xB4\xD6\xC6(&C)"},              // 复制(&C)
    {ID_NE_PASTE, "&Paste", "\xD5\xB3\xCC\xF9(&P)"},            // 粘贴(&P)
    {ID_NE_DELETE, "&Delete", "\xC9\xBE\xB3\xFD(&D)"},          // 删除(&D)
    {0, nullptr, nullptr},                                      //
    {ID_NE_SELECT_ALL, "Select &All", "\xC8\xAB\xD1\xA1(&A)"},  // 全选(&A)
    {0, nullptr, nullptr},                                      //
    {ID_NE_FONT, "&Font ...", "\xD7\xD6\xCC\xE5(&F)..."},       // 字体(&F)...
};

// Only this exact locale id picks the code page 936 texts; any other locale gets the English ones.
constexpr LCID kChineseSimplified = 2052;
constexpr UINT kChineseCodePage = 936;

// Appends a text given in `codePage`, whatever the process's ANSI code page.
void AppendText(HMENU menu, int id, const char* text, UINT codePage) {
  // The buffer holds 64 wide characters with the terminator. A longer text makes
  // MultiByteToWideChar return 0, and the bytes are then appended unconverted through the ANSI
  // call.
  wchar_t wide[64];
  if (::MultiByteToWideChar(codePage, 0, text, -1, wide, 64) > 0) {
    ::AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(id), wide);
  } else {
    ::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(id), text);
  }
}

}  // namespace

HMENU CNumberEdit::CreateContextMenu() {
  HMENU menu = ::CreatePopupMenu();
  if (s_lcid == 0) s_lcid = ::GetSystemDefaultLCID();
  const bool chinese = s_lcid == kChineseSimplified;
  // Items go in in table order, and each entry with id 0 becomes a separator.
  for (const MenuText& item : kMenu) {
    if (item.id == 0) {
      ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    } else if (chinese) {
      AppendText(menu, item.id, item.chinese, kChineseCodePage);
    } else {
      ::AppendMenuA(menu, MF_STRING, static_cast<UINT_PTR>(item.id), item.english);
    }
  }

  CHARRANGE selection{};
  GetSel(selection);
  const bool hasSelection = selection.cpMin != selection.cpMax;
  const bool readOnly = (GetStyle() & ES_READONLY) != 0;
  // Cut, Delete and Copy need a selection in a writable control. With a selection in a read-only
  // control all three are greyed here, and Copy alone is enabled again below.
  const UINT editing = (readOnly || !hasSelection) ? MF_GRAYED : MF_ENABLED;
  ::EnableMenuItem(menu, ID_NE_UNDO, MF_BYCOMMAND | (CanUndo() ? MF_ENABLED : MF_GRAYED));
  ::EnableMenuItem(menu, ID_NE_CUT, MF_BYCOMMAND | editing);
  ::EnableMenuItem(menu, ID_NE_DELETE, MF_BYCOMMAND | editing);
  ::EnableMenuItem(menu, ID_NE_COPY, MF_BYCOMMAND | editing);
  // A read-only window with a selection still offers Copy.
  if (hasSelection) ::EnableMenuItem(menu, ID_NE_COPY, MF_BYCOMMAND | MF_ENABLED);
  ::EnableMenuItem(menu, ID_NE_SELECT_ALL,
                   MF_BYCOMMAND | (GetTextLength() == 0 ? MF_GRAYED : MF_ENABLED));
  ::EnableMenuItem(menu, ID_NE_PASTE, MF_BYCOMMAND | (CanPaste() ? MF_ENABLED : MF_GRAYED));
  ::EnableMenuItem(menu, ID_NE_FONT, MF_BYCOMMAND | MF_ENABLED);
  return menu;
}

// Focus comes first, so that the commands of the menu act on this control. TrackPopupMenu sends
// the chosen command to m_hWnd, and the menu is destroyed once it returns.
void CNumberEdit::OnRButtonDown() {
  ::SetFocus(m_hWnd);
  HMENU menu = CreateContextMenu();
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
}

void CNumberEdit::OnFont() {
  CHARFORMATA format;
  std::memset(&format, 0, sizeof format);
  LOGFONTA font;
  std::memset(&font, 0, sizeof font);

  CHARRANGE selection{};
  GetSel(selection);
  const bool hasSelection = selection.cpMin != selection.cpMax;
  if (hasSelection) {
    GetSelectionCharFormat(format);
  } else {
    GetDefaultCharFormat(format);
  }

  font.lfCharSet = format.bCharSet;
  font.lfPitchAndFamily = format.bPitchAndFamily;
  std::memcpy(font.lfFaceName, format.szFaceName, sizeof font.lfFaceName);
  font.lfFaceName[LF_FACESIZE - 1] = '\0';
  // A point is 20 twips and an inch 72 points, so 1440 twips per inch over 96 pixels gives 15. For
  // example, 200 twips (10 pt) gives 13 pixels, the remainder dropped.
  font.lfHeight = format.yHeight / 15;  // twips to pixels at 96 dots per inch
  font.lfWeight = (format.dwEffects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = (format.dwEffects & CFE_ITALIC) ? TRUE : FALSE;
  font.lfUnderline = (format.dwEffects & CFE_UNDERLINE) ? TRUE : FALSE;
  font.lfStrikeOut = (format.dwEffects & CFE_STRIKEOUT) ? TRUE : FALSE;

  CHOOSEFONTA choose;
  std::memset(&choose, 0, sizeof choose);
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = m_hWnd;
  choose.lpLogFont = &font;
  // Screen fonts with effects; start from the font above.
  choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  choose.rgbColors = format.crTextColor;
  // Cancel leaves the control's format as it was.
  if (!::ChooseFontA(&choose)) return;

  CHARFORMATA chosen;
  std::memset(&chosen, 0, sizeof chosen);
  chosen.dwMask = CFM_SIZE | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                  CFM_STRIKEOUT | CFM_COLOR;
  // ChooseFont also writes the chosen font back into `font`, so the effects below are read from
  // it. iPointSize is in tenths of a point and twips are twentieths, so 120 (12 pt) becomes 240.
  chosen.yHeight = choose.iPointSize * 2;  // tenths of a point to twips
  if (font.lfWeight >= FW_BOLD) chosen.dwEffects |= CFE_BOLD;
  if (font.lfItalic) chosen.dwEffects |= CFE_ITALIC;
  if (font.lfUnderline) chosen.dwEffects |= CFE_UNDERLINE;
  if (font.lfStrikeOut) chosen.dwEffects |= CFE_STRIKEOUT;
  chosen.crTextColor = choose.rgbColors;
  chosen.bCharSet = font.lfCharSet;
  chosen.bPitchAndFamily = font.lfPitchAndFamily;
  std::memcpy(chosen.szFaceName, font.lfFaceName, sizeof chosen.szFaceName);
  // With a selection the font goes to the selection and the callback is told; without one it goes
  // to the word at the caret.
  if (hasSelection) {
    SetSelectionCharFormat(chosen);
    if (m_onSelectionFontChanged) m_onSelectionFontChanged();
  } else {
    SetWordCharFormat(chosen);
  }
}

// Returns FILTER_NONE, FILTER_CHANGED or FILTER_ENTER. Setting *result to 1 makes the control drop
// the message, and 0 lets it through.
int CNumberEdit::FilterMessage(NMHDR* notification, LRESULT* result) {
  auto* filter = reinterpret_cast<MSGFILTER*>(notification);
  const WPARAM key = filter->wParam;
  int changed = FILTER_NONE;

  switch (filter->msg) {
    case WM_KEYDOWN: {
      *result = 0;
      // GetKeyState is negative while Ctrl is held down.
      if (::GetKeyState(VK_CONTROL) < 0) {
        // Cut and paste change the text; copy and the rest do not.
        changed = (key == 'X' || key == 'V') ? FILTER_CHANGED : FILTER_NONE;
        break;
      }
      CHARRANGE selection{};
      GetSel(selection);
      // While the placeholder shows, Backspace and Delete count as a change and end the
      // placeholder. Any key pressed over a selection also counts, since it may replace the
      // selection.
      if (((m_nFilterFlags & NE_PLACEHOLDER) && (key == VK_BACK || key == VK_DELETE)) ||
          selection.cpMin != selection.cpMax) {
        m_nFilterFlags &= static_cast<uint8_t>(~NE_PLACEHOLDER);
        changed = FILTER_CHANGED;
      }
      break;
    }
    case WM_CHAR: {
      *result = 0;
      changed = FILTER_CHANGED;
      bool accept = false;
      if (key >= '0' && key <= '9') {
        accept = true;
      } else if (((key == '-' || key == '+') && (m_nFilterFlags & NE_SIGN)) ||
                 (key == ' ' && (m_nFilterFlags & NE_SPACE)) ||
                 (key == ',' && (m_nFilterFlags & NE_COMMA))) {
        accept = true;
      } else if (m_nFilterFlags & (NE_UPPERHEX | NE_LOWERHEX)) {
        // Hex letters are folded to a case the flags allow: with only NE_LOWERHEX, 'A' (65)
        // becomes 'a' (97), and with both flags the letter stays. Changing wParam changes the
        // character the control receives.
        if (key == 'X' || key == 'x') {
          accept = true;
        } else if (key >= 'A' && key <= 'F') {
          accept = true;
          if (!(m_nFilterFlags & NE_UPPERHEX)) filter->wParam = key + 32;
        } else if (key >= 'a' && key <= 'f') {
          accept = true;
          if (!(m_nFilterFlags & NE_LOWERHEX)) filter->wParam = key - 32;
        }
      }
      if (!accept) {
        *result = 1;
        changed = FILTER_NONE;
        // Only a printable refused character beeps; control characters are dropped silently.
        if ((m_nFilterFlags & NE_BEEP) && _ismbcprint(static_cast<unsigned int>(key))) {
          s_pfnMessageBeep(MB_ICONEXCLAMATION);
        }
      } else if (m_nFilterFlags & NE_PLACEHOLDER) {
        // The first accepted character replaces the placeholder text.
        m_nFilterFlags &= static_cast<uint8_t>(~NE_PLACEHOLDER);
        SetWindowText("");
      }
      break;
    }
    // Any other filtered message is refused.
    default:
      *result = 1;
      changed = FILTER_NONE;
      break;
  }

  // A carriage return character is always refused above, so Enter is reported only from a
  // WM_KEYDOWN without Ctrl.
  if (key == VK_RETURN && *result == 0) return FILTER_ENTER;
  return changed;
}

LRESULT CNumberEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    // The menu runs to its end here, and the default handling follows.
    case WM_RBUTTONDOWN:
      OnRButtonDown();
      break;  // then the control's own handling
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case ID_NE_UNDO:
          Undo();
          return 0;
        case ID_NE_CUT:
          Cut();
          return 0;
        case ID_NE_COPY:
          Copy();
          return 0;
        case ID_NE_PASTE:
          PasteSpecial(CF_TEXT);  // plain text only
          return 0;
        case ID_NE_DELETE:
          Clear();
          return 0;
        case ID_NE_SELECT_ALL:
          SetSel(0, -1);
          return 0;
        case ID_NE_FONT:
          OnFont();
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return DefWindowProc(msg, wParam, lParam);
}
