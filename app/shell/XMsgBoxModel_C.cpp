// XMsgBoxModel_C.cpp: the extended message box's rules (XMsgBoxModel_C.h).  Button
// captions are the built-in English ones: the string tables hold none of their ids.
#include "app/shell/XMsgBoxModel_C.h"

#include <iterator>

namespace
{

// Pairs a caption id with its built-in English text; DefaultCaption searches these pairs.
struct i_Caption_S {
  int32_t id;
  const char16_t* text;
};

constexpr i_Caption_S kCaptions[] = {
  {9001, u"OK"},         {9002, u"Cancel"},       {9003, u"&Ignore"},
  {9004, u"&Retry"},     {9005, u"&Abort"},       {9006, u"&Help"},
  {9007, u"&Yes"},       {9008, u"&No"},          {9009, u"&Continue"},
  {9010, u"Don't ask me again"}, {9011, u"Don't tell me again"}, {9012, u"Don't show again"},
  {9013, u"Y&es to All"}, {9014, u"N&o to All"},  {9015, u"&Try Again"},
  {9016, u"Re&port"},    {9017, u"I&gnore All"},  {9018, u"&Skip"},
  {9019, u"S&kip All"},
};

enum : int32_t {
  kCapOk = 9001, kCapCancel = 9002, kCapIgnore = 9003, kCapRetry = 9004, kCapAbort = 9005,
  kCapHelp = 9006, kCapYes = 9007, kCapNo = 9008, kCapContinue = 9009, kCapDontAsk = 9010,
  kCapDontTell = 9011, kCapDontShow = 9012, kCapYesToAll = 9013, kCapNoToAll = 9014,
  kCapTryAgain = 9015, kCapIgnoreAll = 9017, kCapSkip = 9018, kCapSkipAll = 9019,
};

// 1000 seconds or more are taken as 10.
int32_t i_Seconds(int32_t sec)
{
  if (sec <= 0)
    return 0;
  // Zero or negative means no countdown; 30 stays 30, while 1500 becomes 10.
  return sec >= 1000 ? 10 : sec;
}

} // namespace

// Scans kCaptions in order; an id not in it, such as 9020, yields "" rather than null, so callers
// can always build a string from the result.
const char16_t* XMsgBoxModel_C::DefaultCaption(int32_t captionId)
{
  for (const i_Caption_S& c : kCaptions) {
    if (c.id == captionId)
      return c.text;
  }
  return u"";
}

// Custom captions are split on '\n': "Save\nDiscard\n" gives two buttons with no empty third, but
// "A\n\nB" keeps an empty middle button; more than kMaxCustom are cut to four.
XMsgBoxModel_C::XMsgBoxModel_C(uint32_t style, const XMsgBoxParams_S& params) : m_style(style)
{
  std::vector<zqStrW_C> custom;
  zqStrW_C part;
  for (char16_t c : params.customButtons.Std()) {
    if (c == u'\n') {
      custom.push_back(part);
      part = zqStrW_C();
    } else {
      part.AppendChar(c);
    }
  }
  if (!part.IsEmpty())
    custom.push_back(part);
  if (custom.size() > kMaxCustom)
    custom.resize(kMaxCustom);

  // Custom buttons replace the style's set entirely, so i_AddSet never runs and m_escape stays 0.
  if (!custom.empty()) {
    for (std::size_t i = 0; i < custom.size(); ++i)
      m_buttons.push_back(XMsgButton_S{kIdCustom1 + int32_t(i), custom[i]});
  } else {
    i_AddSet(style & kMbTypeMask, style);
  }
  // Help is appended after the row, so it counts toward the size that the default-button number
  // below is checked against.
  if (style & kMbHelp)
    i_Add(kIdHelp, kCapHelp);

  // A default number past the row falls back to the first button: number 2 with an OK/Cancel row
  // gives index 0.
  const uint32_t def = (style & kMbDefMask) >> 8;
  m_defIndex = def < m_buttons.size() ? int32_t(def) : 0;

  // Only one check box is shown; Don't ask wins over Don't tell, which wins over Don't show.
  if (style & kMbCheckDontAsk)
    m_checkBit = kMbCheckDontAsk;
  else if (style & kMbCheckDontTell)
    m_checkBit = kMbCheckDontTell;
  else if (style & kMbCheckDontShow)
    m_checkBit = kMbCheckDontShow;
  if (m_checkBit) {
    const int32_t cap = m_checkBit == kMbCheckDontAsk ? kCapDontAsk
                        : m_checkBit == kMbCheckDontTell ? kCapDontTell : kCapDontShow;
    // A caller's check text wins; otherwise the English caption matching the chosen bit is used.
    m_checkText = params.checkText.IsEmpty() ? zqStrW_C(DefaultCaption(cap)) : params.checkText;
  }
  m_timeoutSec = i_Seconds(params.timeoutSec);
  m_disabledSec = i_Seconds(params.disabledSec);
}

void XMsgBoxModel_C::i_Add(int32_t id, int32_t captionId)
{
  m_buttons.push_back(XMsgButton_S{id, zqStrW_C(DefaultCaption(captionId))});
}

namespace
{

// The sets by style value: buttons left to right (id, caption) and Escape's result.
struct i_Set_S {
  // Up to three buttons; unlisted slots are zero, which ends the loop in i_AddSet.
  int32_t ids[3][2];
  int32_t escape; // 0: ignored
};

// Indexed by the style's type value 0-9.
constexpr i_Set_S kSets[] = {
  {{{kIdOk, kCapOk}}, kIdOk},
  {{{kIdOk, kCapOk}, {kIdCancel, kCapCancel}}, kIdCancel},
  {{{kIdAbort, kCapAbort}, {kIdRetry, kCapRetry}, {kIdIgnore, kCapIgnore}}, 0},
  {{{kIdYes, kCapYes}, {kIdNo, kCapNo}, {kIdCancel, kCapCancel}}, kIdCancel},
  {{{kIdYes, kCapYes}, {kIdNo, kCapNo}}, 0},
  {{{kIdRetry, kCapRetry}, {kIdCancel, kCapCancel}}, kIdCancel},
  {{{kIdCancel, kCapCancel}, {kIdTryAgain, kCapTryAgain}, {kIdContinue, kCapContinue}}, kIdCancel},
  {{{kIdContinue, kCapContinue}, {kIdAbort, kCapAbort}}, 0},
  {{{kIdSkip, kCapSkip}, {kIdSkipAll, kCapSkipAll}, {kIdCancel, kCapCancel}}, kIdCancel},
  {{{kIdIgnore, kCapIgnore}, {kIdIgnoreAll, kCapIgnoreAll}, {kIdCancel, kCapCancel}}, kIdCancel},
};

} // namespace

void XMsgBoxModel_C::i_AddSet(uint32_t set, uint32_t style)
{
  // m_escape is left at 0 here, so Escape does nothing.
  if (set >= std::size(kSets)) { // 10-15: OK alone, Escape ignored
    i_Add(kIdOk, kCapOk);
    return;
  }
  const i_Set_S& s = kSets[set];
  // Set 3 with both flags gives Yes, Yes to All, No, No to All, Cancel.
  for (const auto& b : s.ids) {
    if (b[0] == 0)
      break;
    i_Add(b[0], b[1]);
    // Yes to All and No to All follow Yes and No in the Yes/No sets.
    if ((set == 3 || set == 4) && b[0] == kIdYes && (style & kMbYesToAll))
      i_Add(kIdYesToAll, kCapYesToAll);
    if ((set == 3 || set == 4) && b[0] == kIdNo && (style & kMbNoToAll))
      i_Add(kIdNoToAll, kCapNoToAll);
  }
  m_escape = s.escape;
}

XMsgIcon XMsgBoxModel_C::GetIcon() const
{
  // Any icon value other than these three maps to the exclamation icon.
  switch (m_style & kMbIconMask) {
  case 0:
    return XMsgIcon::kNone;
  case kMbIconError:
    return XMsgIcon::kStop;
  case kMbIconQuestion:
    return XMsgIcon::kQuestion;
  case kMbIconInfo:
    return XMsgIcon::kInfo;
  default:
    return XMsgIcon::kExclamation;
  }
}

zqStrW_C XMsgBoxModel_C::CountdownCaption(int32_t secondsLeft) const
{
  zqStrW_C text;
  // With caption "OK" and five seconds left this yields "OK = 5".
  text.Format(u"%s = %d", m_buttons[m_defIndex].caption.GetText(), secondsLeft);
  return text;
}

int32_t XMsgBoxModel_C::Result(int32_t id, bool checked, bool timedOut) const
{
  // The button id is OR-ed with the check box's bit, which is 0 when there is no box, and with the
  // timeout bit.
  uint32_t result = uint32_t(id);
  if (checked)
    result |= m_checkBit;
  if (timedOut)
    result |= kMbTimedOut;
  return int32_t(result);
}
