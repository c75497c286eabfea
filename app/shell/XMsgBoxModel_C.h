// XMsgBoxModel_C.h: what an extended message box shows and answers, without a window:
// the button row of a style (set, Yes/No to All, custom captions, Help), the default
// button, what Escape or the close box does, the check box, the countdown caption
// ("%s = %d") and the result bits.  Headless shell layer; the window form
// (ui/CXMessageBox) lays it out and tests reach every rule here without a display.
#pragma once

#include <cstdint>
#include <vector>

#include "app/shell/ShellUi_V.h"
#include "base/zqSys/zqStrW_C.h"

struct XMsgButton_S {
  int32_t id;
  zqStrW_C caption;
};

enum class XMsgIcon : uint8_t { kNone, kStop, kQuestion, kInfo, kExclamation };

class XMsgBoxModel_C
{
public:
  // The check box's id, and the most custom buttons.
  static constexpr int32_t kCheckId = 5555;
  static constexpr int32_t kMaxCustom = 4;

  XMsgBoxModel_C(uint32_t style, const XMsgBoxParams_S& params);

  const std::vector<XMsgButton_S>& GetButtons() const { return m_buttons; }
  // Index into GetButtons of the default button (style bits 8-11; the first when the
  // number is beyond the row).
  int32_t GetDefaultIndex() const { return m_defIndex; }
  int32_t GetDefaultId() const { return m_buttons[m_defIndex].id; }
  // The result of Escape or the close box; 0 when they are ignored.
  int32_t GetEscapeResult() const { return m_escape; }
  XMsgIcon GetIcon() const;
  // The box sounds the icon's beep unless the style says kMbNoBeep.
  bool Beeps() const { return !(m_style & kMbNoBeep) && GetIcon() != XMsgIcon::kNone; }
  // The check box's bit (kMbCheckDontAsk...) and caption; 0 / "" without check box.
  uint32_t GetCheckBit() const { return m_checkBit; }
  const zqStrW_C& GetCheckText() const { return m_checkText; }
  // Seconds of countdown and of disabled buttons (0: none; 1000 or more read as 10).
  int32_t GetTimeoutSec() const { return m_timeoutSec; }
  int32_t GetDisabledSec() const { return m_disabledSec; }
  // The default button's caption during the countdown: "<caption> = <seconds>".
  zqStrW_C CountdownCaption(int32_t secondsLeft) const;
  // The box's answer for a pressed button id.
  int32_t Result(int32_t id, bool checked, bool timedOut) const;

  // The English caption of a button or check box by its caption id (9001-9019).
  static const char16_t* DefaultCaption(int32_t captionId);

private:
  void i_AddSet(uint32_t set, uint32_t style);
  void i_Add(int32_t id, int32_t captionId);

  uint32_t m_style;
  std::vector<XMsgButton_S> m_buttons;
  int32_t m_defIndex = 0;
  int32_t m_escape = 0;
  uint32_t m_checkBit = 0;
  zqStrW_C m_checkText;
  int32_t m_timeoutSec = 0;
  int32_t m_disabledSec = 0;
};
