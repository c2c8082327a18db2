// CNumberEdit's work: the context menu in the window's language, the font
// dialog opened on the font the text is really drawn with, the copy of a
// selection as plain text, and the key filter driven by the option byte.
#include "win32/number_edit.h"

#include <mbctype.h>

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// The multibyte printable-character test of the C run-time library (msvcrt);
// mingw-w64's headers do not declare it.
extern "C" __declspec(dllimport) int __cdecl _ismbcprint(unsigned int c);

LCID CNumberEdit::s_lcid = 0;
BOOL(WINAPI* CNumberEdit::s_pfnMessageBeep)(UINT) = ::MessageBeep;
BOOL(WINAPI* CNumberEdit::s_pfnChooseFont)(CHOOSEFONTA*) = ::ChooseFontA;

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

constexpr LCID kChineseSimplified = 2052;
constexpr UINT kChineseCodePage = 936;

// Appends a text given in `codePage`, whatever the process's ANSI code page.
void AppendText(HMENU menu, int id, const char* text, UINT codePage) {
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

void CNumberEdit::OnRButtonDown() {
  ::SetFocus(m_hWnd);
  HMENU menu = CreateContextMenu();
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, m_hWnd, nullptr);
  ::DestroyMenu(menu);
}

LOGFONTA CNumberEdit::FontForDialog(const CHARFORMATA& format) const {
  HDC dc = ::GetDC(m_hWnd);
  // The font the control makes of the format.
  LOGFONTA font = win::LogFontOfFormat(format, dc);

  // The face and character set that the system picked for that request:
  // the family name of the font's file where it has one (an alias keeps
  // its own name in GetTextFace), else the face name.
  HFONT handle = ::CreateFontIndirectA(&font);
  HGDIOBJ previous = ::SelectObject(dc, handle);
  char face[LF_FACESIZE] = "";
  if (const UINT size = ::GetOutlineTextMetricsA(dc, 0, nullptr);
      size >= sizeof(OUTLINETEXTMETRICA)) {
    std::vector<char> buffer(size);
    auto* outline = reinterpret_cast<OUTLINETEXTMETRICA*>(buffer.data());
    if (::GetOutlineTextMetricsA(dc, size, outline)) {
      const auto offset = reinterpret_cast<UINT_PTR>(outline->otmpFamilyName);
      if (offset > 0 && offset < size)
        std::snprintf(face, sizeof face, "%s", buffer.data() + offset);
    }
  }
  if (face[0] == '\0') ::GetTextFaceA(dc, LF_FACESIZE, face);
  if (face[0] != '\0') std::memcpy(font.lfFaceName, face, sizeof font.lfFaceName);
  TEXTMETRICA metrics;
  if (::GetTextMetricsA(dc, &metrics)) font.lfCharSet = metrics.tmCharSet;
  ::SelectObject(dc, previous);
  ::DeleteObject(handle);
  ::ReleaseDC(m_hWnd, dc);
  return font;
}

namespace {

bool IsBold(const LOGFONTA& font) {
  return font.lfWeight > FW_MEDIUM;  // as the font dialog tells its styles apart
}

// The members of `chosen` that differ from `given`, as a character format
// whose mask names only them; the colours are compared apart.
CHARFORMATA ChangedMembers(const LOGFONTA& given, const LOGFONTA& chosen, int pointSize) {
  CHARFORMATA change;
  std::memset(&change, 0, sizeof change);
  change.cbSize = sizeof change;
  if (std::strncmp(given.lfFaceName, chosen.lfFaceName, LF_FACESIZE) != 0 ||
      given.lfCharSet != chosen.lfCharSet) {
    change.dwMask |= CFM_FACE | CFM_CHARSET;
    std::memcpy(change.szFaceName, chosen.lfFaceName, sizeof change.szFaceName);
    change.bCharSet = chosen.lfCharSet;
    change.bPitchAndFamily = chosen.lfPitchAndFamily;
  }
  // The dialog gives the height back as it got it when the size stayed.
  if (given.lfHeight != chosen.lfHeight) {
    change.dwMask |= CFM_SIZE;
    change.yHeight = pointSize * 2;  // tenths of a point to twips
  }
  const struct {
    bool given, chosen;
    DWORD mask, effect;
  } effects[] = {
      {IsBold(given), IsBold(chosen), CFM_BOLD, CFE_BOLD},
      {given.lfItalic != 0, chosen.lfItalic != 0, CFM_ITALIC, CFE_ITALIC},
      {given.lfUnderline != 0, chosen.lfUnderline != 0, CFM_UNDERLINE, CFE_UNDERLINE},
      {given.lfStrikeOut != 0, chosen.lfStrikeOut != 0, CFM_STRIKEOUT, CFE_STRIKEOUT},
  };
  for (const auto& effect : effects) {
    if (effect.given == effect.chosen) continue;
    change.dwMask |= effect.mask;
    if (effect.chosen) change.dwEffects |= effect.effect;
  }
  return change;
}

}  // namespace

void CNumberEdit::OnFont() {
  CHARFORMATA format;
  std::memset(&format, 0, sizeof format);
  CHARRANGE selection{};
  GetSel(selection);
  const bool hasSelection = selection.cpMin != selection.cpMax;
  if (hasSelection) {
    GetSelectionCharFormat(format);
  } else {
    GetDefaultCharFormat(format);
  }

  LOGFONTA font = FontForDialog(format);
  const LOGFONTA given = font;
  CHOOSEFONTA choose;
  std::memset(&choose, 0, sizeof choose);
  choose.lStructSize = sizeof choose;
  choose.hwndOwner = m_hWnd;
  choose.lpLogFont = &font;
  // Screen fonts with effects. CF_INITTOLOGFONTSTRUCT opens the dialog on
  // the font above; without it the dialog shows its first entries.
  choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
  choose.rgbColors = format.crTextColor;
  if (!s_pfnChooseFont(&choose)) return;

  CHARFORMATA change = ChangedMembers(given, font, choose.iPointSize);
  if (choose.rgbColors != format.crTextColor) {
    change.dwMask |= CFM_COLOR;
    change.crTextColor = choose.rgbColors;
  }
  // OK on the font it was given: the text stays exactly as it was.
  if (change.dwMask == 0) return;
  if (hasSelection) {
    if (m_onFontForSelection && m_onFontForSelection(change)) return;
    SetSelectionCharFormat(change);
  } else {
    SetWordCharFormat(change);
  }
}

namespace {

// The receiving side of EM_STREAMOUT for the clipboard: one movable block,
// grown when the line ends (one character in the control, two in the
// text) need more room than was guessed.
struct ClipboardText {
  HGLOBAL block;
  size_t capacity;
  size_t used;
  bool failed;
};

DWORD CALLBACK AppendClipboardText(DWORD_PTR cookie, LPBYTE buffer, LONG size, LONG* written) {
  auto& text = *reinterpret_cast<ClipboardText*>(cookie);
  *written = 0;
  if (text.failed) return 1;
  const size_t needed = text.used + static_cast<size_t>(size) + 1;  // and a zero byte
  if (needed > text.capacity) {
    const size_t grown = std::max(needed, text.capacity + text.capacity / 2);
    HGLOBAL larger = ::GlobalReAlloc(text.block, grown, GMEM_MOVEABLE);
    if (larger == nullptr) {
      text.failed = true;
      return 1;
    }
    text.block = larger;
    text.capacity = grown;
  }
  char* data = static_cast<char*>(::GlobalLock(text.block));
  std::memcpy(data + text.used, buffer, static_cast<size_t>(size));
  ::GlobalUnlock(text.block);
  text.used += static_cast<size_t>(size);
  *written = size;
  return 0;
}

}  // namespace

bool CNumberEdit::CopySelection() {
  CHARRANGE selection{};
  GetSel(selection);
  if (selection.cpMin >= selection.cpMax) return false;
  // A listing's lines hold dozens of characters: one sixteenth more than
  // the selection is room for its line ends.
  const size_t chars = static_cast<size_t>(selection.cpMax - selection.cpMin);
  ClipboardText text{nullptr, chars + chars / 16 + 16, 0, false};
  text.block = ::GlobalAlloc(GMEM_MOVEABLE, text.capacity);
  if (text.block == nullptr) return false;
  EDITSTREAM stream{};
  stream.dwCookie = reinterpret_cast<DWORD_PTR>(&text);
  stream.pfnCallback = AppendClipboardText;
  SendMessage(EM_STREAMOUT, SF_TEXT | SFF_SELECTION, reinterpret_cast<LPARAM>(&stream));
  if (text.failed || stream.dwError != 0) {
    ::GlobalFree(text.block);
    return false;
  }
  // A selection up to the end takes the text's last paragraph mark too,
  // which the control's own copy leaves off: so does this one.
  GETTEXTLENGTHEX count{GTL_NUMCHARS | GTL_PRECISE, CP_ACP};
  const LRESULT length = SendMessage(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&count), 0);
  char* data = static_cast<char*>(::GlobalLock(text.block));
  if (selection.cpMax > length && text.used >= 2 && data[text.used - 2] == '\r' &&
      data[text.used - 1] == '\n')
    text.used -= 2;
  data[text.used] = '\0';
  ::GlobalUnlock(text.block);
  // The clipboard takes the block as it is: give back the room not used.
  if (HGLOBAL exact = ::GlobalReAlloc(text.block, text.used + 1, GMEM_MOVEABLE)) text.block = exact;

  if (!::OpenClipboard(m_hWnd)) {
    ::GlobalFree(text.block);
    return false;
  }
  ::EmptyClipboard();
  const bool placed = ::SetClipboardData(CF_TEXT, text.block) != nullptr;
  ::CloseClipboard();
  if (!placed) ::GlobalFree(text.block);
  return placed;
}

bool CNumberEdit::OwnerLetsCopy(WPARAM key, LPARAM lParam) {
  if (!(SendMessage(EM_GETEVENTMASK) & ENM_KEYEVENTS)) return true;
  // The owner's key filter sees the key first, as the control would show it.
  MSGFILTER filter;
  std::memset(&filter, 0, sizeof filter);
  filter.nmhdr.hwndFrom = m_hWnd;
  filter.nmhdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
  filter.nmhdr.code = EN_MSGFILTER;
  filter.msg = WM_KEYDOWN;
  filter.wParam = key;
  filter.lParam = lParam;
  return ::SendMessageA(::GetParent(m_hWnd), WM_NOTIFY, filter.nmhdr.idFrom,
                        reinterpret_cast<LPARAM>(&filter)) == 0;
}

int CNumberEdit::FilterMessage(NMHDR* notification, LRESULT* result) {
  auto* filter = reinterpret_cast<MSGFILTER*>(notification);
  const WPARAM key = filter->wParam;
  int changed = FILTER_NONE;

  switch (filter->msg) {
    case WM_KEYDOWN: {
      *result = 0;
      if (::GetKeyState(VK_CONTROL) < 0) {
        // Cut and paste change the text; copy and the rest do not.
        changed = (key == 'X' || key == 'V') ? FILTER_CHANGED : FILTER_NONE;
        break;
      }
      CHARRANGE selection{};
      GetSel(selection);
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
    default:
      *result = 1;
      changed = FILTER_NONE;
      break;
  }

  if (key == VK_RETURN && *result == 0) return FILTER_ENTER;
  return changed;
}

LRESULT CNumberEdit::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_RBUTTONDOWN:
      OnRButtonDown();
      break;  // then the control's own handling
    case WM_COPY:
      CopySelection();
      return 0;
    case WM_KEYDOWN:
      // The control would copy these keys itself, its slow way.
      if ((wParam == 'C' || wParam == VK_INSERT) && ::GetKeyState(VK_CONTROL) < 0 &&
          ::GetKeyState(VK_MENU) >= 0) {
        if (OwnerLetsCopy(wParam, lParam)) CopySelection();
        return 0;
      }
      break;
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
