// SentenceReceiver_C.cpp: sentence and binary-packet receiver of the logger link.
// Headless logger layer.
#include "app/logger/SentenceReceiver_C.h"

namespace {

// Returns the digit's value 0..15, or -1; lower case letters count only when lowerAllowed is set.
int i_HexValue(uint8_t c, bool lowerAllowed)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (lowerAllowed && c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Upper case, so SentenceText always writes the checksum in capitals.
constexpr char kHexDigits[] = "0123456789ABCDEF";

} // namespace

SentenceReceiver_C::SentenceReceiver_C()
{
    // Room for one byte past kMaxField, the most m_field holds before PushText drops the sentence,
    // so the field never reallocates.
    m_field.reserve(kMaxField + 1);
}

void SentenceReceiver_C::Reset()
{
    m_state = kHunting;
    m_running = 0;
    m_received = 0;
    m_bodyLen = 0;
    m_packetLen = 0;
    m_field.clear();
    m_fields.clear();
    m_binBody.clear();
    m_packet.clear();
}

// Drops the partial sentence; PushText then ignores every byte until the next '$'.
void SentenceReceiver_C::i_Error()
{
    m_fields.clear();
    m_field.clear();
    m_state = kHunting;
}

void SentenceReceiver_C::i_EndField()
{
    m_fields.push_back(m_field);
    m_field.clear();
}

void SentenceReceiver_C::BeginText()
{
    // The enum order matters here: every binary state is kBinSync or above, and a full Reset
    // leaves any of them.
    if (m_state == kComplete)
        m_state = kIdle;
    else if (m_state >= kBinSync)
        Reset();
}

bool SentenceReceiver_C::PushText(uint8_t b)
{
    // A completed sentence is also released by the next byte, which then clears its fields (in
    // kIdle, or on '$'), so Fields() is good only until the next push.
    if (m_state == kComplete)
        m_state = kIdle;
    // A "$" always starts a new sentence: a sentence cut short by a lost byte must not
    // take the next one with it.
    if (b == '$') {
        m_fields.clear();
        m_field.clear();
        m_state = kBody;
        m_running = 0;
        m_bodyLen = 0;
        return false;
    }
    switch (m_state) {
    case kHunting:
    case kIdle:
        m_fields.clear();
        // In kIdle a CR or LF, such as the LF after a CR that ended a sentence, passes quietly;
        // any other byte drops to hunting, which likewise waits for '$'.
        if (b != '\r' && b != '\n' && m_state == kIdle)
            i_Error();
        return false;
    case kBody:
        // Sentences without a checksum are not taken: the loggers always send one.
        if (b == '\r' || b == '\n') {
            i_Error();
            return false;
        }
        // Counts every body byte, '*' included; past kMaxBody the sentence is dropped.
        if (++m_bodyLen > kMaxBody) {
            i_Error();
            return false;
        }
        if (b == '*') {
            i_EndField();
            m_state = kCheckHigh;
        } else if (b == ',') {
            // The checksum XORs every byte between '$' and '*', commas included: "$A,B*" gives
            // 0x41 ^ 0x2C ^ 0x42 = 0x2F, so "2F" must follow.
            m_running ^= b;
            i_EndField();
        } else {
            m_field.push_back(static_cast<char>(b));
            m_running ^= b;
            if (static_cast<int32_t>(m_field.size()) > kMaxField)
                i_Error();
        }
        return false;
    case kCheckHigh: {
        // Lower case is accepted for the first checksum digit but not for the second.
        const int v = i_HexValue(b, true);
        if (v < 0)
            return i_Error(), false;
        m_received = static_cast<uint8_t>(v << 4);
        m_state = kCheckLow;
        return false;
    }
    case kCheckLow: {
        const int v = i_HexValue(b, false);
        if (v < 0)
            return i_Error(), false;
        m_received = static_cast<uint8_t>(m_received | v);
        if (m_received != m_running)
            return i_Error(), false;
        m_state = kEnd;
        return false;
    }
    case kEnd:
        // Either CR or LF ends the sentence.
        if (b == '\r' || b == '\n') {
            m_state = kComplete;
            return true;
        }
        i_Error();
        return false;
    default:
        // A binary state left over from binary mode.
        i_Error();
        return false;
    }
}

void SentenceReceiver_C::BeginBinary()
{
    if (m_state == kComplete) {
        m_packet.clear();
        m_state = kIdle;
    } else if (m_state >= kBody && m_state <= kEnd) {
        Reset();
    }
}

bool SentenceReceiver_C::PushBinary(uint8_t b)
{
    switch (m_state) {
    case kBinSync:
        // A run of 0x04 bytes stays in sync until 0x24 arrives.
        if (b == 0x24) {
            m_state = kBinLenLow;
            m_packetLen = 0;
        } else {
            m_state = b == 0x04 ? kBinSync : kIdle;
        }
        return false;
    case kBinLenLow:
        m_packetLen = b;
        m_state = kBinLenHigh;
        return false;
    case kBinLenHigh:
        // The length is little-endian and counts the whole packet: two sync bytes, two length
        // bytes and CR LF around the body, hence a body of m_packetLen - 6 bytes; 0x0C 0x00 gives
        // a 6-byte body.
        m_packetLen |= b << 8;
        m_state = kBinBody;
        m_binBody.clear();
        return false;
    case kBinBody:
        // A length of 6 or less gives an empty body, so the first byte here must already be CR.
        if (static_cast<int32_t>(m_binBody.size()) < m_packetLen - 6) {
            m_binBody.push_back(b);
            // A body longer than kMaxField is dropped, and the receiver waits for 0x04 again.
            if (static_cast<int32_t>(m_binBody.size()) > kMaxField)
                m_state = kIdle;
        } else {
            m_state = b == '\r' ? kBinCr : kIdle;
        }
        return false;
    case kBinCr:
        if (b == '\n') {
            // Packet() keeps this copy until BeginBinary after completion, or Reset, clears it.
            m_packet = m_binBody;
            m_state = kComplete;
            return true;
        }
        m_state = kIdle;
        return false;
    default:
        // Hunting, idle, or a complete packet not yet released.
        if (b == 0x04)
            m_state = kBinSync;
        else if (m_state != kHunting)
            m_state = kIdle;
        return false;
    }
}

std::string SentenceReceiver_C::SentenceText() const
{
    std::string s = "$";
    // The text is rebuilt from the fields, so a lower case first checksum digit comes back in
    // capitals.
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        if (i)
            s += ',';
        s += m_fields[i];
    }
    s += '*';
    s += kHexDigits[m_received >> 4];
    s += kHexDigits[m_received & 15];
    return s;
}
