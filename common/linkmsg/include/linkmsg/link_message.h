// The fixed 68-byte record of every link channel, its control words and builders.
#pragma once
#include <cstddef>
#include <cstdint>

#include "ce/types.h"

constexpr int LINK_DATA_SIZE = 52;
// Every frame the link manager forwards carries this many valid bytes.
constexpr int LINK_FRAME_LENGTH = 50;

// Little-endian on every supported host, as the queues between programs expect.
struct LinkMessage {
  int32_t sender;
  int32_t command;
  int32_t value;
  uint8_t data[LINK_DATA_SIZE];
  int32_t length;
};
static_assert(sizeof(LinkMessage) == 68, "LinkMessage crosses process boundaries as 68 bytes");
static_assert(offsetof(LinkMessage, data) == 12 && offsetof(LinkMessage, length) == 64);

constexpr int32_t LINK_CTL_CLOSE = 0x11111111;
constexpr int32_t LINK_CTL_PURGE = 0x11111112;

// wParam: a LocalAlloc'd copy of the record that the receiving window frees; lParam: 68.
constexpr UINT UM_LINKMSG = 0x8064;

// Command words: group << 24 | sub-type << 16 | code << 8.
constexpr int32_t LINK_CMD_SOURCE_AUX = 0x00000800;
constexpr int32_t LINK_CMD_SOURCE_DISC = 0x00002000;
constexpr int32_t LINK_CMD_SOURCE_RADIO = 0x00004000;
constexpr int32_t LINK_CMD_SOURCE_MEDIA = 0x00008000;
constexpr int32_t LINK_CMD_AUDIO = 0x00010100;
constexpr int32_t LINK_CMD_APP_OPEN = 0x00010B00;
constexpr int32_t LINK_CMD_AUDIO_QUERY = 0x00010C00;
constexpr int32_t LINK_CMD_CLOCK_SET = 0x00030000;
constexpr int32_t LINK_CMD_CLOCK = 0x00038000;
constexpr int32_t LINK_CMD_DUAL = 0x00080000;
constexpr int32_t LINK_CMD_KEY = 0x01000100;
constexpr int32_t LINK_CMD_SOURCE_ON = 0x01002900;
constexpr int32_t LINK_CMD_INFO_QUERY = 0x01002C00;
constexpr int32_t LINK_CMD_SOURCE_OFF = 0x01002D00;
constexpr int32_t LINK_CMD_PRESET = 0x01010000;
constexpr int32_t LINK_CMD_DISC = 0x64000000;

// The id a reply to a command carries: (group << 8) | sub-type.
constexpr WORD LinkReplyId(int32_t commandWord) { return static_cast<WORD>(static_cast<uint32_t>(commandWord) >> 16); }

// Builders never fail except the byte variant, which refuses a null pointer and a
// count below 1; more than 52 bytes are cut to the size of data.
void BuildLinkMessage(LinkMessage* out, int32_t sender, int32_t command);
void BuildLinkMessage(LinkMessage* out, int32_t sender, int32_t command, int32_t value);
BOOL BuildLinkMessage(LinkMessage* out, int32_t sender, int32_t command, int32_t value, const void* bytes, int count);
