// cmdObj.cpp: the result block and the body and entry helpers of the command pattern
// (cmdObj_V.h).  Headless shell layer.
#include "app/shell/cmdObj_V.h"

#include <memory>

#include "app/shell/cmdMgr_C.h"

// Implements the result block a command body fills and the helpers around it: CmdBegin resets a
// body's static CmdResult_S, CmdEnd finishes it and may copy it into the manager's last result,
// and the CmdArgAdd functions build the argument object a body journals. The CmdArg readers go
// back the other way for a registered entry, finding a member through i_Member and giving "", 0,
// null or an empty list when the arguments are not an object or lack that member.
void CmdResult_S::Reset()
{
  status = kCmdNotRun;
  values.ResetContent();
}

void CmdResult_S::Finish(bool ok)
{
  status = ok ? kCmdOk : kCmdFailed;
  // An unset or non-object value is turned into an object first, so the "return" lookup below has
  // an object to work on.
  if (values.GetType() != kJsonObject)
    values.SetObject();
  if (JsonValue_C* r = values.Member(u"return"))
    r->SetWStr(ok ? u"true" : u"false");
}

bool CmdResult_S::IsTrue() const
{
  const JsonObject_T* members = values.GetMembers();
  if (!members)
    return false;
  auto it = members->find(u"return");
  if (it == members->end() || !it->second)
    return false;
  // Only a string "return" is compared as text; a number "return", as exitProg stores its exit
  // code, falls through to the status check instead.
  if (it->second->GetType() == kJsonString)
    return it->second->GetStr() == u"true";
  return status == kCmdOk;
}

void CmdBegin(CmdResult_S& result)
{
  result.Reset();
}

CmdResult_S* CmdEnd(CmdResult_S& result, bool ok, bool setLast)
{
  result.Finish(ok);
  // setLast is false for bodies that must not replace the manager's last result, such as
  // newProject called with journal off.
  if (setLast)
    cmdMgr_C::GetInstance()->SetLastResult(result.status, result.values);
  return &result;
}

void CmdArgAddText(JsonValue_C& args, const char16_t* name, const char16_t* text)
{
  // A null text is stored as an empty string, so the journal line still names the argument.
  args.AddMember(name, std::make_unique<JsonValue_C>(text ? text : u""));
}

void CmdArgAddInt(JsonValue_C& args, const char16_t* name, int64_t value)
{
  auto v = std::make_unique<JsonValue_C>();
  v->SetInt64(value);
  args.AddMember(name, std::move(v));
}

void CmdArgAddIntArray(JsonValue_C& args, const char16_t* name, const std::vector<int32_t>& values)
{
  auto a = std::make_unique<JsonValue_C>();
  a->SetArray();
  for (int32_t v : values)
    a->Append(std::make_unique<JsonValue_C>(v));
  args.AddMember(name, std::move(a));
}

void CmdArgAddTextArray(JsonValue_C& args, const char16_t* name, const std::vector<zqStrW_C>& values)
{
  auto a = std::make_unique<JsonValue_C>();
  a->SetArray();
  for (const zqStrW_C& v : values)
    a->Append(std::make_unique<JsonValue_C>(v.GetText()));
  args.AddMember(name, std::move(a));
}

namespace
{

// The member if args is an object that has it; null otherwise (nothing is added).
const JsonValue_C* i_Member(JsonValue_C* args, const char16_t* name)
{
  if (!args)
    return nullptr;
  const JsonObject_T* members = args->GetMembers();
  if (!members)
    return nullptr;
  // A null name is looked up as the empty name rather than dereferenced.
  auto it = members->find(name ? name : u"");
  return it == members->end() ? nullptr : it->second.get();
}

} // namespace

zqStrW_C CmdArgText(JsonValue_C* args, const char16_t* name)
{
  const JsonValue_C* m = i_Member(args, name);
  // Unquoted text, so a string member reads as its bare characters and a number member as its
  // digits.
  return m ? m->ToText(u"", false) : zqStrW_C();
}

int64_t CmdArgInt(JsonValue_C* args, const char16_t* name)
{
  const JsonValue_C* m = i_Member(args, name);
  return m ? m->GetInt64(0) : 0;
}

const JsonArray_T* CmdArgArray(JsonValue_C* args, const char16_t* name)
{
  const JsonValue_C* m = i_Member(args, name);
  return m ? m->GetArray() : nullptr;
}

std::vector<int64_t> CmdArgIntList(JsonValue_C* args, const char16_t* name)
{
  std::vector<int64_t> out;
  if (const JsonArray_T* a = CmdArgArray(args, name))
    for (const auto& v : *a)
      out.push_back(v ? v->GetInt64(0) : 0);
  return out;
}

std::vector<zqStrW_C> CmdArgTextList(JsonValue_C* args, const char16_t* name)
{
  std::vector<zqStrW_C> out;
  if (const JsonArray_T* a = CmdArgArray(args, name))
    for (const auto& v : *a)
      if (v && v->GetType() == kJsonString)
        out.push_back(v->ToText(u"", false));
  return out;
}
