// Dialogs from templates, modal (with our own message loop, so that
// PreTranslateMessage sees every message) or modeless, with one switch per
// dialog class (OnMessage) and data exchange with validation.
#pragma once
#include <windows.h>

#include <cstdint>

#include "win32/window.h"

namespace win {

// Language of the dialog templates that dialogs load; 0 (the default) lets
// the system choose as it does for any resource.
void SetDialogLanguage(LANGID language);
LANGID GetDialogLanguage();

// Caption of the messages that data exchange shows; the application object
// sets it, otherwise it is the program file's name.
void SetAppTitle(const char* title);
const char* GetAppTitle();

// Texts of the validation messages. kParseUnsignedMessage is shown for a
// field that does not hold a plain unsigned decimal number up to 4294967295;
// kRangeMessageFormat takes the two bounds (printf, %u %u).
extern const char kParseUnsignedMessage[];
extern const char kRangeMessageFormat[];

// Reads a plain unsigned decimal number, blanks around it allowed, leading
// zeros allowed. Refuses an empty text, signs, any other character and any
// value above 4294967295 (never wraps).
bool ParseUnsigned32(const char* text, uint32_t& value);

class CDialog;

// One data exchange between a dialog's fields and its members. In the save
// direction each step returns false when the field is invalid: the message
// has been shown and the focus is back in the field; stop the exchange then.
class CDataExchange {
 public:
  CDataExchange(CDialog& dialog, bool saveAndValidate)
      : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog) {}

  const bool m_bSaveAndValidate;

  // An unsigned 32-bit number in edit control `id`.
  bool Text(int id, uint32_t& value);
  // Range check of the value just exchanged with Text (save direction only).
  bool MinMax(uint32_t value, uint32_t minValue, uint32_t maxValue);
  // A check box: 0 or 1.
  void Check(int id, int32_t& value);
  // Binds a wrapper to control `id` once, by subclassing it.
  void Control(int id, CWindow& control);

 private:
  bool Fail(const char* message);

  CDialog& m_dialog;
  int m_nLastEdit = 0;
};

class CDialog : public CWindow {
 public:
  explicit CDialog(UINT templateId) : m_nTemplateId(templateId) {}
  ~CDialog() override;

  // Runs the dialog modally; returns the value given to EndDialog, or -1
  // when the dialog could not be created.
  INT_PTR DoModal(HWND owner);
  // Creates the dialog modeless; it lives until DestroyWindow.
  bool Create(HWND owner);
  // Destroys the window; a dialog that owns other windows' objects can
  // release them first by overriding it.
  virtual void DestroyWindow();
  void EndDialog(INT_PTR result);
  bool IsModal() const { return m_bModal; }
  // The dialog is ending or being destroyed: its controls may still report
  // focus changes, which need no validation any more.
  bool IsClosing() const { return m_bEnded || m_bDestroying; }

  // Save (true: fields to members, with validation) or load (false).
  // Returns false when a field was invalid, or when an exchange is already
  // running (a validation message can move the focus and trigger another).
  bool UpdateData(bool saveAndValidate);

  // Called for every message of the modal loop before it is dispatched;
  // true means it has been handled. The default is the dialog keyboard
  // interface (IsDialogMessage).
  virtual bool PreTranslateMessage(MSG* msg);

 protected:
  friend class CDataExchange;

  // The dialog's messages. Return true when handled, with the message's
  // result in `result` (the value itself for WM_INITDIALOG and the other
  // messages whose dialog-procedure result is the answer).
  virtual bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
  // Default: load exchange, then true (the system sets the focus).
  virtual BOOL OnInitDialog();
  virtual bool DoDataExchange(CDataExchange& dx);
  // Defaults: save exchange and end with IDOK; end with IDCANCEL.
  virtual void OnOK();
  virtual void OnCancel();

  // The icon of a dialog: drawn centred on the icon background while the
  // dialog is minimized (WM_PAINT), and given as its drag icon
  // (WM_QUERYDRAGICON). True when msg was handled.
  bool HandleIconMessage(HICON icon, UINT msg, LRESULT& result);

 private:
  HWND CreateFromTemplate(HWND owner);
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  UINT m_nTemplateId;
  bool m_bModal = false;
  bool m_bEnded = false;
  bool m_bInUpdateData = false;
  bool m_bDestroying = false;
  INT_PTR m_nResult = 0;
};

}  // namespace win
